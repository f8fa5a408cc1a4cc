/*
 * Makes answer text fit for a message: control bytes become blanks, and a long text is cut on a
 * UTF-8 boundary and given a trailing ellipsis.
 */
#include "core/google/shown_text.h"

#include "core/project/text_encoding.h"

namespace orlavo::google {

std::string shownText(std::string_view text, std::size_t maxLength)
{
    const bool cut = text.size() > maxLength;
    std::string out(text.substr(0, utf8PrefixLength(text, maxLength)));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (cut)
        out += "...";
    return out;
}

} // namespace orlavo::google
