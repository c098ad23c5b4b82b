// Song figures: decoding speed and resident memory for a show-length (270 s) MP3, the cost of
// reading the beat each frame, and what the sound device reports as its latency.
#include "Mp3Decoder.h"
#include "Song.h"
#include "SoundDevice.h"

#include "support/Mp3Fixture.h"
#include "support/TempFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr double kSongSeconds = 270.0;

// Encoded once per run: a 270 s stereo tone at the bit rate of the show's music.
const std::string& songPath()
{
    static std::string path = [] {
        const std::string file = makeTemporaryFile("kv_song_bench_");
        Mp3Tone tone;
        tone.frames = static_cast<std::int64_t>(kSongSeconds * 44100);
        tone.bitrateKbps = 192;
        std::string bytes = encodeMp3(tone);
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        std::atexit([] { std::remove(songPath().c_str()); });
        return file;
    }();
    return path;
}

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == std::string(field) + ":") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0.0;
}

// Lets the peak resident size start again from the current one.
void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_DecodeWholeSong(benchmark::State& state)
{
    const std::string& path = songPath();
    std::vector<std::int16_t> samples;
    std::string reason;
    for (auto _ : state) {
        if (!Mp3Decoder::decodeFile(path, samples, reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(kSongSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeWholeSong)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory a song adds while held, and the peak while opening it.
void BM_SongResidentMemory(benchmark::State& state)
{
    const std::string& path = songPath();
    RefPtr<SoundDevice> device(new SoundDevice);
    double held = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        double before = statusMegabytes("VmRSS");
        resetPeakResident();
        RefPtr<Song> song = Song::createFromFile(path, device.get());
        if (!song) {
            state.SkipWithError("song did not open");
            break;
        }
        held = statusMegabytes("VmRSS") - before;
        peak = statusMegabytes("VmHWM") - before;
        benchmark::DoNotOptimize(song.get());
    }
    state.counters["held_MB"] = held;
    state.counters["peak_MB"] = peak;
    state.counters["pcm_MB"] = kSongSeconds * 44100 * 4 / (1024.0 * 1024.0);
}
BENCHMARK(BM_SongResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the frame pays to read the clock: the device lock and a clock reading.
void BM_CurrentBeat(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RefPtr<SoundDevice> device(new SoundDevice);
    if (!device->initiate()) {
        state.SkipWithError("the sound device did not start");
        return;
    }
    RefPtr<Song> song = Song::createFromFile(songPath(), device.get());
    song->setTempo(160);
    song->play();
    for (auto _ : state)
        benchmark::DoNotOptimize(song->currentBeat());
}
BENCHMARK(BM_CurrentBeat);

// The device's latency and how fast its clock runs against the wall clock over one second.
// arg 0: the dummy driver (headless); arg 1: whatever output the system has (dummy if none).
void BM_DeviceLatencyAndClockRate(benchmark::State& state)
{
    if (state.range(0) == 0)
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    double rate = 0.0;
    RefPtr<SoundDevice> device(new SoundDevice);
    for (auto _ : state) {
        if (!device->initiate()) {
            state.SkipWithError("no output, not even the dummy driver");
            break;
        }
        RefPtr<Song> song = Song::createFromFile(songPath(), device.get());
        song->play();
        // Both ends are taken after the first block, so start-up delay does not count.
        while (song->position() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto start = std::chrono::steady_clock::now();
        std::int64_t first = song->position();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::int64_t last = song->position();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rate = Song::bytesToSeconds(last - first) / wall;
        song = nullptr;
        device->terminate();
    }
    state.counters["latency_ms"] = device->latency();
    state.counters["clock_rate"] = rate;
    state.SetLabel(device->driverName() + (device->isSilent() ? " (silent)" : ""));
}
BENCHMARK(BM_DeviceLatencyAndClockRate)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
