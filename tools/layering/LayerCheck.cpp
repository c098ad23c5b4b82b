/*
 * Walks a source tree and reports the lines that break the layering rules. check() takes a file's
 * module from its folder and passes both to scanFile(), which strips comments and strings line by
 * line, then tests includes and GL calls. The order in moduleOrder() settles whether an include
 * points downwards. Problems gather in one vector, passed by reference, and are sorted at the end.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace layering {

namespace fs = std::filesystem;

const std::vector<std::string>& moduleOrder()
{
    static const std::vector<std::string> order = {"core", "math", "formats", "rend", "io", "scenegraph", "app"};
    return order;
}

namespace {

// The show's formats, shared with the data tools: they may use only the engine's core, math and formats.
const std::string kShowFormats = "showformats";

bool isSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc";
}

// Returns the place in moduleOrder(), or -1 for a name that is no engine module. As -1 would
// compare as lower than core, callers test for it separately.
int rankOf(const std::string& module)
{
    const auto& order = moduleOrder();
    const auto it = std::find(order.begin(), order.end(), module);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

std::string where(const fs::path& root, const fs::path& file, int line)
{
    return fs::relative(file, root).generic_string() + ":" + std::to_string(line) + ": ";
}

// The first folder of an include path, or "" for a bare name.
std::string firstFolder(const std::string& include)
{
    const size_t slash = include.find('/');
    return slash == std::string::npos ? std::string() : include.substr(0, slash);
}

void scanFile(const fs::path& root, const fs::path& file, const std::string& module, bool engine,
              std::vector<std::string>& problems)
{
    // Only quoted includes match, and the group captures the path; angle-bracket headers are not
    // checked.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    // A call, not a mention in a comment: gl followed by a capital and an opening bracket.
    static const std::regex kGLCall(R"((^|[^A-Za-z0-9_:.>])gl[A-Z][A-Za-z0-9]*\s*\()");
    std::ifstream in(file);
    std::string text;
    int number = 0;
    // Lives outside the line loop because a block comment can run over several lines.
    bool inBlockComment = false;
    while (std::getline(in, text)) {
        ++number;
        // Comments and strings say what GL does; only code counts (include paths are kept).
        const bool isInclude = std::regex_search(text, includeLine);
        std::string code;
        for (size_t i = 0; i < text.size(); ++i) {
            if (inBlockComment) {
                if (text.compare(i, 2, "*/") == 0) {
                    inBlockComment = false;
                    ++i;
                }
                continue;
            }
            if (text.compare(i, 2, "//") == 0)
                break;
            if (text.compare(i, 2, "/*") == 0) {
                inBlockComment = true;
                ++i;
                continue;
            }
            // A literal shrinks to an empty pair of quotes, so a call named inside it does not
            // count. Include lines are left alone, as their quotes hold the path needed below.
            if (text[i] == '"' && !isInclude) {
                // A backslash skips the character after it, so an escaped quote does not end the
                // literal.
                for (++i; i < text.size() && text[i] != '"'; ++i)
                    if (text[i] == '\\')
                        ++i;
                code += "\"\"";
                continue;
            }
            code += text[i];
        }
        std::smatch match;
        // Searching the stripped text leaves out includes that are commented away.
        if (std::regex_search(code, match, includeLine)) {
            const std::string target = firstFolder(match[1].str());
            if (engine) {
                // A bare file name gives an empty target with rank -1 and passes both tests.
                // Otherwise math (1) may include core (0) or itself, while including rend (3) is
                // reported.
                const int own = rankOf(module), other = rankOf(target);
                if (other < 0 && !target.empty())
                    problems.push_back(where(root, file, number) + "the engine includes \"" + match[1].str() +
                                       "\", which is not an engine module");
                else if (other > own)
                    problems.push_back(where(root, file, number) + module + " includes " + target +
                                       ", a module above it");
            } else if (module == kShowFormats && !target.empty() && target != kShowFormats &&
                       (rankOf(target) < 0 || rankOf(target) > rankOf("formats"))) {
                problems.push_back(where(root, file, number) + "the show's formats include " + target +
                                   ", more than core, math and formats");
            }
        }
        // Before gl the pattern wants the line start or a character that is not part of a name, a
        // dot, a colon or >. So glClear( matches, but device.glClear( and myglClear( do not.
        if (module != "rend" && std::regex_search(code, kGLCall))
            problems.push_back(where(root, file, number) + "a GL call outside src/rend");
    }
}

} // namespace

std::vector<std::string> check(const fs::path& root)
{
    std::vector<std::string> problems;
    // The engine: every module folder under src/.
    if (fs::is_directory(root / "src")) {
        for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
            if (!entry.is_regular_file() || !isSource(entry.path()))
                continue;
            const fs::path relative = fs::relative(entry.path(), root / "src");
            // The first path component under src/ names the module: rend/a/b.cpp belongs to rend.
            const std::string module = relative.begin()->string();
            if (relative.begin() == std::prev(relative.end()))
                continue; // files at the top of src/ belong to no module
            if (rankOf(module) < 0) {
                problems.push_back(where(root, entry.path(), 0) + "src/" + module + " is not a declared module");
                continue;
            }
            scanFile(root, entry.path(), module, true, problems);
        }
    }
    // The show and the tools talk to the device, never to GL.
    for (const char* folder : {"demo", "tools"}) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !isSource(entry.path()))
                continue;
            const fs::path relative = fs::relative(entry.path(), root / folder);
            // Files outside the show's formats get the plain folder name, which no include rule
            // matches, so only the GL test applies to them.
            const bool showFormats = std::string(folder) == "demo" && relative.begin()->string() == kShowFormats;
            scanFile(root, entry.path(), showFormats ? kShowFormats : folder, false, problems);
        }
    }
    std::sort(problems.begin(), problems.end());
    return problems;
}

} // namespace layering
