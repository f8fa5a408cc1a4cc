#pragma once

#include "core/google/property.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::google {

// An answer larger than this is not read (the APIs answer in kilobytes).
constexpr std::size_t MaxAnswerSize = 4 * 1024 * 1024;

// The sites list; nullopt when the answer is not one.
std::optional<std::vector<Property>> parseSites(std::string_view json);

struct SitemapContent
{
    std::string type; // web, image, video, news, ...
    long long submitted = 0;
    std::optional<long long> indexed; // no longer reported by Google for most sitemaps
};

struct SitemapState
{
    std::string path;
    std::string lastSubmitted;  // as Google gives it (RFC 3339), empty when never
    std::string lastDownloaded;
    bool isPending = false;
    bool isSitemapsIndex = false;
    std::string type;
    long long warnings = 0;
    long long errors = 0;
    std::vector<SitemapContent> contents;
};

// The sitemaps list ({} when the property has none); nullopt when the answer is not one.
std::optional<std::vector<SitemapState>> parseSitemaps(std::string_view json);

// One line about a sitemap: read when, pending, errors, what it lists.
std::string sitemapSummary(const SitemapState& sitemap);

enum class Verdict { Pass, Partial, Fail, Neutral, Unknown };

struct Inspection
{
    Verdict verdict = Verdict::Unknown;
    std::string coverageState;   // Google's words, e.g. "Submitted and indexed"
    std::string indexingState;   // in words
    std::string robotsTxtState;  // in words
    std::string pageFetchState;  // in words
    std::string lastCrawlTime;   // RFC 3339, empty when never crawled
    std::string googleCanonical;
    std::string userCanonical;
    std::string resultLink;      // a Search Console address, empty when Google gave none fit to open
    bool canonicalDiffers() const
    {
        return !googleCanonical.empty() && !userCanonical.empty() && googleCanonical != userCanonical;
    }
};

// One inspection's answer; nullopt when it is not one.
std::optional<Inspection> parseInspection(std::string_view json);

// "On Google", "Not on Google", ...; and a one-word form for files and scripts.
std::string verdictWords(Verdict verdict);
std::string verdictName(Verdict verdict);

} // namespace orlavo::google
