#pragma once

#include "core/Object.h"

#include <string>

// Base of every loader: the file-name extensions it handles, as one colon-separated list.
class Loader : public Object
{
public:
    explicit Loader(std::string extensions) : m_extensions(std::move(extensions)) {}
    ~Loader() override = default;

    // True when the text after the path's last dot equals one entry of the list, exactly
    // and with its case; a path without a dot matches nothing.
    bool supportsExtension(const std::string& path) const;
    const std::string& getExtensions() const { return m_extensions; }

private:
    std::string m_extensions;
};
