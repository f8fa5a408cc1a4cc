// Cases whose outcome depends on who runs them. Root may write any file, so
// the *AsUser cases need a user without root's rights: ctest runs them
// through tests/run_unprivileged.sh, which drops to one when run as root.
// Handing a file to another user takes root, so the *AsRoot cases are
// skipped for anyone else.
#include "core/files/file_io.h"
#include "core/project/ini_file.h"
#include "core/project/project_file.h"
#include "sample_profile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orlavo;
namespace fs = std::filesystem;
using orlavo::fixtures::sampleProfile;

#define SKIP_AS_ROOT()                                                                    \
    if (::geteuid() == 0)                                                                 \
    GTEST_SKIP() << "root may write any file; ctest runs this case as an unprivileged user"
#define SKIP_UNLESS_ROOT()                                                                \
    if (::geteuid() != 0)                                                                 \
    GTEST_SKIP() << "needs root, to hand a file to another user; skipped for uid "       \
                 << ::geteuid()

namespace {

constexpr uid_t Other = 65534; // nobody

void expectWriteError(const fs::path& file, const std::function<void()>& write)
{
    try {
        write();
        ADD_FAILURE() << "no error for " << file;
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to \"" + file.string() + '"');
    }
}

void writeValue(const fs::path& file, std::string_view value)
{
    IniFile ini(file);
    ini.writeString("S", "K", value);
    ini.updateFile();
}

} // namespace

TEST(IniFileAsUser, ReadOnlyFileOrFolderIsLeftAsItWas)
{
    SKIP_AS_ROOT();
    TempFolder dir;
    const std::string old = "[S]\r\nK=old\r\n";

    writeBytes(dir / "ro.orl", old);
    fs::permissions(dir / "ro.orl", fs::perms::owner_read);
    expectWriteError(dir / "ro.orl", [&] { writeValue(dir / "ro.orl", "new"); });
    EXPECT_EQ(readBytes(dir / "ro.orl"), old);

    fs::create_directory(dir / "ro-folder");
    writeBytes(dir / "ro-folder" / "f.orl", old);
    fs::permissions(dir / "ro-folder", fs::perms::owner_read | fs::perms::owner_exec);
    expectWriteError(dir / "ro-folder" / "f.orl",
                     [&] { writeValue(dir / "ro-folder" / "f.orl", "new"); });
    EXPECT_EQ(readBytes(dir / "ro-folder" / "f.orl"), old);
    fs::permissions(dir / "ro-folder", fs::perms::owner_all);

    // No temporary file is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".orlavo-save-"), std::string::npos);
}

TEST(IniFileAsUser, FileWithoutReadPermissionIsAnError)
{
    SKIP_AS_ROOT();
    TempFolder dir;
    writeBytes(dir / "secret.orl", "[S]\r\nK=v\r\n");
    fs::permissions(dir / "secret.orl", fs::perms::none);
    IniFile secret(dir / "secret.orl");
    try {
        secret.readInteger("S", "K", 0);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to read \"" + (dir / "secret.orl").string() + '"');
    }
}

TEST(ProjectFileAsUser, ReadOnlyOrWriteOnlyFileIsLeftAsItWas)
{
    SKIP_AS_ROOT();
    TempFolder dir;
    const std::string old = "[User Info]\r\nTitle=old\r\n";
    writeBytes(dir / "read-only.orl", old);
    fs::permissions(dir / "read-only.orl", fs::perms::owner_read);
    // Writable but not readable: its other lines could not be kept.
    writeBytes(dir / "write-only.orl", old);
    fs::permissions(dir / "write-only.orl", fs::perms::owner_write);

    for (const char* name : {"read-only.orl", "write-only.orl"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / name;
        expectWriteError(file, [&] { writeProjectFile(file, sampleProfile()); });
        fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(readBytes(file), old);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(IniFileAsRoot, ReplacingAnotherUsersFileKeepsItsOwner)
{
    SKIP_UNLESS_ROOT();
    TempFolder dir;
    writeBytes(dir / "f.orl", "[S]\r\nK=old\r\n");
    ASSERT_EQ(::chown((dir / "f.orl").c_str(), Other, Other), 0);
    writeValue(dir / "f.orl", "root's");
    struct stat info{};
    ASSERT_EQ(::stat((dir / "f.orl").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, Other);
    EXPECT_EQ(info.st_gid, Other);
    EXPECT_EQ(readBytes(dir / "f.orl"), "[S]\r\nK=root's\r\n");
}

TEST(IniFileAsRoot, AnotherUsersStaleTemporaryFileIsLeftAlone)
{
    SKIP_UNLESS_ROOT();
    // Named like ours and old enough to be a leftover, but another user's:
    // it may be that user's save in progress, or all that is left of it.
    TempFolder dir;
    const fs::path theirs = dir / ".orlavo-save-77.tmp";
    writeBytes(theirs, "their profile");
    ASSERT_EQ(::chown(theirs.c_str(), Other, Other), 0);
    const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, theirs.c_str(), old, 0), 0);

    writeValue(dir / "f.orl", "root's");

    ASSERT_TRUE(fs::exists(theirs));
    EXPECT_EQ(readBytes(theirs), "their profile");
    EXPECT_EQ(readBytes(dir / "f.orl"), "[S]\r\nK=root's\r\n");
}

TEST(IniFileAsRoot, LinkPlantedInASharedFolderIsNotFollowed)
{
    SKIP_UNLESS_ROOT();
    // A folder like /tmp: sticky and writable by all. Another user's link
    // there aims at our file, or at a file not yet made.
    TempFolder dir;
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all | fs::perms::sticky_bit);
    writeBytes(dir / "victim.orl", "[S]\r\nK=old\r\n");
    fs::create_symlink("../victim.orl", dir / "shared" / "planted.orl");
    fs::create_symlink("../made.orl", dir / "shared" / "dangling.orl");
    fs::create_symlink("../victim.orl", dir / "shared" / "ours.orl");
    for (const char* name : {"planted.orl", "dangling.orl"})
        ASSERT_EQ(::lchown((dir / "shared" / name).c_str(), Other, Other), 0) << name;

    for (const char* name : {"planted.orl", "dangling.orl"}) {
        SCOPED_TRACE(name);
        const fs::path link = dir / "shared" / name;
        expectWriteError(link, [&] { replaceFileContent(link, "[S]\r\nK=new\r\n"); });
    }
    EXPECT_EQ(readBytes(dir / "victim.orl"), "[S]\r\nK=old\r\n");
    EXPECT_FALSE(fs::exists(dir / "made.orl"));

    // Our own link there is followed as anywhere else.
    replaceFileContent(dir / "shared" / "ours.orl", "[S]\r\nK=new\r\n");
    EXPECT_EQ(readBytes(dir / "victim.orl"), "[S]\r\nK=new\r\n");
    EXPECT_TRUE(fs::is_symlink(dir / "shared" / "ours.orl"));
}
