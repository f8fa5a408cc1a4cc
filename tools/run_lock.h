#pragma once

#include <filesystem>
#include <string>

namespace orlavo::cli {

// A lock held while the object lives, so that two runs of the same work
// never overlap: the second is told at once instead of waiting. The system
// lets it go when the process ends, however it ends.
class RunLock
{
public:
    enum class State { Held, Busy, Failed };
    explicit RunLock(const std::filesystem::path& file);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    State state() const { return m_state; }
    const std::string& problem() const { return m_problem; } // for Failed

private:
    int m_fd = -1;
    State m_state = State::Failed;
    std::string m_problem;
};

} // namespace orlavo::cli
