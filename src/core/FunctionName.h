#pragma once

#include <string>
#include <string_view>

namespace kv {

// "bool Device::setBlendState(const BlendState&)" -> "Device::setBlendState".
// Only called when something is reported, so its cost stays off the hot path.
inline std::string qualifiedFunctionName(std::string_view pretty)
{
    std::size_t paren = pretty.find('(');
    if (paren == std::string_view::npos)
        return std::string(pretty);
    // "operator()" keeps its own parentheses.
    if (pretty.substr(0, paren).ends_with("operator") && pretty.substr(paren, 2) == "()")
        paren = pretty.find('(', paren + 2);
    std::string_view head = pretty.substr(0, paren);
    int templateDepth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        char c = head[i];
        if (c == '<')
            ++templateDepth;
        else if (c == '>')
            --templateDepth;
        else if (c == ' ' && templateDepth == 0)
            start = i + 1;
    }
    return std::string(head.substr(start));
}

} // namespace kv
