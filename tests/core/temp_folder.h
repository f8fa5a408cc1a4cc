/*
 * Gives each test its own temporary folder, plus helpers that write and read whole files as raw
 * bytes. TempFolder makes the folder when it is built and removes it, with everything inside, when
 * it is destroyed. It cannot be copied, so only one object owns that removal.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include <unistd.h>

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device seed;
        // Two random numbers in the name keep it from clashing with another test's folder.
        m_path = std::filesystem::temp_directory_path()
            / ("orlavo-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directory(m_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Gives the owner full rights back first, so a test that took permissions away does not
        // block the removal. Errors are swallowed into ec because a destructor must not throw.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Permission checks do not hold for root, who may write any file.
inline bool permissionsApply() { return ::geteuid() != 0; }
