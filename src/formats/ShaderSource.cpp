#include "formats/ShaderSource.h"

#include "core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
const std::string DIRECTIVE = "#include <";

std::string describeChain(const std::vector<std::string>& chain, const std::string& last)
{
    std::string text;
    for (const std::string& name : chain)
        text += name + " -> ";
    return text + last;
}

// Include names are relative paths below the base directory: a data file must not
// make the program read files elsewhere.
bool staysInside(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

ShaderSource::ShaderSource() : m_reader(readTextFile) {}

ShaderSource::ShaderSource(FileReader reader) : m_reader(std::move(reader)) {}

std::string ShaderSource::readTextFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string raw;
    char buffer[65536];
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
        raw.append(buffer, static_cast<size_t>(in.gcount()));
        if (raw.size() > MAX_SOURCE_BYTES)
            return {};
    }
    raw = raw.substr(0, raw.find('\0'));

    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return text;
}

bool ShaderSource::load(const std::string& path, std::string& text) const
{
    text.clear();
    const std::string source = m_reader(path);
    if (source.empty()) {
        Log::instance().writeLine("Unable to open shader: " + path);
        return false;
    }
    std::vector<std::string> chain = {path};
    int includeCount = 0;
    if (!expand(source, chain, text, includeCount)) {
        text.clear();
        return false;
    }
    return true;
}

bool ShaderSource::expand(const std::string& text, std::vector<std::string>& chain, std::string& out,
                          int& includeCount) const
{
    Log& log = Log::instance();
    size_t position = 0;
    for (;;) {
        const size_t directive = text.find(DIRECTIVE, position);
        out.append(text, position, directive == std::string::npos ? std::string::npos : directive - position);
        if (directive == std::string::npos)
            break;

        const size_t nameStart = directive + DIRECTIVE.size();
        const size_t close = text.find_first_of(">\n", nameStart);
        if (close == std::string::npos || text[close] != '>') {
            const size_t lineEnd = std::min(text.find('\n', directive), text.size());
            log.writeLine("Unterminated shader include in " + chain.back() + ": " +
                          text.substr(directive, lineEnd - directive));
            return false;
        }
        const std::string name = text.substr(nameStart, close - nameStart);
        if (!staysInside(name)) {
            log.writeLine("Shader include outside the base directory refused: <" + name + "> in " + chain.back());
            return false;
        }
        const std::string path = m_baseDirectory + name;
        if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
            log.writeLine("Shader include cycle: " + describeChain(chain, path));
            return false;
        }
        if (++includeCount > MAX_INCLUDES) {
            log.writeFormatted("Shader source %s expands more than %d includes", chain.front().c_str(), MAX_INCLUDES);
            return false;
        }

        const std::string included = m_reader(path);
        if (included.empty()) {
            log.writeLine("Unable to open shader include: " + path);
            return false;
        }
        chain.push_back(path);
        const bool ok = expand(included, chain, out, includeCount);
        chain.pop_back();
        if (!ok)
            return false;
        if (out.size() > MAX_SOURCE_BYTES) {
            log.writeFormatted("Shader source %s grows past %zu bytes through its includes", chain.front().c_str(),
                               MAX_SOURCE_BYTES);
            return false;
        }
        position = close + 1;
    }
    return true;
}
