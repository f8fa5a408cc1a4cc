#include "core/google/quota_ledger.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/google/shown_text.h"

#include <algorithm>
#include <fstream>

namespace orlavo::google {

namespace {

using namespace std::chrono;

constexpr std::string_view Tag = "inspect1";
// A property address is at most a few hundred bytes; longer lines are not the ledger's.
constexpr std::size_t MaxLineLength = 4096;
// Enough for any real account; a damaged file cannot make the ledger grow past it.
constexpr std::size_t MaxProperties = 1000;

} // namespace

std::string formatQuotaLine(std::string_view property, Seconds time)
{
    return std::string(Tag) + '\t' + indexnow::formatUtc(time) + '\t' + shownText(property, MaxLineLength - 32);
}

std::optional<std::pair<std::string, Seconds>> parseQuotaLine(std::string_view line)
{
    if (line.size() > MaxLineLength)
        return std::nullopt;
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.substr(0, first) != Tag)
        return std::nullopt;
    const std::string_view timeText = line.substr(first + 1, second - first - 1);
    const std::string_view property = line.substr(second + 1);
    if (timeText.size() != 20 || timeText.back() != 'Z' || property.empty()
        || property.find('\t') != std::string_view::npos)
        return std::nullopt;
    const auto time = indexnow::parseW3cDate(timeText);
    if (!time)
        return std::nullopt;
    return std::make_pair(std::string(property), *time);
}

void QuotaLedger::add(std::string_view property, Seconds time)
{
    auto it = m_times.find(property);
    if (it == m_times.end()) {
        if (m_times.size() >= MaxProperties)
            return;
        it = m_times.emplace(std::string(property), std::deque<Seconds>{}).first;
    }
    std::deque<Seconds>& times = it->second;
    times.insert(std::upper_bound(times.begin(), times.end(), time), time);
    // Only the latest day's worth matters for what is left and when a slot frees.
    while (times.size() > InspectionsPerDay)
        times.pop_front();
}

void QuotaLedger::readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec) && !ec)
            return;
        throw FileError::unableToRead(file);
    }
    std::string line;
    while (std::getline(in, line)) {
        // Without a line break after it, the last line may have been cut short.
        const bool ended = !in.eof();
        ++m_read;
        const auto record = ended ? parseQuotaLine(line) : std::nullopt;
        if (record)
            add(record->first, record->second);
        else if (!line.empty())
            ++m_skipped;
    }
    if (in.bad())
        throw FileError::unableToRead(file);
}

std::size_t QuotaLedger::countSince(std::string_view property, Seconds since) const
{
    const auto it = m_times.find(property);
    if (it == m_times.end())
        return 0;
    const std::deque<Seconds>& times = it->second;
    return static_cast<std::size_t>(times.end() - std::upper_bound(times.begin(), times.end(), since));
}

std::string QuotaLedger::recentText(Seconds now) const
{
    std::string text;
    for (const auto& [property, times] : m_times) {
        for (auto t = std::upper_bound(times.begin(), times.end(), now - hours(24)); t != times.end(); ++t) {
            text += formatQuotaLine(property, *t);
            text += '\n';
        }
    }
    return text;
}

std::size_t QuotaLedger::usedToday(std::string_view property, Seconds now) const
{
    return countSince(property, now - hours(24));
}

std::size_t QuotaLedger::leftToday(std::string_view property, Seconds now) const
{
    return InspectionsPerDay - std::min(InspectionsPerDay, usedToday(property, now));
}

std::optional<Seconds> QuotaLedger::nextAllowed(std::string_view property, Seconds now) const
{
    const auto it = m_times.find(property);
    if (it == m_times.end())
        return std::nullopt;
    const std::deque<Seconds>& times = it->second;
    std::optional<Seconds> next;
    // A slot frees when the oldest inspection inside a full window leaves it.
    const auto windowFreesAt = [&](std::size_t limit, seconds window) {
        const std::size_t used = countSince(property, now - window);
        if (used < limit)
            return;
        const Seconds freesAt = times[times.size() - limit] + window;
        if (!next || *next < freesAt)
            next = freesAt;
    };
    windowFreesAt(InspectionsPerDay, hours(24));
    windowFreesAt(InspectionsPerMinute, minutes(1));
    return next;
}

void appendQuotaRecord(const std::filesystem::path& file, std::string_view property, Seconds time)
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    appendLinesRefusingLinks(file, formatQuotaLine(property, time) + '\n', "\n");
}

void trimQuotaLedger(const std::filesystem::path& file, const QuotaLedger& ledger, Seconds now)
{
    constexpr std::size_t TrimAbove = 10000;
    const std::string recent = ledger.recentText(now);
    const auto recentLines = static_cast<std::size_t>(std::count(recent.begin(), recent.end(), '\n'));
    if (ledger.linesRead() <= std::max(TrimAbove, 2 * recentLines))
        return;
    replaceFileContent(file, recent);
}

} // namespace orlavo::google
