/*
 * Sums the memory of a process and its descendants from Linux's /proc. processTree reads every
 * /proc/<pid>/stat to map each parent to its children, then walks outward from the root
 * breadth-first. treeMemory adds up the Rss and Pss lines of each process's smaps_rollup, while
 * statusKiB reads one field of this process's own status.
 */
#pragma once

// The memory of a process and all its descendants (the browser's helper
// processes included), read from /proc.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orlavo::bench {

// The process and all its descendants.
inline std::vector<int> processTree(int root)
{
    std::multimap<int, int> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The command name in parentheses may itself hold spaces or ')', so the last ')' marks
            // its end; after ") " come the state letter and then the parent pid.
            const auto close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            int parent = 0;
            rest >> state >> parent;
            children.emplace(parent, pid);
        }
        closedir(proc);
    }
    std::vector<int> tree{root};
    // The tree grows while it is walked, so an index is used rather than iterators that push_back
    // could invalidate; each pid has one parent, so each process is added once.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

// A field of this process's /proc status, "VmHWM" (peak resident set) or
// "VmRSS", in KiB; -1 when missing.
inline long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

struct Memory
{
    long rssKiB = 0;
    long pssKiB = 0;
    std::size_t processes = 0;
};

inline Memory treeMemory(int root = getpid())
{
    Memory total;
    for (int pid : processTree(root)) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string line;
        bool seen = false;
        while (std::getline(rollup, line)) {
            long value = 0;
            // The literal colon keeps lines such as "Pss_Anon:" from matching the Pss pattern; the
            // space in the format matches any run of whitespace.
            if (std::sscanf(line.c_str(), "Rss: %ld kB", &value) == 1)
                total.rssKiB += value, seen = true;
            else if (std::sscanf(line.c_str(), "Pss: %ld kB", &value) == 1)
                total.pssKiB += value;
        }
        // Only processes whose rollup was read and held an Rss line are counted; one that exited
        // or cannot be read adds nothing.
        total.processes += seen ? 1 : 0;
    }
    return total;
}

} // namespace orlavo::bench
