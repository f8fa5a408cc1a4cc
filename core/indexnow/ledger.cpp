#include "core/indexnow/ledger.h"

#include "core/store/database.h"

#include <SQLiteCpp/Statement.h>

#include <charconv>

namespace orlavo::indexnow {

namespace {

constexpr std::string_view Tag = "indexnow1";

std::string field(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

void appendHex(std::string& out, std::uint64_t v)
{
    char text[17];
    const auto end = std::to_chars(text, text + 16, v, 16).ptr;
    out.append(16 - static_cast<std::size_t>(end - text), '0');
    out.append(text, end);
}

template <typename T>
std::optional<T> parseNumber(std::string_view s, int base = 10)
{
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

std::optional<Seconds> parseUtc(std::string_view s)
{
    // Only the form formatUtc writes.
    if (s.size() != 20 || s[19] != 'Z')
        return std::nullopt;
    return parseW3cDate(s);
}

} // namespace

std::uint64_t urlDigest(std::string_view url)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : url) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::uint64_t listDigest(const std::vector<std::uint64_t>& urlDigests)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint64_t d : urlDigests)
        for (int i = 0; i < 8; ++i) {
            h ^= (d >> (8 * i)) & 0xFF;
            h *= 0x100000001b3ULL;
        }
    return h;
}

void appendDigestToList(std::string& list, std::string_view url)
{
    if (list.size() > 1)
        list += ',';
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, static_cast<std::int64_t>(urlDigest(url))).ptr;
    list.append(number, end);
}

std::string formatLedgerLine(const LedgerRecord& r)
{
    std::string line;
    line.reserve(96 + 17 * r.urlDigests.size());
    line += Tag;
    line += '\t';
    line += formatUtc(r.time);
    line += '\t';
    line += field(r.endpoint);
    line += '\t';
    line += field(r.host);
    line += '\t';
    line += std::to_string(r.urlCount);
    line += '\t';
    line += std::to_string(r.status);
    line += '\t';
    line += className(r.answerClass);
    line += '\t';
    line += r.retryAt ? formatUtc(*r.retryAt) : "-";
    line += '\t';
    appendHex(line, listDigest(r.urlDigests));
    line += '\t';
    for (std::size_t i = 0; i < r.urlDigests.size(); ++i) {
        if (i > 0)
            line += ',';
        appendHex(line, r.urlDigests[i]);
    }
    return line;
}

std::optional<LedgerRecord> parseLedgerLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::string_view parts[10];
    std::size_t count = 0;
    while (count < 10) {
        const std::size_t tab = line.find('\t');
        parts[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos) {
            line = {};
            break;
        }
        line.remove_prefix(tab + 1);
    }
    if (count != 10 || !line.empty() || parts[0] != Tag)
        return std::nullopt;
    LedgerRecord r;
    const auto time = parseUtc(parts[1]);
    const auto urlCount = parseNumber<std::size_t>(parts[4]);
    const auto status = parseNumber<int>(parts[5]);
    const auto answerClass = classFromName(parts[6]);
    if (!time || !urlCount || !status || !answerClass)
        return std::nullopt;
    r.time = *time;
    r.endpoint = parts[2];
    r.host = parts[3];
    r.urlCount = *urlCount;
    r.status = *status;
    r.answerClass = *answerClass;
    if (parts[7] != "-") {
        r.retryAt = parseUtc(parts[7]);
        if (!r.retryAt)
            return std::nullopt;
    }
    std::string_view digests = parts[9];
    while (!digests.empty()) {
        const std::size_t comma = digests.find(',');
        const auto d = parseNumber<std::uint64_t>(digests.substr(0, comma), 16);
        if (!d)
            return std::nullopt;
        r.urlDigests.push_back(*d);
        digests = comma == std::string_view::npos ? std::string_view{} : digests.substr(comma + 1);
    }
    if (r.urlDigests.size() != r.urlCount || parseNumber<std::uint64_t>(parts[8], 16) != listDigest(r.urlDigests))
        return std::nullopt;
    return r;
}

void LedgerIndex::load(store::Database& db, const std::vector<std::string_view>& urls)
{
    loadWaits(db);
    if (urls.empty())
        return;
    std::string list = "[";
    list.reserve(urls.size() * 21 + 2);
    for (const std::string_view url : urls)
        appendDigestToList(list, url);
    list += ']';
    db.read([&] {
        SQLite::Statement received(db.sql(), "SELECT r.digest, r.received_at FROM json_each(?) w"
                                             " JOIN indexnow_received r ON r.digest = w.value");
        received.bind(1, list);
        while (received.executeStep())
            m_received.insert_or_assign(static_cast<std::uint64_t>(received.getColumn(0).getInt64()),
                                        Seconds{std::chrono::seconds(received.getColumn(1).getInt64())});
    });
}

void LedgerIndex::loadWaits(store::Database& db)
{
    db.read([&] {
        SQLite::Statement waits(db.sql(), "SELECT endpoint, retry_at, answer_class FROM indexnow_sends"
                                          " WHERE retry_at IS NOT NULL");
        while (waits.executeStep()) {
            const Seconds until{std::chrono::seconds(waits.getColumn(1).getInt64())};
            const AnswerClass cause = classFromName(waits.getColumn(2).getString()).value_or(AnswerClass::TooManyRequests);
            auto [it, fresh] = m_retryAt.try_emplace(waits.getColumn(0).getString(), Wait{until, cause});
            if (!fresh && it->second.until < until)
                it->second = {until, cause};
        }
    });
}

std::optional<Seconds> LedgerIndex::lastReceived(std::string_view url) const
{
    if (m_received.empty())
        return std::nullopt; // a new ledger: no digest to compute
    const auto it = m_received.find(urlDigest(url));
    if (it == m_received.end())
        return std::nullopt;
    return it->second;
}

std::optional<Seconds> LedgerIndex::waitUntil(std::string_view endpoint, Seconds now) const
{
    const auto it = m_retryAt.find(std::string(endpoint));
    if (it == m_retryAt.end() || it->second.until <= now)
        return std::nullopt;
    return it->second.until;
}

AnswerClass LedgerIndex::waitCause(std::string_view endpoint) const
{
    const auto it = m_retryAt.find(std::string(endpoint));
    return it == m_retryAt.end() ? AnswerClass::TooManyRequests : it->second.cause;
}

SendWriter::SendWriter(SQLite::Database& db)
    : m_db(db),
      m_pages(db),
      m_send(db, "INSERT INTO indexnow_sends (sent_at, endpoint, host, url_count, status,"
                 " answer_class, received, retry_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
      // A list naming an address twice is one request for it.
      m_address(db, "INSERT OR IGNORE INTO indexnow_send_addresses (digest, send_id, page_id) VALUES (?, ?, ?)"),
      m_received(db, "INSERT INTO indexnow_received (digest, received_at) VALUES (?, ?) ON CONFLICT (digest)"
                     " DO UPDATE SET received_at = max(received_at, excluded.received_at)")
{
}

void SendWriter::add(const LedgerRecord& r, const std::vector<std::string>& urls)
{
    const std::int64_t time = r.time.time_since_epoch().count();
    const bool received = outcomeOf(r.answerClass) == Outcome::Received;
    m_send.reset();
    m_send.clearBindings();
    m_send.bind(1, time);
    m_send.bind(2, r.endpoint);
    m_send.bind(3, r.host);
    m_send.bind(4, static_cast<std::int64_t>(r.urlCount));
    m_send.bind(5, r.status);
    m_send.bind(6, std::string(className(r.answerClass)));
    m_send.bind(7, received ? 1 : 0);
    if (r.retryAt)
        m_send.bind(8, static_cast<std::int64_t>(r.retryAt->time_since_epoch().count()));
    m_send.exec();
    const std::int64_t sendId = m_db.getLastInsertRowid();
    for (std::size_t i = 0; i < r.urlDigests.size(); ++i) {
        const auto digest = static_cast<std::int64_t>(r.urlDigests[i]);
        m_address.reset();
        m_address.clearBindings();
        m_address.bind(1, digest);
        m_address.bind(2, sendId);
        if (i < urls.size()) {
            if (const auto page = m_pages.idOf(urls[i], time))
                m_address.bind(3, *page);
        }
        m_address.exec();
        if (received) {
            m_received.reset();
            m_received.bind(1, digest);
            m_received.bind(2, time);
            m_received.exec();
        }
    }
}

void recordSend(store::Database& db, const LedgerRecord& r, const std::vector<std::string>& urls)
{
    db.write([&] { SendWriter(db.sql()).add(r, urls); });
}

std::string holdBackReason(std::optional<Seconds> last, std::optional<Seconds> lastModified, Seconds now,
                           bool insist, bool onlyChanged, std::string_view insistHint, std::string_view takenBy)
{
    if (!last)
        return {};
    const std::string by(takenBy);
    if (!insist && now - *last < Cooldown)
        return (by.empty() ? "Not sent: received" : "Not sent: taken by " + by) + " less than 10 minutes ago (at "
            + formatUtc(*last) + "); " + std::string(insistHint);
    if (onlyChanged && lastModified && *lastModified <= *last)
        return (by.empty() ? "Not sent: unchanged since it was last received" : "Not sent: unchanged since " + by
                                                                                   + " last took it")
            + " (changed " + formatUtc(*lastModified) + (by.empty() ? ", received " : ", taken ") + formatUtc(*last)
            + ")";
    return {};
}

} // namespace orlavo::indexnow
