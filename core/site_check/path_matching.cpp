#include "core/site_check/path_matching.h"

#include "core/indexnow/url.h"

namespace orlavo::site_check {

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
    // '*' and '$' are wildcards in rules, which write the characters
    // themselves as "%2A" and "%24": so are they written here.
    std::string path;
    for (const char c : indexnow::normalPathAndQuery(out)) {
        if (c == '*')
            path += "%2A";
        else if (c == '$')
            path += "%24";
        else
            path += c;
    }
    return path;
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
