#include "core/file_io.h"

#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlavo {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor when the scope is left early.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now; false when the kernel reports a failed write-back.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Anyone may plant a link in a sticky, world-writable folder such as /tmp,
// aimed at a file of whoever saves there next. Such a link is followed only
// when it is ours or the folder owner's: the kernel's protected_symlinks rule,
// which our own resolution below would otherwise step around.
bool mayFollow(const fs::path& link)
{
    struct stat linkInfo{};
    struct stat folderInfo{};
    const fs::path folder = link.has_parent_path() ? link.parent_path() : fs::path(".");
    if (::lstat(link.c_str(), &linkInfo) != 0 || ::stat(folder.c_str(), &folderInfo) != 0)
        return false;
    const bool shared = (folderInfo.st_mode & S_ISVTX) && (folderInfo.st_mode & S_IWOTH);
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folderInfo.st_uid;
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link). A dangling link gives the missing file it names.
std::optional<fs::path> followLinks(fs::path file)
{
    std::error_code ec;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(file, ec)))
            return ec && ec != std::errc::no_such_file_or_directory ? std::nullopt
                                                                    : std::optional(file);
        if (!mayFollow(file))
            return std::nullopt;
        fs::path target = fs::read_symlink(file, ec);
        if (ec)
            return std::nullopt;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return std::nullopt; // a loop of links
}

// Creates a new, empty temporary file in the folder with the given mode
// (less the umask). O_EXCL never opens a file or link that is already there.
int createTemporary(const fs::path& folder, fs::path& temporary, mode_t mode)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 64; ++attempt) {
        temporary = folder / (".orlavo-save-" + std::to_string(random() % 1000000000000ULL) + ".tmp");
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

std::optional<std::string> readFileIfExists(const fs::path& file)
{
    const auto fail = [&] { return FileError("Unable to read " + file.string()); };

    // Non-blocking, so that opening a named pipe cannot hang the program.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw fail();
    }
    // Only a regular file is a project file: a folder, a pipe or a device
    // (which could be endless) is not read.
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw fail();
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fail();
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

void replaceFileContent(const fs::path& file, std::string_view content, Flush flush)
{
    const auto fail = [&] { return FileError("Unable to write to " + file.string()); };

    const std::optional<fs::path> target = followLinks(file);
    if (!target || target->filename().empty())
        throw fail();

    // An existing file must be writable by us: renaming over it would
    // otherwise replace a file its owner made read-only.
    struct stat old{};
    const bool exists = ::stat(target->c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw fail();
    if (exists && (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0))
        throw fail();

    const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
    fs::path temporary;
    // A replacement starts private: a descriptor opened on it while it were
    // wider than the old file's mode could read the content written later.
    // A new file gets the usual mode at once, as it ends up with that anyway.
    Descriptor fd(createTemporary(folder, temporary, exists ? 0600 : 0666));
    if (!fd.valid())
        throw fail();

    // The replacement keeps the old file's owner where we may set it (as
    // root, or a group we are in); the permission bits always.
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file becomes ours, as any save by
            // replacement makes it.
        }
    }
    const bool written = (!exists || ::fchmod(fd.get(), old.st_mode & 07777) == 0)
        && writeAll(fd.get(), content)
        && (flush == Flush::None || ::fsync(fd.get()) == 0)
        && fd.close()
        && ::rename(temporary.c_str(), target->c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        throw fail();
    }

    if (flush == Flush::ToDisk) {
        // Makes the rename itself durable. The new content is already in
        // place, so a failure here is not a failed save.
        Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.valid())
            ::fsync(dir.get());
    }
}

} // namespace orlavo
