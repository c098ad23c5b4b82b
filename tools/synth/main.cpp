/*
 * Runs the soundtrack build from the command line: it composes the score, renders and masters it
 * up to the chosen beat, encodes the MP3 and, on request, dumps the raw samples. It then prints
 * the mastering figures and timings. The exit code is 0 on success, 1 when an output cannot be
 * written and 2 for wrong arguments.
 */
#include "Composition.h"
#include "Soundtrack.h"

#include "core/Log.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kUsage =
    "usage: synth --output FILE.mp3 [--end-beat BEAT] [--pcm FILE.f32]\n"
    "Renders the soundtrack (160 BPM, 44.1 kHz stereo) and encodes it to MP3.\n"
    "  --output FILE    the MP3 to write\n"
    "  --end-beat BEAT  stop at this beat instead of the end (for excerpts)\n"
    "  --pcm FILE       also write the mastered samples as raw interleaved 32-bit floats\n";

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock never runs backwards, so a change of system time cannot spoil the figure.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool writePcm(const synth::Soundtrack& soundtrack, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::instance().writeFormatted("synth: cannot open \"%s\" for writing", path.c_str());
        return false;
    }
    const bool written = std::fwrite(soundtrack.samples.data(), sizeof(float), soundtrack.samples.size(), file)
        == soundtrack.samples.size();
    // fclose() comes first in the expression so the file is closed even after a short write. Its
    // result counts too, because buffered data may fail to reach the disk only at this point.
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    // Failures reach the log; a build tool shows them on its error stream.
    Log::instance().open("/dev/stderr");
    std::string output;
    std::string pcm;
    double endBeat = -1.0;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, matches no branch below and ends in the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--output") && hasValue)
            output = argv[++i];
        else if (!std::strcmp(argv[i], "--pcm") && hasValue)
            pcm = argv[++i];
        else if (!std::strcmp(argv[i], "--end-beat") && hasValue)
            endBeat = std::atof(argv[++i]);
        else {
            // strcmp() gives 0 for --help, which therefore prints to stdout and exits with 0;
            // other unmatched arguments print to stderr and exit with 2.
            std::fputs(kUsage, std::strcmp(argv[i], "--help") ? stderr : stdout);
            return std::strcmp(argv[i], "--help") ? 2 : 0;
        }
    }
    if (output.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const synth::Score score = synth::compose();
    const synth::Soundtrack soundtrack = synth::renderSoundtrack(score, endBeat);
    const double rendered = secondsSince(start);
    // The raw samples are written only after the MP3 has succeeded.
    if (!synth::writeMp3(soundtrack, output) || (!pcm.empty() && !writePcm(soundtrack, pcm)))
        return 1;
    const double total = secondsSince(start);

    const synth::MasteringReport& m = soundtrack.mastering;
    std::printf("synth: %zu frames (%.3f s), %.2f LUFS, %.2f dBTP, gain %+.2f dB, deepest limiting %.2f dB\n",
        soundtrack.frames(), soundtrack.frames() / double(synth::kSampleRate), m.loudness, m.truePeak, m.gain,
        m.deepestLimiting);
    // The encoding time also includes writing the raw samples when --pcm is given.
    std::printf("synth: rendered and mastered in %.1f s, encoded in %.1f s\n", rendered, total - rendered);
    return 0;
}
