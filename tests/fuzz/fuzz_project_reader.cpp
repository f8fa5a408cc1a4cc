// Reads any bytes as a project file. Whatever was read must survive a write
// and a second read unchanged, both into a new file and in place; reading
// costs memory in proportion to the file; and a key of ours in a file, in
// any line ends and encoding the reader accepts, is never silently dropped.

#include "core/project/project_file.h"
#include "tests/fuzz/work_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

// The sanitizers' allocator hooks; absent from a build without them, which
// then leaves memory unmeasured.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*))
    __attribute__((weak));
std::size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));
}

namespace {

// Heap bytes in use while a read is measured, and their highest count.
bool measuring = false;
std::size_t inUse = 0;
std::size_t peak = 0;

void onAllocate(const volatile void*, std::size_t size)
{
    if (measuring) {
        inUse += size;
        peak = std::max(peak, inUse);
    }
}

void onFree(const volatile void* block)
{
    if (measuring && block)
        inUse -= std::min(inUse, __sanitizer_get_allocated_size(block));
}

// A read may take a few times the file's size, never a large multiple of it
// (one listed line costs about as much as a short key line's bytes ten times).
constexpr std::size_t BytesPerInputByte = 32;
constexpr std::size_t FixedBytes = 64 * 1024;

orlavo::Profile readBack(const fs::path& file, orlavo::EngineTable& engines)
{
    orlavo::Profile profile;
    orlavo::readProjectFile(file, profile, engines);
    for (int n = 1; n <= orlavo::EngineCount; ++n) {
        if (engines[n].selected != profile.ticks[n])
            std::abort();
    }
    return profile;
}

// Reads the file, aborting when the read took more memory than its size allows.
orlavo::Profile readMeasured(const fs::path& file, std::size_t size, orlavo::EngineTable& engines)
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks
        && __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree) != 0;
    inUse = 0;
    peak = 0;
    measuring = hooked;
    orlavo::Profile profile = readBack(file, engines);
    measuring = false;
    if (peak > BytesPerInputByte * size + FixedBytes)
        std::abort();
    return profile;
}

std::string utf16(std::string_view ascii, bool little)
{
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii)
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

// A file that starts with a key of ours, in the line ends and encoding the
// input's first byte picks, followed by the rest of the input, reads that
// key whatever the rest holds.
void checkKeyIsRead(const fs::path& file, const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const char* ends[] = {"\r\n", "\n", "\r"};
    const std::string end = ends[data[0] % 3];
    const std::string key = "[User Info]" + end + "Title=kept" + end;
    const int encoding = data[0] / 3 % 3;
    std::string bytes = encoding == 0 ? key : utf16(key, encoding == 1);
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    orlavo::EngineTable engines;
    try {
        if (readBack(file, engines).Title != "kept")
            std::abort();
    } catch (const orlavo::FileError&) {
        // Refused as a whole, with a message: nothing is dropped silently.
    }
}

// writeProjectFile without the final flush, which would only slow the fuzzer down.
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
    orlavo::Profile read;
    try {
        read = readMeasured(input, size, engines);
    } catch (const orlavo::FileError&) {
        // Not a project file (binary bytes, no INI line): refused, nothing to write back.
        measuring = false;
        checkKeyIsRead(folder / "keyed.orl", data, size);
        return 0;
    }

    write(fresh, read);
    if (readBack(fresh, engines) != read)
        std::abort();

    write(input, read);
    if (readBack(input, engines) != read)
        std::abort();

    checkKeyIsRead(folder / "keyed.orl", data, size);
    return 0;
}
