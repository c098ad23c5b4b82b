#include "Tessarine.h"

#include "FixedStepBeatSource.h"
#include "LoopRound.h"
#include "SongBeatSource.h"
#include "BeatListSource.h"
#include "Timeline.h"
#include "maker/MakerMode.h"
#include "output/VideoEncoder.h"
#include "post/BlitEngine.h"
#include "post/MultiPassEngine.h"
#include "post/UpscaleEngine.h"
#include "parts/Awakening.h"
#include "parts/ChargeAndBlast.h"
#include "parts/Space.h"
#include "parts/Vondrel.h"
#include "parts/WaterIsland.h"
#include "startup/LoadingScreen.h"
#include "startup/Preloader.h"
#include "startup/RenderTargets.h"
#include "startup/StartupChecks.h"

#include "app/ConfigDialog.h"
#include "app/KeyCodes.h"
#include "core/DataFolder.h"
#include "core/Log.h"
#include "formats/PNGWriter.h"
#include "io/ProgramLibrary.h"
#include "io/ResourceLibraries.h"
#include "math/Perlin.h"
#include "rend/DriverInfo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <system_error>
#include <vector>

namespace {

struct Scheduled
{
    const char* name;
    float start;
    float end;
    RefPtr<Part> (*make)();
};

template <class P>
RefPtr<Part> make()
{
    return new P();
}

// The show's running order, one music track long.
constexpr Scheduled kSchedule[] = {
    {"Space", 0.0f, 192.0f, make<Space>},
    {"WaterIsland", 192.0f, 400.0f, make<WaterIsland>},
    {"Awakening", 400.0f, 528.0f, make<Awakening>},
    {"ChargeAndBlast", 528.0f, 656.0f, make<ChargeAndBlast>},
    {"Vondrel", 656.0f, 720.0f, make<Vondrel>},
};

// The most memory the process has held resident so far (the driver's copies of every GPU
// object included on a software rasterizer), for the log and the benchmarks that read it.
std::string peakResidentMemory()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return "unknown";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return text;
}

} // namespace

Tessarine::Tessarine(const CommandLine& options) : ApplicationAdapter("tessarine", options.logFile), m_options(options)
{
    setHeadless(options.headless);
    setHandlesAllEvents(options.dev);
}

Tessarine::~Tessarine() = default;

const char* Tessarine::partNameAt(float beat)
{
    for (const Scheduled& part : kSchedule)
        if (static_cast<double>(part.start) <= beat && beat < static_cast<double>(part.end))
            return part.name;
    return "";
}

bool Tessarine::showConfigDialog()
{
    ApplicationSettings settings;
    settings.title = "Tessarine / Vondrel";
    settings.fullscreen = true;
    settings.verticalSync = true;
    settings.alwaysOnTop = true;
    settings.width = 1280;
    settings.height = 720;
    settings.resizable = false;
    settings.OpenGLVersion = OPENGL_VERSION_3_3;
    if (!prepare())
        return false;
    bool run = true;
    if (!m_options.skipsDialog())
        run = ConfigDialog::show(settings, DataFolder::file("data/dialog.png")) != ConfigDialogResult::Cancel;
    m_options.applyTo(settings);
    m_settings = settings;
    // The viewer's choice holds for every part of this run.
    BlitEngine::setReduceFlashing(settings.reduceFlashing);
    if (run && settings.reduceFlashing)
        Log::instance().writeFormatted("Flashing reduced: the picture's exposure changes by at most %.2f a beat",
                                       BlitEngine::EXPOSURE_RATE);
    return run;
}

bool Tessarine::prepare()
{
    const StartupChecks::DataFound data = StartupChecks::findData(m_options);
    if (data.folder.empty()) {
        reportStartupFailure(data.failure);
        return false;
    }
    DataFolder::set(data.folder);
    m_dataBesideProgram = data.origin == "beside the program";
    Log::instance().writeLine("Data folder: " + data.folder + " (" + data.origin + ")");
    std::string failure;
    if (!StartupChecks::checkOutput(m_options, failure)) {
        reportStartupFailure(failure);
        return false;
    }
    return true;
}

bool Tessarine::stepFailed(const std::string& step)
{
    std::string detail = Log::instance().lastMessage();
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.pop_back();
    reportStartupFailure(step + " failed" + (detail.empty() ? "" : ": " + detail));
    return false;
}

bool Tessarine::onInitiate()
{
    Log::instance().beginSection("initiate");
    const bool ok = initiateShow();
    Log::instance().endSection("initiate");
    return ok;
}

bool Tessarine::initiateShow()
{
    const int width = m_settings.width;
    const int height = m_settings.height;
    // Nobody watches the fades of a show rendered to files: draw them without waiting.
    const bool live = !offline();

    m_loadingScreen = std::make_unique<LoadingScreen>(DataFolder::root(), [this] { swapBuffers(); });
    if (!m_loadingScreen->load())
        return stepFailed("loading the loading screen");
    m_device = new Device();
    m_device->setAudit(m_options.auditGL);
    m_statistics.setAudited(m_options.auditGL);
    m_device->setPassTiming(m_options.timePasses);
    m_loadingScreen->fadeIn(m_device, width, height, live);

    m_soundDevice = new SoundDevice();
    if (!m_soundDevice->initiate())
        return stepFailed("starting the sound output");
    m_song = Song::createFromFile(DataFolder::file(kSongPath), m_soundDevice.get());
    if (!m_song)
        return stepFailed("opening the music");
    m_song->setTempo(kBeatsPerMinute);

    ResourceLibraries::initiate();
    Perlin::instance().init();

    // The scene and its effects render at the drawable's real size, which a full-screen or
    // high-density window may give other than the settings'.
    if (!RenderTargets::create(m_device, m_windowWidth, m_windowHeight, m_windowWidth, m_windowHeight))
        return stepFailed("making the render targets");
    Preloader preloader(DataFolder::root(),
                        [&](float done) { m_loadingScreen->showProgress(m_device, width, height, done); });
    if (!preloader.loadPrograms())
        return stepFailed("loading the shader programs");
    if (!preloader.loadTextures())
        return stepFailed("loading the pictures");
    if (!preloader.loadMeshes())
        return stepFailed("loading the meshes");
    if (m_settings.reduceFlashing)
        calmLightBalls();

    startResolution();
    registerParts();
    if (!Timeline::instance().initiate())
        return stepFailed("building the parts");
    if (m_options.dev && !startMakerMode())
        return stepFailed("starting maker mode");

    m_loadingScreen->fadeOut(m_device, width, height, live);
    LoadingScreen::remove();
    m_loadingScreen.reset();
    startClock();
    return !m_outputFailed;
}

void Tessarine::startResolution()
{
    const DynamicResolution::Choice choice = DynamicResolution::choose(m_options, m_settings);
    const bool software = DynamicResolution::softwareRenderer(queryDriverInfo().renderer);
    // Without a display nothing waits for a refresh, whatever the settings say.
    const double budget = DynamicResolution::frameBudgetMs(m_settings.verticalSync && !headless(), refreshRate());
    m_resolution.initiate(choice, budget, software);
    // Before the parts build their composites, which take it.
    UpscaleEngine::setDefaultFilter(m_options.upscaler == "bilinear" ? UpscaleEngine::FILTER_BILINEAR
                                                                     : UpscaleEngine::FILTER_EDGE);
    Log::instance().writeLine("Resolution: " + m_resolution.describe());
}

void Tessarine::calmLightBalls()
{
    // The light balls of the sea and the pipes live a fraction of a beat each: flaring up at
    // birth they strobe where many fly at once. A maker's relink brings the flare back until
    // the next start.
    for (const char* name : {"waterisland/lightball", "chargeandblast/lightball"}) {
        const RefPtr<Program>& program = ProgramLibrary::instance().find(name);
        if (!program)
            continue;
        m_device->setProgram(program);
        program->setUniform1f("calm", 1.0f);
    }
}

void Tessarine::registerParts()
{
    for (const Scheduled& part : kSchedule)
        Timeline::instance().add(part.make(), part.start, part.end);
}

bool Tessarine::startMakerMode()
{
    MakerMode::Settings settings;
    settings.sourceData = m_options.devData;
    // The build's own sources go with the build tree's data only: an installed tree is never
    // rewritten unless the maker names the sources.
    if (settings.sourceData.empty() && m_dataBesideProgram)
        settings.sourceData = MakerMode::defaultSourceData();
    if (!settings.sourceData.empty() && !settings.sourceData.ends_with('/'))
        settings.sourceData += '/';
    settings.runData = DataFolder::root();
    settings.parameterCompiler = MakerMode::defaultParameterCompiler();
    settings.endBeat = m_options.endBeat ? static_cast<float>(*m_options.endBeat) : kLastBeat;
    std::vector<MakerMode::ScheduledPart> parts;
    const std::vector<Timeline::Entry>& entries = Timeline::instance().entries();
    for (size_t i = 0; i < entries.size() && i < std::size(kSchedule); ++i)
        parts.push_back({{kSchedule[i].name, {entries[i].start, entries[i].end}}, entries[i].part});
    m_maker = std::make_unique<MakerMode>(std::move(settings), std::move(parts), m_song.get());
    return m_maker->initiate();
}

void Tessarine::startClock()
{
    // The show ends with its timeline even when asked to go on: a later end would promise frames
    // that no part draws.
    if (m_options.endBeat)
        m_endBeat = std::min(static_cast<float>(*m_options.endBeat), kLastBeat);
    if (!m_options.capture.empty()) {
        m_capture = CapturePlan::from(m_options, kLastBeat, kBeatsPerMinute);
        m_endBeat = m_capture.runEndBeat();
    }
    if (headless() || !m_options.capture.empty())
        m_progress = std::make_unique<ProgressLine>(stderr, m_endBeat);
    if (m_progress)
        m_progress->showScales(m_resolution.controlled() || m_resolution.scale() < 1.0f);
    if (m_progress && !m_options.frameBeats.empty())
        m_progress->setTotalFrames(static_cast<int64_t>(m_options.frameBeats.size()));
    if (m_options.rendersStills()) {
        std::vector<float> beats;
        if (m_options.frameBeat)
            beats.push_back(static_cast<float>(*m_options.frameBeat));
        for (double beat : m_options.frameBeats)
            beats.push_back(static_cast<float>(beat));
        m_stills = new BeatListSource(std::move(beats));
        m_clock = m_stills;
        if (!m_options.frameBeats.empty()) {
            std::error_code error;
            std::filesystem::create_directories(m_options.output, error);
            if (error) {
                reportStartupFailure("unable to make the folder " + m_options.output + ": " + error.message());
                m_outputFailed = true;
            }
            // What each picture shows, for contact sheets and reviews.
            const std::string index = (std::filesystem::path(m_options.output) / "index.txt").string();
            m_frameIndex = std::fopen(index.c_str(), "w");
            if (!m_frameIndex && !m_outputFailed) {
                reportStartupFailure("unable to write " + index);
                m_outputFailed = true;
            }
        }
        return;
    }
    if (!m_options.capture.empty()) {
        RefPtr<FixedStepBeatSource> clock = new FixedStepBeatSource(m_options.fps, kBeatsPerMinute, m_capture.startBeat);
        clock->setFrame(m_capture.first);
        m_clock = clock;
        if (!startCapture())
            m_outputFailed = !stepFailed("starting the video encoder");
        if (m_progress)
            m_progress->setTotalFrames(m_capture.last - m_capture.first);
        return;
    }
    if (m_maker) {
        m_clock = m_maker->clock();
        m_maker->start(m_options.startBeat ? static_cast<float>(*m_options.startBeat) : 0.0f);
        return;
    }
    m_clock = new SongBeatSource(m_song.get());
    startRound();
}

void Tessarine::startRound()
{
    if (m_options.loop)
        Log::instance().writeLine(LoopRound::describeStart(++m_round));
    if (m_options.startBeat)
        m_song->playFromBeat(static_cast<float>(*m_options.startBeat));
    else
        m_song->play();
}

void Tessarine::onTerminate()
{
    Log::instance().beginSection("terminate");
    if (m_statistics.frames() > 0) {
        Log::instance().writeLine("Frame statistics: " + m_statistics.describe());
        Log::instance().writeLine("Resolution: " + m_resolution.describe());
    }
    if (const std::string passes = m_statistics.describePasses(); !passes.empty())
        Log::instance().writeLine("Pass times: " + passes);
    Log::instance().writeLine("Peak resident memory: " + peakResidentMemory());
    std::string trailer;
    if (m_encoder) {
        // The last frame read is still in its pixel buffer.
        while (m_readback && m_readback->pending() > 0)
            if (!encodeOldestFrame())
                m_outputFailed = true;
        m_readback = nullptr;
        // Stopped early (a signal, the window closed): a short video is no capture.
        if (const int64_t asked = m_capture.last - m_capture.first; !m_encoder->finish(asked)) {
            if (m_encoder->framesWritten() != asked)
                std::fprintf(stderr, "tessarine: the capture stopped after %d of %lld frames\n",
                             m_encoder->framesWritten(), static_cast<long long>(asked));
            m_outputFailed = true;
        } else {
            trailer = "Video written to " + m_options.capture;
        }
    } else if (!m_options.frameBeats.empty() && !m_outputFailed) {
        trailer = "Pictures written to " + m_options.output;
    }
    if (m_progress)
        m_progress->finish(trailer);
    if (m_frameIndex && std::fclose(m_frameIndex) != 0)
        m_outputFailed = true;
    m_frameIndex = nullptr;
    m_encoder.reset();
    m_maker.reset();
    m_resolution.terminate();
    Timeline::destroy();
    MultiPassEngine::releaseQuad();
    ResourceLibraries::terminate();
    Perlin::destroy();
    m_loadingScreen.reset();
    m_clock = nullptr;
    m_song = nullptr;
    m_soundDevice = nullptr;
    m_device = nullptr;
    Log::instance().endSection("terminate");
}

bool Tessarine::onFrame()
{
    // Events queued before the quit event still get their pump passes: after the end,
    // those passes show black and render nothing more.
    if (m_ended) {
        m_device->resetDevice();
        m_device->setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        m_device->clear(CLEAR_COLOR);
        return false;
    }
    float beat = m_clock->currentBeat();
    m_clock->update();
    m_statistics.beginFrame();
    m_resolution.beginFrame(beat);
    m_device->resetDevice();
    m_device->setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_device->setClearDepth(1.0);
    m_device->setClearStencil(0);
    m_device->clear(CLEAR_ALL);
    if (m_maker)
        beat = m_maker->beginFrame(beat);
    // Until the music's first sample plays, the clock reads a hair below the first beat: those
    // frames are black, drawn by no part, and stay out of the figures and the progress.
    const bool preRoll = beat < 0.0f;

    // The end beat ends the show like the end of the timeline: on a black frame.
    bool playing = beat < m_endBeat && Timeline::instance().update(m_device, beat);
    m_resolution.endFrame(!preRoll && playing);
    if (!preRoll) {
        m_statistics.endFrame(m_device->getFrameCounters());
        if (m_options.measure) {
            m_device->finish();
            m_statistics.finishedFrame();
            if (m_options.timePasses)
                m_statistics.addPasses(m_device->getFramePasses());
        }
    }
    // The maker's show holds at its end until Escape; the readout is not part of the show's figures.
    if (m_maker) {
        m_maker->drawReadout(m_device, m_windowWidth, m_windowHeight, beat, m_resolution.scale());
        playing = true;
    }
    if (m_stills) {
        const std::string path = m_options.frameBeat
                                     ? m_options.output
                                     : (std::filesystem::path(m_options.output) / (CommandLine::beatName(beat) + ".png")).string();
        if (!writeFrame(path))
            m_outputFailed = true;
        else if (m_frameIndex)
            std::fprintf(m_frameIndex, "%s\t%s\t%s\n", CommandLine::beatName(beat).c_str(), partNameAt(beat),
                         std::filesystem::path(path).filename().c_str());
        playing = !m_stills->finished() && !m_outputFailed;
    } else if (m_encoder && playing && !captureFrame()) {
        m_outputFailed = true;
        playing = false;
    }
    if (m_progress && !preRoll) {
        // The frame past the end is drawn by no part and not captured: it ends the progress at
        // the show's end (not at how late the clock came) without counting as a frame. Stills
        // past the end are pictures written, and the maker's held end is still being shown.
        if (beat >= m_endBeat && !m_stills && !m_maker)
            m_progress->end(m_endBeat);
        else
            m_progress->frame(beat < m_endBeat ? partNameAt(beat) : "", std::min(beat, m_endBeat),
                              ProgressLine::Clock::now(), m_resolution.scale());
    }
    if (!playing && m_options.loop) {
        startRound();
        playing = true;
    }
    if (!playing) {
        m_ended = true;
        close();
    }
    return playing;
}

bool Tessarine::writeFrame(const std::string& path)
{
    const int width = m_windowWidth;
    const int height = m_windowHeight;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    m_device->readBackbuffer(0, 0, width, height, rgba.data());
    // GL reads bottom row first; pictures store the top row first. Video has no alpha.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
        uint8_t* to = &rgb[static_cast<size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                to[x * 3 + c] = from[x * 4 + c];
    }
    return writePNGFile(path, width, height, 3, rgb.data());
}

VideoEncoder::Settings Tessarine::encoderSettings(const CommandLine& options, const CapturePlan& plan)
{
    VideoEncoder::Settings settings;
    settings.output = options.capture;
    // A segment's picture is joined with the others before the music is added, once.
    if (!plan.segment)
        settings.music = DataFolder::file(kSongPath);
    settings.fps = plan.fps;
    // The video starts where the capture's first frame sits in the music; no output latency offline.
    settings.musicStartSeconds = plan.musicStartSeconds();
    settings.musicSeconds = plan.seconds();
    settings.lossless = options.lossless;
    settings.crf = options.crf;
    settings.preset = options.preset;
    return settings;
}

bool Tessarine::joinSegments(const CommandLine& options)
{
    return VideoEncoder::join(encoderSettings(options, CapturePlan::from(options, kLastBeat, kBeatsPerMinute)),
                              options.join);
}

bool Tessarine::startCapture()
{
    VideoEncoder::Settings settings = encoderSettings(m_options, m_capture);
    settings.width = m_windowWidth;
    settings.height = m_windowHeight;
    m_readback = new AsyncReadback();
    if (!m_readback->create(m_windowWidth, m_windowHeight))
        return false;
    m_encoder = std::make_unique<VideoEncoder>();
    return m_encoder->start(settings);
}

bool Tessarine::captureFrame()
{
    // This frame's read starts; the one before, done by now, goes to the encoder.
    m_readback->read();
    return m_readback->pending() < 2 || encodeOldestFrame();
}

bool Tessarine::encodeOldestFrame()
{
    const uint8_t* pixels = m_readback->mapOldest();
    const bool written = pixels && m_encoder->write(pixels);
    return m_readback->release() && written;
}

void Tessarine::onKeyDown(int key, int)
{
    if (m_maker)
        m_maker->keyDown(key);
}

void Tessarine::onKeyUp(int key, int)
{
    if (m_maker)
        m_maker->keyUp(key);
    if (key == KEY_ESCAPE)
        close();
}

void Tessarine::onDeactivate()
{
    if (m_maker)
        m_maker->releaseKeys();
}

void Tessarine::onResize(int width, int height)
{
    m_windowWidth = width;
    m_windowHeight = height;
}
