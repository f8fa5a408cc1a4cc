/*
 * Keeps an INI file as its loaded bytes plus one Line record per line, so that unchanged lines are
 * written back exactly as read. load() runs on the first lookup or on updateFile. It splits the
 * text at each LF and lets parseLine mark each line as a section header, a key or other text, with
 * name and value offsets and a name hash. Lookups go through findSection, which rebuilds the list
 * of header lines whenever an insert has cleared m_indexed; findKey then searches only between one
 * header and the next. Writes either copy a line into its own string through edit() and change it
 * there, or insert a new line, and content() joins every line's bytes for updateFile.
 */
#include "core/ini_file.h"

#include "core/text_encoding.h"

#include <algorithm>
#include <charconv>

namespace orlavo {

namespace {

// Skipped on the file's first line only, so that the mark is never read as part of a section or
// key name.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Index of the first non-blank byte in [from, to), or to when there is none.
std::size_t skipBlanks(std::string_view s, std::size_t from, std::size_t to)
{
    while (from < to && isBlank(s[from]))
        ++from;
    return from;
}

// End of [from, to) with trailing blanks dropped; it never goes below from.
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

// Folds only A to Z, so the bytes of multibyte UTF-8 characters pass unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names compare as the Windows profile functions compare them; both names
// come with their blanks trimmed.
bool sameName(std::string_view a, std::string_view b)
{
    // Only ASCII letters fold, each to one byte, so names of different lengths never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// FNV-1a of the name in lower case: most names are told apart by it alone.
std::uint32_t nameHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(lowerAscii(c))) * 16777619u;
    return h;
}

} // namespace

IniFile::IniFile(std::filesystem::path file) : m_file(std::move(file)) {}

// An unedited line is a view into m_text, line end included; an edited one reads its own copy.
// Offsets from parseLine count from the line's start, so they hold for either.
std::string_view IniFile::raw(const Line& line) const
{
    return line.edited ? std::string_view(line.text)
                       : std::string_view(m_text).substr(line.begin, line.size);
}

std::string_view IniFile::name(const Line& line) const
{
    return raw(line).substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

std::string_view IniFile::value(const Line& line) const
{
    return raw(line).substr(line.valueBegin, line.contentEnd - line.valueBegin);
}

// Copies the bytes on the first call only; later calls return the same string, so several changes
// add up.
std::string& IniFile::edit(Line& line)
{
    if (!line.edited) {
        line.text = std::string(raw(line));
        line.edited = true;
    }
    return line.text;
}

// Runs its body once; a missing file leaves m_text empty and so no lines. For "a=1\r\nb" the lines
// are bytes 0 to 5 and 5 to 6: the text splits at LF only, and the CR stays inside the line for
// parseLine to drop.
void IniFile::load()
{
    if (m_loaded)
        return;
    if (std::optional<std::string> bytes = readFileIfExists(m_file))
        m_text = std::move(*bytes);
    const std::string_view text = m_text;
    // One line per LF, plus one for a last line without a line end.
    m_lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    // A UTF-8 byte order mark is kept out of the first line's name; start is 0 for every later
    // line.
    std::size_t start = text.starts_with(Utf8Bom) ? Utf8Bom.size() : 0;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t lf = text.find('\n', begin);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        Line& line = m_lines.emplace_back();
        line.begin = begin;
        line.size = end - begin;
        parseLine(line, text.substr(begin, end - begin), start);
        begin = end;
        start = 0;
    }
    m_loaded = true;
}

void IniFile::parseLine(Line& line, std::string_view s, std::size_t start)
{
    // contentEnd leaves out an LF and a CR before it. For "  Name = x\r\n" first is 2, the equals
    // sign 7, nameEnd 6, valueBegin 8 and contentEnd 10, so the value is " x", blank kept.
    std::size_t end = s.size();
    if (end > 0 && s[end - 1] == '\n')
        --end;
    if (end > 0 && s[end - 1] == '\r')
        --end;
    line.contentEnd = end;

    const std::size_t first = skipBlanks(s, start, end);
    // Text after the closing bracket is ignored; "[a" with no closing bracket falls through to the
    // equals check.
    if (first < end && s[first] == '[') {
        const std::size_t close = s.find(']', first);
        if (close < end) {
            line.kind = Kind::Section;
            line.nameBegin = skipBlanks(s, first + 1, close);
            line.nameEnd = trimBlanksBack(s, line.nameBegin, close);
            line.nameHash = nameHash(s.substr(line.nameBegin, line.nameEnd - line.nameBegin));
            return;
        }
    }
    // A line with neither mark stays Other, with all offsets 0, and is never matched; when first
    // equals end the search returns npos.
    const std::size_t equals = s.find('=', first);
    if (equals < end) {
        line.kind = Kind::Key;
        line.nameBegin = first;
        line.nameEnd = trimBlanksBack(s, first, equals);
        line.valueBegin = equals + 1;
        line.nameHash = nameHash(s.substr(line.nameBegin, line.nameEnd - line.nameBegin));
    }
}

// Headers go in ascending line order, which the binary search in sectionEnd needs.
void IniFile::indexSections()
{
    m_headers.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section)
            m_headers.push_back(i);
    }
    m_indexed = true;
}

// Compares hashes first and confirms with sameName, since different names can share a hash. Among
// same-named sections the first wins.
std::optional<std::size_t> IniFile::findSection(std::string_view section)
{
    load();
    if (!m_indexed)
        indexSections();
    section = trimBlanks(section);
    const std::uint32_t hash = nameHash(section);
    for (std::size_t header : m_headers) {
        const Line& line = m_lines[header];
        if (line.nameHash == hash && sameName(name(line), section))
            return header;
    }
    return std::nullopt;
}

// With headers {0, 4, 9}, sectionEnd(4) is 9 and sectionEnd(9) is the line count. m_headers must
// be current: callers run findSection first, which re-indexes.
std::size_t IniFile::sectionEnd(std::size_t header) const
{
    const auto next = std::upper_bound(m_headers.begin(), m_headers.end(), header);
    return next == m_headers.end() ? m_lines.size() : *next;
}

// Searches only the lines after the header up to the next one, so keys above the first header are
// never found; the first of duplicate keys wins.
std::optional<std::size_t> IniFile::findKey(std::string_view section, std::string_view key)
{
    const std::optional<std::size_t> header = findSection(section);
    if (!header)
        return std::nullopt;
    key = trimBlanks(key);
    const std::uint32_t hash = nameHash(key);
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Key && line.nameHash == hash && sameName(name(line), key))
            return i;
    }
    return std::nullopt;
}

// A key that is present but empty reads as an empty string, not as the default.
std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue)
{
    const std::optional<std::size_t> at = findKey(section, key);
    if (!at)
        return std::string(defaultValue);
    return decodeStoredText(value(m_lines[*at]));
}

long long IniFile::readInteger(std::string_view section, std::string_view key,
                               long long defaultValue)
{
    const std::optional<std::size_t> at = findKey(section, key);
    if (!at)
        return defaultValue;
    std::string_view digits = trimBlanks(value(m_lines[*at]));
    // from_chars takes a minus sign but no plus sign. " +42 " gives 42; "4x" stops early and
    // "99999999999999999999" is out of range, so both give the default.
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

// Inserting shifts every later line index, so m_indexed is cleared and the header list is rebuilt
// on the next lookup.
void IniFile::insertLine(std::size_t at, std::string text)
{
    // The line before may be the file's last one, without a line end.
    if (at > 0) {
        Line& before = m_lines[at - 1];
        if (!raw(before).ends_with('\n')) {
            std::string& bytes = edit(before);
            // A last line ending in a lone CR gets only an LF, completing a CR LF.
            bytes += bytes.ends_with('\r') ? "\n" : "\r\n";
        }
    }
    Line line;
    line.edited = true;
    line.text = std::move(text) + "\r\n";
    // Parsed with start 0 so that the new line gets its kind, offsets and hash as a loaded one
    // does.
    parseLine(line, line.text, 0);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    m_indexed = false;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string stored = escapeLineBreaks(value);
    if (const std::optional<std::size_t> at = findKey(section, key)) {
        // Only the value's bytes are replaced: "a=1\r\n" written with "22" becomes "a=22\r\n", and
        // contentEnd moves from 3 to 4 so that value() sees the new length.
        Line& line = m_lines[*at];
        edit(line).replace(line.valueBegin, line.contentEnd - line.valueBegin, stored);
        line.contentEnd = line.valueBegin + stored.size();
        return;
    }

    // Key and section names are written as given, without trimming.
    std::string keyLine = std::string(key) + '=' + stored;
    const std::optional<std::size_t> header = findSection(section);
    if (!header) {
        // A missing section goes at the file's end, with its key right after it.
        insertLine(m_lines.size(), '[' + std::string(section) + ']');
        insertLine(m_lines.size(), std::move(keyLine));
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
    insertLine(after + 1, std::move(keyLine));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, long long value)
{
    // Written in decimal by std::to_string, the form readInteger reads back.
    writeString(section, key, std::to_string(value));
}

std::string IniFile::content() const
{
    // Sizes every line first so the result is reserved once before joining.
    std::size_t size = 0;
    for (const Line& line : m_lines)
        size += raw(line).size();
    std::string out;
    out.reserve(size);
    for (const Line& line : m_lines)
        out += raw(line);
    return out;
}

void IniFile::updateFile(Flush flush)
{
    // Loads first, so a file that was never read is written back with its own content rather than
    // an empty one.
    load();
    replaceFileContent(m_file, content(), flush);
}

} // namespace orlavo
