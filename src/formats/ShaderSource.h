#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Reads GLSL source text and expands "#include <name>" directives against one base
// directory, recursively, each directive replaced by the named file's expanded text.
// An include cycle, an unterminated directive, a name leaving the base directory or
// a missing include fails the whole source with one log line.
class ShaderSource
{
public:
    // Returns a file's text, or the empty string when it is missing or empty.
    using FileReader = std::function<std::string(const std::string& path)>;

    ShaderSource();
    explicit ShaderSource(FileReader reader);

    // Prefixed unchanged to every include name, so it ends in a slash.
    void setBaseDirectory(const std::string& directory) { m_baseDirectory = directory; }
    const std::string& getBaseDirectory() const { return m_baseDirectory; }

    [[nodiscard]] bool load(const std::string& path, std::string& text) const;

    // Text as a text-mode read gives it: CR LF as LF, cut at the first zero byte;
    // empty when the file is missing, not a regular file, or too large.
    static std::string readTextFile(const std::string& path);

    // Sources past these are refused: includes repeated in a fan would otherwise
    // multiply the text, or the work, without bound.
    static constexpr size_t MAX_SOURCE_BYTES = size_t(16) << 20;
    static constexpr int MAX_INCLUDES = 4096;

private:
    [[nodiscard]] bool expand(const std::string& text, std::vector<std::string>& chain, std::string& out,
                              int& includeCount) const;

    std::string m_baseDirectory;
    FileReader m_reader;
};
