/*
 * Keeps an INI file as its loaded text plus records for its section and key lines only; every
 * other line stays in m_text and content() recovers it from the gaps between records. load() reads
 * the file, turns UTF-16 with a byte order mark into UTF-8, refuses text that holds a NUL byte or
 * no section or key at all, and picks the line end for new lines. Names and values are parsed
 * again from a line's bytes when asked for, not stored. Edited and added lines keep their bytes in
 * m_edits, referred to by index. A final End record at the text's end lets content() copy the text
 * after the last record.
 */
#include "core/project/ini_file.h"

#include "core/project/text_encoding.h"
#include "core/text/ascii.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace orlavo {

namespace {

// The line scan starts after it, while content() still copies it from m_text as part of the first
// gap.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// A value's first blank or tab is stored escaped, as blanks right after the
// equals sign are read as spacing, not as part of the value.
constexpr std::pair<std::string_view, std::string_view> LeadingBlankEscapes[] = {
    {"\\x20", " "},
    {"\\x09", "\t"},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Index of the first non-blank byte in [from, to), or to when there is none.
std::size_t skipBlanks(std::string_view s, std::size_t from, std::size_t to)
{
    while (from < to && isBlank(s[from]))
        ++from;
    return from;
}

// End of [from, to) without trailing blanks; it never goes below from.
std::size_t trimBlanksBack(std::string_view s, std::size_t from, std::size_t to)
{
    while (to > from && isBlank(s[to - 1]))
        --to;
    return to;
}

std::string_view trimBlanks(std::string_view s)
{
    const std::size_t begin = skipBlanks(s, 0, s.size());
    return s.substr(begin, trimBlanksBack(s, begin, s.size()) - begin);
}

// FNV-1a of the name in lower case: most names are told apart by it alone.
// Names compare as the Windows profile functions compare them, without case
// of ASCII letters; both come with their blanks trimmed.
std::uint32_t nameHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(lowerAscii(c))) * 16777619u;
    return h;
}

} // namespace

IniFile::IniFile(std::filesystem::path file) : m_file(std::move(file)) {}

// Line::Unedited marks a line still read from m_text at begin and size; any other edit value
// indexes its copy in m_edits.
std::string_view IniFile::raw(const Line& line) const
{
    return line.edit != Line::Unedited ? std::string_view(m_edits[line.edit])
                                       : std::string_view(m_text).substr(line.begin, line.size);
}

// parseLine runs again on every call; the End record has no bytes and gives an empty name.
std::string_view IniFile::name(const Line& line) const
{
    const std::string_view bytes = raw(line);
    Parts parts;
    parseLine(bytes, parts);
    return bytes.substr(parts.nameBegin, parts.nameEnd - parts.nameBegin);
}

// valueBegin lies after the blanks that follow the equals sign, while trailing blanks stay: "a =
// x \r\n" gives "x ".
std::string_view IniFile::value(const Line& line) const
{
    const std::string_view bytes = raw(line);
    Parts parts;
    parseLine(bytes, parts);
    return bytes.substr(parts.valueBegin, parts.contentEnd - parts.valueBegin);
}

// The copy is made once and its index is stored in the line, so later changes reach the same
// string.
std::string& IniFile::edit(Line& line)
{
    if (line.edit == Line::Unedited) {
        m_edits.emplace_back(raw(line));
        line.edit = static_cast<std::uint32_t>(m_edits.size() - 1);
    }
    return m_edits[line.edit];
}

void IniFile::load()
{
    if (m_loaded)
        return;
    // A missing file leaves m_text empty: there are no records but End, and no error.
    if (std::optional<std::string> bytes = readFileIfExists(m_file, MaxFileSize, "an Orlavo project file"))
        m_text = std::move(*bytes);
    // Conversion comes before the NUL check, because UTF-16 text of ASCII characters is full of
    // zero bytes and would otherwise be refused.
    if (std::optional<std::string> utf8 = utf16WithBomToUtf8(m_text))
        m_text = std::move(*utf8);
    const std::string_view text = m_text;
    // No text file holds a NUL byte: this is some other kind of file.
    if (text.find('\0') != std::string_view::npos)
        throw FileError::notProjectFile(m_file);
    m_bodyStart = text.starts_with(Utf8Bom) ? Utf8Bom.size() : 0;

    // Added lines end as the file's own lines do: LF or CR alone only when
    // every line end of the file is one.
    const bool cr = text.find('\r') != std::string_view::npos;
    const bool lf = text.find('\n') != std::string_view::npos;
    // "\n" when the file has LF and no CR, "\r" when it has CR and no LF, otherwise CR LF, which
    // includes an empty file.
    m_lineEnd = lf && !cr ? "\n" : cr && !lf ? "\r" : "\r\n";

    // Every section or key line holds a bracket or an equals sign.
    const auto marks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '=')
                                                + std::count(text.begin(), text.end(), '['));
    m_lines.reserve(marks + 1);
    // A line ends at CR LF, or at a CR or LF alone, so "a=1\rb=2" is two lines. Lines that
    // parseLine does not classify get no record.
    for (std::size_t begin = m_bodyStart; begin < text.size();) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (end < text.size())
            end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        const std::string_view bytes = text.substr(begin, end - begin);
        Parts parts;
        if (const std::optional<Kind> kind = parseLine(bytes, parts)) {
            Line& line = m_lines.emplace_back();
            line.begin = static_cast<std::uint32_t>(begin);
            line.size = static_cast<std::uint32_t>(end - begin);
            line.kind = *kind;
            line.nameHash = nameHash(bytes.substr(parts.nameBegin, parts.nameEnd - parts.nameBegin));
        }
        begin = end;
    }
    // Text without a single section or key is not one of ours either; saving
    // over it would bury it under the profile.
    if (m_lines.empty() && text.find_first_not_of(" \t\r\n", m_bodyStart) != std::string_view::npos)
        throw FileError::notProjectFile(m_file);
    // End sits at the text's end with size 0; when content() reaches it, it copies everything
    // after the last listed line.
    Line& last = m_lines.emplace_back();
    last.begin = static_cast<std::uint32_t>(text.size());
    last.kind = Kind::End;
    m_loaded = true;
}

std::optional<IniFile::Kind> IniFile::parseLine(std::string_view s, Parts& parts)
{
    std::size_t end = s.size();
    // A line split at a lone CR ends in that CR, which the second check drops.
    if (end > 0 && s[end - 1] == '\n')
        --end;
    if (end > 0 && s[end - 1] == '\r')
        --end;
    parts.contentEnd = end;

    const std::size_t first = skipBlanks(s, 0, end);
    // A section needs a closing bracket later on the line; anything after that bracket is ignored.
    if (first < end && s[first] == '[') {
        const std::size_t close = s.find(']', first);
        if (close < end) {
            parts.nameBegin = skipBlanks(s, first + 1, close);
            parts.nameEnd = trimBlanksBack(s, parts.nameBegin, close);
            return Kind::Section;
        }
    }
    // An equals sign makes a key even as the first character, giving "=x" an empty name. Lines
    // with neither mark return nullopt.
    const std::size_t equals = s.find('=', first);
    if (equals < end) {
        parts.nameBegin = first;
        parts.nameEnd = trimBlanksBack(s, first, equals);
        parts.valueBegin = skipBlanks(s, equals + 1, end);
        return Kind::Key;
    }
    return std::nullopt;
}

void IniFile::indexSections()
{
    // Headers go in ascending order, as the binary search in sectionEnd needs; an insert clears
    // m_indexed so that this runs again.
    m_headers.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section)
            m_headers.push_back(i);
    }
    m_indexed = true;
}

std::optional<std::size_t> IniFile::findSection(std::string_view section)
{
    load();
    if (!m_indexed)
        indexSections();
    section = trimBlanks(section);
    const std::uint32_t hash = nameHash(section);
    for (std::size_t header : m_headers) {
        const Line& line = m_lines[header];
        // Hashes are compared first and equalsIgnoringCase confirms, since names can share a hash.
        // The first of same-named sections wins.
        if (line.nameHash == hash && equalsIgnoringCase(name(line), section))
            return header;
    }
    return std::nullopt;
}

// With headers {0, 4, 9}, sectionEnd(4) is 9; after the last header it is the record count, End
// included.
std::size_t IniFile::sectionEnd(std::size_t header) const
{
    const auto next = std::upper_bound(m_headers.begin(), m_headers.end(), header);
    return next == m_headers.end() ? m_lines.size() : *next;
}

std::optional<std::size_t> IniFile::findKey(std::string_view section, std::string_view key)
{
    const std::optional<std::size_t> header = findSection(section);
    if (!header)
        return std::nullopt;
    key = trimBlanks(key);
    const std::uint32_t hash = nameHash(key);
    const std::size_t end = sectionEnd(*header);
    // Only records up to the next header are searched, so keys above the first header are never
    // found.
    for (std::size_t i = *header + 1; i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Key && line.nameHash == hash && equalsIgnoringCase(name(line), key))
            return i;
    }
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue)
{
    const std::optional<std::size_t> at = findKey(section, key);
    if (!at)
        return std::string(defaultValue);
    const std::string_view stored = value(m_lines[*at]);
    // Since value() skips the blanks after the equals sign, a stored "\x20" or "\x09" at the start
    // stands for the value's first character, and the rest is decoded as usual.
    for (const auto& [escape, blank] : LeadingBlankEscapes) {
        if (stored.starts_with(escape))
            return std::string(blank) + decodeStoredText(stored.substr(escape.size()));
    }
    return decodeStoredText(stored);
}

long long IniFile::readInteger(std::string_view section, std::string_view key,
                               long long defaultValue)
{
    const std::optional<std::size_t> at = findKey(section, key);
    if (!at)
        return defaultValue;
    std::string_view digits = trimBlanks(value(m_lines[*at]));
    // from_chars takes a minus sign but no plus sign; " +42" gives 42, while "4x" or a number out
    // of range gives the default.
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

// The kind comes from the caller, and parseLine runs only for the name offsets, before the line
// end is appended. Because the record is marked added, content() takes no gap from m_text for it.
void IniFile::insertLine(std::size_t at, std::string text, Kind kind)
{
    Line line;
    line.added = true;
    line.kind = kind;
    Parts parts;
    parseLine(text, parts);
    line.nameHash = nameHash(std::string_view(text).substr(parts.nameBegin, parts.nameEnd - parts.nameBegin));
    m_edits.push_back(std::move(text) + std::string(m_lineEnd));
    line.edit = static_cast<std::uint32_t>(m_edits.size() - 1);
    // Every later index shifts, so the header list must be rebuilt.
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    m_indexed = false;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string stored = escapeLineBreaks(value);
    // Blanks after the equals sign are not part of the value.
    for (const auto& [escape, blank] : LeadingBlankEscapes) {
        // Only the first character is escaped: " x" is stored as "\x20x", and readString turns the
        // escape back into a blank.
        if (stored.starts_with(blank)) {
            stored.replace(0, blank.size(), escape);
            break;
        }
    }
    if (const std::optional<std::size_t> at = findKey(section, key)) {
        // The blanks around the equals sign stay as they were.
        std::string& bytes = edit(m_lines[*at]);
        Parts parts;
        // The edited copy is parsed again to find the value's span; the name, the equals sign, the
        // blanks after it and the line end stay as they were.
        parseLine(bytes, parts);
        bytes.replace(parts.valueBegin, parts.contentEnd - parts.valueBegin, stored);
        return;
    }

    // Key and section are written as given, without trimming.
    std::string keyLine = std::string(key) + '=' + stored;
    const std::optional<std::size_t> header = findSection(section);
    if (!header) {
        // A missing section is appended after End together with its key, so it follows all loaded
        // text.
        insertLine(m_lines.size(), '[' + std::string(section) + ']', Kind::Section);
        insertLine(m_lines.size(), std::move(keyLine), Kind::Key);
        return;
    }
    // After the section's last key, or right after its header. Only the
    // first of same-named sections is ever searched, so the key goes there.
    std::size_t after = *header;
    const std::size_t end = sectionEnd(*header);
    // Inserting after the last key keeps comments or blank lines that close the section below the
    // new key.
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Key)
            after = i;
    }
    insertLine(after + 1, std::move(keyLine), Kind::Key);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, long long value)
{
    writeString(section, key, std::to_string(value));
}

std::string IniFile::content() const
{
    // Reserves the loaded text plus every edit with one line end each, at least the size of the
    // output.
    std::size_t size = m_text.size();
    for (const std::string& edited : m_edits)
        size += edited.size() + m_lineEnd.size();
    std::string out;
    out.reserve(size);
    // The lines not listed lie between the listed ones in the loaded text.
    std::size_t copied = 0;
    // Loaded records keep ascending begin offsets, since inserted ones are marked added, so each
    // copies the gap from copied to its own begin. For "x\r\n[s]\r\n;c\r\n" the output is "x\r\n",
    // then "[s]\r\n", then End copies ";c\r\n".
    for (const Line& line : m_lines) {
        if (!line.added) {
            out.append(m_text, copied, line.begin - copied);
            copied = line.begin + line.size;
        } else if (!out.empty() && out.back() != '\n' && out.back() != '\r') {
            out += m_lineEnd; // the file's last line had no line end
        }
        out += raw(line);
    }
    return out;
}

void IniFile::updateFile(Flush flush)
{
    // Loads first so that an untouched file is written back with its own content; this is also
    // where a file that is not a project file throws.
    load();
    replaceFileContent(m_file, content(), flush);
}

} // namespace orlavo
