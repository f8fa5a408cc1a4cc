#pragma once

// What a command run in-process wrote: its exit status and its two streams,
// each a temporary file the command writes as it would a terminal.

#include <cstdio>
#include <string>

namespace orlavo::test {

struct InProcessRun
{
    int status = -1;
    std::string out, err;
};

// The whole of a temporary file written so far; the file is closed.
inline std::string readAllAndClose(std::FILE* f)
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
