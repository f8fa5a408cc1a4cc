// Reads any bytes as a project file. Whatever was read must survive a write
// and a second read unchanged, both into a new file and in place.

#include "core/project_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// libFuzzer may end the process without running exit handlers, so every
// input cleans up after itself.
class WorkFolder
{
public:
    WorkFolder()
        : m_path(fs::temp_directory_path() / ("orlavo-fuzz-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path);
    }
    ~WorkFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path operator/(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

orlavo::Profile readBack(const fs::path& file, orlavo::EngineTable& engines)
{
    orlavo::Profile profile;
    orlavo::ReadData(file, profile, engines);
    for (int n = 1; n <= orlavo::EngineCount; ++n) {
        if (engines[n].Selected != profile.ticks[n])
            std::abort();
    }
    return profile;
}

// WriteData without the final flush, which would only slow the fuzzer down.
void write(const fs::path& file, const orlavo::Profile& profile)
{
    orlavo::IniFile ini(file);
    orlavo::writeProfile(ini, profile);
    ini.updateFile(orlavo::Flush::None);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const WorkFolder folder;
    const fs::path input = folder / "input.orl";
    const fs::path fresh = folder / "fresh.orl";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    orlavo::EngineTable engines;
    const orlavo::Profile read = readBack(input, engines);

    write(fresh, read);
    if (readBack(fresh, engines) != read)
        std::abort();

    write(input, read);
    if (readBack(input, engines) != read)
        std::abort();
    return 0;
}
