/*
 * Keeps the latest site check of each page in memory and writes new ones to the database. Records
 * are indexed by the normal form of their address, so different spellings of one address share a
 * record. keep replaces a record only with one that is at least as recent, and marks it unsaved.
 * load fills the store from the newest check per page, then clears the unsaved marks, so save
 * writes only records added or replaced afterwards, each through CheckWriter. A count of not-ready
 * records lets notReadyReason answer without a lookup when there are none.
 */
#include "core/site_check/check_store.h"

#include "core/files/csv.h"
#include "core/indexnow/ledger.h"
#include "core/indexnow/time_text.h"
#include "core/site_check/address.h"
#include "core/store/database.h"
#include "core/store/page_rows.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace orlavo::site_check {

namespace {

// Key of a record: the normalised address, or the address as given.
std::string keyOf(std::string_view address) { return comparableAddress(address).value_or(std::string(address)); }

// A reason stays on its line: control characters become blanks.
std::string oneLine(std::string_view text)
{
    std::string out(text);
    // Bytes below 0x20, tabs and newlines included, become blanks, and the length stays the same.
    std::replace_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return out;
}

} // namespace

std::optional<StoredCheck> parseCheckLine(std::string_view line)
{
    const auto fields = splitCsvLine(line);
    // A line needs a time, an address and a readiness; any fields after the third are reasons,
    // possibly none.
    if (!fields || fields->size() < 3)
        return std::nullopt;
    StoredCheck r;
    const std::string& time = (*fields)[0];
    // The time must parse whole as an integer; trailing text makes the line invalid.
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), r.checkedAt);
    const std::optional<Readiness> readiness = readinessFromText((*fields)[2]);
    // An empty address, or a readiness text outside the three known ones, also rejects the line.
    if (error != std::errc() || end != time.data() + time.size() || !readiness || (*fields)[1].empty())
        return std::nullopt;
    r.address = (*fields)[1];
    r.readiness = *readiness;
    r.reasons.assign(fields->begin() + 3, fields->end());
    return r;
}

std::optional<Readiness> readinessFromText(std::string_view text)
{
    // An exact match against readinessText of each value; any other spelling gives nullopt.
    for (const Readiness r : {Readiness::Ready, Readiness::NotReady, Readiness::Unknown}) {
        if (readinessText(r) == text)
            return r;
    }
    return std::nullopt;
}

CheckStore CheckStore::load(store::Database& db)
{
    CheckStore store;
    // For each page the window ranks checks newest first, and a tie on checked_at goes to the
    // larger id.
    db.read([&] {
        // The latest check of each page, its reasons in order after it.
        SQLite::Statement latest(db.sql(), R"sql(
            WITH latest AS (
              SELECT id, page_id, checked_at, readiness FROM (
                SELECT id, page_id, checked_at, readiness,
                       row_number() OVER (PARTITION BY page_id ORDER BY checked_at DESC, id DESC) AS n
                FROM site_checks)
              WHERE n = 1)
            SELECT l.id, p.address, l.checked_at, l.readiness, r.reason
            FROM latest l JOIN pages p ON p.id = l.page_id
            LEFT JOIN site_check_reasons r ON r.check_id = l.id
            ORDER BY l.id, r.position)sql");
        // Ordering by check id and reason position lets keepRows see each check's rows together,
        // with its reasons in order; a check without reasons comes as one row with a null reason.
        store.keepRows(latest);
    });
    // keep marked every loaded record unsaved, but they are already in the database, so save must
    // not write them again.
    store.unsaved_.clear();
    return store;
}

CheckStore CheckStore::load(store::Database& db, const std::vector<std::string>& addresses)
{
    // Pages are found by the digest of their normal form, passed as one JSON
    // list per part (a part bounds the list's size).
    constexpr std::size_t Part = 4096;
    CheckStore store;
    db.read([&] {
        // DISTINCT gives one row per page however often its digest is listed, and pages with no
        // check drop out at the join on wanted.id.
        SQLite::Statement latest(db.sql(), R"sql(
            WITH wanted AS (
              SELECT DISTINCT p.address,
                     (SELECT c.id FROM site_checks c WHERE c.page_id = p.id
                      ORDER BY c.checked_at DESC, c.id DESC LIMIT 1) AS id
              FROM json_each(?) w JOIN pages p ON p.digest = w.value)
            SELECT c.id, wanted.address, c.checked_at, c.readiness, r.reason
            FROM wanted JOIN site_checks c ON c.id = wanted.id
            LEFT JOIN site_check_reasons r ON r.check_id = c.id
            ORDER BY c.id, r.position)sql");
        std::string list;
        // For example, 10000 addresses run as parts of 4096, 4096 and 1808; addresses with no
        // normal form are left out of the list.
        for (std::size_t first = 0; first < addresses.size(); first += Part) {
            list = "[";
            for (std::size_t i = first; i < std::min(addresses.size(), first + Part); ++i)
                if (const std::optional<std::string> key = comparableAddress(addresses[i]))
                    indexnow::appendDigestToList(list, *key);
            list += ']';
            // The statement is reset before each rebinding so that it can run again.
            latest.reset();
            latest.bind(1, list);
            store.keepRows(latest);
        }
    });
    store.unsaved_.clear();
    return store;
}

void CheckStore::keepRows(SQLite::Statement& rows)
{
    std::int64_t current = 0;
    std::optional<StoredCheck> record;
    while (rows.executeStep()) {
        const std::int64_t id = rows.getColumn(0).getInt64();
        // A new id starts a new record, after the one built so far is kept.
        if (!record || id != current) {
            if (record)
                keep(std::move(*record));
            current = id;
            // A readiness text that is not recognised reads as Unknown, which needsCheck treats as
            // due.
            record = StoredCheck{rows.getColumn(2).getInt64(), rows.getColumn(1).getString(),
                                 readinessFromText(rows.getColumn(3).getString()).value_or(Readiness::Unknown), {}};
        }
        // The null reason of a check with no reasons adds nothing.
        if (!rows.getColumn(4).isNull())
            record->reasons.push_back(rows.getColumn(4).getString());
    }
    // The last record has no following id to close it.
    if (record)
        keep(std::move(*record));
}

void CheckStore::save(store::Database& db)
{
    // With nothing unsaved there is no write at all.
    if (unsaved_.empty())
        return;
    db.write([&] {
        CheckWriter writer(db.sql());
        for (const std::size_t i : unsaved_)
            writer.add(records_[i]);
    });
    // Cleared only after the write returns; if it throws, the marks stay for the next save.
    unsaved_.clear();
}

CheckWriter::CheckWriter(SQLite::Database& db)
    : m_db(db),
      m_pages(db),
      m_check(db, "INSERT INTO site_checks (page_id, checked_at, readiness) VALUES (?, ?, ?)"),
      m_reason(db, "INSERT INTO site_check_reasons (check_id, position, reason) VALUES (?, ?, ?)")
{
}

bool CheckWriter::add(const StoredCheck& r)
{
    const std::optional<std::int64_t> page = m_pages.idOf(r.address, r.checkedAt);
    if (!page)
        return false;
    m_check.reset();
    m_check.bind(1, *page);
    m_check.bind(2, r.checkedAt);
    m_check.bind(3, std::string(readinessText(r.readiness)));
    m_check.exec();
    // The id of the check row just inserted, read before any reason is inserted.
    const std::int64_t checkId = m_db.getLastInsertRowid();
    for (std::size_t n = 0; n < r.reasons.size(); ++n) {
        m_reason.reset();
        m_reason.bind(1, checkId);
        // Reasons are numbered from 0 in their order, and load reads them back by this position.
        m_reason.bind(2, static_cast<std::int64_t>(n));
        m_reason.bind(3, oneLine(r.reasons[n]));
        m_reason.exec();
    }
    return true;
}

const StoredCheck* CheckStore::find(std::string_view address) const
{
    // Normalising costs more than the lookup: a send of a large sitemap asks
    // for every address, mostly when nothing was checked at all.
    if (index_.empty())
        return nullptr;
    // Looked up by the same key that keep stored the record under: the normal form, or the text as
    // given.
    const auto it = index_.find(keyOf(address));
    return it == index_.end() ? nullptr : &records_[it->second];
}

bool CheckStore::needsCheck(std::string_view address, std::int64_t now, std::int64_t maxAgeSeconds) const
{
    const StoredCheck* r = find(address);
    // A check is due when missing, Unknown, older than maxAgeSeconds or dated after now. With now
    // 1000 and maxAge 600, a check at 300 is due (700 > 600) and one at 500 is not.
    return !r || r->readiness == Readiness::Unknown || now - r->checkedAt > maxAgeSeconds || r->checkedAt > now;
}

std::string CheckStore::notReadyReason(std::string_view address, std::string_view hint) const
{
    // With zero not-ready records the answer comes at once, without normalising the address.
    if (notReady_ == 0)
        return {};
    const StoredCheck* r = find(address);
    if (!r || r->readiness != Readiness::NotReady)
        return {};
    std::string reason = "not ready by the site check of "
        + indexnow::formatUtc(indexnow::Seconds(std::chrono::seconds(r->checkedAt)));
    // Reasons follow the time, the first after ': ' and the rest after '; ', with any hint in
    // brackets at the end.
    for (std::size_t i = 0; i < r->reasons.size(); ++i)
        reason += (i == 0 ? ": " : "; ") + r->reasons[i];
    if (!hint.empty())
        reason.append(" (").append(hint).append(")");
    return reason;
}

void CheckStore::put(const PageVerdict& verdict, std::int64_t now)
{
    // Stamped with now, so it replaces any stored check of the same page that is not newer.
    keep({now, verdict.address, verdict.readiness, verdict.reasons});
}

void CheckStore::keep(StoredCheck record)
{
    // A new key gets the index the record will take at the end of records_.
    const auto [it, added] = index_.try_emplace(keyOf(record.address), records_.size());
    const bool notReady = record.readiness == Readiness::NotReady;
    if (added) {
        notReady_ += notReady ? 1 : 0;
        records_.push_back(std::move(record));
        unsaved_.insert(it->second);
    } else if (record.checkedAt >= records_[it->second].checkedAt) {
        // The not-ready count drops the replaced record's share and adds the new record's share.
        notReady_ -= records_[it->second].readiness == Readiness::NotReady ? 1 : 0;
        notReady_ += notReady ? 1 : 0;
        records_[it->second] = std::move(record);
        unsaved_.insert(it->second);
    }
}

} // namespace orlavo::site_check
