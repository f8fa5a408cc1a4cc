#pragma once

#include "core/file_io.h"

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
// Section and key names match without regard to ASCII case and ignore blanks
// around them. A value is everything after the key's first equals sign up to
// the line end, kept as stored. Texts are stored on one line with \r, \n and
// \\ escapes, in UTF-8; a stored value that is not UTF-8 reads as
// Windows-1252. Writing replaces a key's value where it stands and leaves
// every other line byte for byte as it was; new lines end in CR LF.
class IniFile
{
public:
    explicit IniFile(std::filesystem::path file);

    // The first read or write loads the file: it throws FileError "Unable to
    // read PATH" when the file exists but cannot be read; a missing file
    // reads as an empty one.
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
    enum class Kind { Other, Section, Key };
    // A line of the file. Its bytes stay in the loaded text until the line
    // is changed; offsets count from the line's start.
    struct Line
    {
        std::size_t begin{};       // in m_text, unless edited
        std::size_t size{};        // line end included
        bool edited = false;
        std::string text;          // the line's bytes once edited
        std::size_t contentEnd{};  // where the line end starts
        Kind kind = Kind::Other;
        std::size_t nameBegin{};   // section or key name, blanks trimmed
        std::size_t nameEnd{};
        std::size_t valueBegin{};  // after the equals sign of a key
        std::uint32_t nameHash{};  // of the name in lower case
    };

    std::string_view raw(const Line& line) const;
    std::string_view name(const Line& line) const;
    std::string_view value(const Line& line) const;
    // Makes the line's bytes its own, so that they can change.
    std::string& edit(Line& line);
    void load();
    void indexSections();
    std::string content() const;
    static void parseLine(Line& line, std::string_view raw, std::size_t start);
    // Line index of the section's first header, or of the key's line within it.
    std::optional<std::size_t> findSection(std::string_view section);
    std::size_t sectionEnd(std::size_t header) const;
    std::optional<std::size_t> findKey(std::string_view section, std::string_view key);
    void insertLine(std::size_t at, std::string text);

    std::filesystem::path m_file;
    bool m_loaded = false;
    std::string m_text;  // the file as loaded
    std::vector<Line> m_lines;
    // Section header lines in file order, found again after a line is inserted.
    bool m_indexed = false;
    std::vector<std::size_t> m_headers;
};

} // namespace orlavo
