#pragma once

#include "core/site_check/page_verdict.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orlavo::site_check {

// The checked pages kept between runs, so a re-check fetches only what is
// unknown or too old. One CSV line a page: time checked (seconds since
// 1970, UTC), address, "ready" / "not ready" / "could not check", then one
// field per reason.
struct StoredCheck
{
    std::int64_t checkedAt = 0;
    std::string address;
    Readiness readiness = Readiness::Unknown;
    std::vector<std::string> reasons;
};

// The file is read whole; one larger than this is refused.
constexpr std::size_t MaxCheckStoreBytes = 64 * 1024 * 1024;

class CheckStore
{
public:
    // Reads the file; a missing file is an empty store and a line that
    // cannot be read is passed over. Throws FileError when it cannot be read.
    static CheckStore load(const std::filesystem::path& file);
    // Writes it whole, replacing the old file in one step. Throws FileError.
    void save(const std::filesystem::path& file) const;

    // The record of an address (compared in normalised form), if any.
    const StoredCheck* find(std::string_view address) const;
    // True when the address has no record, an unknown one, or one older
    // than maxAgeSeconds at `now`.
    bool needsCheck(std::string_view address, std::int64_t now, std::int64_t maxAgeSeconds) const;
    // Why an announcement should leave the page out: the reasons of a
    // record that says not ready, else empty (no record, ready, or not
    // known). `hint` says how to include it anyway.
    std::string notReadyReason(std::string_view address, std::string_view hint) const;
    // Keeps the verdict, replacing any older record of the same page.
    void put(const PageVerdict& verdict, std::int64_t now);

    const std::vector<StoredCheck>& records() const { return records_; }

private:
    // Keeps the record unless one of the same page is newer.
    void keep(StoredCheck record);

    std::vector<StoredCheck> records_;
    std::unordered_map<std::string, std::size_t> index_; // normalised address -> record
    std::size_t notReady_ = 0;                           // records found not ready
};

// The readiness a word of the file stands for.
std::optional<Readiness> readinessFromText(std::string_view text);

} // namespace orlavo::site_check
