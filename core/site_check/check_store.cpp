#include "core/site_check/check_store.h"

#include "core/files/csv.h"
#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/indexnow/time_text.h"
#include "core/site_check/address.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace orlavo::site_check {

namespace {

// Key of a record: the normalised address, or the address as given.
std::string keyOf(std::string_view address) { return comparableAddress(address).value_or(std::string(address)); }

// A field stays on its line: control characters become blanks.
std::string oneLine(std::string_view text)
{
    std::string out(text);
    std::replace_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return out;
}

std::optional<StoredCheck> recordOf(std::string_view line)
{
    const auto fields = splitCsvLine(line);
    if (!fields || fields->size() < 3)
        return std::nullopt;
    StoredCheck r;
    const std::string& time = (*fields)[0];
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), r.checkedAt);
    const std::optional<Readiness> readiness = readinessFromText((*fields)[2]);
    if (error != std::errc() || end != time.data() + time.size() || !readiness || (*fields)[1].empty())
        return std::nullopt;
    r.address = (*fields)[1];
    r.readiness = *readiness;
    r.reasons.assign(fields->begin() + 3, fields->end());
    return r;
}

} // namespace

std::optional<Readiness> readinessFromText(std::string_view text)
{
    for (const Readiness r : {Readiness::Ready, Readiness::NotReady, Readiness::Unknown}) {
        if (readinessText(r) == text)
            return r;
    }
    return std::nullopt;
}

CheckStore CheckStore::load(const std::filesystem::path& file)
{
    CheckStore store;
    const std::optional<std::string> text = readFileIfExists(file, MaxCheckStoreBytes, "a file of kept site check results");
    if (!text)
        return store;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (std::optional<StoredCheck> r = recordOf(line))
            store.keep(std::move(*r));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return store;
}

void CheckStore::save(const std::filesystem::path& file) const
{
    std::string out;
    for (const StoredCheck& r : records_) {
        out += std::to_string(r.checkedAt);
        out += ',';
        appendCsvField(out, oneLine(r.address));
        out += ',';
        appendCsvField(out, readinessText(r.readiness));
        for (const std::string& reason : r.reasons) {
            out += ',';
            appendCsvField(out, oneLine(reason));
        }
        out += '\n';
    }
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw FileError::unableToWrite(file);
    replaceFileContent(file, out, Flush::None);
}

const StoredCheck* CheckStore::find(std::string_view address) const
{
    // Normalising costs more than the lookup: a send of a large sitemap asks
    // for every address, mostly when nothing was checked at all.
    if (index_.empty())
        return nullptr;
    const auto it = index_.find(keyOf(address));
    return it == index_.end() ? nullptr : &records_[it->second];
}

bool CheckStore::needsCheck(std::string_view address, std::int64_t now, std::int64_t maxAgeSeconds) const
{
    const StoredCheck* r = find(address);
    return !r || r->readiness == Readiness::Unknown || now - r->checkedAt > maxAgeSeconds || r->checkedAt > now;
}

std::string CheckStore::notReadyReason(std::string_view address, std::string_view hint) const
{
    if (notReady_ == 0)
        return {};
    const StoredCheck* r = find(address);
    if (!r || r->readiness != Readiness::NotReady)
        return {};
    std::string reason = "not ready by the site check of "
        + indexnow::formatUtc(indexnow::Seconds(std::chrono::seconds(r->checkedAt)));
    for (std::size_t i = 0; i < r->reasons.size(); ++i)
        reason += (i == 0 ? ": " : "; ") + r->reasons[i];
    if (!hint.empty())
        reason.append(" (").append(hint).append(")");
    return reason;
}

void CheckStore::put(const PageVerdict& verdict, std::int64_t now)
{
    keep({now, verdict.address, verdict.readiness, verdict.reasons});
}

void CheckStore::keep(StoredCheck record)
{
    const auto [it, added] = index_.try_emplace(keyOf(record.address), records_.size());
    const bool notReady = record.readiness == Readiness::NotReady;
    if (added) {
        notReady_ += notReady ? 1 : 0;
        records_.push_back(std::move(record));
    } else if (record.checkedAt >= records_[it->second].checkedAt) {
        notReady_ -= records_[it->second].readiness == Readiness::NotReady ? 1 : 0;
        notReady_ += notReady ? 1 : 0;
        records_[it->second] = std::move(record);
    }
}

} // namespace orlavo::site_check
