#include "VideoEncoder.h"

#include "core/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// ffmpeg reads a name starting with '-' as an option and one with ':' as a protocol;
// the file: prefix makes any name a plain file.
std::string asFile(const std::string& path)
{
    return "file:" + path;
}

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

bool endsWith(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A capture runs as a tool: what went wrong goes to the log and to standard error.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::instance().writeLine(text);
    std::fprintf(stderr, "tessarine: %s\n", text);
}

// The music from where the video starts, cut to its length.
void addMusic(std::vector<std::string>& args, const VideoEncoder::Settings& s)
{
    args.insert(args.end(), {"-ss", seconds(s.musicStartSeconds), "-t", seconds(s.musicSeconds), "-i", asFile(s.music)});
}

void addAudioCodec(std::vector<std::string>& args, const VideoEncoder::Settings& s)
{
    if (s.lossless)
        args.insert(args.end(), {"-c:a", "flac"});
    else
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
}

void addOutput(std::vector<std::string>& args, const VideoEncoder::Settings& s)
{
    if (endsWith(s.output, ".mp4") || endsWith(s.output, ".mov"))
        args.insert(args.end(), {"-movflags", "+faststart"});
    // No version strings or random identifiers: the same frames give the same file.
    args.insert(args.end(), {"-fflags", "+bitexact", asFile(s.output)});
}

// Runs ffmpeg with `args`; its standard input is `input` (or nothing when -1). The pid, or -1
// with `error` set.
pid_t spawnFFmpeg(std::vector<std::string> args, int input, int& error)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    args.insert(args.begin(), "ffmpeg");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    error = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// ffmpeg's exit status (128 + signal when one ended it).
int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

std::string VideoEncoder::partialPath(const std::string& output)
{
    const std::filesystem::path path(output);
    std::filesystem::path partial = path;
    partial.replace_filename(path.stem().string() + ".partial" + path.extension().string());
    return partial.string();
}

VideoEncoder::~VideoEncoder()
{
    if (m_pid > 0)
        finish();
}

std::vector<std::string> VideoEncoder::arguments(const Settings& s)
{
    std::vector<std::string> args = {
        "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        // The frames: raw RGBA from standard input, bottom row first.
        "-f", "rawvideo", "-pix_fmt", "rgba", "-s", std::to_string(s.width) + "x" + std::to_string(s.height),
        "-r", std::to_string(s.fps), "-i", "pipe:0"};
    if (!s.music.empty())
        addMusic(args, s);
    args.insert(args.end(), {"-map", "0:v"});
    if (!s.music.empty())
        args.insert(args.end(), {"-map", "1:a"});
    if (s.lossless) {
        // Every frame a key frame: a segment's frames are the same bytes as in a whole capture,
        // and an editor can cut anywhere. RGB, as rendered.
        args.insert(args.end(), {"-vf", "vflip", "-c:v", "ffv1", "-level", "3", "-g", "1", "-pix_fmt", "bgr0"});
    } else {
        // x264's 4:2:0 needs even sizes: an odd row or column is padded black. The encoder
        // shares the processor with the software rasterizer: the medium preset took 94 ms of
        // processor time a 720p frame, veryfast 31, at the same quality (constant rate factor
        // 18); the file is somewhat larger.
        args.insert(args.end(), {"-vf", "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", s.preset,
                                 "-crf", std::to_string(s.crf), "-pix_fmt", "yuv420p"});
    }
    if (!s.music.empty())
        addAudioCodec(args, s);
    addOutput(args, s);
    return args;
}

std::vector<std::string> VideoEncoder::joinArguments(const Settings& s, const std::string& list)
{
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "concat",
                                     "-i", asFile(list)};
    addMusic(args, s);
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-c:v", "copy"});
    addAudioCodec(args, s);
    addOutput(args, s);
    return args;
}

bool VideoEncoder::start(const Settings& settings)
{
    m_settings = settings;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        report("Unable to start ffmpeg: %s", std::strerror(errno));
        return false;
    }
    int error = 0;
    Settings partial = settings;
    partial.output = partialPath(settings.output);
    m_pid = spawnFFmpeg(arguments(partial), fds[0], error);
    close(fds[0]);
    if (m_pid < 0) {
        close(fds[1]);
        report("Unable to start ffmpeg: %s", std::strerror(error));
        return false;
    }
    m_pipe = fds[1];
    // A dead encoder must show up as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    m_writer = std::make_unique<FrameWriter>(m_pipe, static_cast<size_t>(settings.width) * settings.height * 4);
    return true;
}

bool VideoEncoder::write(const uint8_t* rgba)
{
    if (m_broken || !m_writer)
        return false;
    if (m_writer->write(rgba))
        return true;
    reportBroken();
    return false;
}

void VideoEncoder::reportBroken()
{
    if (m_broken)
        return;
    m_broken = true;
    report("ffmpeg stopped taking frames for %s after frame %d: %s", m_settings.output.c_str(),
           m_writer->framesWritten(), std::strerror(m_writer->error()));
}

bool VideoEncoder::finish(int64_t expectedFrames)
{
    // Every queued frame goes out before the stream ends.
    if (m_writer && !m_writer->finish())
        reportBroken();
    if (m_pipe >= 0) {
        close(m_pipe);
        m_pipe = -1;
    }
    if (m_pid <= 0)
        return false;
    const int status = waitFor(m_pid);
    m_pid = -1;
    const std::string partial = partialPath(m_settings.output);
    if (expectedFrames >= 0 && framesWritten() != expectedFrames) {
        Log::instance().writeFormatted("Stopped after %d of %lld frames: %s not written", framesWritten(),
                                       static_cast<long long>(expectedFrames), m_settings.output.c_str());
    } else if (status == 0 && !m_broken) {
        if (std::rename(partial.c_str(), m_settings.output.c_str()) == 0) {
            Log::instance().writeFormatted("Wrote %d frames to %s", framesWritten(), m_settings.output.c_str());
            return true;
        }
        report("Unable to name the video %s: %s", m_settings.output.c_str(), std::strerror(errno));
    } else if (!m_broken) {
        report("ffmpeg failed to write %s (exit status %d)", m_settings.output.c_str(), status);
    }
    std::remove(partial.c_str());
    return false;
}

bool VideoEncoder::join(const Settings& settings, const std::string& list)
{
    Settings partial = settings;
    partial.output = partialPath(settings.output);
    int error = 0;
    const pid_t pid = spawnFFmpeg(joinArguments(partial, list), -1, error);
    if (pid < 0) {
        report("Unable to start ffmpeg: %s", std::strerror(error));
        return false;
    }
    if (const int status = waitFor(pid); status != 0) {
        report("ffmpeg failed to join the segments in %s into %s (exit status %d)", list.c_str(),
               settings.output.c_str(), status);
        std::remove(partial.output.c_str());
        return false;
    }
    if (std::rename(partial.output.c_str(), settings.output.c_str()) != 0) {
        report("Unable to name the video %s: %s", settings.output.c_str(), std::strerror(errno));
        std::remove(partial.output.c_str());
        return false;
    }
    Log::instance().writeFormatted("Joined the segments in %s into %s", list.c_str(), settings.output.c_str());
    return true;
}
