#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {

// How much of a robots.txt is read; crawlers must read at least 500 KiB and
// ignore the rest.
constexpr std::size_t MaxRobotsBytes = 512 * 1024;
// Lines passed over that are kept for the report; the rest are only counted.
constexpr std::size_t MaxRobotsNotes = 100;

enum class RuleKind { Allow, Disallow };

struct RobotsRule
{
    RuleKind kind = RuleKind::Disallow;
    // Percent-encoding normalised; '*' and a final '$' are wildcards, a '$'
    // elsewhere is written "%24" as robotsPath writes it.
    std::string pattern;
    std::size_t line = 0; // 1-based
    std::string text;     // the line as written, without comment and outer blanks
};

struct RobotsGroup
{
    // Product tokens in lower case, or "*"; none when its User-agent lines
    // named no valid token (a group that applies to no crawler).
    std::vector<std::string> agents;
    std::vector<RobotsRule> rules;
    std::optional<double> crawlDelaySeconds;
};

struct RobotsNote
{
    std::size_t line = 0;
    std::string text;
};

struct RobotsTxt
{
    std::vector<RobotsGroup> groups;
    std::vector<std::string> sitemaps;  // Sitemap: values as written
    std::vector<RobotsNote> notes;      // lines passed over, and why
    std::size_t notesLeftOut = 0;       // beyond MaxRobotsNotes
    bool truncated = false;             // longer than MaxRobotsBytes; the rest was not read
};

// Reads any bytes as a robots.txt: never fails, lines it cannot use become
// notes. A line of any length is read whole; beyond MaxRobotsBytes nothing
// is read, nor the line the limit cuts through.
RobotsTxt parseRobotsTxt(std::string_view bytes);

// The product token of a user-agent value ("Googlebot/2.1" -> "googlebot"),
// "*" for the catch-all, or empty when it holds none.
std::string productToken(std::string_view agent);

} // namespace orlavo::site_check
