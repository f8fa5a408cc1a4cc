/*
 * Checks the robots.txt parser and matcher against tables of cases. Each case runs the whole
 * chain: parseRobotsTxt builds groups, rules and notes from the text, RobotsMatcher picks the
 * group for one agent, and decide returns whether a path is allowed and which rule line decided
 * it. Further tests check the parse result directly: line ends, notes for unusable lines,
 * sitemaps, crawl delay and the size limit. robotsPath is checked last, on its own, for how it
 * turns an address into the path the matcher compares.
 */
#include "core/site_check/path_matching.h"
#include "core/site_check/robots_matcher.h"
#include "core/site_check/robots_txt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace orlavo::site_check;

// One row of a decision table: a whole robots.txt text, the agent asking, the path asked for and
// the expected outcome.
struct MatchCase
{
    const char* name;
    // Parsed afresh for every case, so no case depends on another's parse.
    const char* robots;
    // May be a full user-agent string, not just a product token; the matcher must reduce it.
    const char* agent;
    // Given as an address or raw path; expectDecisions passes it through robotsPath before
    // matching.
    const char* path;
    bool allowed;
    std::size_t line; // of the deciding rule; 0 when none matched
};

// Runs each case through parse, group choice and decide, then compares both the verdict and the
// deciding rule's line, so a right answer reached through the wrong rule still fails.
void expectDecisions(const MatchCase* begin, const MatchCase* end)
{
    for (const MatchCase* c = begin; c != end; ++c) {
        // Names the failing row in the test output, since every row runs inside one test.
        SCOPED_TRACE(c->name);
        const RobotsTxt robots = parseRobotsTxt(c->robots);
        const RobotsMatcher matcher(robots, c->agent);
        // robotsPath normalises the path the way addresses are normalised, so the percent-encoding
        // cases test rule and path going through matching alike.
        const RobotsDecision d = matcher.decide(robotsPath(c->path));
        EXPECT_EQ(d.allowed, c->allowed);
        EXPECT_EQ(d.rule ? d.rule->line : 0, c->line);
    }
}

// The example file of RFC 9309, section 5.1, with each group's rules.
constexpr const char* ExampleFile = "User-Agent: *\n"                  // 1
                                    "Disallow: *.gif$\n"               // 2
                                    "Disallow: /example/\n"            // 3
                                    "Allow: /publications/\n"          // 4
                                    "\n"                               // 5
                                    "User-Agent: foobot\n"             // 6
                                    "Disallow:/\n"                     // 7
                                    "Allow:/example/page.html\n"       // 8
                                    "Allow:/example/allowed.gif\n"     // 9
                                    "\n"                               // 10
                                    "User-Agent: barbot\n"             // 11
                                    "User-Agent: bazbot\n"             // 12
                                    "Disallow: /example/page.html\n"   // 13
                                    "\n"                               // 14
                                    "User-Agent: quxbot\n"             // 15
                                    "\n"
                                    "EOF\n";

TEST(RobotsTxt, GroupsOfTheExampleFile)
{
    const MatchCase cases[] = {
        {"catch-all: wildcard with end anchor", ExampleFile, "otherbot", "/images/a.gif", false, 2},
        {"catch-all: anchored gif not at the end", ExampleFile, "otherbot", "/a.gif?x=1", true, 0},
        {"catch-all: folder", ExampleFile, "otherbot", "/example/index.html", false, 3},
        {"catch-all: allowed folder", ExampleFile, "otherbot", "/publications/x", true, 4},
        {"catch-all: unmatched path", ExampleFile, "otherbot", "/elsewhere", true, 0},
        {"foobot: everything closed", ExampleFile, "foobot", "/x", false, 7},
        {"foobot: longer allow wins", ExampleFile, "foobot", "/example/page.html", true, 8},
        {"foobot: its own group, not the catch-all's gif rule", ExampleFile, "foobot", "/example/allowed.gif",
         true, 9},
        {"product token matched without case", ExampleFile, "FooBot", "/x", false, 7},
        {"user-agent string reduced to its token", ExampleFile, "foobot/2.1 (+http://x)", "/x", false, 7},
        {"two agents share one group (first)", ExampleFile, "barbot", "/example/page.html", false, 13},
        {"two agents share one group (second)", ExampleFile, "bazbot", "/example/page.html", false, 13},
        {"shared group: other pages open", ExampleFile, "bazbot", "/example/other.html", true, 0},
        {"an empty group allows all and hides the catch-all", ExampleFile, "quxbot", "/example/", true, 0},
        {"the robots.txt itself is always allowed", ExampleFile, "foobot", "/robots.txt", true, 0},
    };
    // The array's bounds are passed as a range, so adding a row needs no other change.
    expectDecisions(std::begin(cases), std::end(cases));
}

TEST(RobotsTxt, GroupChoiceAndMerging)
{
    const MatchCase cases[] = {
        {"groups for the same agent merge", "User-agent: a\nDisallow: /x\nUser-agent: b\nDisallow: /y\n"
                                             "User-agent: A\nDisallow: /z\n",
         "a", "/z", false, 6},
        {"merged groups: first group still applies", "User-agent: a\nDisallow: /x\n\nUser-agent: a\nAllow: /\n",
         "a", "/x", false, 2},
        {"a specific group wins over the catch-all", "User-agent: *\nDisallow: /\nUser-agent: googlebot\nAllow: /p\n",
         "Googlebot", "/q", true, 0},
        {"crawler variant falls under its family", "User-agent: *\nDisallow: /\nUser-agent: googlebot\nDisallow: /n\n",
         "Googlebot-News", "/n", false, 4},
        {"variant with its own group uses that", "User-agent: googlebot\nDisallow: /n\n"
                                                 "User-agent: googlebot-news\nAllow: /\n",
         "googlebot-news", "/n", true, 4},
        {"a token is not a family by a bare prefix", "User-agent: google\nDisallow: /\n", "googlebot", "/", true, 0},
        {"no matching group and no catch-all: allowed", "User-agent: other\nDisallow: /\n", "googlebot", "/", true,
         0},
        {"rules before any user-agent are passed over", "Disallow: /\nUser-agent: *\nDisallow: /b\n", "x", "/a",
         true, 0},
        {"a user-agent after rules starts a new group", "User-agent: a\nDisallow: /\nUser-agent: b\n", "b", "/", true,
         0},
        {"a user-agent without a valid token starts a group", "User-agent: a\nDisallow: /x\n"
                                                              "User-agent: 123bot\nDisallow: /y\n",
         "a", "/y", true, 0},
        {"that group is no catch-all's either", "User-agent: *\nDisallow: /x\nUser-agent: 123bot\nDisallow: /\n",
         "x", "/y", true, 0},
        {"that group matches no crawler", "User-agent: *\nDisallow: /x\nUser-agent: 123bot\nDisallow: /\n",
         "123bot", "/y", true, 0},
        {"nor does it split the group it joins", "User-agent: a\nUser-agent: 123bot\nDisallow: /y\n", "a", "/y",
         false, 3},
        {"sitemap lines do not end a group", "User-agent: a\nSitemap: https://e.com/s.xml\nUser-agent: b\n"
                                             "Disallow: /\n",
         "a", "/", false, 4},
        {"unknown fields do not end a group", "User-agent: a\nFoo: bar\nUser-agent: b\nDisallow: /\n", "a", "/",
         false, 4},
        {"field names without case", "USER-AGENT: *\nDISALLOW: /a\n", "x", "/a", false, 2},
        {"blanks around the colon", "User-agent :  *  \nDisallow :   /a   \n", "x", "/a", false, 2},
        {"comments after values", "User-agent: * # all\nDisallow: /a # not /b\n", "x", "/b", true, 0},
        {"empty Disallow allows everything", "User-agent: *\nDisallow:\n", "x", "/", true, 0},
    };
    // Same runner as the example-file table.
    expectDecisions(std::begin(cases), std::end(cases));
}

TEST(RobotsTxt, LongestMatchAndWildcards)
{
    const MatchCase cases[] = {
        {"longest match decides", "User-agent: *\nAllow: /example/page/\nDisallow: /example/page/disallowed.gif\n",
         "x", "/example/page/disallowed.gif", false, 3},
        {"longest match decides (allow)", "User-agent: *\nAllow: /example/page/\n"
                                          "Disallow: /example/page/disallowed.gif\n",
         "x", "/example/page/other.gif", true, 2},
        {"on equal length Allow wins", "User-agent: *\nDisallow: /page\nAllow: /page\n", "x", "/page", true, 3},
        {"order in the file does not matter", "User-agent: *\nDisallow: /a/b\nAllow: /a\n", "x", "/a/b/c", false, 2},
        {"prefix match", "User-agent: *\nDisallow: /fish\n", "x", "/fish.html", false, 2},
        {"prefix match covers the query", "User-agent: *\nDisallow: /fish\n", "x", "/fish?id=1", false, 2},
        {"case of the path matters", "User-agent: *\nDisallow: /fish\n", "x", "/Fish", true, 0},
        {"star inside", "User-agent: *\nDisallow: /*.php\n", "x", "/folder/file.php?q=1", false, 2},
        {"star inside, no match", "User-agent: *\nDisallow: /*.php\n", "x", "/folder/file.html", true, 0},
        {"trailing star is the same as none", "User-agent: *\nDisallow: /fish*\n", "x", "/fishheads", false, 2},
        {"dollar anchors the end", "User-agent: *\nDisallow: /*.php$\n", "x", "/filename.php", false, 2},
        {"dollar: query after it", "User-agent: *\nDisallow: /*.php$\n", "x", "/filename.php?p", true, 0},
        {"dollar: path after it", "User-agent: *\nDisallow: /*.php$\n", "x", "/filename.php/", true, 0},
        {"dollar alone at the root", "User-agent: *\nDisallow: /$\n", "x", "/", false, 2},
        {"dollar alone at the root, other page", "User-agent: *\nDisallow: /$\n", "x", "/a", true, 0},
        {"dollar inside is a plain character", "User-agent: *\nDisallow: /a$b\n", "x", "/a$b", false, 2},
        {"several stars need backtracking", "User-agent: *\nDisallow: /*a*b*c$\n", "x", "/xaxbxbxc", false, 2},
        {"several stars, no match", "User-agent: *\nDisallow: /*a*b*c$\n", "x", "/xaxbxbxcx", true, 0},
        {"longer wildcard pattern wins", "User-agent: *\nAllow: /p\nDisallow: /*/p*\n", "x", "/a/p", false, 3},
    };
    // Same runner again.
    expectDecisions(std::begin(cases), std::end(cases));
}

TEST(RobotsTxt, PercentEncodingIsComparedNormalised)
{
    // Rules and paths are compared after both are normalised, so raw bytes and their escapes
    // match, and hex digits match in any case. Escapes of reserved characters stay escapes: "%2F"
    // is not a path separator and "%2A" is not a wildcard, so "/a%2A" does not cover "/abc". A "%"
    // without two hex digits stays literal, and decoding is a single pass: in "/a%7%33", the "%7"
    // and the decoded "%33" do not join into a new escape, so the rule does not match "/a%73". Dot
    // segments, including escaped ones, are removed from the path but not from the query.
    const MatchCase cases[] = {
        {"raw UTF-8 rule, encoded path", "User-agent: *\nDisallow: /foo/bar/\xE3\x83\x84\n", "x",
         "/foo/bar/%E3%83%84", false, 2},
        {"encoded rule, raw UTF-8 path", "User-agent: *\nDisallow: /foo/bar/%E3%83%84\n", "x",
         "/foo/bar/\xE3\x83\x84", false, 2},
        {"hex digits without case", "User-agent: *\nDisallow: /foo/bar/%e3%83%84\n", "x", "/foo/bar/%E3%83%84",
         false, 2},
        {"escaped unreserved letters mean the letters", "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n", "x",
         "/foo/bar/baz", false, 2},
        {"escaped unreserved letters in the path", "User-agent: *\nDisallow: /foo/bar/baz\n", "x",
         "/foo/%62ar/baz", false, 2},
        {"an escaped slash is not a slash", "User-agent: *\nDisallow: /a/b\n", "x", "/a%2Fb", true, 0},
        {"an escaped star is not a wildcard", "User-agent: *\nDisallow: /a%2A\n", "x", "/abc", true, 0},
        {"a stray percent stays itself", "User-agent: *\nDisallow: /a%7%33\n", "x", "/a%7%33", false, 2},
        {"a stray percent does not join a decoded escape", "User-agent: *\nDisallow: /a%7%33\n", "x", "/a%73",
         true, 0},
        {"an escaped star is a literal star", "User-agent: *\nDisallow: /path/file-with-a-%2A.html\n", "x",
         "/path/file-with-a-*.html", false, 2},
        {"an escaped star, escaped in the path too", "User-agent: *\nDisallow: /path/file-with-a-%2A.html\n", "x",
         "/path/file-with-a-%2a.html", false, 2},
        {"an escaped dollar is a literal dollar", "User-agent: *\nDisallow: /path/foo-%24\n", "x", "/path/foo-$",
         false, 2},
        {"an escaped dollar anchors nothing", "User-agent: *\nDisallow: /path/foo-%24\n", "x", "/path/foo-", true,
         0},
        {"a dollar inside matches its escape", "User-agent: *\nDisallow: /a$b\n", "x", "/a%24b", false, 2},
        {"a query as written", "User-agent: *\nDisallow: /foo/bar?baz=quz\n", "x", "/foo/bar?baz=quz", false, 2},
        {"dot segments go before matching", "User-agent: *\nDisallow: /keys/\n", "x", "/a/../keys/x", false, 2},
        {"encoded dot segments too", "User-agent: *\nDisallow: /keys/\n", "x", "/a/%2E%2E/keys/x", false, 2},
        {"a single dot segment", "User-agent: *\nDisallow: /keys/\n", "x", "/./keys/x", false, 2},
        {"dots in the query stay", "User-agent: *\nDisallow: /p?r=../x\n", "x", "/p?r=../x", false, 2},
    };
    // Same runner again.
    expectDecisions(std::begin(cases), std::end(cases));
}

// Checks that every line-end style gives the same parse and that a leading byte order mark does
// not spoil the first field name.
TEST(RobotsTxt, LinesEndInAnyWayAndTheBomIsSkipped)
{
    struct Case
    {
        const char* name;
        // A std::string, so the byte order mark and the lone CR survive as bytes.
        std::string text;
    };
    const Case cases[] = {
        {"LF", "User-agent: *\nAllow: /a\nDisallow: /\n"},
        {"CR LF", "User-agent: *\r\nAllow: /a\r\nDisallow: /\r\n"},
        {"CR", "User-agent: *\rAllow: /a\rDisallow: /\r"},
        {"byte order mark", "\xEF\xBB\xBFUser-agent: *\nAllow: /a\nDisallow: /"},
        {"no final line break", "User-agent: *\nAllow: /a\nDisallow: /"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RobotsTxt robots = parseRobotsTxt(c.text);
        // ASSERT, not EXPECT, so the indexing below never runs on too few groups or rules.
        ASSERT_EQ(robots.groups.size(), 1u);
        ASSERT_EQ(robots.groups[0].rules.size(), 2u);
        EXPECT_EQ(robots.groups[0].rules[1].line, 3u);
        // The rule keeps its whole source line, without its line break, so the CR of a CR LF file
        // must not stay attached.
        EXPECT_EQ(robots.groups[0].rules[1].text, "Disallow: /");
        EXPECT_TRUE(robots.notes.empty());
    }
}

TEST(RobotsTxt, UnusableLinesBecomeNotes)
{
    // 20000 path characters: the rule must still be kept whole and not turned into a note.
    const std::string longRule = "Disallow: /" + std::string(20000, 'a');
    const RobotsTxt robots = parseRobotsTxt("Disallow: /early\n"            // 1
                                            "User-agent: *\n"               // 2
                                            "Crawl-delay: soon\n"           // 3
                                            "Host: example.com\n"           // 4
                                            "Disallow /nocolon\n"           // 5
                                            "Disallow: relative\n"          // 6
                                            + longRule + "\n"               // 7
                                            "Disallow: /kept\n"             // 8
                                            "User-agent: 123bot\n"          // 9
                                            "Disallow: /other\n");          // 10
    ASSERT_EQ(robots.groups.size(), 2u);
    ASSERT_EQ(robots.groups[0].rules.size(), 2u);
    EXPECT_EQ(robots.groups[0].rules[0].line, 7u);
    EXPECT_EQ(robots.groups[0].rules[0].text, longRule);
    EXPECT_EQ(robots.groups[0].rules[1].line, 8u);
    // A User-agent line without a valid product token starts a group no
    // crawler falls under; its rules stay out of the group before it.
    EXPECT_TRUE(robots.groups[1].agents.empty());
    ASSERT_EQ(robots.groups[1].rules.size(), 1u);
    EXPECT_EQ(robots.groups[1].rules[0].line, 10u);
    // Collected as a list so the comparison shows which lines became notes and in what order.
    std::vector<std::size_t> lines;
    for (const RobotsNote& n : robots.notes)
        lines.push_back(n.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{1, 3, 4, 5, 6, 9}));
    EXPECT_NE(robots.notes[2].text.find("Host"), std::string::npos);
}

TEST(RobotsTxt, LongRulesAreMatchedWhole)
{
    // The rules are longer than 16 KiB, which tests that matching does not compare only a first
    // part of them.
    const std::string body(20000, 'a');
    const std::string robots = "User-agent: *\nAllow: /" + body + "\nDisallow: /" + body + "b\n";
    const std::string underDisallow = "/" + body + "b/c";
    const std::string underAllow = "/" + body + "x";
    const std::string shorter = "/" + body.substr(0, 16 * 1024 - 20);
    const MatchCase cases[] = {
        {"the long rule's path", robots.c_str(), "x", underDisallow.c_str(), false, 3},
        {"a path the long Allow covers", robots.c_str(), "x", underAllow.c_str(), true, 2},
        {"a path as long as the first 16 KiB only", robots.c_str(), "x", shorter.c_str(), true, 0},
    };
    expectDecisions(std::begin(cases), std::end(cases));
}

// The note list is capped at MaxRobotsNotes, and notes beyond the cap are only counted.
TEST(RobotsTxt, NotesAreBoundedButCounted)
{
    std::string text;
    // Each "nonsense" line has no colon and stands before any User-agent, so each one yields a
    // note.
    for (std::size_t i = 0; i < MaxRobotsNotes + 5; ++i)
        text += "nonsense\n";
    const RobotsTxt robots = parseRobotsTxt(text);
    EXPECT_EQ(robots.notes.size(), MaxRobotsNotes);
    // The 5 lines past the cap are counted in notesLeftOut rather than stored.
    EXPECT_EQ(robots.notesLeftOut, 5u);
}

// Sitemap lines are collected for the whole file, wherever they stand, with the field name matched
// in any case and with or without a blank after the colon; the empty "Sitemap:" adds nothing.
// Crawl-delay belongs to the group of the agent that asked.
TEST(RobotsTxt, SitemapsAndCrawlDelay)
{
    const RobotsTxt robots = parseRobotsTxt("Sitemap: https://e.com/a.xml\n"
                                            "User-agent: slowbot\nCrawl-delay: 2.5\nDisallow: /x\n"
                                            "User-agent: *\nDisallow:\n"
                                            "sitemap:https://e.com/b.xml.gz\n"
                                            "Sitemap:\n");
    EXPECT_EQ(robots.sitemaps, (std::vector<std::string>{"https://e.com/a.xml", "https://e.com/b.xml.gz"}));
    EXPECT_EQ(RobotsMatcher(robots, "SlowBot").crawlDelaySeconds(), 2.5);
    // "other" falls under the catch-all group, which has no Crawl-delay, so the optional is empty.
    EXPECT_FALSE(RobotsMatcher(robots, "other").crawlDelaySeconds());
    // groupAgent reports which group the matcher chose: here the catch-all.
    EXPECT_EQ(RobotsMatcher(robots, "other").groupAgent(), "*");
}

TEST(RobotsTxt, OnlyTheFirst512KiBAreRead)
{
    std::string text = "User-agent: *\n";
    // Fills with 18-byte rules until fewer than 20 bytes remain under the limit, so the next rule
    // line crosses it.
    while (text.size() < MaxRobotsBytes - 20)
        text += "Disallow: /filler\n";
    // Counts every line so far, the User-agent line included; hence the "linesBefore - 1" rules
    // expected below.
    const std::size_t linesBefore = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    text += "Disallow: /cut-in-the-middle-of-this-rule\nDisallow: /beyond\n";
    const RobotsTxt robots = parseRobotsTxt(text);
    EXPECT_TRUE(robots.truncated);
    // The rule the limit cuts through is not read as a shorter, broader one.
    const RobotsMatcher matcher(robots, "x");
    // The rule cut by the limit would read "/cut..." if kept in part; "/cut" stays allowed, so the
    // partial rule was dropped.
    EXPECT_TRUE(matcher.decide("/cut").allowed);
    EXPECT_TRUE(matcher.decide("/beyond").allowed);
    // The filler rules before the limit still apply.
    EXPECT_FALSE(matcher.decide("/filler").allowed);
    EXPECT_EQ(robots.groups[0].rules.size(), linesBefore - 1);
}

TEST(RobotsTxt, ALineCutByTheSizeLimitIsNotARule)
{
    // Each line-break style and both a short and a very long cut path: the limit must land
    // mid-rule in every combination.
    for (const std::string_view lineBreak : {"\n", "\r\n", "\r"}) {
        for (const std::size_t pathLength : {std::size_t{3}, std::size_t{20000}}) {
            SCOPED_TRACE(testing::Message() << lineBreak.size() << " byte line breaks, " << pathLength);
            const std::string cutPath = "/" + std::string(pathLength, 'c');
            const std::string cutLine = "Disallow: " + cutPath;
            std::string text = "User-agent: *" + std::string(lineBreak);
            const std::string filler = "Disallow: /filler" + std::string(lineBreak);
            // Stops while there is still room for the cut line plus 8 bytes, which keeps the
            // padding count on the next step positive.
            while (text.size() + filler.size() + cutLine.size() + 8 <= MaxRobotsBytes)
                text += filler;
            // A comment line fills up to where the limit cuts the rule after "/cut".
            text += std::string(MaxRobotsBytes - text.size() - cutLine.size() - lineBreak.size(), '#');
            text += lineBreak;
            // The line continues past the limit, so the part before the limit looks like a whole
            // rule but is not one.
            text += cutLine + "utting-edge" + std::string(lineBreak) + "Disallow: /beyond" + std::string(lineBreak);
            // Guards the arithmetic: the bytes just before the limit must be exactly the cut line.
            ASSERT_EQ(text.substr(MaxRobotsBytes - cutLine.size(), cutLine.size()), cutLine);
            const RobotsTxt robots = parseRobotsTxt(text);
            EXPECT_TRUE(robots.truncated);
            const RobotsMatcher matcher(robots, "x");
            // Neither the short part nor the whole path is refused, so a rule the limit cuts
            // counts as no rule at all, not as a broader prefix rule.
            EXPECT_TRUE(matcher.decide(cutPath).allowed);
            EXPECT_TRUE(matcher.decide(cutPath + "utting-edge").allowed);
            EXPECT_FALSE(matcher.decide("/filler").allowed);
        }
    }
}

// robotsPath keeps only path and query: scheme, host, port and fragment go, an empty path becomes
// "/", and input already starting with "/" is taken as a path, so an address inside the query is
// left alone. Dot segments are removed, escapes of unreserved characters are decoded and hex
// digits are normalised, and raw bytes above ASCII and the space are escaped with upper-case hex.
// Scheme and host are recognised in any case.
TEST(RobotsPath, TakesPathAndQueryOfAnAddress)
{
    struct Case
    {
        const char* address;
        const char* path;
    };
    const Case cases[] = {
        {"https://example.com", "/"},
        {"https://example.com/", "/"},
        {"https://example.com:8080/a/b?c=d#frag", "/a/b?c=d"},
        {"https://example.com?q", "/?q"},
        {"/already/a/path", "/already/a/path"},
        {"/p?u=http://x/y", "/p?u=http://x/y"},
        {"https://example.com/a/../keys/%78", "/keys/x"},
        {"HTTPS://EXAMPLE.COM/./%61?b=%7e", "/a?b=~"},
        {"https://example.com/caf\xC3\xA9 x", "/caf%C3%A9%20x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Names the failing address, since all rows run inside one loop.
        EXPECT_EQ(robotsPath(c.address), c.path);
    }
}

} // namespace
