/*
 * Splits a site address into scheme, host and port, and finds or makes rows in sites and pages.
 * The four statements are prepared once in the constructor; each use resets them, binds new values
 * and runs them again.
 */
#include "core/store/page_rows.h"

#include "core/indexnow/ledger.h"
#include "core/indexnow/url.h"
#include "core/site_check/address.h"

#include <charconv>

namespace orlavo::store {

std::optional<SiteParts> siteParts(std::string_view address)
{
    const std::optional<std::string> site = site_check::siteOf(address);
    if (!site)
        return std::nullopt;
    const std::size_t colon = site->find("://");
    if (colon == std::string::npos)
        return std::nullopt;
    SiteParts parts;
    parts.scheme = site->substr(0, colon);
    std::string_view authority = std::string_view(*site).substr(colon + 3);
    // The port follows the last colon unless that colon is inside an IPv6 literal.
    const std::size_t portColon = authority.rfind(':');
    const std::size_t bracket = authority.rfind(']');
    // The port is 443 for https and 80 for any other scheme, used when none is written.
    parts.port = parts.scheme == "https" ? 443 : 80;
    if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
        const std::string_view digits = authority.substr(portColon + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parts.port);
        // Every character after the colon must be part of the number. "example.org:" gives no
        // digits and "example.org:80x" leaves characters over, so both give nullopt.
        if (error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        authority = authority.substr(0, portColon);
    }
    parts.host = authority;
    return parts;
}

PageRows::PageRows(SQLite::Database& db)
    : m_db(db)
    , m_findPage(db, "SELECT id FROM pages WHERE address = ?")
    , m_addPage(db, "INSERT INTO pages (site_id, address, digest, first_seen) VALUES (?, ?, ?, ?)")
    , m_findSite(db, "SELECT id FROM sites WHERE scheme = ? AND host = ? AND port = ?")
    , m_addSite(db, "INSERT INTO sites (scheme, host, port) VALUES (?, ?, ?)")
{
}

std::optional<std::int64_t> PageRows::siteOf(std::string_view normalised)
{
    const std::optional<SiteParts> parts = siteParts(normalised);
    if (!parts)
        return std::nullopt;
    // Reset first, since the previous look-up may still be positioned on a row.
    m_findSite.reset();
    m_findSite.bind(1, parts->scheme);
    m_findSite.bind(2, parts->host);
    m_findSite.bind(3, parts->port);
    if (m_findSite.executeStep())
        return m_findSite.getColumn(0).getInt64();
    m_addSite.reset();
    m_addSite.bind(1, parts->scheme);
    m_addSite.bind(2, parts->host);
    m_addSite.bind(3, parts->port);
    m_addSite.exec();
    // The id of the site row just inserted.
    return m_db.getLastInsertRowid();
}

std::optional<std::int64_t> PageRows::idOf(std::string_view address, std::int64_t now)
{
    const std::optional<std::string> normalised = site_check::comparableAddress(address);
    if (!normalised)
        return std::nullopt;
    m_findPage.reset();
    m_findPage.bind(1, *normalised);
    if (m_findPage.executeStep())
        return m_findPage.getColumn(0).getInt64();
    // The digest IndexNow's sends are kept under: of the address as sent.
    const indexnow::UrlCheck sent = indexnow::checkUrl(address);
    // A page row is made only when checkUrl accepts the address. Its site is looked up from the
    // normalised form.
    const std::optional<std::int64_t> site = sent.url ? siteOf(*normalised) : std::nullopt;
    if (!site)
        return std::nullopt;
    m_addPage.reset();
    m_addPage.bind(1, *site);
    m_addPage.bind(2, *normalised);
    // The unsigned digest is cast so that it can be stored in a signed INTEGER column.
    m_addPage.bind(3, static_cast<std::int64_t>(indexnow::urlDigest(sent.url->text)));
    m_addPage.bind(4, now);
    m_addPage.exec();
    return m_db.getLastInsertRowid();
}

} // namespace orlavo::store
