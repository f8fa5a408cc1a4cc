#pragma once

#include "core/indexnow/answer.h"
#include "core/indexnow/time_text.h"
#include "core/store/page_rows.h"

#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::indexnow {

// The same address is not sent again this soon after it was received.
constexpr std::chrono::minutes Cooldown{10};

// One request sent, as the ledger keeps it. Addresses are kept as digests;
// the database ties them to its pages as well.
struct LedgerRecord
{
    Seconds time;
    std::string endpoint;
    std::string host;
    std::size_t urlCount = 0;
    int status = 0; // 0: no answer
    AnswerClass answerClass = AnswerClass::NetworkError;
    std::optional<Seconds> retryAt;
    std::vector<std::uint64_t> urlDigests;
};

// A 64-bit FNV-1a digest of an address, as the ledger stores it.
std::uint64_t urlDigest(std::string_view url);
// The digest of a whole request's list, to tell requests apart in the ledger.
std::uint64_t listDigest(const std::vector<std::uint64_t>& urlDigests);
// Adds the address's digest, as the database keeps it (signed), to a JSON
// list being built ("[" first, "]" last), so that one query with json_each
// looks up only these addresses however many others the database holds.
void appendDigestToList(std::string& list, std::string_view url);

// One line of the ledger file of earlier versions, without its line break:
// "indexnow1 TIME ENDPOINT HOST COUNT STATUS CLASS RETRY-AT LIST-DIGEST DIGESTS",
// tab-separated, RETRY-AT "-" when none, DIGESTS comma-separated hex.
std::string formatLedgerLine(const LedgerRecord& record);
// nullopt for a line that is not a ledger line (damaged, foreign, cut short).
std::optional<LedgerRecord> parseLedgerLine(std::string_view line);

// What the ledger says about addresses and endpoints.
class LedgerIndex
{
public:
    // Reads what the database holds: when each of `urls` was last received,
    // and until when each endpoint asked to wait. Throws DatabaseError.
    void load(store::Database& db, const std::vector<std::string_view>& urls);
    // Reads the endpoints' waits only. Throws DatabaseError.
    void loadWaits(store::Database& db);

    // When the address was last in a received request.
    std::optional<Seconds> lastReceived(std::string_view url) const;
    // Until when the endpoint asked to wait, if that is still ahead of now.
    std::optional<Seconds> waitUntil(std::string_view endpoint, Seconds now) const;
    // The answer that set that time: TooManyRequests when the endpoint asked
    // to wait, another try-later class when it gave no usable answer.
    AnswerClass waitCause(std::string_view endpoint) const;

private:
    std::unordered_map<std::uint64_t, Seconds> m_received;
    struct Wait
    {
        Seconds until;
        AnswerClass cause;
    };
    std::unordered_map<std::string, Wait> m_retryAt;
};

// Writes requests sent into the database, inside a write transaction the
// caller holds; its statements are prepared once, for many requests.
class SendWriter
{
public:
    explicit SendWriter(SQLite::Database& db);
    // `urls` are the request's addresses in the order of its digests (empty
    // when only digests are known); each becomes a page of the database.
    void add(const LedgerRecord& record, const std::vector<std::string>& urls);

private:
    SQLite::Database& m_db;
    store::PageRows m_pages;
    SQLite::Statement m_send;
    SQLite::Statement m_address;
    SQLite::Statement m_received;
};

// Records one request sent, in one transaction. Throws DatabaseError.
void recordSend(store::Database& db, const LedgerRecord& record, const std::vector<std::string>& urls);

// Why an address last taken at `last` is not sent now, or empty: taken less
// than Cooldown ago (unless insist; insistHint says how), or, with
// onlyChanged, not changed since. The one hold-back of every announcing engine.
std::string holdBackReason(std::optional<Seconds> last, std::optional<Seconds> lastModified, Seconds now,
                           bool insist, bool onlyChanged, std::string_view insistHint,
                           std::string_view takenBy = {});

} // namespace orlavo::indexnow
