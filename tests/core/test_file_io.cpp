/*
 * Tests replaceFileContent, which saves a file's new content through a temporary file before
 * putting it in place, together with the size limit IniFile enforces when reading. A fault hook
 * set with setSaveFaultHook sees each SaveCall step; when it returns true that step fails, with
 * the errno the hook chose. The tests fail or kill the save at each step in turn. They check that
 * the old file stays, that no temporary file is left, that the next save sweeps only stale files
 * matching ".orlavo-save-<digits>.tmp", and that a file over IniFile::MaxFileSize is refused
 * before it is read.
 */
#include "core/files/file_io.h"
#include "core/project/ini_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlavo;
namespace fs = std::filesystem;

namespace {

// The save calls the hook below makes fail, and what the killing hook does.
std::set<SaveCall> failing;
// Records every call the hook saw, so a test can prove that the step it meant to fail was actually
// reached.
std::set<SaveCall> calls;

bool failChosenCalls(SaveCall call)
{
    calls.insert(call);
    if (!failing.contains(call))
        return false;
    // OpenUnnamed fails with EOPNOTSUPP, as on a file system without unnamed files, so the save
    // goes on with a named temporary file; every other chosen step fails with EIO.
    errno = call == SaveCall::OpenUnnamed ? EOPNOTSUPP : EIO;
    return true;
}

// Fails the given calls for as long as it lives.
class InjectedFaults
{
public:
    // Clears the call record as well, so each set of faults starts counting afresh.
    explicit InjectedFaults(std::set<SaveCall> fail)
    {
        failing = std::move(fail);
        calls.clear();
        setSaveFaultHook(failChosenCalls);
    }
    // Removes the hook, so later tests run the real calls with no faults.
    ~InjectedFaults()
    {
        setSaveFaultHook(nullptr);
        failing.clear();
    }
    // Copies are not allowed: a copy's destructor would remove the hook while the original was
    // still meant to be active.
    InjectedFaults(const InjectedFaults&) = delete;
    InjectedFaults& operator=(const InjectedFaults&) = delete;
};

// Lists the names in the folder, so a leftover temporary file shows up in the comparison.
std::set<std::string> folderNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A save that succeeds when it should fail returns "no error", which makes the comparison fail.
std::string writeErrorOf(const fs::path& file, std::string_view content)
{
    try {
        replaceFileContent(file, content);
    } catch (const FileError& e) {
        return e.what();
    }
    return "no error";
}

void makeOld(const fs::path& file)
{
    // UTIME_OMIT keeps the access time, and the modification time goes one hour back so the file
    // counts as stale. AT_SYMLINK_NOFOLLOW ages a link itself rather than its target.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

const char* callName(SaveCall call)
{
    switch (call) {
    case SaveCall::OpenUnnamed: return "OpenUnnamed";
    case SaveCall::Write: return "Write";
    case SaveCall::SyncFile: return "SyncFile";
    case SaveCall::Link: return "Link";
    case SaveCall::Rename: return "Rename";
    case SaveCall::SyncFolder: return "SyncFolder";
    }
    return "?";
}

} // namespace

TEST(FileIo, EveryFailingSaveCallLeavesTheFileAsItWasAndNoTemporaryFile)
{
    TempFolder dir;
    const std::string old = "[S]\r\nK=old\r\n";
    const SaveCall steps[] = {SaveCall::Write, SaveCall::SyncFile, SaveCall::Link,
                              SaveCall::Rename, SaveCall::SyncFolder};
    for (bool unnamed : {true, false}) {
        for (SaveCall step : steps) {
            // The named path never makes a Link call.
            if (!unnamed && step == SaveCall::Link)
                continue; // a file made with a name is never linked
            for (bool exists : {true, false}) {
                SCOPED_TRACE(std::string(callName(step)) + (unnamed ? ", unnamed" : ", named")
                             + (exists ? ", existing file" : ", new file"));
                const fs::path file = dir / "f.orl";
                // Removed first, so each "new file" case starts with no file at all.
                fs::remove(file);
                if (exists)
                    writeBytes(file, old);
                std::set<SaveCall> fail{step};
                // Failing OpenUnnamed as well forces the save onto its named temporary file.
                if (!unnamed)
                    fail.insert(SaveCall::OpenUnnamed);
                {
                    InjectedFaults faults(fail);
                    EXPECT_EQ(writeErrorOf(file, "[S]\r\nK=new\r\n"),
                              "Unable to write to \"" + file.string() + '"');
                    EXPECT_TRUE(calls.contains(step)) << "the save never made this call";
                }
                if (exists) {
                    EXPECT_EQ(readBytes(file), old);
                    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"f.orl"});
                } else {
                    // A failed save of a new file leaves nothing behind, not even an empty f.orl.
                    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{});
                }
            }
        }
    }
}

namespace {

// Where the folder of the test below appears, and whether the save must do
// without unnamed files.
fs::path folderTarget;
// These are globals because the hook below must be a captureless lambda, which unary + turns into
// a plain function pointer.
bool namedOnly = false;

void putFolderAt(const fs::path& path)
{
    fs::remove(path);
    fs::create_directory(path);
    writeBytes(path / "inside", "kept");
}

} // namespace

TEST(FileIo, AFolderAtTheNameFailsTheSaveAndLeavesNoTemporaryFile)
{
    // The folder stands there before the save, or takes the name just before
    // the final rename (the seam lets the real call run): the save reports
    // the error, the folder stays as it was, and nothing else is left.
    for (bool unnamed : {true, false}) {
        for (const std::string_view when : {"before the save", "at the rename, no file", "at the rename, a file"}) {
            SCOPED_TRACE(std::string(when) + (unnamed ? ", unnamed" : ", named"));
            TempFolder dir;
            folderTarget = dir / "f.orl";
            namedOnly = !unnamed;
            if (when == "before the save")
                putFolderAt(folderTarget);
            else if (when == "at the rename, a file")
                writeBytes(folderTarget, "old");
            setSaveFaultHook(+[](SaveCall call) {
                // When Rename comes, the hook puts the folder at the target name unless one is
                // already there. Returning false lets the real rename run into it.
                if (call == SaveCall::Rename && !fs::is_directory(folderTarget))
                    putFolderAt(folderTarget);
                return namedOnly && call == SaveCall::OpenUnnamed;
            });
            const std::string error = writeErrorOf(folderTarget, "new");
            // The hook is reset right after the save, before any check can stop the case.
            setSaveFaultHook(nullptr);
            EXPECT_EQ(error, "Unable to write to \"" + folderTarget.string() + '"');
            EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"f.orl"});
            EXPECT_EQ(readBytes(folderTarget / "inside"), "kept");
        }
    }
}

TEST(FileIo, SaveWithoutUnnamedFilesStillWorks)
{
    TempFolder dir;
    writeBytes(dir / "f.orl", "old");
    // OpenUnnamed fails throughout, yet the save succeeds through a named temporary file and
    // leaves only f.orl.
    InjectedFaults faults({SaveCall::OpenUnnamed});
    replaceFileContent(dir / "f.orl", "new");
    EXPECT_EQ(readBytes(dir / "f.orl"), "new");
    EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"f.orl"});
}

TEST(FileIo, SaveKilledAfterWritingLeavesNothingBesideTheFile)
{
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        TempFolder dir;
        const std::string old = "[S]\r\nK=old\r\n";
        writeBytes(dir / "f.orl", old);
        // The SIGKILL is raised in a forked child, so only the child dies mid-save.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Dies right after the whole replacement was written.
            setSaveFaultHook(unnamed ? +[](SaveCall call) {
                if (call == SaveCall::SyncFile)
                    ::raise(SIGKILL);
                return false;
            } : +[](SaveCall call) {
                if (call == SaveCall::SyncFile)
                    ::raise(SIGKILL);
                return call == SaveCall::OpenUnnamed;
            });
            replaceFileContent(dir / "f.orl", "[S]\r\nK=secret\r\n");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died by the signal, not by reaching _exit(0).
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(readBytes(dir / "f.orl"), old);
        const std::set<std::string> names = folderNames(dir.path());
        if (unnamed) {
            // An unnamed temporary file has no directory entry, so nothing is left when the
            // process dies.
            EXPECT_EQ(names, std::set<std::string>{"f.orl"});
            continue;
        }
        // Where the file system cannot make unnamed files, the next save
        // removes what the killed one left.
        ASSERT_EQ(names.size(), 2u);
        for (const std::string& name : names) {
            if (name != "f.orl")
                makeOld(dir / name);
        }
        replaceFileContent(dir / "f.orl", "[S]\r\nK=again\r\n");
        EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"f.orl"});
    }
}

TEST(FileIo, OnlyOurOwnStaleTemporaryFilesAreRemoved)
{
    TempFolder dir;
    // Names matching the pattern with digits only, aged an hour, are the ones the sweep removes.
    const char* stale[] = {".orlavo-save-123.tmp", ".orlavo-save-9876543210.tmp"};
    const char* kept[] = {
        ".orlavo-save-55.tmp",   // fresh: a save may still be running
        ".orlavo-save-x1.tmp",   // not our pattern
        ".orlavo-save-.tmp",
        "orlavo-save-1.tmp",
        ".orlavo-save-7.tmp.bak",
        "notes.tmp",
    };
    for (const char* name : stale) {
        writeBytes(dir / name, "profile");
        makeOld(dir / name);
    }
    for (const char* name : kept) {
        writeBytes(dir / name, "profile");
        // Only ".orlavo-save-55.tmp" stays fresh; every other kept name is aged, so it survives
        // because of its name alone.
        if (std::string_view(name) != ".orlavo-save-55.tmp")
            makeOld(dir / name);
    }
    // A link with our pattern is not a file of ours: it stays, and so does
    // the file it points to.
    fs::create_symlink("notes.tmp", dir / ".orlavo-save-42.tmp");
    makeOld(dir / ".orlavo-save-42.tmp");

    // The sweep runs while saving a different file in the same folder.
    replaceFileContent(dir / "f.orl", "x");

    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({"f.orl", ".orlavo-save-42.tmp"});
    EXPECT_EQ(folderNames(dir.path()), expected);
}

TEST(FileIo, FileBeyondTheSizeBoundIsRefusedUnread)
{
    TempFolder dir;
    const struct
    {
        const char* name;
        off_t size;
        bool refused;
    } cases[] = {
        {"sparse 100 GB", off_t(100) * 1000 * 1000 * 1000, true},
        {"one byte over", off_t(IniFile::MaxFileSize) + 1, true},
        {"at the bound", off_t(IniFile::MaxFileSize), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "big.orl";
        {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            // ftruncate sets the size without writing data, so even 100 GB costs almost no disk
            // space.
            ASSERT_EQ(::ftruncate(fd, c.size), 0);
            ::close(fd);
        }
        if (!c.refused) {
            // Text up to the bound: a key line, then blank lines.
            std::string text = "[S]\nK=kept\n";
            // Blank lines pad the text to exactly the limit.
            text.resize(static_cast<std::size_t>(c.size), '\n');
            writeBytes(file, text);
        }
        // Reading 100 GB would run out of memory long before it ended.
        IniFile ini(file);
        if (c.refused) {
            try {
                // Constructing the IniFile did not throw; the refusal comes on the first read, and
                // its message names the file.
                ini.readString("S", "K", "");
                ADD_FAILURE() << "read";
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()),
                          '"' + file.string() + "\" is too large to be an Orlavo project file");
            }
        } else {
            EXPECT_EQ(ini.readString("S", "K", "none"), "kept");
        }
    }
}
