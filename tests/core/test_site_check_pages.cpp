/*
 * Tests the site-check pieces one at a time and then together. Header values, Link headers, the
 * HTML head and addresses are each parsed and normalised here. A robots.txt answer becomes a
 * SiteRobots that decides paths per crawler. judgePage then takes a PageAnswer (the chain of
 * addresses with their statuses, an optional parsed head, header values and any failure) together
 * with that SiteRobots, and returns a readiness with reasons. Redirect following and
 * closedRedirect use the same address normalisation, so spellings of one page agree across the
 * checks.
 */
#include "core/site_check/address.h"
#include "core/site_check/html_head.h"
#include "core/site_check/indexing_directives.h"
#include "core/site_check/link_header.h"
#include "core/site_check/page_verdict.h"
#include "core/site_check/redirects.h"
#include "core/site_check/site_robots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orlavo::site_check;
using Strings = std::vector<std::string>;

// Each case flattens the parsed groups into one string "agent=d1|d2;agent=..." so that one
// comparison covers both the grouping and the order. Directives come out lowercased. A known
// crawler name followed by a colon opens a new group, and later comma-separated directives stay in
// that group. A colon that follows no agent, as in unavailable_after, or that appears inside a
// group, as in max-snippet, stays inside the directive. An empty value, or one made only of commas
// and spaces, yields no group at all.
TEST(XRobotsTag, DirectivesWithAndWithoutCrawler)
{
    struct Case
    {
        const char* value;
        const char* parsed; // "agent=d1|d2;agent=..."; an empty agent is every crawler
    };
    const Case cases[] = {
        {"noindex", "=noindex"},
        {"NoIndex, NoFollow", "=noindex|nofollow"},
        {"googlebot: noindex", "googlebot=noindex"},
        {"googlebot: noindex nofollow", "googlebot=noindex|nofollow"},
        {"googlebot: noindex, bingbot: nofollow", "googlebot=noindex;bingbot=nofollow"},
        {"nofollow, googlebot: none", "=nofollow;googlebot=none"},
        {"unavailable_after: 25 Jun 2010 15:00:00 PST", "=unavailable_after: 25 jun 2010 15:00:00 pst"},
        {"googlebot: max-snippet: 20, noindex", "googlebot=max-snippet: 20|noindex"},
        {"", ""},
        {" , ,", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case builds its string from empty, so the first group is written without a leading
        // ";".
        std::string out;
        for (const AgentDirectives& a : parseXRobotsTag(c.value)) {
            out += (out.empty() ? "" : ";") + a.agent + "=";
            for (std::size_t i = 0; i < a.directives.size(); ++i)
                out += (i ? "|" : "") + a.directives[i];
        }
        EXPECT_EQ(out, c.parsed);
    }
}

// rel is matched without regard to case and with or without quotes. A rel holding several tokens
// counts when canonical is one of them. A comma inside a quoted parameter such as hreflang does
// not split links. Relative targets are returned as written (/b), not resolved. An unclosed "<" or
// a target without angle brackets gives no link.
TEST(LinkHeader, FindsCanonicalTargets)
{
    EXPECT_EQ(canonicalLinks("<https://e.com/a>; rel=\"canonical\""), Strings{"https://e.com/a"});
    EXPECT_EQ(canonicalLinks("<https://e.com/p.pdf>; rel=alternate; hreflang=\"x, y\", </b>; REL=Canonical"),
              Strings{"/b"});
    EXPECT_EQ(canonicalLinks("<https://e.com/a>; rel=\"preload canonical\", <https://e.com/c>; rel=next"),
              Strings{"https://e.com/a"});
    EXPECT_EQ(canonicalLinks("<https://e.com/a"), Strings{});
    EXPECT_EQ(canonicalLinks("garbage; rel=canonical"), Strings{});
}

TEST(HtmlHead, ReadsMetasCanonicalAndBaseOfTheHeadOnly)
{
    // The HEAD tag and the ROBOTS name are uppercase, yet the expected name is "robots", so meta
    // names are lowercased. The charset meta has no name and is not kept, so two metas remain. The
    // stylesheet link is not a canonical. The meta and canonical link inside the body are ignored.
    const HtmlHead head = readHtmlHead("<!doctype html><html><HEAD><title>t</title>"
                                       "<meta name=ROBOTS content='noindex'>"
                                       "<meta name=\"googlebot\" content=\"nofollow\">"
                                       "<meta charset=utf-8>"
                                       "<link rel=\"Canonical\" href=\"/c\">"
                                       "<link rel=\"stylesheet\" href=\"/s.css\">"
                                       "<base href=\"https://cdn.example/\">"
                                       "</head><body><meta name=\"bingbot\" content=\"noindex\">"
                                       "<link rel=canonical href=/body></body></html>");
    ASSERT_EQ(head.metas.size(), 2u);
    EXPECT_EQ(head.metas[0].name, "robots");
    EXPECT_EQ(head.metas[0].content, "noindex");
    EXPECT_EQ(head.metas[1].name, "googlebot");
    EXPECT_EQ(head.canonicals, Strings{"/c"});
    EXPECT_EQ(head.baseHref, "https://cdn.example/");
}

// The counts follow head parsing as an HTML parser does it. A meta before any body content lands
// in the implied head. Text ends the head. Comments and script contents hide tags. A tag cut off
// before its ">" at the end of the bytes yields nothing, while a complete tag at the end yields
// one. Bytes that are not HTML give no meta.
TEST(HtmlHead, ParsesLikeABrowser)
{
    struct Case
    {
        const char* name;
        std::string html;
        std::size_t metas;
    };
    const Case cases[] = {
        {"no html or head tags: the parser supplies them", "<meta name=robots content=noindex><p>x", 1},
        {"text ends the head: a later meta is the body's", "hello<meta name=robots content=noindex>", 0},
        {"a meta in a comment is no meta", "<head><!-- <meta name=robots content=noindex> --></head>", 0},
        {"a meta in a script is no meta", "<head><script>'<meta name=robots content=noindex>'</script></head>", 0},
        {"unclosed head at the end of the bytes", "<html><head><meta name=robots content=noindex", 0},
        {"cut after the tag", "<html><head><meta name=robots content=noindex>", 1},
        {"not HTML at all", std::string("\0\xff\xfe<\x01>", 6), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readHtmlHead(c.html).metas.size(), c.metas);
    }
}

// The head holds MaxHeadElements + 10 pairs, yet each list stops at exactly MaxHeadElements, so
// metas and canonicals are capped separately.
TEST(HtmlHead, KeepsABoundedNumberOfElements)
{
    std::string html = "<head>";
    for (std::size_t i = 0; i < MaxHeadElements + 10; ++i)
        html += "<meta name=robots content=index><link rel=canonical href=/x>";
    const HtmlHead head = readHtmlHead(html);
    EXPECT_EQ(head.metas.size(), MaxHeadElements);
    EXPECT_EQ(head.canonicals.size(), MaxHeadElements);
}

TEST(Address, ResolvesReferences)
{
    struct Case
    {
        const char* base;
        const char* reference;
        const char* resolved; // empty: refused
    };
    const Case cases[] = {
        {"https://a.com/b/c/d?q", "g", "https://a.com/b/c/g"},
        {"https://a.com/b/c/d?q", "./g/", "https://a.com/b/c/g/"},
        {"https://a.com/b/c/d?q", "/g", "https://a.com/g"},
        {"https://a.com/b/c/d?q", "//other.com/g", "https://other.com/g"},
        {"https://a.com/b/c/d?q", "?y", "https://a.com/b/c/d?y"},
        {"https://a.com/b/c/d?q", "#s", "https://a.com/b/c/d?q"},
        {"https://a.com/b/c/d?q", "", "https://a.com/b/c/d?q"},
        {"https://a.com/b/c/d?q", "../../g", "https://a.com/g"},
        {"https://a.com/b/c/d?q", "../../../../g", "https://a.com/g"},
        {"https://a.com/b/c/d?q", "http://x.org/./p/../q", "http://x.org/q"},
        {"https://a.com", "p", "https://a.com/p"},
        {"https://a.com/", "mailto:x@y.z", ""},
        {"https://a.com/", "javascript:alert(1)", ""},
        {"https://a.com/", "ftp://a.com/f", ""},
        {"https://a.com/", "https:/no-authority", ""},
        {"not an address", "g", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        EXPECT_EQ(resolveAddress(c.base, c.reference).value_or(""), c.resolved);
    }
}

// The forms agree across scheme and host case, a default port, an empty path against "/", a
// fragment, escapes of unreserved characters (%7E is ~), the case of escape hex, dot segments and
// raw UTF-8 against its escapes. They stay apart for scheme, a www host, a trailing slash, path
// case, query, a non-default port, and an escaped slash against a real one.
TEST(Address, ComparableFormsAgreeOnlyForTheSamePage)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"HTTPS://Example.COM/p", "https://example.com/p", true},
        {"https://example.com:443/p", "https://example.com/p", true},
        {"https://example.com", "https://example.com/", true},
        {"https://example.com/p#top", "https://example.com/p", true},
        {"https://example.com/%7Euser/a%2fb", "https://example.com/~user/a%2Fb", true},
        {"https://example.com/a/./b/../c", "https://example.com/a/c", true},
        {"https://example.com/caf\xC3\xA9", "https://example.com/caf%c3%a9", true},
        {"http://example.com/p", "https://example.com/p", false},
        {"https://www.example.com/p", "https://example.com/p", false},
        {"https://example.com/p/", "https://example.com/p", false},
        {"https://example.com/P", "https://example.com/p", false},
        {"https://example.com/p?a=1", "https://example.com/p", false},
        {"https://example.com:8443/p", "https://example.com/p", false},
        {"https://example.com/a%2Fb", "https://example.com/a/b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // Without this assertion, two addresses that both fail to convert would compare equal and
        // pass as the same page.
        ASSERT_TRUE(comparableAddress(c.a));
        EXPECT_EQ(comparableAddress(c.a) == comparableAddress(c.b), c.same);
    }
    // siteOf keeps a lowercased scheme and host, drops the default port 443 but keeps 8080, and
    // gives nothing for an address without a scheme.
    EXPECT_EQ(siteOf("HTTPS://Example.com:443/x?y"), "https://example.com");
    EXPECT_EQ(siteOf("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_FALSE(siteOf("example.com/x"));
}

TEST(Redirects, FollowsUpToFiveHopsWithoutLoops)
{
    EXPECT_EQ(followRedirect({"https://a.com/x/y"}, "z").next, "https://a.com/x/z");
    EXPECT_EQ(followRedirect({"https://a.com/x"}, "https://b.com/").next, "https://b.com/");

    // The chain ends at /2, but "/1#again" resolves to the chain's first entry once the fragment
    // is dropped, so a loop is found against any earlier address and not only the last one.
    const RedirectStep loop = followRedirect({"https://a.com/1", "https://a.com/2"}, "/1#again");
    EXPECT_FALSE(loop.next);
    EXPECT_EQ(loop.problem, "redirects in a loop back to https://a.com/1");
    EXPECT_EQ(followRedirect({"https://a.com/1"}, "/1").problem, "redirects in a loop back to https://a.com/1");

    // The chain starts with one address and the five hops raise it to six entries. The next
    // location, "/6", is the sixth redirect and is refused, so five hops is the most allowed.
    Strings chain{"https://a.com/0"};
    for (int hop = 1; hop <= 5; ++hop) {
        const RedirectStep step = followRedirect(chain, "/" + std::to_string(hop));
        ASSERT_TRUE(step.next) << hop;
        chain.push_back(*step.next);
    }
    EXPECT_EQ(followRedirect(chain, "/6").problem, "redirects more than 5 times");

    // A loop written differently is still a loop.
    for (const char* back : {"HTTPS://A.COM/a", "https://a.com:443/%61", "/./b/../a", "https://a.com/a#x"}) {
        SCOPED_TRACE(back);
        const RedirectStep again = followRedirect({"https://a.com/a", "https://a.com/b"}, back);
        EXPECT_FALSE(again.next);
        EXPECT_TRUE(again.problem.starts_with("redirects in a loop back to ")) << again.problem;
    }

    EXPECT_EQ(followRedirect({"https://a.com/"}, "").problem, "redirects without saying where to");
    // Refused as a typed address is, in the same words.
    const std::string tooLong = "/" + std::string(2100, 'x');
    struct Case
    {
        std::string location;
        std::string problem;
    };
    // A refused location gets the same words a refused typed address gets, after the redirect
    // prefix. A network-path reference with user info is refused as well.
    const Case refused[] = {
        {"ftp://a.com/", "not an http or https address: ftp://a.com/"},
        {"https://user:pw@a.com/", "holds a user name or password before the host: https://user:pw@a.com/"},
        {"//user@b.com/x", "holds a user name or password before the host: //user@b.com/x"},
        {tooLong, "2,048 characters long or longer (addresses must be shorter): " + tooLong.substr(0, 200)},
        {"mailto:x@a.com", "not an http or https address: mailto:x@a.com"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.location.substr(0, 40));
        const RedirectStep step = followRedirect({"https://a.com/"}, c.location);
        EXPECT_FALSE(step.next);
        EXPECT_EQ(step.problem, "redirects to an address that is not followed: " + c.problem);
    }
    // 308 counts as a redirect; 304, which carries no new location, does not.
    EXPECT_TRUE(isRedirectStatus(308));
    EXPECT_FALSE(isRedirectStatus(304));
}

// Every case uses the same body, which disallows everything for every crawler, so only the status
// decides. A 200 reads the body and blocks /page. A 404, 401 or 410 counts as missing and allows
// all. A 429 or any 5xx disallows all. The access reason names the status in each case.
TEST(SiteRobots, AnswerDecidesWhatAMissingOrFailingFileMeans)
{
    struct Case
    {
        int status;
        RobotsState state;
        bool allowed;
    };
    const Case cases[] = {
        {200, RobotsState::Read, false}, {404, RobotsState::Missing, true},
        {401, RobotsState::Missing, true}, {410, RobotsState::Missing, true},
        {429, RobotsState::Disallowing, false}, {500, RobotsState::Disallowing, false},
        {503, RobotsState::Disallowing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const SiteRobots robots(robotsFromAnswer(c.status, "User-agent: *\nDisallow: /\n"));
        EXPECT_EQ(robots.access().state, c.state);
        EXPECT_EQ(robots.decide(0, "/page").allowed, c.allowed);
        EXPECT_NE(robots.access().reason.find(std::to_string(c.status)), std::string::npos);
    }
    // A robots.txt that cannot be reached blocks pages, but a redirect problem while fetching it
    // leaves pages allowed.
    const SiteRobots unreachable(robotsUnreachable("connection refused"));
    EXPECT_FALSE(unreachable.decide(1, "/page").allowed);
    EXPECT_TRUE(SiteRobots(robotsAfterRedirectProblem("redirects more than 5 times")).decide(1, "/").allowed);
}

// A page answer that reached a final 200 HTML answer with nothing in it.
PageAnswer plainPage(const std::string& address = "https://e.com/p")
{
    // The head is set to an empty HtmlHead rather than left empty, which marks the answer as HTML
    // with nothing found in it.
    PageAnswer a;
    a.address = address;
    a.chain = {{address, 200}};
    a.head = HtmlHead{};
    return a;
}

TEST(PageVerdict, ReasonsPerCase)
{
    const SiteRobots robots(robotsFromAnswer(200, "User-agent: *\nDisallow: /private/\n\n"
                                                  "User-agent: bingbot\nDisallow: /nobing/\n"
                                                  "Disallow: /private/\n"));
    struct Case
    {
        const char* name;
        PageAnswer answer;
        Readiness readiness;
        Strings reasons;
    };
    // The lambda takes the answer by value, applies the change and returns the copy, so each case
    // starts from a fresh plainPage.
    auto with = [](PageAnswer a, auto change) {
        change(a);
        return a;
    };
    // A page that is not HTML is still ready. A final answer other than the first address asks for
    // the final address to be announced. A 503 and a time-out give Unknown rather than NotReady. A
    // header for a crawler that is not checked is ignored, and "none" is reported as noindex.
    const std::vector<Case> cases = {
        {"a plain page", plainPage(), Readiness::Ready, {}},
        {"a page that is not HTML", with(plainPage(), [](PageAnswer& a) { a.head.reset(); }), Readiness::Ready, {}},
        {"blocked for one crawler", plainPage("https://e.com/nobing/x"), Readiness::NotReady,
         {"blocked for Bingbot by robots.txt line 5: Disallow: /nobing/"}},
        {"blocked for several by different groups", plainPage("https://e.com/private/x"), Readiness::NotReady,
         {"blocked for *, Googlebot and YandexBot by robots.txt line 2: Disallow: /private/",
          "blocked for Bingbot by robots.txt line 6: Disallow: /private/"}},
        {"404", with(plainPage(), [](PageAnswer& a) { a.chain[0].status = 404; }), Readiness::NotReady,
         {"answers 404"}},
        {"410", with(plainPage(), [](PageAnswer& a) { a.chain[0].status = 410; }), Readiness::NotReady,
         {"answers 410"}},
        {"503 is for now", with(plainPage(), [](PageAnswer& a) { a.chain[0].status = 503; }), Readiness::Unknown,
         {"answers 503 for now: check again later"}},
        {"redirect", with(plainPage(), [](PageAnswer& a) { a.chain.push_back({"https://e.com/q", 200}); }),
         Readiness::NotReady, {"redirects to https://e.com/q: announce that address"}},
        {"redirect loop", with(plainPage(), [](PageAnswer& a) {
             a.chain = {{"https://e.com/p", 301}, {"https://e.com/q", 301}};
             a.failure = "redirects in a loop back to https://e.com/p";
             // The loop is marked as not temporary and counts as NotReady. The time-out case below
             // leaves this field as plainPage has it and comes out Unknown.
             a.failureIsTemporary = false;
         }),
         Readiness::NotReady, {"redirects in a loop back to https://e.com/p"}},
        {"time-out", with(plainPage(), [](PageAnswer& a) {
             a.chain.clear();
             a.failure = "no answer within 20 s";
         }),
         Readiness::Unknown, {"no answer within 20 s"}},
        {"noindex header", with(plainPage(), [](PageAnswer& a) { a.robotsTags = {"noindex"}; }), Readiness::NotReady,
         {"noindex in X-Robots-Tag"}},
        {"none header", with(plainPage(), [](PageAnswer& a) { a.robotsTags = {"NONE"}; }), Readiness::NotReady,
         {"none (noindex) in X-Robots-Tag"}},
        {"noindex header for one crawler",
         with(plainPage(), [](PageAnswer& a) { a.robotsTags = {"nofollow", "googlebot: noindex"}; }),
         Readiness::NotReady, {"noindex for Googlebot in X-Robots-Tag"}},
        {"header for a crawler not checked",
         with(plainPage(), [](PageAnswer& a) { a.robotsTags = {"otherbot: noindex"}; }), Readiness::Ready, {}},
        {"meta robots", with(plainPage(), [](PageAnswer& a) { a.head->metas = {{"robots", "noindex, follow"}}; }),
         Readiness::NotReady, {"noindex in <meta name=\"robots\">"}},
        {"crawler meta", with(plainPage(), [](PageAnswer& a) { a.head->metas = {{"yandex", "none"}}; }),
         Readiness::NotReady, {"none (noindex) for YandexBot in <meta name=\"yandex\">"}},
        {"other metas do not count",
         with(plainPage(), [](PageAnswer& a) { a.head->metas = {{"description", "noindex"}}; }), Readiness::Ready,
         {}},
        {"canonical elsewhere", with(plainPage(), [](PageAnswer& a) { a.head->canonicals = {"/other"}; }),
         Readiness::NotReady, {"canonical is https://e.com/other"}},
        {"canonical to itself in another spelling",
         with(plainPage(), [](PageAnswer& a) { a.head->canonicals = {"HTTPS://E.COM:443/p#x"}; }), Readiness::Ready,
         {}},
        {"canonical resolved against the base",
         with(plainPage(), [](PageAnswer& a) {
             a.head->baseHref = "https://e.com/dir/";
             a.head->canonicals = {"p"};
         }),
         Readiness::NotReady, {"canonical is https://e.com/dir/p"}},
        {"canonical in a Link header",
         with(plainPage(), [](PageAnswer& a) { a.links = {"<https://e.com/q>; rel=\"canonical\""}; }),
         Readiness::NotReady, {"canonical is https://e.com/q"}},
        {"an unreadable canonical is ignored",
         with(plainPage(), [](PageAnswer& a) { a.head->canonicals = {"javascript:void(0)"}; }), Readiness::Ready, {}},
        {"a body cut at the time limit after a noindex",
         with(plainPage(), [](PageAnswer& a) {
             a.head->metas = {{"robots", "noindex"}};
             // When the body is cut after a noindex was already found, the noindex decides and the
             // unfinished note is left out of the reasons.
             a.unfinished = "no complete answer within 20 s";
         }),
         Readiness::NotReady, {"noindex in <meta name=\"robots\">"}},
        {"a body cut at the time limit with nothing found yet",
         with(plainPage(), [](PageAnswer& a) { a.unfinished = "no complete answer within 20 s"; }),
         Readiness::Unknown, {"no complete answer within 20 s"}},
        {"a body cut at the time limit, one crawler shut out",
         with(plainPage(), [](PageAnswer& a) {
             a.robotsTags = {"bingbot: noindex"};
             // A block for only one crawler does not settle the page for all of them, so the
             // unfinished note is kept beside it as a second reason.
             a.unfinished = "no complete answer within 20 s";
         }),
         Readiness::NotReady, {"noindex for Bingbot in X-Robots-Tag", "no complete answer within 20 s"}},
        {"a 404 is not read further",
         with(plainPage(), [](PageAnswer& a) {
             a.chain[0].status = 404;
             // With a 404 the header is not read, so its noindex adds no second reason.
             a.robotsTags = {"noindex"};
         }),
         Readiness::NotReady, {"answers 404"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageVerdict v = judgePage(c.answer, robots);
        EXPECT_EQ(v.readiness, c.readiness);
        EXPECT_EQ(v.reasons, c.reasons);
    }
}

// Bingbot is disallowed everywhere and the header sets noindex only for Googlebot. Two of the four
// per-crawler entries are therefore NotReady and the other two stay Ready, while the overall
// readiness is given separately.
TEST(PageVerdict, ReadinessIsGivenPerCrawler)
{
    const SiteRobots robots(robotsFromAnswer(200, "User-agent: bingbot\nDisallow: /\n"));
    PageAnswer page = plainPage();
    page.robotsTags = {"googlebot: noindex"};
    const PageVerdict v = judgePage(page, robots);
    EXPECT_EQ(v.crawlerReadiness, (std::vector<Readiness>{Readiness::Ready, Readiness::NotReady,
                                                          Readiness::NotReady, Readiness::Ready}));
}

// A robots.txt that answers 503 closes every page with one robots reason, and an unreachable one
// makes every page Unknown.
TEST(PageVerdict, RobotsThatCannotBeReadDecideForEveryPage)
{
    const SiteRobots failing(robotsFromAnswer(503, ""));
    const PageVerdict v = judgePage(plainPage(), failing);
    EXPECT_EQ(v.readiness, Readiness::NotReady);
    EXPECT_EQ(v.reasons, Strings{"robots.txt answers 503: crawlers treat every page as disallowed"});

    const SiteRobots unreachable(robotsUnreachable("connection refused"));
    EXPECT_EQ(judgePage(plainPage(), unreachable).readiness, Readiness::Unknown);

    // A site it closes is not fetched: its reason is the whole verdict.
    PageAnswer unfetched;
    // This answer has only an address, with no chain and no head, so the verdict rests on the
    // robots reason alone.
    unfetched.address = "https://e.com/p";
    const PageVerdict closed = judgePage(unfetched, failing);
    EXPECT_EQ(closed.readiness, Readiness::NotReady);
    EXPECT_EQ(closed.reasons, v.reasons);
    const PageVerdict unknown = judgePage(unfetched, unreachable);
    EXPECT_EQ(unknown.readiness, Readiness::Unknown);
    EXPECT_EQ(unknown.reasons, Strings{unreachable.access().reason});

    // Something found on the page itself outweighs what could not be known.
    PageAnswer gone = plainPage();
    // A 404 found on the page itself settles it as NotReady even though the robots state is
    // unknown.
    gone.chain[0].status = 404;
    EXPECT_EQ(judgePage(gone, unreachable).readiness, Readiness::NotReady);
}

// An empty expected reason means the target is open. Closing by the * group, which bingbot
// repeats, reads "crawlers", while a bingbot-only rule names Bingbot. The group for the program's
// own agent reads "this program". A failing or unreachable robots.txt closes every target, and a
// missing one (404) closes none, not even /closed/.
TEST(PageVerdict, RedirectIntoWhatTheTargetRobotsTxtCloses)
{
    const SiteRobots robots(robotsFromAnswer(200, "User-agent: *\nDisallow: /closed/\n\n"
                                                  "User-agent: bingbot\nDisallow: /closed/\nDisallow: /nobing/\n\n"
                                                  "User-agent: Orlavo2000\nDisallow: /notme/\n"));
    const SiteRobots failing(robotsFromAnswer(503, ""));
    const SiteRobots unreachable(robotsUnreachable("connection refused"));
    const SiteRobots missing(robotsFromAnswer(404, ""));
    struct Case
    {
        const SiteRobots& robots;
        const char* target;
        const char* reason;
    };
    const Case cases[] = {
        {robots, "https://b.com/closed/x", "redirects to https://b.com/closed/x which robots.txt closes to crawlers"},
        {robots, "https://b.com/nobing/x", "redirects to https://b.com/nobing/x which robots.txt closes to Bingbot"},
        {robots, "https://b.com/notme/x", "redirects to https://b.com/notme/x which robots.txt closes to this program"},
        {robots, "https://b.com/open", ""},
        {failing, "https://b.com/open", "redirects to https://b.com/open which robots.txt closes to crawlers"},
        {unreachable, "https://b.com/open", "redirects to https://b.com/open which robots.txt closes to crawlers"},
        {missing, "https://b.com/closed/x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(closedRedirect(c.robots, c.target), c.reason);
    }
}

} // namespace
