#include "core/url_encoding.h"

#include <array>

namespace orlavo {

namespace {

// Each byte's encoded form: itself, or "%" and two upper-case hex digits.
struct Encoded
{
    char text[3];
    unsigned char size;
};

constexpr std::array<Encoded, 256> EncodedBytes = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    std::array<Encoded, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        auto& e = table[static_cast<std::size_t>(c)];
        if (unreserved)
            e = {{static_cast<char>(c), 0, 0}, 1};
        else
            e = {{'%', hex[c >> 4], hex[c & 0x0F]}, 3};
    }
    return table;
}();

const Encoded& encoded(char c)
{
    return EncodedBytes[static_cast<unsigned char>(c)];
}

} // namespace

void appendPercentEncoded(std::string& out, std::string_view text)
{
    // Room for the worst case, trimmed after one pass: every byte writes three
    // characters and advances by its encoded size.
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size());
    char* p = out.data() + start;
    for (const char c : text) {
        const auto& e = encoded(c);
        p[0] = e.text[0];
        p[1] = e.text[1];
        p[2] = e.text[2];
        p += e.size;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string percentEncode(std::string_view text)
{
    std::string out;
    appendPercentEncoded(out, text);
    return out;
}

} // namespace orlavo
