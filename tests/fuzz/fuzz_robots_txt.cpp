// Reads any bytes as a robots.txt and asks it about paths taken from the
// same bytes: the fast matcher must agree with a plain search through every
// rule of the group, and nothing may crash or grow without bound.

#include "core/catalogue/url_encoding.h"
#include "core/site_check/path_matching.h"
#include "core/site_check/robots_matcher.h"
#include "core/site_check/robots_txt.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orlavo::site_check;

namespace {

// The longest matching rule of the agent's groups, Allow winning a tie.
RobotsDecision plainDecision(const RobotsTxt& robots, const std::string& groupAgent, std::string_view path)
{
    RobotsDecision best;
    if (path == "/robots.txt")
        return best;
    for (const RobotsGroup& g : robots.groups) {
        bool applies = false;
        for (const std::string& a : g.agents)
            applies = applies || a == groupAgent;
        if (!applies)
            continue;
        for (const RobotsRule& r : g.rules) {
            if (!patternMatches(r.pattern, path))
                continue;
            const bool longer = !best.rule || r.pattern.size() > best.rule->pattern.size();
            const bool tieWon = best.rule && r.pattern.size() == best.rule->pattern.size()
                && r.kind == RuleKind::Allow && best.rule->kind != RuleKind::Allow;
            if (longer || tieWon)
                best = {r.kind == RuleKind::Allow, &r};
        }
    }
    return best;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RobotsTxt robots = parseRobotsTxt(bytes);
    if (robots.notes.size() > MaxRobotsNotes)
        std::abort();
    for (const RobotsGroup& g : robots.groups) {
        for (const RobotsRule& r : g.rules) {
            if (orlavo::normalisePercentEncoding(r.pattern) != r.pattern || r.line == 0)
                std::abort();
        }
    }

    // Paths: each line of the input, as a path.
    const char* agents[] = {"*", "googlebot", "googlebot-news", "a"};
    for (const char* agent : agents) {
        const RobotsMatcher matcher(robots, agent);
        std::size_t start = 0;
        for (int n = 0; n < 8 && start <= bytes.size(); ++n) {
            const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
            const std::string path = robotsPath(bytes.substr(start, std::min<std::size_t>(end - start, 300)));
            const RobotsDecision fast = matcher.decide(path);
            const RobotsDecision plain = plainDecision(robots, matcher.groupAgent(), path);
            if (fast.allowed != plain.allowed || (fast.rule == nullptr) != (plain.rule == nullptr)
                || (fast.rule && fast.rule->pattern.size() != plain.rule->pattern.size()))
                std::abort();
            start = end + 1;
        }
    }
    return 0;
}
