/*
 * Runs ffmpeg as a child process and reads its standard output as a sequence of PAM pictures.
 * Starting it also reads the first header, so the frame size is known before a caller asks for
 * pixels; each later frame is a header checked against that size, then its bytes. The child must
 * be waited for exactly once, either when the stream ends or in the destructor, and m_pid and
 * m_stream record which of these is still to be done.
 */
#include "FrameSource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace flash {

namespace {

// ffmpeg writes each frame as a PAM picture: a short text header with the size, then the
// pixels, so the stream says its own size and no second program has to be asked.
class VideoFrames : public FrameSource
{
public:
    ~VideoFrames() override
    {
        // The pipe is closed before the wait: if reading stopped early, ffmpeg may be blocked on a
        // full pipe, and only losing its reader lets it end. The other order could hang here.
        if (m_stream)
            std::fclose(m_stream);
        if (m_pid > 0) {
            int status = 0;
            // A signal can interrupt waitpid, which is no sign that the child has ended, so the
            // wait is repeated.
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    bool start(const std::string& path, int fps)
    {
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the new program; the copy that adddup2 puts on
        // descriptor 1 stays open there.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            m_error = std::string("unable to make a pipe: ") + std::strerror(errno);
            return false;
        }
        // The file: prefix keeps a name that starts with '-' or holds ':' a plain file name.
        std::vector<std::string> args = {
            "ffmpeg",     "-hide_banner", "-loglevel", "error", "-nostdin",
            "-i",         "file:" + path, "-an",       "-vf",   "fps=" + std::to_string(fps),
            "-pix_fmt",   "rgb24",        "-c:v",      "pam",   "-f",
            "image2pipe", "pipe:1"};
        std::vector<char*> argv;
        // argv points into the strings of `args`, so that vector must stay unchanged until the
        // spawn is done.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const int result = posix_spawnp(&m_pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its write end at once. While it stayed open, reads would never see
        // the end of the stream, even after ffmpeg had gone.
        close(fds[1]);
        if (result != 0) {
            close(fds[0]);
            m_pid = -1;
            // posix_spawnp returns its error code, so the message uses `result` and not errno.
            m_error = std::string("unable to start ffmpeg: ") + std::strerror(result);
            return false;
        }
        m_stream = fdopen(fds[0], "rb");
        if (!m_stream) {
            close(fds[0]);
            m_error = "unable to read from ffmpeg";
            return false;
        }
        // The first frame's header gives the size.
        if (!readHeader(m_width, m_height)) {
            if (m_error.empty())
                m_error = "ffmpeg gave no frames of " + path;
            return false;
        }
        // Tells next() that the stream already stands at the first frame's pixels.
        m_headerRead = true;
        return true;
    }

    bool next(std::vector<uint8_t>& rgb) override
    {
        if (!m_stream)
            return false;
        if (!m_headerRead) {
            int width = 0, height = 0;
            if (!readHeader(width, height))
                return finish();
            if (width != m_width || height != m_height) {
                m_error = "the video changes size";
                return false;
            }
        }
        // Cleared before the pixels are read, so the following call expects a new header.
        m_headerRead = false;
        rgb.resize(size_t(m_width) * size_t(m_height) * 3);
        if (std::fread(rgb.data(), 1, rgb.size(), m_stream) != rgb.size()) {
            m_error = "the video ends inside a frame";
            return false;
        }
        return true;
    }

private:
    bool readHeader(int& width, int& height)
    {
        char line[128];
        if (!std::fgets(line, sizeof line, m_stream))
            return false;
        if (std::strcmp(line, "P7\n") != 0) {
            m_error = "ffmpeg's frames are not PAM pictures";
            return false;
        }
        int depth = 0, maxval = 0;
        width = height = 0;
        while (std::fgets(line, sizeof line, m_stream)) {
            if (std::strcmp(line, "ENDHDR\n") == 0)
                break;
            // A text field such as "TUPLTYPE RGB" leaves no number in `value`, which does no harm
            // as its key matches none of those below.
            std::istringstream fields(line);
            std::string key;
            int value = 0;
            fields >> key >> value;
            if (key == "WIDTH")
                width = value;
            else if (key == "HEIGHT")
                height = value;
            else if (key == "DEPTH")
                depth = value;
            else if (key == "MAXVAL")
                maxval = value;
        }
        // The bounds also cap the buffer that next() allocates: 16384 x 16384 x 3 is 805306368
        // bytes.
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || depth != 3 || maxval != 255) {
            m_error = "ffmpeg's frames are not 8-bit RGB";
            return false;
        }
        return true;
    }

    // The end of the stream: an error unless ffmpeg ended well.
    bool finish()
    {
        // Clearing the stream and the pid after use keeps the destructor from closing or waiting
        // again, and makes further next() calls return false.
        std::fclose(m_stream);
        m_stream = nullptr;
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            m_error = "ffmpeg failed on the video";
        return false;
    }

    pid_t m_pid = -1;
    std::FILE* m_stream = nullptr;
    bool m_headerRead = false;
};

} // namespace

std::unique_ptr<FrameSource> openVideo(const std::string& path, int fps, std::string& error)
{
    auto video = std::make_unique<VideoFrames>();
    if (!video->start(path, fps)) {
        error = video->error();
        return nullptr;
    }
    return video;
}

} // namespace flash
