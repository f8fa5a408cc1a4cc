/*
 * Converts the byte forms a stored text may take into UTF-8, and puts multi-line text on one line
 * and back. decodeStoredText asks isValidUtf8, which walks sequences with utf8SequenceLength,
 * whether to keep the bytes or read them through windows1252ToUtf8. Every decoder builds its
 * output with appendUtf8. A value is escaped before it is stored and unescaped after it is
 * decoded.
 */
#include "core/project/text_encoding.h"

#include <array>

namespace orlavo {

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the rest of the
// upper half equals Latin-1.
constexpr std::array<char32_t, 32> Cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80)
        return 1;
    std::size_t length;
    char32_t min;
    char32_t cp;
    // The lead byte sets the length, the least code point that length may hold, and the first
    // payload bits; a stray continuation byte or a lead of 0xF8 or more is refused.
    if ((c & 0xE0) == 0xC0) {
        length = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(next))
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // E.g. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, so length 2; C0 80 gives 0, below 0x80, so it is
    // refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Each branch uses the shortest form, the only one utf8SequenceLength accepts when reading the
    // bytes back.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Runs of ASCII, the common case, without a call per byte.
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        // One bad sequence makes the whole text invalid.
        const std::size_t length = utf8SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::size_t utf8PrefixLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // Backs up over continuation bytes from the first byte past the limit. E.g. 61 C3 A9 with
    // limit 2: A9 at 2 continues a sequence, C3 at 1 does not, so 1 is returned.
    std::size_t cut = limit;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return cut;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            appendUtf8(out, Cp1252High[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

std::optional<std::string> utf16WithBomToUtf8(std::string_view bytes)
{
    // The mark sets the byte order and is skipped by starting at offset 2.
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(little ? first | second << 8 : first << 8 | second);
    };
    constexpr char32_t Replacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() / 2);
    std::size_t at = 2;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t c = unit(at);
        // A high surrogate pairs only with a following low one; D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? Replacement : c);
    }
    // One byte is left over when the count after the mark is odd.
    if (at < bytes.size())
        appendUtf8(out, Replacement);
    return out;
}

std::string decodeStoredText(std::string_view bytes)
{
    // The whole value is tested, so one stray byte makes all of it read as Windows-1252; the
    // escapes are ASCII and come through either path.
    if (isValidUtf8(bytes))
        return unescapeLineBreaks(bytes);
    return unescapeLineBreaks(windows1252ToUtf8(bytes));
}

std::string escapeLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Doubling the backslash keeps a literal backslash before r or n from reading back as a line
    // break.
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is copied as it stands.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'r' || next == 'n' || next == '\\') {
                out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace orlavo
