#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flash {

// Frames one after another as 8-bit RGB, three bytes a pixel, every frame the same size.
class FrameSource
{
public:
    virtual ~FrameSource() = default;
    // The next frame into `rgb`; false at the end or on an error (then error() says which).
    virtual bool next(std::vector<uint8_t>& rgb) = 0;
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::string& error() const { return m_error; }

protected:
    int m_width = 0;
    int m_height = 0;
    std::string m_error;
};

// A video decoded by ffmpeg, resampled to `fps` frames a second, over a pipe. Null, with a
// message in `error`, when ffmpeg cannot be started.
std::unique_ptr<FrameSource> openVideo(const std::string& path, int fps, std::string& error);

// A folder of PNG pictures: in the order of its index.txt (as `tessarine --frames` writes
// it) when there is one, otherwise every .png by name, numbers in numeric order.
std::unique_ptr<FrameSource> openFolder(const std::string& path, std::string& error);
// The named pictures of a folder, in the order given.
std::unique_ptr<FrameSource> openFolder(const std::string& path, std::vector<std::string> files, std::string& error);

// The files of a folder as openFolder orders them (for tests and messages).
std::vector<std::string> framesInFolder(const std::string& path, std::string& error);

} // namespace flash
