/*
 * Resolves a reference found on a page against that page's address, and normalises addresses for
 * comparison. split drops any fragment, then cuts the text into scheme, authority, path and query.
 * resolveReference takes each part from the reference or the base, merges relative paths and
 * removes dot segments. It accepts the result only if indexnow::checkUrl does. comparableAddress
 * and siteOf run the same check and return its normal text or its origin.
 */
#include "core/site_check/address.h"

#include "core/indexnow/url.h"
#include "core/text/ascii.h"

namespace orlavo::site_check {

using indexnow::removeDotSegments;

namespace {

struct Reference
{
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
};

// RFC 3986 appendix B, without the fragment.
Reference split(std::string_view text)
{
    Reference r;
    // Everything from the first '#' is dropped before any other part is looked for.
    text = text.substr(0, text.find('#'));
    const std::size_t colon = text.find(':');
    // A colon counts as the end of a scheme only when no '/' or '?' comes before it, so a/b:c has
    // no scheme; a leading colon gives none either.
    if (colon != std::string_view::npos && colon > 0 && colon < text.find_first_of("/?")) {
        r.scheme = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        // The authority runs from the two slashes to the first '/' or '?' after them, or to the
        // end.
        const std::size_t end = std::min(text.find_first_of("/?", 2), text.size());
        r.authority = text.substr(2, end - 2);
        text.remove_prefix(end);
    }
    const std::size_t question = text.find('?');
    r.path = text.substr(0, question);
    if (question != std::string_view::npos)
        r.query = text.substr(question + 1);
    return r;
}

std::string merge(const Reference& base, std::string_view path)
{
    // A base with an authority and an empty path gives the relative path a leading slash.
    if (base.authority && base.path.empty())
        return "/" + std::string(path);
    // Otherwise the base path up to and including its last '/' is kept: base /dir/page with x
    // gives /dir/x, and a base path with no '/' gives x.
    const std::size_t slash = base.path.rfind('/');
    return std::string(slash == std::string_view::npos ? "" : base.path.substr(0, slash + 1)) + std::string(path);
}

std::string join(std::string_view scheme, std::string_view authority, std::string_view path,
                 std::optional<std::string_view> query)
{
    std::string out;
    out.append(scheme).append("://").append(authority).append(path);
    if (query)
        out.append("?").append(*query);
    return out;
}

} // namespace

ResolvedAddress resolveReference(std::string_view base, std::string_view reference)
{
    const Reference b = split(base);
    const Reference r = split(reference);
    std::string resolved;
    if (r.scheme) {
        // An absolute reference without '//' is refused; the typed-address wording is used when
        // its scheme is http or https in any case.
        if (!r.authority) // "mailto:...", "http:path"
            return {std::nullopt, equalsIgnoringCase(*r.scheme, "http") || equalsIgnoringCase(*r.scheme, "https")
                                      ? "not an absolute address (it must start with https:// or http://)"
                                      : "not an http or https address"};
        resolved = join(*r.scheme, *r.authority, removeDotSegments(r.path), r.query);
    } else if (!b.scheme || !b.authority) {
        // A relative reference needs a base with both a scheme and an authority.
        return {std::nullopt, "not an absolute address (it must start with https:// or http://)"};
    } else if (r.authority) {
        resolved = join(*b.scheme, *r.authority, removeDotSegments(r.path), r.query);
    } else if (r.path.empty()) {
        // An empty path, as in a reference of only a query or only a fragment, keeps the base
        // path, and keeps the base query unless the reference has one.
        resolved = join(*b.scheme, *b.authority, b.path, r.query ? r.query : b.query);
    } else if (r.path.starts_with('/')) {
        resolved = join(*b.scheme, *b.authority, removeDotSegments(r.path), r.query);
    } else {
        // A relative path is merged onto the base directory before its dot segments are removed.
        resolved = join(*b.scheme, *b.authority, removeDotSegments(merge(b, r.path)), r.query);
    }
    // The resolved text must pass the same check a typed address would, and the check's problem
    // text is passed on.
    indexnow::UrlCheck check = indexnow::checkUrl(resolved);
    if (!check.url)
        return {std::nullopt, std::move(check.problem)};
    return {std::move(resolved), {}};
}

std::optional<std::string> resolveAddress(std::string_view base, std::string_view reference)
{
    return resolveReference(base, reference).address;
}

std::optional<std::string> comparableAddress(std::string_view address)
{
    indexnow::UrlCheck check = indexnow::checkUrl(address);
    if (!check.url)
        return std::nullopt;
    return std::move(check.url->text);
}

std::optional<std::string> siteOf(std::string_view address)
{
    const indexnow::UrlCheck check = indexnow::checkUrl(address);
    if (!check.url)
        return std::nullopt;
    // The origin is taken from the checked, normal form.
    return indexnow::origin(*check.url);
}

} // namespace orlavo::site_check
