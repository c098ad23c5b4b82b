/*
 * Checks that a compiler's description of a function is cut down to its qualified name, without
 * return type, specifiers or parameters.
 */
#include "core/FunctionName.h"

#include <gtest/gtest.h>

TEST(FunctionName, QualifiedNameFromPrettyFunction)
{
    struct Case
    {
        const char* pretty;
        const char* expected;
    };
    // The vector row is the hard one: spaces inside the return type and a trailing const surround
    // the name.
    const Case cases[] = {
        {"bool Device::setBlendState(const BlendState&)", "Device::setBlendState"},
        {"void CheckGLError(const char*, int, const char*)", "CheckGLError"},
        {"Texture::Texture()", "Texture::Texture"},
        {"std::vector<int, std::allocator<int> > Mesh::bins() const", "Mesh::bins"},
        {"virtual bool Tessarine::onFrame()", "Tessarine::onFrame"},
        {"static Log& Log::instance()", "Log::instance"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::qualifiedFunctionName(c.pretty), c.expected) << c.pretty;
}
