// Shader include expansion over a small in-memory folder: the input is split at 0x01
// bytes into "main.vs" and the files "inc/0" to "inc/7". Every expansion must end.
#include "formats/ShaderSource.h"

#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::map<std::string, std::string> files;
    std::string current = "main.vs";
    std::string text;
    int next = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || (data[i] == 0x01 && next < 8)) {
            files[current] = text;
            text.clear();
            current = "inc/" + std::to_string(next++);
        } else {
            text += char(data[i]);
        }
    }
    ShaderSource source([&](const std::string& path) {
        auto it = files.find(path);
        return it == files.end() ? std::string() : it->second;
    });
    source.setBaseDirectory("inc/");
    std::string expanded;
    static_cast<void>(source.load("main.vs", expanded));
    return 0;
}
