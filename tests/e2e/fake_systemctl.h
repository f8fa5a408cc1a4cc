#pragma once

// A systemctl of the test's own: it records each call, an argument per [],
// a call a line, and answers as a systemd user manager does, or as one that
// is not there. Tests hand its path to the schedule; the user's own systemd
// is never touched.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orlavo::test {

class FakeSystemctl
{
public:
    explicit FakeSystemctl(std::filesystem::path folder) : m_folder(std::move(folder)) { write(true); }

    std::string path() const { return (m_folder / "systemctl").string(); }

    void write(bool managerRunning) const
    {
        const std::string calls = (m_folder / "calls").string();
        std::ofstream(path()) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" << calls << "'\n"
                              << "echo >> '" << calls << "'\n"
                              << (managerRunning ? ""
                                                 : "[ \"$2\" = show-environment ] && { echo 'Failed to connect to bus' >&2; exit 1; }\n")
                              << "[ \"$2\" = show ] && printf 'NextElapseUSecRealtime=Fri 2026-12-18 06:30:00 UTC\\nLastTriggerUSec=n/a\\n'\n"
                                 "exit 0\n";
        std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
    }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_folder / "calls");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void forget() const
    {
        std::error_code ec;
        std::filesystem::remove(m_folder / "calls", ec);
    }

private:
    std::filesystem::path m_folder;
};

} // namespace orlavo::test
