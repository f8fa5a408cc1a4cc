#pragma once

#include <cstdio>
#include <string>

namespace orlavo::test {

// What a command wrote to a temporary file standing in for its output; the file is closed.
inline std::string capturedText(std::FILE* f)
{
    std::string text;
    std::rewind(f);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

} // namespace orlavo::test
