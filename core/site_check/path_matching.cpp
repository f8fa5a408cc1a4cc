#include "core/site_check/path_matching.h"

#include "core/catalogue/url_encoding.h"

namespace orlavo::site_check {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

void appendEscape(std::string& out, unsigned char b)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '%';
    out += Hex[b >> 4];
    out += Hex[b & 0x0F];
}

} // namespace

std::string normalisePercentEncoding(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto b = static_cast<unsigned char>(path[i]);
        if (b == '%' && i + 2 < path.size() && hexDigitValue(path[i + 1]) >= 0 && hexDigitValue(path[i + 2]) >= 0) {
            const auto decoded = static_cast<unsigned char>(hexDigitValue(path[i + 1]) * 16 + hexDigitValue(path[i + 2]));
            if (isUnreserved(decoded))
                out += static_cast<char>(decoded);
            else
                appendEscape(out, decoded);
            i += 2;
        } else if (b <= 0x20 || b >= 0x7F || b == '%') {
            // A stray '%' is written as an escape, lest a decoded neighbour
            // turn it into one ("%7%33" is not "%73").
            appendEscape(out, b);
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string robotsPath(std::string_view address)
{
    std::size_t start = 0;
    if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos
        && address.find_first_of("/?#") == scheme + 1) {
        start = address.find_first_of("/?#", scheme + 3);
        if (start == std::string_view::npos)
            start = address.size();
    }
    std::string_view rest = address.substr(start);
    rest = rest.substr(0, rest.find('#'));
    std::string out;
    if (rest.empty() || rest.front() != '/')
        out += '/';
    out += rest;
    return normalisePercentEncoding(out);
}

bool patternMatches(std::string_view pattern, std::string_view path)
{
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);
    // Greedy match with one step back to the last '*': enough for a
    // pattern whose only wildcard is '*', and linear in the common case.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starT = 0;
    while (t < path.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p == pattern.size() && !anchored) {
            return true;
        } else if (p < pattern.size() && pattern[p] == path[t]) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace orlavo::site_check
