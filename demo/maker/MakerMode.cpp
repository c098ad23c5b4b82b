/*
 * Ties the clock, the key controls, the source reloaders and the overlay together, one frame at a
 * time. beginFrame() takes a beat, corrects it for the loop and the show's end, and polls the
 * sources when it is time; drawReadout() later shows the state gathered by then. Keys become
 * commands in m_controls, and a jump from a key, a loop or start() goes through seek(), which
 * keeps m_lastBeat in step with the clock. initiate() has to come first: it prepares the overlay,
 * creates the reloaders and starts the timers for polling and the frame rate.
 */
#include "maker/MakerMode.h"

#include "core/Log.h"

#include <algorithm>
#include <filesystem>

namespace {

std::vector<PartRange> rangesOf(const std::vector<MakerMode::ScheduledPart>& parts)
{
    std::vector<PartRange> ranges;
    for (const MakerMode::ScheduledPart& part : parts)
        ranges.push_back(part.range);
    return ranges;
}

bool isDirectory(const std::string& path)
{
    std::error_code error;
    // The overload with an error code returns false for a path that cannot be examined, where the
    // other one would throw.
    return std::filesystem::is_directory(path, error);
}

} // namespace

// rangesOf() and endBeat read the members, not the arguments, which have been moved from by then;
// this relies on m_settings and m_parts being declared before m_controls.
MakerMode::MakerMode(Settings settings, std::vector<ScheduledPart> parts, Song* song)
    : m_settings(std::move(settings)), m_parts(std::move(parts)), m_controls(rangesOf(m_parts), m_settings.endBeat),
      m_clock(new MakerClock(song))
{
}

MakerMode::~MakerMode() = default;

std::string MakerMode::defaultSourceData()
{
    return KV_SOURCE_DATA_DIR "/";
}

std::string MakerMode::defaultParameterCompiler()
{
    return KV_PARAMGEN_PATH;
}

bool MakerMode::initiate()
{
    Log& log = Log::instance();
    log.beginSection("maker mode");
    const bool ok = m_overlay.initiate(m_settings.runData);
    if (ok && m_settings.sourceData.empty())
        log.writeLine("No sources to watch: an installed data tree has none; --dev-data DIR names them");
    else if (ok)
        watchSources();
    log.endSection("maker mode");
    m_lastPoll = m_windowStart = std::chrono::steady_clock::now();
    return ok;
}

void MakerMode::watchSources()
{
    Log& log = Log::instance();
    const std::string shaders = m_settings.sourceData + "shaders/";
    if (isDirectory(shaders)) {
        m_programs = std::make_unique<ProgramReloader>(shaders);
        log.writeFormatted("Watching the sources of %d programs in %s", m_programs->watchLibrary(), shaders.c_str());
    } else {
        log.writeLine("No shader sources to watch: " + shaders + " is not a folder");
    }
    const std::string params = m_settings.sourceData + "params/";
    std::error_code error;
    if (isDirectory(params) && std::filesystem::is_regular_file(m_settings.parameterCompiler, error)) {
        m_parameters = std::make_unique<ParameterReloader>(params, m_settings.runData, m_settings.parameterCompiler);
        for (const ScheduledPart& part : m_parts)
            m_parameters->watch(part.range.name, part.part);
        log.writeLine("Watching the parts' parameters in " + params + ", compiled by " + m_settings.parameterCompiler);
    } else {
        log.writeLine("No parameters to watch: needs the folder " + params + " and the compiler " +
                      m_settings.parameterCompiler);
    }
}

void MakerMode::start(float beat)
{
    seek(beat);
}

void MakerMode::seek(float beat)
{
    m_clock->seek(beat);
    // Without this, a jump from inside the loop to a beat past its end would look to wrap() like
    // playback reaching that end, and be thrown back to the loop's start.
    m_lastBeat = m_clock->currentBeat();
}

void MakerMode::keyDown(int key)
{
    const MakerControls::Command command = m_controls.keyDown(key, m_clock->currentBeat());
    if (command.kind == MakerControls::Command::SEEK)
        seek(command.beat);
    else if (command.kind == MakerControls::Command::PAUSE_OR_RESUME)
        m_clock->paused() ? m_clock->resume() : m_clock->pause();
}

float MakerMode::beginFrame(float beat)
{
    measureFrame();
    // Checked before the show's end, so a loop that ends where the show does starts again rather
    // than holding there. With a loop of 64 to 96, a last beat of 95.9 and a new one of 96.1, the
    // frame is drawn at 64.
    if (std::optional<float> start = m_controls.wrap(m_lastBeat, beat)) {
        seek(*start);
        beat = *start;
    }
    // The end holds on its last picture (nothing plays there) instead of ending the show.
    if (beat >= m_settings.endBeat) {
        // Pausing first keeps seek() from starting the music at the end; seek() then only moves
        // the held beat back from any overshoot.
        m_clock->pause();
        seek(m_settings.endBeat);
        beat = m_settings.endBeat;
    }
    m_lastBeat = beat;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPoll >= kPollInterval) {
        m_lastPoll = now;
        pollSources();
    }
    return beat;
}

void MakerMode::pollSources()
{
    if (m_programs)
        report(m_programs->poll(), "relinked ");
    if (m_parameters)
        report(m_parameters->poll(), "reloaded the parameters of ");
}

void MakerMode::report(const std::vector<ReloadResult>& results, const char* done)
{
    const auto now = std::chrono::steady_clock::now();
    for (const ReloadResult& result : results) {
        // One report per name: a new result takes the place of the last, which is how a failure,
        // whose time never runs out, leaves the list.
        std::erase_if(m_reports, [&](const Report& report) { return report.name == result.name; });
        Report report;
        report.name = result.name;
        report.message.error = !result.ok;
        report.message.text = result.ok ? done + result.name : result.name + ": " + result.message;
        report.until = result.ok ? now + kReportTime : std::chrono::steady_clock::time_point::max();
        m_reports.push_back(std::move(report));
    }
}

void MakerMode::measureFrame()
{
    const auto now = std::chrono::steady_clock::now();
    ++m_windowFrames;
    const double seconds = std::chrono::duration<double>(now - m_windowStart).count();
    // Averaged over half a second: steady enough to read, quick enough to follow.
    if (seconds >= 0.5) {
        // 30 frames in 0.5 seconds read as 60 fps and 16.7 ms.
        m_framesPerSecond = m_windowFrames / seconds;
        m_msPerFrame = 1000.0 * seconds / m_windowFrames;
        m_windowFrames = 0;
        m_windowStart = now;
    }
}

void MakerMode::drawReadout(RefPtr<Device>& device, int width, int height, float beat, float scale)
{
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_reports, [&](const Report& report) { return report.until <= now; });
    MakerOverlay::Readout readout;
    readout.beat = beat;
    readout.paused = m_clock->paused();
    readout.framesPerSecond = m_framesPerSecond;
    readout.msPerFrame = m_msPerFrame;
    readout.scale = scale;
    // Failures first: they matter until mended.
    for (bool errors : {true, false})
        for (const Report& report : m_reports)
            if (report.message.error == errors)
                readout.messages.push_back(report.message);
    m_overlay.draw(device, width, height, m_controls, readout);
}
