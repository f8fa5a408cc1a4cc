#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlavo::store {

// The page row of an address, made (with its site) when new, first seen at
// `now` (seconds since 1970). Pages are kept under their comparable form, so
// "HTTPS://Example.org:443/a#x" and "https://example.org/a" are one page.
// nullopt for an address that is not an http(s) one. Call inside a write
// transaction.
std::optional<std::int64_t> pageOf(SQLite::Database& db, std::string_view address, std::int64_t now);

} // namespace orlavo::store
