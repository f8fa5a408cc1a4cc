/*
 * Takes an exclusive, non-blocking flock on a lock file, creating its folders and the file if
 * needed, and records whether the lock is held, taken elsewhere or failed. The descriptor stays
 * open until the destructor closes it, which is what keeps the lock.
 */
#include "tools/run_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orlavo::cli {

RunLock::RunLock(const std::filesystem::path& file)
{
    std::error_code ec;
    // Errors are ignored here. If the folder is still missing, open fails and reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_problem = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::Held;
        return;
    }
    // EWOULDBLOCK means another holder has the lock, so the state is Busy. Any other errno is
    // Failed. m_problem is filled in both cases.
    m_state = errno == EWOULDBLOCK ? State::Busy : State::Failed;
    m_problem = "cannot lock " + file.string() + ": " + std::strerror(errno);
}

RunLock::~RunLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace orlavo::cli
