#include "core/indexnow/sitemap.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace orlavo::indexnow;
using namespace std::chrono;

namespace {

// gzip of the parts, concatenated, compressed as one stream.
template <typename Parts>
std::string gzipParts(const Parts& parts)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    char buffer[16384];
    const auto pump = [&](const std::string& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    };
    for (const std::string& p : parts)
        pump(p, Z_NO_FLUSH);
    pump({}, Z_FINISH);
    deflateEnd(&z);
    return out;
}

std::string gzip(const std::string& text) { return gzipParts(std::vector<std::string>{text}); }

const std::string UrlSet = R"(<?xml version="1.0" encoding="UTF-8"?>
<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">
  <url><loc> https://example.com/a?x=1&amp;y=2 </loc><lastmod>2026-12-01</lastmod></url>
  <url><loc>https://example.com/b</loc><lastmod>yesterday</lastmod><priority>0.5</priority></url>
  <url><loc></loc></url>
</urlset>)";

std::string urlSetOf(std::size_t count)
{
    std::string text = "<urlset>";
    for (std::size_t i = 0; i < count; ++i)
        text += "<url><loc>https://example.com/" + std::to_string(i) + "</loc></url>";
    return text + "</urlset>";
}

std::string indexOf(std::initializer_list<const char*> locs)
{
    std::string text = "<sm:sitemapindex xmlns:sm=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
    for (const char* loc : locs)
        text += std::string("<sm:sitemap><sm:loc>") + loc + "</sm:loc></sm:sitemap>";
    return text + "</sm:sitemapindex>";
}

void expectRefused(const std::string& bytes, const char* messageHas)
{
    try {
        parseSitemap(bytes, "S");
        ADD_FAILURE() << "not refused: " << messageHas;
    } catch (const SitemapError& e) {
        EXPECT_NE(std::string(e.what()).find(messageHas), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("sitemap S"), std::string::npos) << e.what();
    }
}

} // namespace

TEST(Sitemap, ReadsUrlSetPlainGzipAndInPieces)
{
    const std::string packed = gzip(UrlSet);
    for (const std::string* bytes : {&UrlSet, &packed}) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes->size()}) {
            SCOPED_TRACE(piece);
            SitemapReader reader("S");
            for (std::size_t i = 0; i < bytes->size(); i += piece)
                reader.feed(std::string_view(*bytes).substr(i, piece));
            const Sitemap s = reader.finish();
            EXPECT_EQ(s.kind, SitemapKind::UrlSet);
            ASSERT_EQ(s.entries.size(), 2u);
            EXPECT_EQ(s.entries[0].loc, "https://example.com/a?x=1&y=2");
            EXPECT_EQ(s.entries[0].lastModified, Seconds(sys_days(year{2026} / 12 / 1)));
            EXPECT_EQ(s.entries[1].loc, "https://example.com/b");
            EXPECT_FALSE(s.entries[1].lastModified);
        }
    }
}

TEST(Sitemap, ReadsIndexWithPrefixes)
{
    const Sitemap s = parseSitemap(indexOf({"https://example.com/s1.xml", "https://example.com/s2.xml.gz"}), "S");
    EXPECT_EQ(s.kind, SitemapKind::Index);
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.entries[1].loc, "https://example.com/s2.xml.gz");
}

TEST(Sitemap, RefusesUnsafeBrokenAndOversized)
{
    const std::string laughs = R"(<?xml version="1.0"?>
<!DOCTYPE urlset [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>
<urlset><url><loc>&d;</loc></url></urlset>)";
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE urlset SYSTEM "http://127.0.0.1:1/evil.dtd"><urlset><url><loc>&ext;</loc></url></urlset>)";
    const std::string externalEntity = R"(<!DOCTYPE u [<!ENTITY ext SYSTEM "file:///etc/passwd">]>
<urlset><url><loc>&ext;</loc></url></urlset>)";
    struct Case { const char* name; std::string bytes; const char* messageHas; };
    const Case cases[] = {
        {"billion laughs", laughs, "document type"},
        {"external DTD", external, "document type"},
        {"external entity", externalEntity, "document type"},
        {"undeclared entity", "<urlset><url><loc>&ext;</loc></url></urlset>", "not well-formed"},
        {"bad XML", "<urlset><url><loc>x</url></urlset>", "line 1"},
        {"cut short", "<urlset><url>", "not well-formed"},
        {"wrong root", "<html><body/></html>", "root element is <html>"},
        {"empty", "", "empty"},
        {"one byte", "<", "not well-formed"},
        {"too many", urlSetOf(MaxSitemapUrls + 1), "50,000"},
        {"gzip cut short", gzip(UrlSet).substr(0, 40), "cut short"},
        {"gzip damaged", "\x1f\x8b" + std::string(30, 'x'), "gzip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.bytes, c.messageHas);
    }
    EXPECT_EQ(parseSitemap(urlSetOf(MaxSitemapUrls), "S").entries.size(), MaxSitemapUrls);
}

TEST(Sitemap, RefusesMoreThan50MegabytesUnpacked)
{
    // 51 MB of blanks packs into a few tens of kilobytes.
    std::vector<std::string> parts{"<urlset>"};
    const std::string blanks(1024 * 1024, ' ');
    for (int i = 0; i < 51; ++i)
        parts.push_back(blanks);
    parts.push_back("</urlset>");
    const std::string packed = gzipParts(parts);
    EXPECT_LT(packed.size(), 1024u * 1024u);
    expectRefused(packed, "50 MB");
}

TEST(Sitemap, ReadsLocalFiles)
{
    TempFolder folder;
    writeBytes(folder / "s.xml.gz", gzip(UrlSet));
    EXPECT_EQ(readSitemapFile(folder / "s.xml.gz").entries.size(), 2u);
    EXPECT_THROW(readSitemapFile(folder / "missing.xml"), SitemapError);
}

TEST(SitemapCollector, WalksNestedIndexesOnceAndNotTooDeep)
{
    // root -> a (index) -> b (index) -> c (index, too deep); root -> s (urlset) twice.
    SitemapCollector walk("root.xml");
    std::vector<std::string> order;
    while (const auto address = walk.next()) {
        order.push_back(*address);
        if (*address == "root.xml")
            walk.add(parseSitemap(indexOf({"https://example.com/a.xml", "https://example.com/s.xml",
                                           "https://example.com/s.xml", "not an address",
                                           "https://example.com/gone.xml"}), "root"));
        else if (*address == "https://example.com/a.xml")
            walk.add(parseSitemap(indexOf({"https://example.com/b.xml", "https://example.com/root.xml"}), "a"));
        else if (*address == "https://example.com/b.xml")
            walk.add(parseSitemap(indexOf({"https://example.com/c.xml"}), "b"));
        else if (*address == "https://example.com/s.xml")
            walk.add(parseSitemap(UrlSet, "s"));
        else if (*address == "https://example.com/gone.xml")
            walk.fail("The sitemap https://example.com/gone.xml was not found (404).");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"root.xml", "https://example.com/a.xml", "https://example.com/s.xml",
                                               "https://example.com/gone.xml", "https://example.com/b.xml",
                                               "https://example.com/root.xml"}));
    EXPECT_EQ(walk.pages().size(), 2u);
    ASSERT_EQ(walk.problems().size(), 3u);
    EXPECT_NE(walk.problems()[0].find("not an address"), std::string::npos);
    EXPECT_NE(walk.problems()[1].find("404"), std::string::npos);
    EXPECT_NE(walk.problems()[2].find("nested more than 3"), std::string::npos);
}

TEST(Sitemap, ReadsEveryFormByContent)
{
    const std::string text = "\xEF\xBB\xBFhttps://example.com/a\r\n\r\n  https://example.com/b  \r\nhttps://example.com/c";
    const std::string rss = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:atom="http://www.w3.org/2005/Atom"><channel><title>t</title>
<link>https://example.com/</link><atom:link href="https://example.com/feed" rel="self"/>
<item><title>A</title><link> https://example.com/a </link><pubDate>Wed, 16 Dec 2026 07:30:00 GMT</pubDate></item>
<item><title>B</title><guid>https://example.com/b</guid><link>https://example.com/b</link></item>
</channel></rss>)";
    const std::string atom = R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom"><link href="https://example.com/"/>
<entry><link rel="edit" href="https://example.com/edit/1"/><link href="https://example.com/a"/>
<updated>
  2026-12-01T10:00:00Z
</updated></entry>
<entry><link rel="alternate" type="text/html" href="https://example.com/b"/></entry></feed>)";
    struct Case { const char* name; std::string bytes; SitemapForm form; std::vector<std::string> locs; };
    const Case cases[] = {
        {"text", text, SitemapForm::Text, {"https://example.com/a", "https://example.com/b", "https://example.com/c"}},
        {"text LF, blank lines first", "\n\nhttps://example.com/a\n", SitemapForm::Text, {"https://example.com/a"}},
        {"text gzip", gzip(text), SitemapForm::Text, {"https://example.com/a", "https://example.com/b", "https://example.com/c"}},
        {"rss", rss, SitemapForm::Rss, {"https://example.com/a", "https://example.com/b"}},
        {"atom", gzip(atom), SitemapForm::Atom, {"https://example.com/a", "https://example.com/b"}},
        {"xml with BOM and blanks first", "\xEF\xBB\xBF \n" + UrlSet, SitemapForm::Xml,
         {"https://example.com/a?x=1&y=2", "https://example.com/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t piece : {std::size_t{1}, c.bytes.size()}) {
            SitemapReader reader("S");
            for (std::size_t i = 0; i < c.bytes.size(); i += piece)
                reader.feed(std::string_view(c.bytes).substr(i, piece));
            const Sitemap s = reader.finish();
            EXPECT_EQ(s.form, c.form);
            EXPECT_EQ(s.kind, SitemapKind::UrlSet);
            std::vector<std::string> locs;
            for (const SitemapEntry& e : s.entries)
                locs.push_back(e.loc);
            EXPECT_EQ(locs, c.locs);
        }
    }
    EXPECT_EQ(formName(parseSitemap(text, "S")), "text sitemap");
    EXPECT_EQ(formName(parseSitemap(atom, "S")), "Atom feed");
    EXPECT_EQ(parseSitemap(atom, "S").entries[0].lastModified, Seconds(sys_days(year{2026} / 12 / 1) + hours(10)));
    // A feed's pubDate is its pages' date, for "only pages changed".
    const Sitemap feed = parseSitemap(rss, "S");
    EXPECT_EQ(feed.entries[0].lastModified, Seconds(sys_days(year{2026} / 12 / 16) + hours(7) + minutes(30)));
    EXPECT_EQ(feed.entries[1].lastModified, std::nullopt);
    expectRefused("hello world\nhttps://example.com/a\n", "neither XML nor a text sitemap");
    // A feed of no known namespace is not Atom.
    expectRefused("<feed><entry/></feed>", "root element is <feed>");
}

TEST(Sitemap, OnlyTheSitemapNamespaceGivesAddresses)
{
    const std::string bytes = R"(<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9"
 xmlns:x="urn:ext" xmlns:image="http://www.google.com/schemas/sitemap-image/1.1">
<url><loc>https://example.com/a</loc><x:loc>/glued</x:loc>
  <image:image><image:loc>https://example.com/pic.jpg</image:loc></image:image>
  <lastmod>
     2026-12-01
  </lastmod></url>
<x:url><loc>https://example.com/foreign</loc></x:url>
<url><loc>https://example.com/b<x:b>c</x:b></loc><loc>https://example.com/second</loc></url>
<url><loc xmlns="">https://example.com/none</loc></url>
</urlset>)";
    const Sitemap s = parseSitemap(bytes, "S");
    ASSERT_EQ(s.entries.size(), 3u);
    EXPECT_EQ(s.entries[0].loc, "https://example.com/a");
    EXPECT_EQ(s.entries[0].lastModified, Seconds(sys_days(year{2026} / 12 / 1)));
    EXPECT_EQ(s.entries[1].loc, "https://example.com/b");
    EXPECT_EQ(s.entries[2].loc, "https://example.com/none");
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_NE(s.notes[0].find("\"https://example.com/second\" was left out"), std::string::npos) << s.notes[0];
    EXPECT_NE(s.notes[0].find("line 9"), std::string::npos) << s.notes[0];
}

TEST(SitemapCollector, SaysWhichFormWasRead)
{
    SitemapCollector walk("list.txt");
    ASSERT_EQ(walk.next(), "list.txt");
    walk.add(parseSitemap("https://example.com/a\n", "list.txt"));
    EXPECT_FALSE(walk.next());
    EXPECT_EQ(walk.readForms(), std::vector<std::string>{"Read list.txt as text sitemap: 1 address."});
}
