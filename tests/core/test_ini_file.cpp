/*
 * Exercises IniFile, which reads keys from a section-and-key text file and saves edits back,
 * against real files in a temporary folder. Each helper opens a fresh IniFile, so every read sees
 * what the last updateFile put on disk. The tests pin the exact bytes written to new and existing
 * files, how names match and how values come back, integer parsing, escaping of line breaks and
 * backslashes, the Windows-1252 fallback and the error messages. They also check how a save
 * replaces a file through a temporary file: its mode, link handling and cleanup, with the fchmod
 * defined here letting one test see that file's mode.
 */
#include "core/files/file_io.h"
#include "core/project/ini_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace orlavo;
namespace fs = std::filesystem;

namespace {

// Returns the stored value or "<default>", a text none of the tests store, so an absent key is
// told apart from an empty one.
std::string readValue(const fs::path& file, std::string_view section, std::string_view key)
{
    IniFile ini(file);
    return ini.readString(section, key, "<default>");
}

// A new IniFile per call keeps each write self-contained: the file's current bytes are the base
// the edit goes into.
void writeValue(const fs::path& file, std::string_view section, std::string_view key,
                std::string_view value)
{
    IniFile ini(file);
    ini.writeString(section, key, value);
    ini.updateFile();
}

// While set, records the mode a file had just before each fchmod. The
// saver's own fchmod comes here instead of the C library's, which is how a
// test sees the temporary file's mode as it was created.
std::vector<mode_t>* modesBeforeFchmod = nullptr;

} // namespace

// Defined with C linkage in the test program, so the saver's calls to fchmod land here; a mode is
// recorded only while modesBeforeFchmod is set, and masking with 07777 drops the file type bits.
extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    struct stat info{};
    if (modesBeforeFchmod && ::fstat(fd, &info) == 0)
        modesBeforeFchmod->push_back(info.st_mode & 07777);
    // Goes to the kernel directly, because calling fchmod here would call this same function
    // again.
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

TEST(IniFile, NewFileGetsSectionsAndKeysInWriteOrderWithCrLf)
{
    TempFolder dir;
    IniFile ini(dir / "new.orl");
    ini.writeInteger("A", "one", 1);
    ini.writeString("B", "two", "x y");
    // Keys stay grouped under their section in write order: three lands under A although B was
    // written in between, and an empty value is still written as "three=".
    ini.writeString("A", "three", "");
    ini.updateFile();
    EXPECT_EQ(readBytes(dir / "new.orl"), "[A]\r\none=1\r\nthree=\r\n[B]\r\ntwo=x y\r\n");
}

TEST(IniFile, WritingKeepsForeignLinesAndReplacesValuesWhereTheyStand)
{
    TempFolder dir;
    // LF-only lines, comments, blank lines, odd spacing and case, another
    // key order, and no line end at the end of the file.
    writeBytes(dir / "f.orl",
               "; made by hand\n"
               "[Other]\r\n"
               "keep=me\r\n"
               "[ user info ]\n"
               "  URL = old\n"
               "Extra=stays\r\n"
               "title=old title\r\n"
               "\r\n"
               "; trailing comment\r\n"
               "[Last]\n"
               "z=1");
    IniFile ini(dir / "f.orl");
    // "[ user info ]" and "title" match these names despite the blanks and case; the file keeps
    // its own spelling, and only the value is replaced where it stands, as for URL with its
    // spacing.
    ini.writeString("User Info", "Title", "New");
    ini.writeString("User Info", "URL", "http://a/");
    // Fax is new to its section, so it goes right after the section's last key, ahead of the blank
    // line and comment that follow it.
    ini.writeString("User Info", "Fax", "5");
    // z=1 had no line end, so the save adds CR LF to it before appending y.
    ini.writeString("Last", "y", "2");
    // A section the file lacks is appended after everything else.
    ini.writeString("Fresh", "k", "v");
    ini.updateFile();
    EXPECT_EQ(readBytes(dir / "f.orl"),
              "; made by hand\n"
              "[Other]\r\n"
              "keep=me\r\n"
              "[ user info ]\n"
              "  URL = http://a/\n"
              "Extra=stays\r\n"
              "title=New\r\n"
              "Fax=5\r\n"
              "\r\n"
              "; trailing comment\r\n"
              "[Last]\n"
              "z=1\r\n"
              "y=2\r\n"
              "[Fresh]\r\n"
              "k=v\r\n");
}

TEST(IniFile, NamesMatchWithoutCaseAndBlanksValuesComeBackAsStored)
{
    TempFolder dir;
    // The three bytes ahead of the first section do not hide it, and "[ Excite ]" matches "Excite"
    // without regard to case or surrounding blanks.
    writeBytes(dir / "f.orl",
               "\xEF\xBB\xBF[ Excite ]\r\n"
               " CATEGORY =Autos \r\n"
               "Language=\"quoted\"\r\n"
               "Language=second\r\n"
               "Eq=a=b\r\n"
               "[excite]\r\n"
               "Other=in a repeated section\r\n");
    // Key names are trimmed and matched without case, while a value keeps everything after the
    // first equals sign.
    const struct
    {
        const char* key;
        const char* expected;
    } cases[] = {
        {"Category", "Autos "},            // trailing blank kept
        {"language", "\"quoted\""},       // quotes kept, first of two wins
        {"Eq", "a=b"},                    // value runs from the first equals sign
        {"Other", "<default>"},           // only the first section counts
        {"Missing", "<default>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(readValue(dir / "f.orl", "Excite", c.key), c.expected);
    }
    // A missing file is not an error: every read from it returns the default.
    EXPECT_EQ(readValue(dir / "none.orl", "Excite", "Category"), "<default>");
}

TEST(IniFile, ReadIntegerTakesOnlyWholeDecimalNumbers)
{
    TempFolder dir;
    // Blanks or a tab around the number, one sign and leading zeros are accepted; an empty value,
    // letters, hex, a fraction, an inner blank, a lone sign or a value beyond the range of long
    // long (the 20-digit case) all return the default -9.
    const struct
    {
        const char* stored;
        long long expected;
    } cases[] = {
        {"1", 1},   {" 1 ", 1}, {"\t1", 1},    {"+1", 1},     {"01", 1},
        {"-3", -3}, {"2", 2},   {"65537", 65537},
        {"", -9},   {"yes", -9}, {"0x1", -9},  {"1.0", -9},   {"1 1", -9},
        {"+", -9},  {"99999999999999999999", -9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + '"');
        // Each case rewrites the file and opens a new IniFile, so each read starts from the new
        // bytes.
        writeBytes(dir / "f.orl", std::string("[S]\r\nK=") + c.stored + "\r\n");
        IniFile ini(dir / "f.orl");
        EXPECT_EQ(ini.readInteger("S", "K", -9), c.expected);
    }
    IniFile ini(dir / "f.orl");
    // The file still holds the last case's bytes; a key absent from it also yields the default.
    EXPECT_EQ(ini.readInteger("S", "Missing", -9), -9);
}

TEST(IniFile, AnyTextRoundTripsOnOneLine)
{
    TempFolder dir;
    const std::string texts[] = {
        "",
        "  blanks both ends  ",
        "line one\r\nline two\r\n\r\n",
        "C:\\temp\\new\\",
        "\\r is not a line break",
        "lone\rCR and lone\nLF",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB1",
        "= ; [x] \"q\"",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        writeValue(dir / "f.orl", "S", "K", text);
        const std::string bytes = readBytes(dir / "f.orl");
        // Exactly two line ends, the section line's and the key line's, show that CR and LF inside
        // a value are never written raw.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2);
        EXPECT_EQ(readValue(dir / "f.orl", "S", "K"), text);
    }
    writeValue(dir / "f.orl", "S", "K", "a\r\nb\\c");
    // CR is stored as backslash-r, LF as backslash-n and a backslash as two backslashes; the
    // doubling is what lets a literal backslash-r in a value come back unchanged.
    EXPECT_EQ(readBytes(dir / "f.orl"), "[S]\r\nK=a\\r\\nb\\\\c\r\n");
}

TEST(IniFile, OldBackslashesAndWindows1252ValuesRead)
{
    TempFolder dir;
    // Lines written on Windows next to lines written by us, in one file.
    writeBytes(dir / "f.orl",
               "[S]\r\n"
               "Folder=C:\\temp\\x\r\n"
               "Old=Caf\xE9 \x80 \x93\x81\r\n"
               "New=Caf\xC3\xA9\r\n"
               "Cut=\xC3\r\n");
    // A backslash before a letter that starts no escape comes back as stored, so paths written
    // elsewhere read unchanged.
    EXPECT_EQ(readValue(dir / "f.orl", "S", "Folder"), "C:\\temp\\x");
    // Old is not valid UTF-8, so its bytes are read as Windows-1252 and converted to UTF-8; New
    // already is UTF-8 and passes through untouched.
    EXPECT_EQ(readValue(dir / "f.orl", "S", "Old"), "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C\xC2\x81");
    EXPECT_EQ(readValue(dir / "f.orl", "S", "New"), "Caf\xC3\xA9");
    // A lead byte with nothing after it makes the value invalid UTF-8, so it too is converted as a
    // single Windows-1252 byte.
    EXPECT_EQ(readValue(dir / "f.orl", "S", "Cut"), "\xC3\x83");
}

TEST(IniFile, ExistingUnreadableFileIsAnError)
{
    TempFolder dir;
    fs::create_directory(dir / "folder.orl");
    // The IniFile is built outside the try, so the error must come from the first read and not
    // from construction.
    IniFile folder(dir / "folder.orl");
    try {
        folder.readString("S", "K", "");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to read \"" + (dir / "folder.orl").string() + '"');
    }
}

TEST(IniFile, FailedWriteLeavesTheFileAsItWas)
{
    TempFolder dir;
    const std::string old = "[S]\r\nK=old\r\n";
    const auto expectWriteError = [&](const fs::path& file) {
        IniFile ini(file);
        ini.writeString("S", "K", "new");
        try {
            ini.updateFile();
            ADD_FAILURE() << "no error for " << file;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to \"" + file.string() + '"');
        }
    };

    // With no parent folder the save fails, and no folder is created for it.
    expectWriteError(dir / "missing" / "f.orl");
    EXPECT_FALSE(fs::exists(dir / "missing"));

    writeBytes(dir / "plain", "not a folder");
    // A regular file standing where the parent folder should be fails the save and keeps its
    // bytes.
    expectWriteError(dir / "plain" / "f.orl");
    EXPECT_EQ(readBytes(dir / "plain"), "not a folder");

    // No temporary file is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".orlavo-save-"), std::string::npos);
}

TEST(IniFile, ReplacementIsNeverReadableBeyondTheOldFileWhileWritten)
{
    // Anyone who opens the temporary file while it is wider than the old
    // file keeps a descriptor that reads the private content written later.
    TempFolder dir;
    // Under umask 022 a file created with default permissions would allow group and other reading,
    // so the check below passes only if the saver creates its temporary file owner-only.
    const mode_t savedUmask = ::umask(022);
    writeBytes(dir / "private.orl", "[S]\r\nK=old\r\n");
    fs::permissions(dir / "private.orl", fs::perms::owner_read | fs::perms::owner_write);

    std::vector<mode_t> modes;
    modesBeforeFchmod = &modes;
    writeValue(dir / "private.orl", "S", "K", "secret");
    modesBeforeFchmod = nullptr;
    ::umask(savedUmask);

    // One fchmod happens during the save, and its recorded mode is the temporary file's mode at
    // creation; for example 0600 & 077 gives 0, while 0644 would give 044 and fail.
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0] & 077, 0u) << std::oct << modes[0];
    // The old file's owner-only mode is back on the replacement once the save ends.
    EXPECT_EQ(fs::status(dir / "private.orl").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(IniFile, ReplacingKeepsPermissionBitsAndFollowsLinks)
{
    TempFolder dir;
    writeBytes(dir / "f.orl", "[S]\r\nK=old\r\n");
    fs::permissions(dir / "f.orl", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("f.orl", dir / "link.orl");

    // Saving through the link must write the file it names and must not turn the link into a plain
    // file.
    writeValue(dir / "link.orl", "S", "K", "new");

    EXPECT_TRUE(fs::is_symlink(dir / "link.orl"));
    EXPECT_EQ(readBytes(dir / "f.orl"), "[S]\r\nK=new\r\n");
    // The group-read bit survives the replacement along with the owner bits.
    EXPECT_EQ(fs::status(dir / "f.orl").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Two entries, f.orl and link.orl, so no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // A dangling link creates the file it names.
    fs::create_symlink("made.orl", dir / "dangling.orl");
    writeValue(dir / "dangling.orl", "S", "K", "v");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.orl"));
    EXPECT_EQ(readBytes(dir / "made.orl"), "[S]\r\nK=v\r\n");
}
