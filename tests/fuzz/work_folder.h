#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

// A folder of this process's own under the temporary folder. libFuzzer may
// end the process without running exit handlers, so every input cleans up
// after itself.
class WorkFolder
{
public:
    WorkFolder()
        : m_path(std::filesystem::temp_directory_path() / ("orlavo-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~WorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::filesystem::path operator/(const char* name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
