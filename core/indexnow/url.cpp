/*
 * Checks an absolute http or https address and brings it to one normal form, or gives the problem
 * in words. checkUrl lowers the scheme and host and converts a non-ASCII host to its xn-- form
 * with libidn2. It then splits off the port, percent-escapes path bytes outside RFC 3986's set,
 * and normalises escapes and dot segments through normalPathAndQuery. The resulting Url's
 * authority and path are what origin, isUnderKeyLocation and isLoopbackHost compare. Two addresses
 * that differ only in case of the host, a default port, a fragment or "./" segments come out with
 * the same text.
 */
#include "core/indexnow/url.h"

#include "core/catalogue/url_encoding.h"
#include "core/text/ascii.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>

#include <idn2.h>

namespace orlavo::indexnow {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return hexDigitValue(c) >= 0; }
// Characters RFC 3986 allows in a path and query as they stand ('%' is
// handled apart).
constexpr auto UriCharacters = [] {
    // The table is built at compile time, so each byte is looked up in one step.
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
    return table;
}();

bool isUriCharacter(char c) { return UriCharacters[static_cast<unsigned char>(c)]; }

UrlCheck fail(std::string problem) { return {std::nullopt, std::move(problem)}; }

bool validHostName(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']'
            && std::all_of(host.begin() + 1, host.end() - 1,
                           [](char c) { return isHex(c) || c == ':' || c == '.'; });
    if (host.front() == '.' || host.front() == '-')
        return false;
    // Underscores and any other characters fail here.
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.'; });
}

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An internationalised host name in its ASCII (xn--) form, by IDNA 2008 with
// the UTS #46 mapping; the problem in words when it has none.
struct AsciiHost
{
    std::optional<std::string> name;
    std::string problem; // when name is empty
};

AsciiHost asciiHost(std::string_view host)
{
    char* converted = nullptr;
    // The std::string copy supplies the terminating NUL that libidn2 needs.
    const int rc = idn2_to_ascii_8z(std::string(host).c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    // The unique_ptr frees libidn2's buffer on the error path as well as on success.
    const std::unique_ptr<char, decltype(&idn2_free)> owned(converted, &idn2_free);
    if (rc != IDN2_OK || !converted)
        return {std::nullopt, std::string("a host name that has no ASCII (xn--) form: ") + idn2_strerror(rc)};
    return {std::string(converted), {}};
}

} // namespace

UrlCheck checkUrl(std::string_view text)
{
    const std::size_t colon = text.find("://");
    // colon == 0 rejects text such as "://host", which has no scheme.
    if (colon == std::string_view::npos || colon == 0)
        return fail("not an absolute address (it must start with https:// or http://)");
    Url url;
    url.scheme = loweredAscii(text.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https")
        return fail("not an http or https address");

    const std::size_t hostBegin = colon + 3;
    // The authority ends at the first '/', '?' or '#', or at the end of the text.
    std::size_t hostEnd = text.find_first_of("/?#", hostBegin);
    if (hostEnd == std::string_view::npos)
        hostEnd = text.size();
    const std::string_view authority = text.substr(hostBegin, hostEnd - hostBegin);
    if (authority.find('@') != std::string_view::npos)
        return fail("holds a user name or password before the host");

    std::string_view host = authority;
    std::string_view port;
    const std::size_t portColon = authority.rfind(':');
    if (portColon != std::string_view::npos
        && (authority.front() != '[' || portColon > authority.rfind(']'))) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    }
    std::string converted;
    if (!isAscii(host)) {
        AsciiHost ascii = asciiHost(host);
        if (!ascii.name)
            return fail(std::move(ascii.problem));
        converted = std::move(*ascii.name);
        host = converted;
    }
    if (!validHostName(host))
        return fail("no valid host name");
    int portNumber = url.scheme == "https" ? 443 : 80;
    if (!port.empty()) {
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), portNumber);
        // from_chars alone would accept a sign-free prefix, so length, all-digits and the full
        // span are checked too.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit) || error != std::errc()
            || end != port.data() + port.size() || portNumber == 0 || portNumber > 65535)
            return fail("the port is not a number from 1 to 65535");
        // Leading zeros are dropped so that "0443" is written as "443" and can be seen as https's
        // default port.
        while (port.size() > 1 && port.front() == '0')
            port.remove_prefix(1);
    }
    url.hostName = loweredAscii(host);
    url.authority = url.hostName;
    url.port = portNumber;
    // An empty port, as in "example.com:", also counts as default, so the authority gets no colon.
    const bool defaultPort = port.empty() || (url.scheme == "http" && port == "80")
        || (url.scheme == "https" && port == "443");
    if (!defaultPort) {
        url.authority += ':';
        url.authority += port;
    }

    std::string_view rest = text.substr(hostEnd);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash); // the fragment never reaches the server
    if (rest.empty() || rest.front() != '/')
        url.path.push_back('/');
    url.path.reserve(url.path.size() + rest.size());
    std::size_t run = 0; // start of the bytes that stand as they are
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return fail("holds a control character");
        // A '%' stands only before two hex digits; a lone one, as in "100%", is escaped like any
        // other byte.
        const bool keep = c == '%' ? i + 2 < rest.size() && isHex(rest[i + 1]) && isHex(rest[i + 2])
                                   : isUriCharacter(c);
        if (keep)
            continue;
        // Bytes that stand as they are are copied in runs, and only the offending byte is escaped.
        url.path.append(rest.substr(run, i - run));
        appendPercentEscape(url.path, b);
        run = i + 1;
    }
    url.path.append(rest.substr(run));
    url.path = normalPathAndQuery(url.path);
    url.text = origin(url);
    url.text.append(url.path);
    // MaxUrlLength is an exclusive limit on the whole text, scheme and host included.
    if (url.text.size() >= MaxUrlLength)
        return fail("2,048 characters long or longer (addresses must be shorter)");
    return {std::move(url), {}};
}

std::string normalPathAndQuery(std::string_view pathAndQuery)
{
    const std::size_t question = pathAndQuery.find('?');
    // Dot segments are removed from the path only; the query keeps its dots.
    std::string out = removeDotSegments(normalisePercentEncoding(pathAndQuery.substr(0, question)));
    if (question != std::string_view::npos)
        out += normalisePercentEncoding(pathAndQuery.substr(question));
    return out;
}

std::string removeDotSegments(std::string_view path)
{
    // Without any '.' there can be no dot segment, so the path is returned unchanged.
    if (path.find('.') == std::string_view::npos)
        return std::string(path);
    std::string out;
    out.reserve(path.size());
    const auto dropLastSegment = [&out] {
        const std::size_t slash = out.rfind('/');
        out.resize(slash == std::string::npos ? 0 : slash);
    };
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./") || path.starts_with("/./")) {
            path.remove_prefix(2);
        } else if (path == "/.") {
            out += '/';
            break;
        } else if (path.starts_with("/../")) {
            // "/a/b/../c" copies "/a" and "/b". Here it leaves "/c" and drops "/b" from the
            // output, giving "/a/c".
            path.remove_prefix(3);
            dropLastSegment();
        } else if (path == "/..") {
            // "/a/.." drops "/a", leaving an empty output, then adds '/', so the result is "/".
            dropLastSegment();
            out += '/';
            break;
        } else if (path == "." || path == "..") {
            break;
        } else {
            const std::size_t end = std::min(path.find('/', 1), path.size());
            out.append(path.substr(0, end));
            path.remove_prefix(end);
        }
    }
    return out;
}

std::string origin(const Url& url)
{
    std::string out;
    out.reserve(url.scheme.size() + 3 + url.authority.size());
    out.append(url.scheme).append("://").append(url.authority);
    return out;
}

bool isUnderKeyLocation(const Url& url, const Url& keyLocation)
{
    // The authority holds the host and any non-default port, so a different port is a different
    // location.
    if (url.authority != keyLocation.authority)
        return false;
    const std::string_view folder = std::string_view(keyLocation.path)
        .substr(0, keyLocation.path.find_first_of('?'));
    // A key at "/dir/key.txt" gives the prefix "/dir/". That covers "/dir/page" but not
    // "/dirx/page", and a key at the root covers every path.
    const std::string_view prefix = folder.substr(0, folder.rfind('/') + 1);
    return std::string_view(url.path).starts_with(prefix);
}

bool isLoopbackHost(std::string_view hostName)
{
    if (hostName == "localhost" || hostName == "[::1]")
        return true;
    if (!hostName.starts_with("127."))
        return false;
    // Four decimal parts, each 0 to 255.
    int parts = 0;
    std::size_t i = 0;
    // The loop runs while i can still start a part. After the last part i is size + 1, and a
    // trailing dot leaves an empty part that fails.
    while (i <= hostName.size()) {
        const std::size_t dot = std::min(hostName.find('.', i), hostName.size());
        const std::string_view part = hostName.substr(i, dot - i);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), isDigit)
            || std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        i = dot + 1;
    }
    return parts == 4;
}

} // namespace orlavo::indexnow
