/*
 * Reads robots.txt bytes line by line into groups of user-agent tokens with their Allow and
 * Disallow rules and crawl delays, plus sitemaps and notes on lines passed over. parseRobotsTxt
 * cuts the input and splits lines, feeding each to a Reader whose inRules_ flag decides whether a
 * User-agent line joins the current group or starts one. Rule paths are rewritten into the form
 * robotsPath gives page paths, so matching compares like with like.
 */
#include "core/site_check/robots_txt.h"

#include "core/site_check/ascii_text.h"
#include "core/catalogue/url_encoding.h"

#include <algorithm>
#include <charconv>

namespace orlavo::site_check {

namespace {

bool isTokenCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'; }

// Crawl-delay in seconds: a plain decimal number.
std::optional<double> crawlDelay(std::string_view value)
{
    double seconds = 0;
    // chars_format::fixed takes "10" or "1.5" but stops at an exponent, so "1e3" leaves bytes
    // after the number and is refused, as "-1" is by the sign check.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != value.data() + value.size() || !(seconds >= 0))
        return std::nullopt;
    return seconds;
}

// A rule's path in the form robotsPath gives paths: only '*' and a final '$'
// stay wildcards.
std::string robotsPattern(std::string_view value)
{
    // Example: "/a$b$" becomes "/a%24b$": the final '$' stays an anchor, the inner one becomes a
    // literal.
    const bool anchored = value.ends_with('$');
    if (anchored)
        value.remove_suffix(1);
    std::string pattern;
    for (const char c : normalisePercentEncoding(value)) {
        if (c == '$')
            pattern += "%24";
        else
            pattern += c;
    }
    if (anchored)
        pattern += '$';
    return pattern;
}

class Reader
{
public:
    RobotsTxt result;

    void line(std::size_t number, std::string_view raw)
    {
        std::string_view text = raw.substr(0, raw.find('#'));
        text = trimBlanks(text);
        if (text.empty())
            return;
        // Only the first ':' splits, so a value such as a sitemap address keeps its own colons.
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            return note(number, "no ':' after the field name, passed over");
        const std::string_view key = trimBlanks(text.substr(0, colon));
        const std::string_view value = trimBlanks(text.substr(colon + 1));

        if (equalsIgnoringCase(key, "user-agent"))
            return userAgent(number, value);
        if (equalsIgnoringCase(key, "sitemap")) {
            if (!value.empty())
                result.sitemaps.emplace_back(value);
            return;
        }
        const bool allow = equalsIgnoringCase(key, "allow");
        if (allow || equalsIgnoringCase(key, "disallow"))
            return rule(number, allow ? RuleKind::Allow : RuleKind::Disallow, value, text);
        if (equalsIgnoringCase(key, "crawl-delay"))
            return delay(number, value);
        note(number, "unknown field \"" + std::string(key.substr(0, 40)) + "\", passed over");
    }

private:
    // Example: "User-agent: a", "User-agent: b", "Disallow: /x" give one group for a and b; a
    // User-agent line after the Disallow starts a new group.
    bool inRules_ = false; // a User-agent line now starts a new group

    void note(std::size_t number, std::string text)
    {
        // Past MaxRobotsNotes only the count grows, so a file full of bad lines keeps the report
        // short.
        if (result.notes.size() < MaxRobotsNotes)
            result.notes.push_back({number, std::move(text)});
        else
            ++result.notesLeftOut;
    }

    void userAgent(std::size_t number, std::string_view value)
    {
        if (result.groups.empty() || inRules_) {
            result.groups.emplace_back();
            inRules_ = false;
        }
        // Without a token the line still starts a group, lest its rules join
        // the group before it.
        std::string token = productToken(value);
        if (token.empty())
            return note(number, "User-agent without a valid product token: its group applies to no crawler");
        result.groups.back().agents.push_back(std::move(token));
    }

    // A rule or crawl delay that belongs to a group, or a note when none has
    // begun.
    RobotsGroup* group(std::size_t number)
    {
        if (result.groups.empty()) {
            note(number, "before any User-agent line, passed over");
            return nullptr;
        }
        // Set for Crawl-delay lines too, so a User-agent line after one starts a new group.
        inRules_ = true;
        return &result.groups.back();
    }

    void rule(std::size_t number, RuleKind kind, std::string_view value, std::string_view text)
    {
        RobotsGroup* g = group(number);
        if (!g || value.empty()) // an empty rule allows everything, as no rule does
            return;
        if (value.front() != '/' && value.front() != '*')
            return note(number, "the path does not start with '/' or '*', passed over");
        // text keeps the whole line without its comment, so a report can show which line decided.
        g->rules.push_back({kind, robotsPattern(value), number, std::string(text)});
    }

    void delay(std::size_t number, std::string_view value)
    {
        RobotsGroup* g = group(number);
        if (!g)
            return;
        if (const std::optional<double> seconds = crawlDelay(value))
            g->crawlDelaySeconds = seconds;
        else
            note(number, "Crawl-delay is not a number of seconds, passed over");
    }
};

} // namespace

std::string productToken(std::string_view agent)
{
    // A value starting with '*' is the catch-all whatever follows; otherwise the token is the
    // leading run of letters, '-' and '_', lower-cased, and empty when the first character is none
    // of these.
    agent = trimBlanks(agent);
    if (!agent.empty() && agent.front() == '*')
        return "*";
    std::string token;
    for (const char c : agent) {
        if (!isTokenCharacter(c))
            break;
        token += lowerAscii(c);
    }
    return token;
}

RobotsTxt parseRobotsTxt(std::string_view bytes)
{
    Reader reader;
    if (bytes.size() > MaxRobotsBytes) {
        // The flag also makes the loop below drop the last line, which the cut may have shortened.
        bytes = bytes.substr(0, MaxRobotsBytes);
        reader.result.truncated = true;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::size_t number = 1;
    while (!bytes.empty()) {
        // A lone CR, a lone LF and CRLF each end a line; with neither left, the rest is the last
        // line.
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        // A line cut by the size limit may be incomplete: it is not read.
        if (end == bytes.size() && reader.result.truncated)
            break;
        reader.line(number++, bytes.substr(0, end));
        std::size_t next = end;
        if (next < bytes.size())
            next += bytes.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        bytes.remove_prefix(next);
    }
    return std::move(reader.result);
}

} // namespace orlavo::site_check
