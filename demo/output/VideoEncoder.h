#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Frames of raw RGBA pixels (rows bottom first, as GL reads them) piped into ffmpeg, which
// encodes them with the music into a video file. ffmpeg runs as a child process from an
// argument list, never through a shell, so no file name can become part of a command.
class VideoEncoder
{
public:
    struct Settings
    {
        std::string output;
        std::string music;
        int width = 0;
        int height = 0;
        int fps = 30;
        // Where in the music the first frame sits.
        double musicStartSeconds = 0.0;
    };

    ~VideoEncoder();

    // Starts ffmpeg; false, with one log line, when it cannot be started.
    bool start(const Settings& settings);
    // Hands one frame of width x height RGBA pixels to the encoder; false, with one log line,
    // once the encoder has stopped taking frames.
    bool write(const uint8_t* rgba);
    // Ends the stream and waits for the file; false, with one log line, when ffmpeg failed.
    bool finish();

    int framesWritten() const { return m_frames; }

    // The argument list handed to ffmpeg (without the program name).
    static std::vector<std::string> arguments(const Settings& settings);

private:
    Settings m_settings;
    pid_t m_pid = -1;
    int m_pipe = -1;
    int m_frames = 0;
    bool m_broken = false;
};
