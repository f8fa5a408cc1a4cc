/*
 * Tests the building of per-engine submission requests: buildRequests fills each engine's URL
 * template from a Profile, a full-name string and a host table indexed by engine number, and
 * percent-encodes every value it inserts. The tests compare whole URLs against a fixed table and
 * find which engines carry each field. They also check the browser-style escaping of
 * addressAsSent, the bounds of EngineTable and engineName, that refreshRequests keeps selection
 * flags, and the warnings requestWarnings gives. Short, distinct field values and hosts make each
 * template's fixed text and field order readable straight from the expected strings.
 */
#include "core/catalogue/engines.h"
#include "core/catalogue/request_warnings.h"
#include "core/catalogue/url_encoding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace orlavo;

namespace {

HostTable numberedHosts()
{
    HostTable hosts;
    // Only hosts 1 to EngineCount are filled, and those are the only ones the tests read.
    for (int n = 1; n <= EngineCount; ++n)
        hosts[n] = "h" + std::to_string(n);
    return hosts;
}

// Every field filled with a short value that needs no encoding, so each
// template's fixed text stands out.
Profile fullProfile()
{
    Profile p;
    p.URL = "u";
    p.Email = "e";
    p.Title = "t";
    p.Company = "co";
    p.Street = "st";
    p.City = "ci";
    p.State = "sta";
    p.Zip = "z";
    p.Phone = "ph";
    p.Fax = "fx";
    p.First_Name = "fn";
    p.Last_Name = "ln";
    p.Country_ID = "cid";
    p.Country = "cty";
    p.KeyWords = "kw";
    p.Description = "d";
    p.Excite_Lang = "xl";
    p.Excite_Cat = "xc";
    p.Magellan_Lang = "ml";
    p.Magellan_Cat = "mc";
    p.WebCraw_Lang = "wl";
    p.WebCraw_Cat = "wc";
    p.Jayde_Cat = "jc";
    p.Yellow_Cat = "yc";
    p.Shopping_Cat = "sc";
    p.TotalSeek_Cat = "tc";
    // These three are digit strings, so they come through encoding unchanged and can be read
    // directly in the requests of engines 21, 29 and 30.
    p.AllDealCatID = "16";
    p.MSNCategoryID = "1266051";
    p.WhatUseekChk = "77";
    // whatUseek_Pick picks the parameter name in engine 30's request: 2 gives "chk2=77" here,
    // while a default Profile gives "chk0=" in the empty-profile test.
    p.whatUseek_Pick = 2;
    return p;
}

struct Expected
{
    int engine;
    const char* name;
    const char* pathAndQuery;
};

// Each engine's name and the path and query after its host for fullProfile()
// with fullName "fn ln".
const Expected FullProfileRequests[] = {
    {1, "Altavista", "/cgi-bin/newurl?ad=1&q=u"},
    {2, "Lycos", "/cgi-bin/spider_now.pl?query=u&email=e"},
    {3, "Excite",
     "/cgi/add_url_new.cgi?Service=excite&url=u&email=e&language=xl&country=cid&channel=xc"
     "&look=excite"},
    {4, "Google", "/addurl?q=u&dq=kw"},
    {5, "HotBot",
     "/addurl.asp?MM=1&success_page=http://h5/addurl.asp&failure_page=http://h5/help/oops.asp"
     "&ACTION=subscribe&SOURCE=hotbot&redirect=http://h5/addurl2.html&newurl=u&email=e"},
    {6, "Magellan",
     "/cgi/add_url_new.cgi?Service=magellan&url=u&email=e&language=ml&country=cid&channel=mc"
     "&look=excite"},
    {7, "Scrub The Web", "//cgi-bin/addurl.cgi?Email=e&URL=u"},
    {8, "Jayde Online", "/cgi-bin/addurl.cgi?name=fn%20ln&email=e&sname=t&URL=u&cat=jc&desc=d"},
    {9, "All the Web", "/add_url.php3?url=u&email=e&Submit=Add URL"},
    {10, "Aeiwi", "/cgi-bin/submit?url=u&email=e"},
    {11, "Info Seek", "/AddUrl/AddingURL?url=u&CAT=Add/Update Site"},
    {12, "Super Snooper", "/AddURL.dll?URL=u&EMail=e"},
    {13, "Direct Hit",
     "/fcgi-bin/DirectHitWeb.fcg?fmt=disp&template=addurl&src=DH_ADDURL&URL=u&email=e&keys=kw"
     "&submit=Submit!"},
    {14, "Voila", "/Submit/addurl?lg=UK&url=u&email=e"},
    {15, "Info Space",
     "/homepage?hidden=u&title2=t&org=co&city2=ci&state2=sta&country2=cid&NAME=fn%20ln"
     "&email2=e&descrip2=d&keywords=kw&SUBMIT2=Submit"},
    {16, "Splat", "/cgi-bin/submit.cgi?url=u&title=t&description=d&keywords=kw&email=e"},
    {17, "Northern Light", "/cgi-bin/urlsubmit.pl?page=u&contact=fn%20ln&email=e"},
    {18, "Web Crawler",
     "/cgi-bin/add_url_new.cgi?Service=webcrawler&url=u&email=e&language=wl&country=cid"
     "&channel=wc&look=excite"},
    {19, "InfoHiway",
     "/cgi-bin/addlist.cgi?name=fn%20ln&email=e&url=u&pname=t&desc=d&keyw=kw&city=ci"
     "&state=sta&country=cty&wr=w"},
    {20, "WebsMostLinked", "/cgi-bin/urlsub.cgi?fname=fn&lname=ln&url=u&email=e&ktj=OFF&B1=Submit"},
    {21, "AllDeal.com",
     "/add_site/addLink.asp?linkTitle=t&linkURL=u&mode=other&CatID=16&useremail=e&linkdesc=d"
     "&subscribe=OFF"},
    {22, "Searchy.com", "/search/web/addurl.asp?AddURL=u&email=e&todo=add"},
    {23, "Infomak", "?url=u&email=e"},
    {24, "WhatsNu.com", "/cgi-bin/addurl?NEWURL=u&EMAIL=e&Submit=Add+URL"},
    {25, "Yellow Pages",
     "/cgi-bin/e-board/addurl1.cgi?Website_Title1=t&Website_url=u&Website_Email=e"
     "&Website_description=d&key_1=kw&Classification=yc&BI_Name=fn%20ln&BI_CompanyName=co"
     "&BI_Phone=ph&BI_Fax=fx&BI_Address=st&BI_City=ci&BI_State=sta&BI_Zip=z&BI_Country=cty"
     "&BI_CountryCode=cid&action=Submit"},
    {26, "Worldshopping",
     "/nlinks/add.cgi?Title=t&URL=u&Category=sc&Description=d&Contact Name=fn%20ln"
     "&Contact Email=e"},
    {27, "OneSeek", "/cgi-bin/addurl.cgi?site=oneseek&url=u&S1=d"},
    {28, "Total SEEK",
     "/cgi-bin/add.cgi?Title=t&URL=u&Category=tc&Description=d&Contact Name=fn%20ln"
     "&Contact Email=e"},
    {29, "MSN Search",
     "/system/msnaddpublicbeta.cfm?delete=0&localetag=en-us&url=u&category=1266051&email=e"
     "&title=t&description=d"},
    {30, "whatUseek", "/cgi-bin/addurl.go?url=u&email=e&chk2=77&Dem102=202&submit=Add This URL"},
    {31, "EuroSeek", "/page.php?page=postsite&url=u"},
    {32, "Go.com", "/AddUrl/AddingURL?url=u&CAT=Add/Update Site&sv=AD&lk=noframes"},
};

} // namespace

TEST(Requests, FullProfileFillsEveryTemplate)
{
    // The full name is passed separately from the profile; its space turns into "fn%20ln" wherever
    // a template uses it.
    const auto requests = buildRequests(fullProfile(), "fn ln", numberedHosts());
    // The table must hold 32 rows so that no engine goes unchecked.
    ASSERT_EQ(std::size(FullProfileRequests), 32u);
    for (const auto& row : FullProfileRequests) {
        // Labels any failure in this loop with the engine number.
        SCOPED_TRACE("engine " + std::to_string(row.engine));
        EXPECT_EQ(requests[row.engine].submitUrl,
                  "http://h" + std::to_string(row.engine) + row.pathAndQuery);
        EXPECT_EQ(requests[row.engine].name, row.name);
    }
}

TEST(Requests, EmptyProfileLeavesFixedPiecesOnly)
{
    // With every field empty, only the parameter names and fixed values remain, and each "name="
    // is still present with an empty value.
    const auto requests = buildRequests(Profile{}, "", numberedHosts());
    EXPECT_EQ(requests[31].submitUrl, "http://h31/page.php?page=postsite&url=");
    EXPECT_EQ(requests[30].submitUrl,
              "http://h30/cgi-bin/addurl.go?url=&email=&chk0=&Dem102=202&submit=Add This URL");
    EXPECT_EQ(requests[13].submitUrl,
              "http://h13/fcgi-bin/DirectHitWeb.fcg?fmt=disp&template=addurl&src=DH_ADDURL"
              "&URL=&email=&keys=&submit=Submit!");
}

TEST(Requests, InsertedValuesArePercentEncoded)
{
    struct Case
    {
        const char* title;
        const char* encoded;
    };
    // The cases cover reserved characters, a space as %20 rather than '+', '%' itself, CR LF,
    // multi-byte input encoded byte by byte, unreserved characters kept as they are, and
    // sub-delimiters that are all escaped.
    const Case cases[] = {
        {"Tom & Jerry", "Tom%20%26%20Jerry"},
        {"a=b", "a%3Db"},
        {"C++ #1", "C%2B%2B%20%231"},
        {"100%", "100%25"},
        {"  padded  ", "%20%20padded%20%20"},
        {"line one\r\nline two", "line%20one%0D%0Aline%20two"},
        {"Caf\xC3\xA9", "Caf%C3%A9"},
        {"keep-._~AZaz09", "keep-._~AZaz09"},
        {"?/:@!$'()*,;", "%3F%2F%3A%40%21%24%27%28%29%2A%2C%3B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Profile p;
        p.Title = c.title;
        const auto requests = buildRequests(p, "", numberedHosts());
        // Engine 16 puts Title right after "url=". With every other field empty, the encoded title
        // sits between fixed pieces of text.
        EXPECT_EQ(requests[16].submitUrl, std::string("http://h16/cgi-bin/submit.cgi?url=&title=")
                                              + c.encoded + "&description=&keywords=&email=");
        // percentEncode is checked directly as well, so the template path and the function must
        // agree.
        EXPECT_EQ(percentEncode(c.title), c.encoded);
    }
}

// Which engines carry a value: each row fills one field and collects the
// requests in which its encoded text appears.
TEST(Requests, EachValueReachesExactlyItsEngines)
{
    // The engines whose templates use the joined full name from makeFullName rather than the
    // separate first and last name fields.
    const std::set<int> fullNameEngines{8, 15, 17, 19, 25, 26, 28};
    const struct {
        const char* what;
        // A pointer to member, so one loop can fill any string field of Profile.
        std::string Profile::*field;
        const char* value;
        const char* found;
        std::set<int> engines;
    } rows[] = {
        {"two-line description", &Profile::Description, "one\r\ntwo", "one%0D%0Atwo",
         {8, 15, 16, 19, 21, 25, 26, 27, 28, 29}},
        {"first name within FullName", &Profile::First_Name, "Ann", "=Ann%20&", fullNameEngines},
        {"first name on its own", &Profile::First_Name, "Ann", "=Ann&", {20}},
        {"last name within FullName", &Profile::Last_Name, "Sample", "=%20Sample&", fullNameEngines},
        {"last name on its own", &Profile::Last_Name, "Sample", "=Sample&", {20}},
        {"country code", &Profile::Country_ID, "XY", "=XY&", {3, 6, 15, 18, 25}},
        {"country name", &Profile::Country, "Wales", "=Wales&", {19, 25}},
        {"key words", &Profile::KeyWords, "seeds", "=seeds", {4, 13, 15, 16, 19, 25}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Profile p;
        // Only this field is set; all the others stay empty.
        p.*row.field = row.value;
        // With only First_Name "Ann" set, makeFullName gives a joined name that encodes as
        // "Ann%20". That is why "=Ann%20&" finds the full-name engines and "=Ann&" finds only
        // engine 20, where the first name stands alone.
        const auto requests = buildRequests(p, makeFullName(p), numberedHosts());
        std::set<int> carrying;
        // Every engine is scanned and the set must match exactly, so a field that reaches an extra
        // engine fails just as a missing one does.
        for (int n = 1; n <= EngineCount; ++n) {
            if (requests[n].submitUrl.find(row.found) != std::string::npos)
                carrying.insert(n);
        }
        EXPECT_EQ(carrying, row.engines);
    }
}

TEST(Requests, DefaultHostsShareOneHostForExciteAndMagellan)
{
    const auto& hosts = defaultHosts();
    // In the default table, engines 3 and 6 share one host.
    EXPECT_EQ(hosts[3], hosts[6]);
    std::set<std::string> distinct;
    for (const auto& host : hosts) {
        EXPECT_FALSE(host.empty());
        distinct.insert(host);
    }
    // Among the hosts there is one shared pair and no other repeat, so 31 distinct names remain.
    EXPECT_EQ(distinct.size(), 31u);

    const auto requests = buildRequests(Profile{}, "", hosts);
    const auto& hotbot = requests[5].submitUrl;
    // rfind with position 0 is a starts-with test. Engine 5's template puts its own host into
    // success_page as well as at the front.
    EXPECT_EQ(hotbot.rfind("http://" + hosts[5] + "/addurl.asp?MM=1&success_page=http://" + hosts[5]
                               + "/addurl.asp&",
                           0),
              0u);
}

TEST(engines, NamesCarryNoTrailingBlank)
{
    for (int n = 1; n <= EngineCount; ++n) {
        // Engine names are defined for 1 to EngineCount. Each must be non-empty and end without a
        // blank.
        const auto name = engineName(n);
        ASSERT_FALSE(name.empty()) << n;
        EXPECT_NE(name.back(), ' ') << n;
    }
    // Both 0 and 33 lie outside the range and throw std::out_of_range.
    EXPECT_THROW(engineName(0), std::out_of_range);
    EXPECT_THROW(engineName(33), std::out_of_range);
}

TEST(engines, ReadEngineKeepsSelected)
{
    EngineTable engines;
    engines[3].selected = true;
    engines[32].selected = true;
    // refreshRequests rewrites each entry's name and submitUrl but keeps the selected flags set
    // before the call.
    refreshRequests(engines, fullProfile(), "fn ln", numberedHosts());
    for (int n = 1; n <= EngineCount; ++n) {
        EXPECT_EQ(engines[n].selected, n == 3 || n == 32) << n;
        EXPECT_EQ(engines[n].name, engineName(n));
    }
    EXPECT_EQ(engines[7].submitUrl, "http://h7//cgi-bin/addurl.cgi?Email=e&URL=u");

    // A rebuild replaces the requests and still leaves the flags alone.
    refreshRequests(engines, Profile{}, "", numberedHosts());
    EXPECT_EQ(engines[7].submitUrl, "http://h7//cgi-bin/addurl.cgi?Email=&URL=");
    EXPECT_TRUE(engines[3].selected);
}

TEST(engines, TableHasNoEntryZero)
{
    EngineTable engines;
    // EngineTable is indexed 1 to 32 with bounds checking: 0 and 33 throw, and both ends of the
    // range are accessible.
    EXPECT_THROW(engines[0], std::out_of_range);
    EXPECT_THROW(engines[33], std::out_of_range);
    EXPECT_NO_THROW(engines[1]);
    EXPECT_NO_THROW(engines[32]);
}

TEST(Requests, AddressesAsTheBrowserSendsThem)
{
    // In the query, ' " < > are escaped but ` { } are kept. In the path, ` { } are escaped but '
    // is kept. An empty path gets "/", a space and a tab become %20 and %09, non-ASCII bytes are
    // escaped, an existing %XX stays, and the text after '#' is left alone.
    const struct
    {
        const char* address;
        const char* sent;
    } cases[] = {
        {"http://e.test/add url.cgi?x=a b&y=1", "http://e.test/add%20url.cgi?x=a%20b&y=1"},
        {"http://e.test?url=a", "http://e.test/?url=a"},
        {"http://e.test", "http://e.test/"},
        {"http://e.test:81/p?q='\"<>`{}", "http://e.test:81/p?q=%27%22%3C%3E`{}"},
        {"http://e.test/`{}'?q", "http://e.test/%60%7B%7D'?q"},
        {"http://e.test/\xc3\xa9?\xc3\xa9\t#a b", "http://e.test/%C3%A9?%C3%A9%09#a b"},
        {"http://e.test/a%20b?x=%41", "http://e.test/a%20b?x=%41"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressAsSent(c.address), c.sent) << c.address;
}

TEST(Requests, WarningsForEmptyAddressAndLongRequests)
{
    Profile profile;
    // Nothing ticked: no warnings even though the site address is empty.
    ByEngine<bool> ticked{};
    RequestTable requests = buildRequests(profile, "", defaultHosts());
    EXPECT_EQ(requestWarnings(profile, requests, ticked), std::vector<std::string>{});
    // Two ticked engines with an empty URL give exactly one EmptySiteAddressWarning, not one per
    // engine.
    ticked[5] = ticked[9] = true;
    EXPECT_EQ(requestWarnings(profile, requests, ticked),
              std::vector<std::string>{std::string(EmptySiteAddressWarning)});
    profile.URL = "http://www.example.com/";
    // A 3000-byte description pushes every request that carries it past LongRequestBytes.
    profile.Description.assign(3000, 'd');
    requests = buildRequests(profile, "", defaultHosts());
    for (bool& tick : ticked)
        tick = true;
    const auto warnings = requestWarnings(profile, requests, ticked);
    // Once a URL is set, the empty-address warning is gone and every warning is a long-request
    // one.
    for (const std::string& warning : warnings)
        EXPECT_NE(warning.find(" bytes long; many servers refuse more than 2000."), std::string::npos);
    std::size_t longOnes = 0;
    // The count is worked out here independently of requestWarnings. With every engine ticked,
    // there must be exactly one warning for each over-long request.
    for (int n = 1; n <= EngineCount; ++n)
        longOnes += requests[n].submitUrl.size() > LongRequestBytes ? 1 : 0;
    EXPECT_GT(longOnes, 0u);
    EXPECT_EQ(warnings.size(), longOnes);
}
