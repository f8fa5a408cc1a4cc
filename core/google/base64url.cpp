/*
 * Encodes bytes as unpadded base64url, turning each three input bytes into four characters and a
 * last one or two bytes into two or three.
 */
#include "core/google/base64url.h"

#include <cstdint>

namespace orlavo::google {

std::string base64UrlEncode(std::string_view bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // (n * 4 + 2) / 3 is the exact unpadded length: 2 bytes give 3 characters and 3 bytes give 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16)
            | (std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8)
            | std::uint32_t{static_cast<unsigned char>(bytes[i + 2])};
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    // For "Ma" (0x4D 0x61), v is 0x4D6100; its top three 6-bit groups are 19, 22 and 4, which give
    // "TWE", and the fourth is never written.
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (rest == 2)
            v |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        if (rest == 2)
            out += Alphabet[(v >> 6) & 63];
    }
    return out;
}

} // namespace orlavo::google
