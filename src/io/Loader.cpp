/*
 * Matches a path's extension against the colon-separated list in place, one entry at a time.
 */
#include "io/Loader.h"

bool Loader::supportsExtension(const std::string& path) const
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = path.substr(dot + 1);
    size_t start = 0;
    for (;;) {
        const size_t end = m_extensions.find(':', start);
        // Whole entries are compared, so "jp" does not match "jpg"; the last entry has no colon.
        if (m_extensions.compare(start, end == std::string::npos ? std::string::npos : end - start, extension) == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}
