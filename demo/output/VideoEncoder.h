#pragma once

#include "FrameWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// Frames of raw RGBA pixels (rows bottom first, as GL reads them) piped into ffmpeg, which
// encodes them, with the music or without, into a video file. ffmpeg writes beside the file under
// another name (partialPath) that becomes the file's only when the video is whole, so a failed or
// stopped capture never leaves half a video, nor spoils one already there, under the name asked
// for. ffmpeg runs as a child process from an argument list, never through a shell, so no file
// name can become part of a command. A writer thread feeds it, so the next frame renders while
// ffmpeg takes this one.
class VideoEncoder
{
public:
    struct Settings
    {
        std::string output;
        // Empty: a picture without sound (a segment of a capture, joined later).
        std::string music;
        int width = 0;
        int height = 0;
        int fps = 30;
        // The stretch of the music the video holds: from where its first frame sits, as long
        // as its frames last.
        double musicStartSeconds = 0.0;
        double musicSeconds = 0.0;
        // FFV1 with every frame a key frame and FLAC sound, for makers who edit afterwards;
        // otherwise H.264 at this constant rate factor and x264 preset, with AAC sound.
        bool lossless = false;
        int crf = 18;
        std::string preset = "veryfast";
    };

    ~VideoEncoder();

    // Starts ffmpeg; false, with one log line, when it cannot be started.
    bool start(const Settings& settings);
    // Queues one frame of width x height RGBA pixels for the encoder (copied: the caller may
    // reuse its buffer at once); false, with one log line, once the encoder has stopped
    // taking frames.
    bool write(const uint8_t* rgba);
    // Ends the stream and waits for the file; false, with one log line, when ffmpeg failed or,
    // with `expectedFrames`, when fewer or more frames went in (a capture stopped early): then
    // nothing is left under the file's name.
    bool finish(int64_t expectedFrames = -1);

    int framesWritten() const { return m_writer ? m_writer->framesWritten() : 0; }

    // Puts segments together without encoding their picture again and adds the music once:
    // `list` is an ffmpeg concat script naming the segments relative to its own folder (only
    // such plain names are accepted). Waits for ffmpeg; false, with one line, when it failed.
    static bool join(const Settings& settings, const std::string& list);

    // The argument lists handed to ffmpeg (without the program name).
    static std::vector<std::string> arguments(const Settings& settings);
    static std::vector<std::string> joinArguments(const Settings& settings, const std::string& list);
    // "show.partial.mp4" for "show.mp4": the extension stays last, as ffmpeg picks the
    // container by it.
    static std::string partialPath(const std::string& output);

private:
    // Logs the failed write once.
    void reportBroken();

    Settings m_settings;
    pid_t m_pid = -1;
    int m_pipe = -1;
    std::unique_ptr<FrameWriter> m_writer;
    bool m_broken = false;
};
