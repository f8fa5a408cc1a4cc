#include "core/google/shown_text.h"

namespace orlavo::google {

std::string shownText(std::string_view text, std::size_t maxLength)
{
    bool cut = false;
    if (text.size() > maxLength) {
        std::size_t end = maxLength;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (cut)
        out += "...";
    return out;
}

} // namespace orlavo::google
