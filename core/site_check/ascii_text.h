#pragma once

#include "core/indexnow/trimmed.h"

#include <algorithm>
#include <string>
#include <string_view>

// ASCII-only case and blank handling: the field names, tokens and directives
// these readers compare are ASCII whatever the bytes around them.
namespace orlavo::site_check {

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string loweredAscii(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// Without leading and trailing blanks and tabs.
inline std::string_view trimBlanks(std::string_view s) { return indexnow::trimmed(s, " \t"); }

// True when s is lowerWord in any case.
inline bool equalsIgnoringCase(std::string_view s, std::string_view lowerWord)
{
    return s.size() == lowerWord.size()
        && std::equal(s.begin(), s.end(), lowerWord.begin(), [](char a, char b) { return lowerAscii(a) == b; });
}

// True when a list of words parted by white space (a rel value) holds
// lowerWord in any case.
inline bool listsWord(std::string_view list, std::string_view lowerWord)
{
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find_first_of(" \t\n\f\r", start), list.size());
        if (equalsIgnoringCase(list.substr(start, end - start), lowerWord))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace orlavo::site_check
