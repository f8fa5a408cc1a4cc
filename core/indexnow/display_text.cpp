#include "core/indexnow/display_text.h"

#include "core/project/text_encoding.h"

namespace orlavo::indexnow {

namespace {

std::string withThousands(std::size_t n)
{
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace

std::string shownAddress(std::string_view text)
{
    std::string out;
    const std::size_t cut = utf8PrefixLength(text, MaxShownLength);
    out.reserve(cut + 40);
    // The password of "scheme://user:password@host" is never shown.
    std::size_t passwordBegin = std::string_view::npos, passwordEnd = 0;
    if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
        const std::size_t hostBegin = scheme + 3;
        const std::size_t authorityEnd = std::min(text.find_first_of("/?#", hostBegin), text.size());
        const std::string_view authority = text.substr(hostBegin, authorityEnd - hostBegin);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            if (const std::size_t colon = authority.substr(0, at).find(':'); colon != std::string_view::npos) {
                passwordBegin = hostBegin + colon + 1;
                passwordEnd = hostBegin + at;
            }
        }
    }
    for (std::size_t i = 0; i < cut; ++i) {
        if (i == passwordBegin) {
            out += "***";
            i = passwordEnd; // the '@', shown as it is
            if (i >= cut)
                break;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        out += b < 0x20 || b == 0x7F ? '?' : text[i];
    }
    if (cut < text.size())
        out += "... [" + withThousands(text.size()) + " characters]";
    return out;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many)
{
    return withThousands(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace orlavo::indexnow
