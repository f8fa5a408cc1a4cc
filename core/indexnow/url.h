#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::indexnow {

// Addresses must be shorter than this, as the sitemap protocol says.
constexpr std::size_t MaxUrlLength = 2048;

// An absolute http or https address in the form it is sent: scheme and host
// in lower case, no fragment, every byte outside RFC 3986's characters
// percent-encoded.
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

// Checks one address and brings it into the form it is sent in; an
// internationalised host name becomes its ASCII (xn--) form.
UrlCheck checkUrl(std::string_view text);

// "scheme://authority" of the address.
std::string origin(const Url& url);

// True when the address lies in the folder of the key file (same host and
// port, path under the key file's folder): a key location covers only those.
bool isUnderKeyLocation(const Url& url, const Url& keyLocation);

// True for 127.0.0.0/8, ::1 and localhost: the only hosts reached over plain
// http.
bool isLoopbackHost(std::string_view hostName);

} // namespace orlavo::indexnow
