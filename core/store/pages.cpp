/*
 * Finds or makes the page row of an address, and its site row, with statements prepared on each
 * call. The site is keyed by the scheme, host and port that checkUrl gives, rather than by
 * siteParts.
 */
#include "core/store/pages.h"

#include "core/indexnow/ledger.h"
#include "core/indexnow/url.h"
#include "core/site_check/address.h"

#include <SQLiteCpp/Statement.h>

#include <string>

namespace orlavo::store {

std::optional<std::int64_t> pageOf(SQLite::Database& db, std::string_view address, std::int64_t now)
{
    const std::optional<std::string> comparable = site_check::comparableAddress(address);
    const indexnow::UrlCheck sent = indexnow::checkUrl(address);
    // Both the comparable form and checkUrl's result are needed: the first is the key and the
    // second gives the site and the digest.
    if (!comparable || !sent.url)
        return std::nullopt;
    SQLite::Statement findPage(db, "SELECT id FROM pages WHERE address = ?");
    findPage.bind(1, *comparable);
    if (findPage.executeStep())
        return findPage.getColumn(0).getInt64();

    const indexnow::Url& url = *sent.url;
    SQLite::Statement addSite(db, "INSERT INTO sites (scheme, host, port) VALUES (?, ?, ?) "
                                  "ON CONFLICT (scheme, host, port) DO NOTHING");
    addSite.bind(1, url.scheme);
    addSite.bind(2, url.hostName);
    addSite.bind(3, url.port);
    addSite.exec();
    SQLite::Statement findSite(db, "SELECT id FROM sites WHERE scheme = ? AND host = ? AND port = ?");
    findSite.bind(1, url.scheme);
    findSite.bind(2, url.hostName);
    findSite.bind(3, url.port);
    // The insert above ensures the row exists within this transaction.
    findSite.executeStep();
    const std::int64_t site = findSite.getColumn(0).getInt64();

    SQLite::Statement addPage(db, "INSERT INTO pages (site_id, address, digest, first_seen) VALUES (?, ?, ?, ?)");
    addPage.bind(1, site);
    addPage.bind(2, *comparable);
    // The digest IndexNow sends are kept under: of the address as sent.
    addPage.bind(3, static_cast<std::int64_t>(indexnow::urlDigest(url.text)));
    addPage.bind(4, now);
    addPage.exec();
    return db.getLastInsertRowid();
}

} // namespace orlavo::store
