/*
 * Opens the show's music with mpg123, scans it and reports a file that is missing, undecodable,
 * too short or at the wrong sample rate.
 */
#include "Checks.h"

#include <mpg123.h>

void checkMusic(const std::string& dataDir, Report& report)
{
    const std::string name = "Tessarine WIP8.mp3";
    report.checked(name);
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        report.problem(name, "the decoder could not start");
        return;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle, (dataDir + "/" + name).c_str()) != MPG123_OK) {
        report.problem(name, "missing or unreadable");
    } else if (mpg123_scan(handle) != MPG123_OK || mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
        report.problem(name, std::string("does not decode: ") + mpg123_strerror(handle));
    } else {
        // The show ends at beat 720 = 270 s: music that stops earlier freezes the clock.
        double seconds = rate > 0 ? double(mpg123_length(handle)) / double(rate) : 0.0;
        // mpg123_length counts samples per channel, made exact by the scan above; 11907000 of them
        // at 44100 Hz give exactly 270 s and pass. A failed length is negative, so it is reported
        // as too short.
        if (seconds < 270.0)
            report.problem(name, "plays " + std::to_string(seconds) + " s, at least 270 s needed");
        if (rate != 44100)
            report.problem(name, "sample rate " + std::to_string(rate) + ", 44100 expected");
    }
    mpg123_close(handle);
    mpg123_delete(handle);
}
