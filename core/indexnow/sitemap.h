#pragma once

#include "core/indexnow/time_text.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::indexnow {

// The sitemap protocol's limits for one file.
constexpr std::size_t MaxSitemapUrls = 50000;
constexpr std::size_t MaxSitemapBytes = 50 * 1024 * 1024; // uncompressed

// A sitemap that cannot be used, with its name and what is wrong in words.
class SitemapError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct SitemapEntry
{
    std::string loc;
    std::optional<Seconds> lastModified;
};

enum class SitemapKind { UrlSet, Index };

// How the file gave its addresses; told by content, never by file name.
enum class SitemapForm { Xml, Text, Rss, Atom };

struct Sitemap
{
    SitemapKind kind = SitemapKind::UrlSet;
    SitemapForm form = SitemapForm::Xml;
    std::vector<SitemapEntry> entries; // pages of a urlset, sitemaps of an index
    std::vector<std::string> notes;    // what was read but not used, and why
};

// "XML sitemap", "sitemap index", "text sitemap", "RSS feed", "Atom feed".
std::string_view formName(const Sitemap& sitemap);

// Reads one sitemap from chunks as they arrive, plain or gzip-compressed: an
// XML urlset or sitemap index, a UTF-8 text file of one address a line, an
// RSS 2.0 feed (each item's <link>) or an Atom 1.0 feed (each entry's
// <link href>). Only elements of the sitemap's own namespace (or of none)
// give addresses; other namespaces are extensions. A document type
// declaration is refused outright, so no entity is ever declared or expanded
// and nothing external is loaded. Throws SitemapError naming the sitemap.
class SitemapReader
{
public:
    // sizeHint: the bytes the sitemap is known to have (0: not known), so
    // that room for its entries is made once rather than again and again.
    explicit SitemapReader(std::string name, std::size_t sizeHint = 0);
    ~SitemapReader();
    SitemapReader(const SitemapReader&) = delete;
    SitemapReader& operator=(const SitemapReader&) = delete;

    void feed(std::string_view bytes);
    Sitemap finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

Sitemap parseSitemap(std::string_view bytes, std::string_view name);
// Reads a local sitemap file in chunks. Throws SitemapError, also when the
// file cannot be read.
Sitemap readSitemapFile(const std::filesystem::path& file);

// Gathers the pages of a sitemap and of the sitemaps its index names, nested
// at most MaxDepth levels, each sitemap read once.
class SitemapCollector
{
public:
    static constexpr int MaxDepth = 3;
    static constexpr std::size_t MaxFiles = 1000;
    static constexpr std::size_t MaxPages = 500000;

    explicit SitemapCollector(std::string root);

    // The next sitemap to read, by address or path as written; nullopt when done.
    std::optional<std::string> next();
    // What was read at the address next() gave; shownAs names it in what is
    // said about it (where it came from after a redirect), else the address.
    void add(Sitemap sitemap, std::string_view shownAs = {});
    // Reading it failed; the message is kept and the walk goes on.
    void fail(std::string message);

    const std::vector<SitemapEntry>& pages() const { return m_pages; }
    std::vector<SitemapEntry> takePages() { return std::move(m_pages); }
    const std::vector<std::string>& problems() const { return m_problems; }
    // One line per sitemap read: its address, form and number of entries.
    const std::vector<std::string>& readForms() const { return m_readForms; }

private:
    struct Pending
    {
        std::string address;
        int depth;
    };
    std::vector<Pending> m_queue;
    std::size_t m_nextIndex = 0;
    std::vector<std::string> m_seen;
    std::optional<Pending> m_current;
    std::vector<SitemapEntry> m_pages;
    std::vector<std::string> m_problems;
    std::vector<std::string> m_readForms;
    std::size_t m_files = 0;
};

} // namespace orlavo::indexnow
