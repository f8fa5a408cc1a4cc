#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::indexnow {

// Addresses must be shorter than this, as the sitemap protocol says.
constexpr std::size_t MaxUrlLength = 2048;

// An absolute http or https address in its one normal form, the form in which
// it is sent, compared and counted once: scheme and host in lower case, no
// default port, no fragment, "/" for an empty path, every byte outside RFC
// 3986's characters percent-encoded, percent-encoding normalised and the
// path's dot segments removed (normalPathAndQuery).
struct Url
{
    std::string text;
    std::string scheme;
    std::string hostName;   // without port; IPv6 addresses keep their brackets
    std::string authority;  // host name, with ":port" unless the scheme's default
    int port = 0;           // the scheme's default when none is given
    std::string path;       // from the first '/', query included; at least "/"
};

struct UrlCheck
{
    std::optional<Url> url;
    std::string problem; // in words when url is empty
};

// Checks one address and brings it into its normal form; an
// internationalised host name becomes its ASCII (xn--) form.
UrlCheck checkUrl(std::string_view text);

// A path and query (from the first '/') in the normal form: percent-encoding
// normalised (normalisePercentEncoding), then the path's dot segments removed,
// so "/a", "/./a" and "/%61" are one path; the query keeps its dots.
std::string normalPathAndQuery(std::string_view pathAndQuery);

// RFC 3986 section 5.2.4: the "." and ".." segments of a path resolved.
std::string removeDotSegments(std::string_view path);

// "scheme://authority" of the address.
std::string origin(const Url& url);

// True when the address lies in the folder of the key file (same host and
// port, path under the key file's folder): a key location covers only those.
bool isUnderKeyLocation(const Url& url, const Url& keyLocation);

// True for 127.0.0.0/8, ::1 and localhost: the only hosts reached over plain
// http.
bool isLoopbackHost(std::string_view hostName);

} // namespace orlavo::indexnow
