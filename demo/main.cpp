#include "Tessarine.h"

#include <cstdio>
#include <string>
#include <vector>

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
    if (options.version) {
        std::printf("tessarine %s\n", TESSARINE_VERSION);
        return 0;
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
