/*
 * Scans a Link header value link by link. Each <target> is followed by parameters running to the
 * next comma outside quotes, and the target is kept when any rel parameter lists canonical among
 * its words.
 */
#include "core/site_check/link_header.h"

#include "core/site_check/ascii_text.h"

#include <algorithm>

namespace orlavo::site_check {

namespace {

bool relNamesCanonical(std::string_view rel)
{
    // A quoted rel value is unwrapped, so rel="canonical alternate" is checked word by word by
    // listsWord.
    if (rel.size() >= 2 && rel.front() == '"' && rel.back() == '"')
        rel = rel.substr(1, rel.size() - 2);
    return listsWord(rel, "canonical");
}

} // namespace

std::vector<std::string> canonicalLinks(std::string_view header)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < header.size()) {
        const std::size_t open = header.find('<', i);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = header.find('>', open);
        // A '<' without a later '>' ends the scan, and any links after it are not read.
        if (close == std::string_view::npos)
            break;
        const std::string_view target = header.substr(open + 1, close - open - 1);
        // The parameters run to the next ',' outside quotes.
        std::size_t end = close + 1;
        bool quoted = false;
        while (end < header.size() && (quoted || header[end] != ',')) {
            if (header[end] == '"')
                quoted = !quoted;
            ++end;
        }
        std::string_view params = header.substr(close + 1, end - close - 1);
        bool canonical = false;
        while (!params.empty()) {
            const std::size_t semi = std::min(params.find(';'), params.size());
            const std::string_view param = trimBlanks(params.substr(0, semi));
            const std::size_t eq = param.find('=');
            if (eq != std::string_view::npos && equalsIgnoringCase(trimBlanks(param.substr(0, eq)), "rel"))
                canonical = canonical || relNamesCanonical(trimBlanks(param.substr(eq + 1)));
            // Steps past the ';', or to the end when none is left, so a last parameter without ';'
            // is still read.
            params.remove_prefix(std::min(semi + 1, params.size()));
        }
        if (canonical)
            out.emplace_back(target);
        // Skips the comma that ended this link's parameters.
        i = end + 1;
    }
    return out;
}

} // namespace orlavo::site_check
