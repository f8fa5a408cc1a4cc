#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::store {

// Finds the page row of an address, making it and its site's row when
// missing. Meant for use inside one write transaction; its statements are
// prepared once, so a send of 10,000 addresses stays cheap.
class PageRows
{
public:
    explicit PageRows(SQLite::Database& db);

    // The row of the address, kept under its comparable form, so that
    // "HTTPS://Example.org:443/a#x" and "https://example.org/a" are one page;
    // made first seen at `now` (seconds since 1970) when new. nullopt when it
    // is not an http(s) address.
    std::optional<std::int64_t> idOf(std::string_view address, std::int64_t now);
    // The row of the address's site (scheme, host and port), made when
    // missing; nullopt when it is not an http(s) address.
    std::optional<std::int64_t> siteOf(std::string_view address);

private:

    SQLite::Database& m_db;
    SQLite::Statement m_findPage;
    SQLite::Statement m_addPage;
    SQLite::Statement m_findSite;
    SQLite::Statement m_addSite;
};

// A site's parts as the sites table keeps them, from "scheme://host[:port]"
// in comparable form; the port is the scheme's own when none is written.
struct SiteParts
{
    std::string scheme;
    std::string host;
    int port = 0;
};
std::optional<SiteParts> siteParts(std::string_view address);

} // namespace orlavo::store
