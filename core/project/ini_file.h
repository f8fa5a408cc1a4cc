#pragma once

#include "core/files/file_io.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

// An INI file bound by name for one read or one write of a project file.
// Binding reads nothing; the first read or write loads the file once, and
// updateFile() writes it back once, in one step.
//
// Lines end in CR LF, LF or CR alone. Section and key names match without
// regard to ASCII case and ignore blanks around them. A value is everything
// after the key's first equals sign and the blanks that follow it, up to the
// line end. Texts are stored on one line with \r, \n and \\ escapes (and a
// leading blank as \x20 or tab as \x09), in UTF-8; a stored value that is not
// UTF-8 reads as Windows-1252, and a file in UTF-16 with a byte-order mark is
// read as such and written back in UTF-8. Writing replaces a key's value
// where it stands and leaves every other line byte for byte as it was; new
// lines end as the file's own lines do (CR LF in a new file).
class IniFile
{
public:
    // Larger files are refused unread: a project file is a few kilobytes.
    static constexpr std::size_t MaxFileSize = 16 * 1024 * 1024;

    explicit IniFile(std::filesystem::path file);

    // The first read or write loads the file: it throws FileError when the
    // file exists but cannot be read or is larger than MaxFileSize; a
    // missing file reads as an empty one.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue);
    // The value as a decimal integer (blanks around it allowed), or the
    // default when the key is missing, empty, not a number or out of range.
    long long readInteger(std::string_view section, std::string_view key,
                          long long defaultValue);

    // Changes the loaded content; nothing reaches the disk before updateFile.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, long long value);

    // Writes the content back in one step. Throws FileError "Unable to write
    // to PATH"; the file is then exactly as before.
    void updateFile(Flush flush = Flush::ToDisk);

private:
    enum class Kind : std::uint8_t { Section, Key, End };
    // A section or key line; the lines between them (blank lines, comments)
    // are not listed and cost nothing: they are copied as they stand. The
    // End entry stands for the end of the loaded text, so that keys added to
    // the last section go before its trailing lines and new sections after.
    struct Line
    {
        static constexpr std::uint32_t Unedited = UINT32_MAX;
        std::uint32_t begin = 0;     // in m_text; for an added line, 0
        std::uint32_t size = 0;      // line end included; 0 for an added line
        std::uint32_t nameHash = 0;  // of the name in lower case
        std::uint32_t edit = Unedited; // index in m_edits of its bytes once edited
        Kind kind = Kind::Key;
        bool added = false;
    };
    // Where the parts of a line's bytes lie.
    struct Parts
    {
        std::size_t nameBegin = 0; // section or key name, blanks trimmed
        std::size_t nameEnd = 0;
        std::size_t valueBegin = 0; // after the equals sign and blanks of a key
        std::size_t contentEnd = 0; // where the line end starts
    };

    std::string_view raw(const Line& line) const;
    std::string_view name(const Line& line) const;
    std::string_view value(const Line& line) const;
    // Makes the line's bytes its own, so that they can change.
    std::string& edit(Line& line);
    void load();
    void indexSections();
    std::string content() const;
    // The line's kind and parts; nullopt for a line that is neither a
    // section header nor a key.
    static std::optional<Kind> parseLine(std::string_view raw, Parts& parts);
    // Line index of the section's first header, or of the key's line within it.
    std::optional<std::size_t> findSection(std::string_view section);
    std::size_t sectionEnd(std::size_t header) const;
    std::optional<std::size_t> findKey(std::string_view section, std::string_view key);
    void insertLine(std::size_t at, std::string text, Kind kind);

    std::filesystem::path m_file;
    bool m_loaded = false;
    std::string m_text;  // the file as loaded, in UTF-8 when it was UTF-16
    std::size_t m_bodyStart = 0; // after a UTF-8 byte-order mark
    std::string_view m_lineEnd = "\r\n"; // for added lines
    std::vector<Line> m_lines;
    std::vector<std::string> m_edits;
    // Section header lines in file order, found again after a line is inserted.
    bool m_indexed = false;
    std::vector<std::size_t> m_headers;
};

} // namespace orlavo
