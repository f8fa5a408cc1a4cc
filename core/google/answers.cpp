/*
 * Turns the JSON answers of Search Console into Property, SitemapState and Inspection values, and
 * gives Google's state codes as words through fixed lookup tables. Every parse function first goes
 * through parseObject, which returns nullopt for an oversized answer or one that is not a JSON
 * object. After that, a missing list gives an empty vector and a list of the wrong type gives
 * nullopt. verdictWords and verdictName both read the Verdicts table through verdictEntry.
 */
#include "core/google/answers.h"

#include "core/google/json_reader.h"
#include "core/google/shown_text.h"

namespace orlavo::google {

namespace {

// Pairs a state code from Google with the text shown for it. Both views point at string literals,
// so the tables can be constexpr and live for the whole program.
struct StateWords
{
    std::string_view state;
    std::string_view words;
};

// Google's state names and how the program shows them.
constexpr StateWords IndexingStates[] = {
    {"INDEXING_ALLOWED", "Indexing allowed"},
    {"BLOCKED_BY_META_TAG", "Blocked by a robots meta tag (noindex)"},
    {"BLOCKED_BY_HTTP_HEADER", "Blocked by an X-Robots-Tag header (noindex)"},
    {"BLOCKED_BY_ROBOTS_TXT", "Blocked by robots.txt"},
    {"INDEXING_STATE_UNSPECIFIED", "Unknown"},
};
constexpr StateWords RobotsTxtStates[] = {
    {"ALLOWED", "Allowed"},
    {"DISALLOWED", "Disallowed by robots.txt"},
    {"ROBOTS_TXT_STATE_UNSPECIFIED", "Unknown"},
};
constexpr StateWords PageFetchStates[] = {
    {"SUCCESSFUL", "Successful"},
    {"SOFT_404", "Soft 404"},
    {"BLOCKED_ROBOTS_TXT", "Blocked by robots.txt"},
    {"NOT_FOUND", "Not found (404)"},
    {"ACCESS_DENIED", "Access denied (401)"},
    {"SERVER_ERROR", "Server error (5xx)"},
    {"REDIRECT_ERROR", "Redirect error"},
    {"ACCESS_FORBIDDEN", "Access forbidden (403)"},
    {"BLOCKED_4XX", "Blocked (other 4xx)"},
    {"INTERNAL_CRAWL_ERROR", "Internal crawl error"},
    {"INVALID_URL", "Invalid URL"},
    {"PAGE_FETCH_STATE_UNSPECIFIED", "Unknown"},
};

// Exact, linear match against the table. An empty state gives an empty string, so a field Google
// left out shows nothing. An unknown code is not dropped: it comes back through shownText(state,
// 60). For example, "BLOCKED_BY_ROBOTS_TXT" gives "Blocked by robots.txt", while "SOME_NEW_STATE"
// gives shownText("SOME_NEW_STATE", 60).
template <std::size_t N>
std::string wordsFor(const StateWords (&table)[N], std::string_view state)
{
    if (state.empty())
        return {};
    for (const StateWords& s : table)
        if (s.state == state)
            return std::string(s.words);
    return shownText(state, 60);
}

// One row per Verdict: Google's code (used when parsing), a one-word name and the words shown to
// the user.
struct VerdictName
{
    Verdict verdict;
    std::string_view state;
    std::string_view name;
    std::string_view words;
};
constexpr VerdictName Verdicts[] = {
    {Verdict::Pass, "PASS", "pass", "On Google"},
    {Verdict::Partial, "PARTIAL", "partial", "On Google, with issues"},
    {Verdict::Fail, "FAIL", "fail", "Not on Google: an error keeps it out"},
    {Verdict::Neutral, "NEUTRAL", "neutral", "Not on Google"},
    {Verdict::Unknown, "VERDICT_UNSPECIFIED", "unknown", "Unknown"},
};

const VerdictName& verdictEntry(Verdict verdict)
{
    for (const VerdictName& v : Verdicts)
        if (v.verdict == verdict)
            return v;
    // The fallback is the last row, the Unknown one. Unknown must stay last in Verdicts for this
    // to hold.
    return Verdicts[std::size(Verdicts) - 1];
}

// Only Search Console's own pages are opened from an answer.
bool isSearchConsoleLink(std::string_view link)
{
    constexpr std::string_view Prefix = "https://search.google.com/";
    // substr never throws here, because position 0 is always in range. A link shorter than the
    // prefix yields a shorter view and compares unequal. Whitespace, quotes, angle brackets or a
    // backslash anywhere in the link reject it.
    return link.substr(0, Prefix.size()) == Prefix && link.find_first_of(" \t\r\n\"<>\\") == std::string_view::npos;
}

std::optional<JsonValue> parseObject(std::string_view json)
{
    // The size is checked before parseJson runs, so an answer over MaxAnswerSize costs no parsing.
    if (json.size() > MaxAnswerSize)
        return std::nullopt;
    std::optional<JsonValue> doc = parseJson(json);
    if (!doc || !doc->isObject())
        return std::nullopt;
    return doc;
}

} // namespace

std::optional<std::vector<Property>> parseSites(std::string_view json)
{
    const std::optional<JsonValue> doc = parseObject(json);
    if (!doc)
        return std::nullopt;
    std::vector<Property> sites;
    const JsonValue* entries = doc->member("siteEntry");
    // An answer without siteEntry is a valid empty list. Only a siteEntry that is present but not
    // an array fails the parse.
    if (!entries)
        return sites; // an account without properties answers {}
    if (!entries->isArray())
        return std::nullopt;
    // Entries that are not objects or have an empty siteUrl are skipped, not treated as a failure.
    // permissionLevel is kept as Google's raw text.
    for (const JsonValue& e : entries->items())
        if (e.isObject() && !e.text("siteUrl").empty())
            sites.push_back(Property{e.text("siteUrl"), e.text("permissionLevel")});
    return sites;
}

std::optional<std::vector<SitemapState>> parseSitemaps(std::string_view json)
{
    const std::optional<JsonValue> doc = parseObject(json);
    if (!doc)
        return std::nullopt;
    std::vector<SitemapState> sitemaps;
    const JsonValue* entries = doc->member("sitemap");
    if (!entries)
        return sitemaps;
    if (!entries->isArray())
        return std::nullopt;
    for (const JsonValue& e : entries->items()) {
        if (!e.isObject() || e.text("path").empty())
            continue;
        SitemapState s;
        s.path = e.text("path");
        s.lastSubmitted = e.text("lastSubmitted");
        s.lastDownloaded = e.text("lastDownloaded");
        // Missing flags default to false and missing counts to 0, so a partial entry still yields
        // a SitemapState.
        s.isPending = e.flag("isPending").value_or(false);
        s.isSitemapsIndex = e.flag("isSitemapsIndex").value_or(false);
        s.type = e.text("type");
        s.warnings = e.integer("warnings").value_or(0);
        s.errors = e.integer("errors").value_or(0);
        // indexed is passed without value_or, so an absent count stays nullopt and sitemapSummary
        // leaves it out. submitted defaults to 0.
        if (const JsonValue* contents = e.member("contents"); contents && contents->isArray())
            for (const JsonValue& c : contents->items())
                if (c.isObject())
                    s.contents.push_back(
                        SitemapContent{c.text("type"), c.integer("submitted").value_or(0), c.integer("indexed")});
        sitemaps.push_back(std::move(s));
    }
    return sitemaps;
}

// Builds a summary line piece by piece, with singular or plural for the counts. For example, an
// empty lastDownloaded, isPending true, 1 error, 0 warnings and no contents give "not read yet,
// pending, 1 error, 0 warnings".
std::string sitemapSummary(const SitemapState& s)
{
    std::string out = s.lastDownloaded.empty() ? "not read yet" : "read " + shownText(s.lastDownloaded, 40);
    if (s.isPending)
        out += ", pending";
    out += ", " + std::to_string(s.errors) + (s.errors == 1 ? " error" : " errors");
    out += ", " + std::to_string(s.warnings) + (s.warnings == 1 ? " warning" : " warnings");
    for (const SitemapContent& c : s.contents) {
        out += "; " + shownText(c.type, 20) + ": " + std::to_string(c.submitted) + " listed";
        // This tests whether the optional holds a value, not the value itself, so a reported 0 is
        // still shown as "0 indexed".
        if (c.indexed)
            out += ", " + std::to_string(*c.indexed) + " indexed";
    }
    return out;
}

std::optional<Inspection> parseInspection(std::string_view json)
{
    const std::optional<JsonValue> doc = parseObject(json);
    if (!doc)
        return std::nullopt;
    const JsonValue* result = doc->member("inspectionResult");
    // A missing inspectionResult means the answer is not an inspection. A missing
    // indexStatusResult below still returns an Inspection, holding only the link and verdict
    // Unknown.
    if (!result || !result->isObject())
        return std::nullopt;
    Inspection out;
    const std::string link = result->text("inspectionResultLink");
    if (isSearchConsoleLink(link))
        out.resultLink = link;
    const JsonValue* index = result->member("indexStatusResult");
    if (!index || !index->isObject())
        return out;
    const std::string verdict = index->text("verdict");
    // The loop does not break; the codes are unique, so at most one row matches. An unmatched or
    // empty verdict leaves the default Unknown, and so does "VERDICT_UNSPECIFIED".
    for (const VerdictName& v : Verdicts)
        if (v.state == verdict)
            out.verdict = v.verdict;
    out.coverageState = shownText(index->text("coverageState"), 120);
    out.indexingState = wordsFor(IndexingStates, index->text("indexingState"));
    out.robotsTxtState = wordsFor(RobotsTxtStates, index->text("robotsTxtState"));
    out.pageFetchState = wordsFor(PageFetchStates, index->text("pageFetchState"));
    out.lastCrawlTime = shownText(index->text("lastCrawlTime"), 40);
    out.googleCanonical = shownText(index->text("googleCanonical"), 2048);
    out.userCanonical = shownText(index->text("userCanonical"), 2048);
    return out;
}

std::string verdictWords(Verdict verdict)
{
    return std::string(verdictEntry(verdict).words);
}

std::string verdictName(Verdict verdict)
{
    return std::string(verdictEntry(verdict).name);
}

} // namespace orlavo::google
