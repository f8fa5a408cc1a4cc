#include "core/ini_file.h"

#include "core/text_encoding.h"

#include <charconv>

namespace orlavo {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view s, std::size_t from, std::size_t to)
{
    while (from < to && isBlank(s[from]))
        ++from;
    return from;
}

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

// Names compare as the Windows profile functions compare them.
bool sameName(std::string_view a, std::string_view b)
{
    a = trimBlanks(a);
    b = trimBlanks(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

IniFile::IniFile(std::filesystem::path file) : m_file(std::move(file)) {}

void IniFile::load()
{
    if (m_loaded)
        return;
    const std::optional<std::string> bytes = readFileIfExists(m_file);
    if (bytes) {
        const std::string_view text = *bytes;
        std::size_t start = text.starts_with(Utf8Bom) ? Utf8Bom.size() : 0;
        std::size_t begin = 0;
        while (begin < text.size()) {
            const std::size_t lf = text.find('\n', begin);
            const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
            m_lines.push_back(parseLine(std::string(text.substr(begin, end - begin)), start));
            begin = end;
            start = 0;
        }
    }
    m_loaded = true;
}

IniFile::Line IniFile::parseLine(std::string raw, std::size_t start)
{
    Line line;
    line.raw = std::move(raw);
    const std::string_view s = line.raw;
    std::size_t end = s.size();
    if (end > 0 && s[end - 1] == '\n')
        --end;
    if (end > 0 && s[end - 1] == '\r')
        --end;
    line.contentEnd = end;

    const std::size_t first = skipBlanks(s, start, end);
    if (first < end && s[first] == '[') {
        const std::size_t close = s.find(']', first);
        if (close < end) {
            line.kind = Kind::Section;
            line.nameBegin = skipBlanks(s, first + 1, close);
            line.nameEnd = trimBlanksBack(s, line.nameBegin, close);
            return line;
        }
    }
    const std::size_t equals = s.find('=', first);
    if (equals < end) {
        line.kind = Kind::Key;
        line.nameBegin = first;
        line.nameEnd = trimBlanksBack(s, first, equals);
        line.valueBegin = equals + 1;
    }
    return line;
}

std::optional<std::size_t> IniFile::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name(), section))
            return i;
    }
    return std::nullopt;
}

std::size_t IniFile::sectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

std::optional<std::size_t> IniFile::findKey(std::string_view section, std::string_view key)
{
    load();
    const std::optional<std::size_t> header = findSection(section);
    if (!header)
        return std::nullopt;
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name(), key))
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
    const Line& line = m_lines[*at];
    const std::string_view stored =
        std::string_view(line.raw).substr(line.valueBegin, line.contentEnd - line.valueBegin);
    return unescapeLineBreaks(decodeStoredText(stored));
}

long long IniFile::readInteger(std::string_view section, std::string_view key,
                               long long defaultValue)
{
    const std::optional<std::size_t> at = findKey(section, key);
    if (!at)
        return defaultValue;
    const Line& line = m_lines[*at];
    std::string_view digits = trimBlanks(
        std::string_view(line.raw).substr(line.valueBegin, line.contentEnd - line.valueBegin));
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

void IniFile::insertLine(std::size_t at, std::string text)
{
    // The line before may be the file's last one, without a line end.
    if (at > 0) {
        Line& before = m_lines[at - 1];
        if (!before.raw.ends_with('\n'))
            before.raw += before.raw.ends_with('\r') ? "\n" : "\r\n";
    }
    text += "\r\n";
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), parseLine(std::move(text), 0));
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string stored = escapeLineBreaks(value);
    if (const std::optional<std::size_t> at = findKey(section, key)) {
        Line& line = m_lines[*at];
        line.raw.replace(line.valueBegin, line.contentEnd - line.valueBegin, stored);
        line.contentEnd = line.valueBegin + stored.size();
        return;
    }

    std::string keyLine = std::string(key) + '=' + stored;
    const std::optional<std::size_t> header = findSection(section);
    if (!header) {
        insertLine(m_lines.size(), '[' + std::string(section) + ']');
        insertLine(m_lines.size(), std::move(keyLine));
        return;
    }
    // After the section's last key, or right after its header.
    std::size_t after = *header;
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Key)
            after = i;
    }
    insertLine(after + 1, std::move(keyLine));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, long long value)
{
    writeString(section, key, std::to_string(value));
}

std::string IniFile::content() const
{
    std::size_t size = 0;
    for (const Line& line : m_lines)
        size += line.raw.size();
    std::string out;
    out.reserve(size);
    for (const Line& line : m_lines)
        out += line.raw;
    return out;
}

void IniFile::updateFile(Flush flush)
{
    load();
    replaceFileContent(m_file, content(), flush);
}

} // namespace orlavo
