#include "BuildId.h"
#include "CapturePlan.h"
#include "DataChecksum.h"
#include "Tessarine.h"
#include "core/DataFolder.h"
#include "startup/StartupChecks.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// For the answers that read data without starting the show: the data tree the show would play.
bool findData(const CommandLine& options)
{
    const StartupChecks::DataFound data = StartupChecks::findData(options);
    if (data.folder.empty()) {
        std::fprintf(stderr, "tessarine: %s\n", data.failure.c_str());
        return false;
    }
    DataFolder::set(data.folder);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine options;
    std::string error;
    if (!options.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "tessarine: %s\n\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    // Answers for tools that drive the program, on standard output.
    if (options.version || options.dataChecksum || options.frameCount) {
        if (options.version)
            std::printf("tessarine %s (build %s)\n", TESSARINE_VERSION, TESSARINE_BUILD_ID);
        if (options.frameCount)
            std::printf("%lld\n",
                        static_cast<long long>(
                            CapturePlan::from(options, Tessarine::kLastBeat, Tessarine::kBeatsPerMinute).frames));
        if (options.dataChecksum) {
            if (!findData(options))
                return 1;
            std::string checksum = dataChecksum(DataFolder::root(), error);
            if (checksum.empty()) {
                std::fprintf(stderr, "tessarine: no checksum of the data: %s\n", error.c_str());
                return 1;
            }
            std::printf("%s\n", checksum.c_str());
        }
        return 0;
    }
    if (!options.join.empty())
        return findData(options) && Tessarine::joinSegments(options) ? 0 : 1;
    if (const CapturePlan plan = CapturePlan::from(options, Tessarine::kLastBeat, Tessarine::kBeatsPerMinute);
        !options.capture.empty() && plan.first >= plan.last) {
        std::fprintf(stderr, "tessarine: the capture holds %lld frames: none of them to render\n",
                     static_cast<long long>(plan.frames));
        return 2;
    }
    Tessarine* application = new Tessarine(options);
    bool ran = application->run();
    bool cancelled = application->cancelled();
    bool outputFailed = application->outputFailed();
    delete application;
    // A start-up that failed is not a success, nor is a picture that could not be written;
    // a cancelled dialog is the viewer's choice.
    return (ran && !outputFailed) || cancelled ? 0 : 1;
}
