#include "support/LogCapture.h"

#include "core/Log.h"
#include "support/TempFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

LogCapture::LogCapture()
{
    m_path = makeTemporaryFile("kv_log_");
    Log::destroy();
    Log::instance().open(m_path.c_str());
}

LogCapture::~LogCapture()
{
    Log::destroy();
    std::remove(m_path.c_str());
}

std::string LogCapture::text() const
{
    std::ifstream in(m_path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> LogCapture::lines() const
{
    std::vector<std::string> result;
    std::istringstream in(text());
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool LogCapture::contains(const std::string& fragment) const
{
    return text().find(fragment) != std::string::npos;
}

TempDir::TempDir()
{
    m_path = makeTemporaryDirectory("kv_dir_");
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream out(file(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
