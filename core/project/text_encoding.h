#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlavo {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence that starts at text[at] (1 for
// an ASCII byte); 0 when none does (a stray continuation byte, an overlong
// form, a surrogate, past U+10FFFF, or cut short by the end).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// Appends a code point (at most U+10FFFF) as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// The length of the longest prefix of at most `limit` bytes that does not cut
// a UTF-8 sequence in two.
std::size_t utf8PrefixLength(std::string_view text, std::size_t limit);

// Decodes Windows-1252 bytes into UTF-8. The five bytes the code page leaves
// undefined map to the C1 controls of the same number, as Windows does.
std::string windows1252ToUtf8(std::string_view bytes);

// Decodes UTF-16 text that starts with a byte-order mark (little or big
// endian) into UTF-8 without the mark; nullopt for bytes without such a
// mark. A lone surrogate or a trailing odd byte becomes U+FFFD.
std::optional<std::string> utf16WithBomToUtf8(std::string_view bytes);

// A value as found in a file: kept when it is UTF-8, else read as
// Windows-1252; then its escapes are undone (unescapeLineBreaks).
std::string decodeStoredText(std::string_view bytes);

// Puts a text on one line: CR, LF and backslash become \r, \n and \\.
std::string escapeLineBreaks(std::string_view text);

// Undoes escapeLineBreaks. Any other backslash sequence stays as it stands,
// so a folder name such as C:\temp from an older file comes back unchanged.
std::string unescapeLineBreaks(std::string_view text);

} // namespace orlavo
