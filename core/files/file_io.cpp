#include "core/files/file_io.h"

#include "core/files/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <random>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlavo {

namespace fs = std::filesystem;

namespace {

SaveFaultHook faultHook = nullptr;

// True when the test seam makes this call fail.
bool injected(SaveCall call) { return faultHook && faultHook(call); }

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (injected(SaveCall::Write))
            return false;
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

constexpr std::string_view TemporaryPrefix = ".orlavo-save-";
constexpr std::string_view TemporarySuffix = ".tmp";

std::string temporaryName()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return std::string(TemporaryPrefix) + std::to_string(random() % 1000000000000ULL)
        + std::string(TemporarySuffix);
}

bool isTemporaryName(std::string_view name)
{
    if (!name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix))
        return false;
    const std::string_view digits =
        name.substr(TemporaryPrefix.size(), name.size() - TemporaryPrefix.size() - TemporarySuffix.size());
    return !digits.empty() && digits.size() <= 20
        && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// A save killed while its temporary file had a name left that file behind,
// possibly holding a whole profile. Ours that are older than any save still
// running are removed; links and other people's files are left alone.
void removeLeftovers(const fs::path& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const time_t stale = std::time(nullptr) - 60;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat info{};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_mtime < stale)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The replacement while it is written. Preferably it has no name until it is
// complete, so that nothing of it stays behind if the program dies meanwhile.
// A name it has is removed when the scope is left early.
class Temporary
{
public:
    explicit Temporary(fs::path folder) : m_folder(std::move(folder)) {}
    ~Temporary()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Creates the file with the given mode (less the umask).
    bool create(mode_t mode)
    {
        if (!injected(SaveCall::OpenUnnamed))
            m_fd.reset(::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (m_fd.valid())
            return true;
        // The file system cannot make unnamed files: a hidden name at once.
        // O_EXCL never opens a file or link that is already there.
        for (int attempt = 0; attempt < 64; ++attempt) {
            m_path = m_folder / temporaryName();
            m_fd.reset(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (m_fd.valid())
                return true;
            m_path.clear();
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int fd() const { return m_fd.get(); }
    const fs::path& path() const { return m_path; }

    // Gives a file made without a name its name, once it is complete.
    bool name()
    {
        if (!m_path.empty())
            return true;
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
        for (int attempt = 0; attempt < 64; ++attempt) {
            const fs::path path = m_folder / temporaryName();
            if (injected(SaveCall::Link))
                return false;
            int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
                linked = ::linkat(m_fd.get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
            if (linked == 0) {
                m_path = path;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    bool close() { return m_fd.close(); }
    // The name now belongs to the file it was renamed to.
    void release() { m_path.clear(); }

private:
    fs::path m_folder;
    fs::path m_path;
    FileDescriptor m_fd{-1};
};

bool syncFolder(const fs::path& folder)
{
    if (injected(SaveCall::SyncFolder))
        return false;
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

} // namespace

void setSaveFaultHook(SaveFaultHook hook) { faultHook = hook; }

std::optional<std::size_t> openFileIfExists(const fs::path& file, std::size_t maxSize, std::string_view kind, FileDescriptor& fd)
{
    // Non-blocking, so that opening a named pipe cannot hang the program.
    fd.reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw FileError::unableToRead(file);
    }
    // Only a regular file is read: a folder, a pipe or a device (which
    // could be endless) is not. Its size is checked before a byte is read,
    // so a huge or sparse file costs nothing.
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw FileError::unableToRead(file);
    if (static_cast<std::uintmax_t>(info.st_size) > maxSize)
        throw FileError::tooLarge(file, kind);
    return static_cast<std::size_t>(info.st_size);
}

std::optional<std::string> readFileIfExists(const fs::path& file, std::size_t maxSize, std::string_view kind)
{
    const auto fail = [&] { return FileError::unableToRead(file); };
    FileDescriptor fd(-1);
    const std::optional<std::size_t> found = openFileIfExists(file, maxSize, kind, fd);
    if (!found)
        return std::nullopt;
    // Read into room for the size found; the file may still grow meanwhile,
    // which a read past that size tells.
    std::string content(*found, '\0');
    std::size_t size = 0;
    for (;;) {
        char more[4096];
        const bool full = size == content.size();
        const ssize_t n = full ? ::read(fd.get(), more, sizeof more)
                               : ::read(fd.get(), content.data() + size, content.size() - size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fail();
        }
        if (n == 0)
            break;
        if (full) {
            if (size + static_cast<std::size_t>(n) > maxSize)
                throw FileError::tooLarge(file, kind);
            content.append(more, static_cast<std::size_t>(n));
        }
        size += static_cast<std::size_t>(n);
    }
    content.resize(size);
    return content;
}

void replaceFileContent(const fs::path& file, std::string_view content, Flush flush)
{
    const auto fail = [&] { return FileError::unableToWrite(file); };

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
    removeLeftovers(folder);
    // A replacement starts private: a descriptor opened on it while it were
    // wider than the old file's mode could read the content written later.
    // A new file gets the usual mode at once, as it ends up with that anyway.
    Temporary temporary(folder);
    if (!temporary.create(exists ? 0600 : 0666))
        throw fail();

    // The replacement keeps the old file's owner where we may set it (as
    // root, or a group we are in); the permission bits always.
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        if (::fchown(temporary.fd(), old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file becomes ours, as any save by
            // replacement makes it.
        }
    }
    const bool written = (!exists || ::fchmod(temporary.fd(), old.st_mode & 07777) == 0)
        && writeAll(temporary.fd(), content)
        && (flush == Flush::None || (!injected(SaveCall::SyncFile) && ::fsync(temporary.fd()) == 0))
        && temporary.name()
        && temporary.close();
    if (!written)
        throw fail();

    // An existing file trades places with the replacement, so that the old
    // content can be put back should the folder fail to record the change.
    // The seam stands where each rename is made, so that its own result is
    // what the save goes by.
    if (exists && !injected(SaveCall::Rename)
        && ::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, target->c_str(), RENAME_EXCHANGE) == 0) {
        // Something else may have taken the name since it was looked at (a
        // folder, say): the exchange would hide it under the temporary name.
        struct stat swapped{};
        const bool sameOld = ::lstat(temporary.path().c_str(), &swapped) == 0 && S_ISREG(swapped.st_mode)
            && swapped.st_dev == old.st_dev && swapped.st_ino == old.st_ino;
        if (!sameOld || (flush == Flush::ToDisk && !syncFolder(folder))) {
            ::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, target->c_str(), RENAME_EXCHANGE);
            throw fail();
        }
        return; // the temporary name, now the old content's, goes with `temporary`
    }
    // A new file, or a file system that cannot exchange two names.
    if (injected(SaveCall::Rename) || ::rename(temporary.path().c_str(), target->c_str()) != 0)
        throw fail();
    temporary.release();
    if (flush == Flush::ToDisk && !syncFolder(folder)) {
        // A new file is taken away again; an old one's content is gone
        // already, but the save is not known to be on disk.
        if (!exists)
            ::unlink(target->c_str());
        throw fail();
    }
}

namespace {

enum class Link { Follow, Refuse };

void append(const std::filesystem::path& file, std::string_view text, std::string_view lineBreak,
            std::string_view header, Link link)
{
    // The reason goes with the message: the user is told once, and must know what to mend.
    const auto fail = [&](int error = errno) { return FileError::unableToWrite(file, error); };
    // Non-blocking, so that a named pipe in its place cannot hang the program.
    const int noLink = link == Link::Refuse ? O_NOFOLLOW : 0;
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | noLink, 0600));
    if (fd.get() < 0)
        throw fail();
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw fail();
    if (!S_ISREG(info.st_mode))
        throw fail(EINVAL);
    // One left readable by others (a copy, a restore) is made private again:
    // such files may hold the user's personal details.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0)
        throw fail();

    std::string bytes;
    if (info.st_size == 0) {
        bytes = header;
    } else {
        char last = '\n';
        FileDescriptor reader(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | noLink));
        if (reader.get() >= 0 && ::pread(reader.get(), &last, 1, info.st_size - 1) == 1 && last != '\n')
            bytes = lineBreak;
    }
    bytes += text;

    // One write puts the whole text in the file at once.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw fail(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (!fd.close())
        throw fail();
}

} // namespace

void appendLines(const std::filesystem::path& file, std::string_view text, std::string_view lineBreak,
                 std::string_view header)
{
    append(file, text, lineBreak, header, Link::Follow);
}

void appendLinesRefusingLinks(const std::filesystem::path& file, std::string_view text, std::string_view lineBreak)
{
    append(file, text, lineBreak, {}, Link::Refuse);
}

} // namespace orlavo
