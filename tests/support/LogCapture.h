#pragma once

#include <string>
#include <vector>

// Points the process log at a fresh temporary file for one test and reads it back.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    std::string text() const;
    // True when some line contains the fragment.
    bool contains(const std::string& fragment) const;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A fresh temporary directory, removed with its contents at the end of the test.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};
