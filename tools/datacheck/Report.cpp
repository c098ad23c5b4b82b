/*
 * Finds a fragment of text in the recorded problem lines, case-sensitively.
 */
#include "Report.h"

bool Report::mentions(const std::string& fragment) const
{
    for (const std::string& p : m_problems)
        if (p.find(fragment) != std::string::npos)
            return true;
    return false;
}
