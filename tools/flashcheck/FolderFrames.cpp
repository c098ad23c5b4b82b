/*
 * Turns a folder of PNG pictures into a stream of equally sized RGB frames. A list of names is
 * settled first, from the folder's index or from a sorted listing, and a source is then built over
 * it. The first picture is decoded before the source is handed out, because it fixes the size that
 * later pictures must match. The others are decoded one at a time as next() asks for them, so a
 * bad picture further on shows up only while reading.
 */
#include "FrameSource.h"

#include "formats/PNGDecoder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace flash {

namespace {

namespace fs = std::filesystem;

// "9.5.png" before "10.png": names that are numbers go by value, the rest by text after them.
bool namedBefore(const std::string& a, const std::string& b)
{
    // A name counts as a number when its stem holds nothing but digits and dots: "9.5.png" has the
    // stem "9.5" and gives 9.5, while "intro.png" is text.
    const auto number = [](const std::string& name, double& value) {
        const std::string stem = fs::path(name).stem().string();
        if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
            }))
            return false;
        std::istringstream in(stem);
        return static_cast<bool>(in >> value);
    };
    double va = 0.0, vb = 0.0;
    const bool na = number(a, va), nb = number(b, vb);
    // Equal values such as "01.png" and "1.png" fall through to the text comparison, so different
    // names never tie and the sorted order is repeatable.
    if (na && nb && va != vb)
        return va < vb;
    if (na != nb)
        return na;
    return a < b;
}

class FolderFrames : public FrameSource
{
public:
    FolderFrames(fs::path folder, std::vector<std::string> files)
        : m_folder(std::move(folder)), m_files(std::move(files))
    {
    }

    // Must succeed before next() is called: it sets the size and leaves picture 0 decoded in
    // m_image.
    bool first()
    {
        if (!decode(0))
            return false;
        m_width = m_image.width;
        m_height = m_image.height;
        return true;
    }

    bool next(std::vector<uint8_t>& rgb) override
    {
        if (m_index >= m_files.size())
            return false;
        // Picture 0 is still in m_image from first(), so decoding starts at index 1.
        if (m_index > 0 && !decode(m_index))
            return false;
        if (m_image.width != m_width || m_image.height != m_height) {
            m_error = m_files[m_index] + " differs in size from the first picture";
            return false;
        }
        // Any channel count to RGB; grey repeats its one channel.
        const size_t pixels = size_t(m_width) * size_t(m_height);
        rgb.resize(pixels * 3);
        const int channels = m_image.channels;
        // With four channels the alpha is dropped; with one or two, channel 0 fills all three
        // bytes.
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 3; ++c)
                rgb[p * 3 + size_t(c)] = m_image.pixels[p * size_t(channels) + size_t(channels >= 3 ? c : 0)];
        ++m_index;
        return true;
    }

private:
    bool decode(size_t index)
    {
        const fs::path path = m_folder / m_files[index];
        std::ifstream in(path, std::ios::binary);
        if (!in || !PNGDecoder::decode(in, false, m_image)) {
            m_error = "unable to read " + path.string();
            return false;
        }
        return true;
    }

    fs::path m_folder;
    std::vector<std::string> m_files;
    size_t m_index = 0;
    DecodedImage m_image;
};

} // namespace

// An empty result comes with a message in `error`. An index that opens is final: if it names
// nothing usable, the folder is not listed instead.
std::vector<std::string> framesInFolder(const std::string& path, std::string& error)
{
    std::vector<std::string> files;
    const fs::path folder = path;
    std::ifstream index(folder / "index.txt");
    if (index) {
        // beat, part, file: tab-separated.
        for (std::string line; std::getline(index, line);) {
            // The name is what follows the last tab, so "3\tintro\t0042.png" gives "0042.png"; a
            // line without tabs is taken whole.
            const size_t last = line.rfind('\t');
            const std::string file = last == std::string::npos ? line : line.substr(last + 1);
            // Only names inside the folder: the index must not send the reader elsewhere.
            if (!file.empty() && fs::path(file).filename() == fs::path(file))
                files.push_back(file);
        }
    } else {
        // With an error code, a folder that cannot be opened gives a message below instead of an
        // exception.
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".png")
                files.push_back(entry.path().filename().string());
        if (ec) {
            error = "unable to list " + path + ": " + ec.message();
            return {};
        }
        std::sort(files.begin(), files.end(), namedBefore);
    }
    if (files.empty())
        error = "no pictures in " + path;
    return files;
}

std::unique_ptr<FrameSource> openFolder(const std::string& path, std::string& error)
{
    std::vector<std::string> files = framesInFolder(path, error);
    if (files.empty())
        return nullptr;
    return openFolder(path, std::move(files), error);
}

std::unique_ptr<FrameSource> openFolder(const std::string& path, std::vector<std::string> files, std::string& error)
{
    if (files.empty()) {
        error = "no pictures named in " + path;
        return nullptr;
    }
    auto folder = std::make_unique<FolderFrames>(path, std::move(files));
    if (!folder->first()) {
        error = folder->error();
        return nullptr;
    }
    return folder;
}

} // namespace flash
