#include "core/catalogue/url_encoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace orlavo {

namespace {

// RFC 3986's unreserved characters: never changed by percent-encoding.
constexpr bool isUnreserved(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Each byte's encoded form packed into one word: the low three bytes hold the
// byte itself or "%" and two upper-case hex digits, the high byte the length.
constexpr std::array<std::uint32_t, 256> EncodedBytes = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    const auto pack = [](unsigned char a, unsigned char b, unsigned char c, std::uint32_t size) {
        return std::uint32_t{a} | std::uint32_t{b} << 8 | std::uint32_t{c} << 16 | size << 24;
    };
    std::array<std::uint32_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = isUnreserved(c)
            ? pack(static_cast<unsigned char>(c), 0, 0, 1)
            : pack('%', hex[c >> 4], hex[c & 0x0F], 3);
    }
    return table;
}();

} // namespace

void appendPercentEncoded(std::string& out, std::string_view text)
{
    // Room for the worst case plus one spare byte, trimmed after one pass:
    // every byte stores a whole word and advances by its encoded length.
    static_assert(std::endian::native == std::endian::little);
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size() + 1);
    char* p = out.data() + start;
    for (const char c : text) {
        const std::uint32_t e = EncodedBytes[static_cast<unsigned char>(c)];
        std::memcpy(p, &e, sizeof e);
        p += e >> 24;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string percentEncode(std::string_view text)
{
    std::string out;
    appendPercentEncoded(out, text);
    return out;
}

void appendPercentEscape(std::string& out, unsigned char byte)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '%';
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0F];
}

std::string normalisePercentEncoding(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
            const auto decoded = static_cast<unsigned char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            if (isUnreserved(decoded))
                out += static_cast<char>(decoded);
            else
                appendPercentEscape(out, decoded);
            i += 2;
        } else if (b <= 0x20 || b >= 0x7F || b == '%') {
            // A stray '%' is written as an escape, lest a decoded neighbour
            // turn it into one ("%7%33" is not "%73").
            appendPercentEscape(out, b);
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string addressAsSent(std::string_view address)
{
    std::string out;
    out.reserve(address.size() + 8);
    const std::size_t scheme = address.find("://");
    std::size_t at = 0;
    if (scheme != std::string_view::npos) {
        const std::size_t pathStart = address.find_first_of("/?#", scheme + 3);
        at = pathStart == std::string_view::npos ? address.size() : pathStart;
        out.append(address.substr(0, at));
        if (at == address.size() || address[at] != '/')
            out += '/';
    }
    bool inQuery = false;
    for (; at < address.size(); ++at) {
        const auto c = static_cast<unsigned char>(address[at]);
        if (c == '#') {
            out.append(address.substr(at));
            break;
        }
        if (c == '?')
            inQuery = true;
        const bool escape = c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>'
                            || (inQuery ? c == '\'' : c == '`' || c == '{' || c == '}');
        if (escape) {
            appendPercentEscape(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace orlavo
