#pragma once

#include <string>
#include <vector>

// What a check found: one line per problem, naming the file and what is wrong there.
class Report
{
public:
    void problem(const std::string& file, const std::string& what) { m_problems.push_back(file + ": " + what); }
    void checked(const std::string&) { ++m_files; }
    bool ok() const { return m_problems.empty(); }
    const std::vector<std::string>& problems() const { return m_problems; }
    int filesChecked() const { return m_files; }
    bool mentions(const std::string& fragment) const;

private:
    std::vector<std::string> m_problems;
    int m_files = 0;
};
