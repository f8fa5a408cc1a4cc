#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {

// How much of a page the head reader looks at; a head that has not ended by
// then is read as far as it goes.
constexpr std::size_t MaxHtmlHeadBytes = 1024 * 1024;
// Elements of each kind kept; a page with more is odd, not more indexable.
constexpr std::size_t MaxHeadElements = 64;

struct MetaTag
{
    std::string name; // lower case
    std::string content;
};

// What the head of an HTML page says about indexing.
struct HtmlHead
{
    std::vector<MetaTag> metas;          // <meta name content>
    std::vector<std::string> canonicals; // href of each <link rel="canonical">, as written
    std::optional<std::string> baseHref; // of the first <base href>
};

// Reads the head of an HTML page with an HTML5 parser, as a browser would
// (a meta in the body is not the head's). Never fails; any bytes give a
// result.
HtmlHead readHtmlHead(std::string_view html);

} // namespace orlavo::site_check
