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

struct Sitemap
{
    SitemapKind kind = SitemapKind::UrlSet;
    std::vector<SitemapEntry> entries; // pages of a urlset, sitemaps of an index
};

// Reads one sitemap (urlset or sitemap index, plain or gzip-compressed) from
// chunks as they arrive. A document type declaration is refused outright, so
// no entity is ever declared or expanded and nothing external is loaded.
// Throws SitemapError naming the sitemap.
class SitemapReader
{
public:
    explicit SitemapReader(std::string name);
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
    // What was read at the address next() gave.
    void add(Sitemap sitemap);
    // Reading it failed; the message is kept and the walk goes on.
    void fail(std::string message);

    const std::vector<SitemapEntry>& pages() const { return m_pages; }
    std::vector<SitemapEntry> takePages() { return std::move(m_pages); }
    const std::vector<std::string>& problems() const { return m_problems; }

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
    std::size_t m_files = 0;
};

} // namespace orlavo::indexnow
