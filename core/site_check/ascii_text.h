#pragma once

#include "core/indexnow/trimmed.h"
#include "core/text/ascii.h"

#include <string_view>

// Blank handling and word lists: the field names, tokens and directives these
// readers compare are ASCII whatever the bytes around them.
namespace orlavo::site_check {

// Without leading and trailing blanks and tabs.
inline std::string_view trimBlanks(std::string_view s) { return indexnow::trimmed(s, " \t"); }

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
