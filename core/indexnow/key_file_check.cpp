#include "core/indexnow/key_file_check.h"

#include "core/indexnow/display_text.h"
#include "core/text/ascii.h"

#include <algorithm>

namespace orlavo::indexnow {

namespace {

// A short, printable excerpt of what the file holds.
std::string excerpt(std::string_view body)
{
    std::string out;
    for (char c : body.substr(0, 40)) {
        const auto b = static_cast<unsigned char>(c);
        out += b < 0x20 || b >= 0x7F ? '?' : c;
    }
    if (body.size() > 40)
        out += "...";
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

bool KeyFileVerdict::usable() const
{
    return std::none_of(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.severity == Severity::Error; });
}

std::string KeyFileVerdict::summary() const
{
    if (findings.empty())
        return "The key file is in place and holds the key.";
    return findings.front().text;
}

KeyFileVerdict judgeKeyFile(const FetchedKeyFile& f, std::string_view key, std::string_view address)
{
    KeyFileVerdict v;
    const auto error = [&](std::string text) { v.findings.push_back({Severity::Error, std::move(text)}); };
    const auto warn = [&](std::string text) { v.findings.push_back({Severity::Warning, std::move(text)}); };
    const std::string at = shownAddress(address);

    switch (f.fault) {
    case NetworkFault::None:
        break;
    case NetworkFault::HostNotFound:
        error("Host not found: no address for the host of " + at + ". Check the spelling of the site's address.");
        return v;
    case NetworkFault::Certificate:
        error("Certificate error at " + at + " (" + f.faultText + "). Engines refuse such a site: "
              "install a valid certificate for the host.");
        return v;
    case NetworkFault::Refused:
        error("Connection refused by the host of " + at + ". Is the web server running?");
        return v;
    case NetworkFault::Timeout:
        error("No answer from the host of " + at + " in time. Try again later.");
        return v;
    case NetworkFault::Other:
        error("The key file could not be fetched from " + at + " (" + f.faultText + ").");
        return v;
    }

    if (f.status >= 300 && f.status < 400) {
        error("The key file is redirected (status " + std::to_string(f.status) + ") to "
              + (f.location.empty() ? std::string("an address not given") : f.location)
              + ". Engines expect it at " + at + " itself: put it there.");
        return v;
    }
    if (f.status == 404 || f.status == 410) {
        error("Key file not found at " + at + ". Save the key file and upload it to that address.");
        return v;
    }
    if (f.status != 200) {
        error("The server answered status " + std::to_string(f.status) + " for " + at
              + " instead of the key file. It must be readable by anyone.");
        return v;
    }

    const std::string type = loweredAscii(f.contentType.substr(0, f.contentType.find(';')));
    std::string_view body = f.body;
    const bool html = type == "text/html" || type == "application/xhtml+xml"
        || loweredAscii(body.substr(0, 15)).find("<!doctype") != std::string::npos
        || loweredAscii(body.substr(0, 6)).starts_with("<html");
    if (html) {
        error("The server sends an HTML page at " + at + " instead of the key file (a missing "
              "file's page, or a login). Upload the key file itself.");
        return v;
    }
    if (!type.empty() && type != "text/plain")
        warn("The key file is served as " + type + "; text/plain is expected.");
    if (f.bodyCut) {
        error("The file at " + at + " is far longer than a key: it must hold the key only.");
        return v;
    }
    if (body.starts_with("\xEF\xBB\xBF")) {
        error("The key file starts with a byte-order mark, which engines read as part of the key. "
              "Save it as UTF-8 without a byte-order mark.");
        body.remove_prefix(3);
    }
    std::string_view core = body;
    while (!core.empty() && isBlank(core.back()))
        core.remove_suffix(1);
    const bool leadingBlanks = !core.empty() && isBlank(core.front());
    while (!core.empty() && isBlank(core.front()))
        core.remove_prefix(1);
    if (core != key) {
        if (core.empty())
            error("The key file at " + at + " is empty. It must hold the key.");
        else
            error("The key file at " + at + " holds \"" + excerpt(core) + "\", not the key. "
                  "Upload the key file of this key.");
        return v;
    }
    if (leadingBlanks || core.size() != body.size()) {
        const bool lineBreak = body.find_first_of("\r\n") != std::string_view::npos;
        warn(std::string(lineBreak ? "The key file has a line break" : "The key file has blanks")
             + " around the key. Most engines accept it; the key alone is safer.");
    }
    return v;
}

} // namespace orlavo::indexnow
