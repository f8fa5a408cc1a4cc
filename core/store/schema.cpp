/*
 * Holds the schema as an ordered list of SQL scripts. Each script takes the database one version
 * further, and schemaSteps hands them out in that order. version1 builds the base tables. Later
 * steps add tables, a column and indexes. version2 also fills indexnow_received from the sends
 * already stored: for each digest it takes the latest sent_at among sends with received = 1. For
 * example, a digest in a received send at 100 and an unreceived one at 200 gets 100. It also
 * rebuilds pages_by_site on (site_id, address), which suits pageStates' listing in address order.
 */
#include "core/store/schema.h"

#include <array>

namespace orlavo::store {

namespace {

// Times are seconds since 1970 (UTC) unless a column says otherwise. Texts
// are UTF-8 as the program got them.
constexpr std::string_view version1 = R"sql(
-- A site: what a page address starts with.
CREATE TABLE sites (
  id INTEGER PRIMARY KEY,
  scheme TEXT NOT NULL,
  host TEXT NOT NULL,
  port INTEGER NOT NULL,
  UNIQUE (scheme, host, port)
);

-- A page of a site, under its normalised address. digest is the 64-bit
-- FNV-1a of the address as the IndexNow ledger kept it (stored signed), so
-- sends imported from the ledger, which kept only digests, join to the page.
CREATE TABLE pages (
  id INTEGER PRIMARY KEY,
  site_id INTEGER NOT NULL REFERENCES sites (id),
  address TEXT NOT NULL UNIQUE,
  digest INTEGER NOT NULL,
  first_seen INTEGER NOT NULL,
  sitemap_date INTEGER
);
CREATE INDEX pages_by_site ON pages (site_id);
CREATE INDEX pages_by_digest ON pages (digest);

-- Site check: one row per check of a page, with its reasons in order and
-- the readiness for each crawler of the site's robots.txt.
CREATE TABLE site_checks (
  id INTEGER PRIMARY KEY,
  page_id INTEGER NOT NULL REFERENCES pages (id) ON DELETE CASCADE,
  checked_at INTEGER NOT NULL,
  readiness TEXT NOT NULL CHECK (readiness IN ('ready', 'not ready', 'could not check'))
);
CREATE INDEX site_checks_by_page ON site_checks (page_id, checked_at);
CREATE TABLE site_check_reasons (
  check_id INTEGER NOT NULL REFERENCES site_checks (id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  reason TEXT NOT NULL,
  PRIMARY KEY (check_id, position)
) WITHOUT ROWID;
CREATE TABLE site_check_crawlers (
  check_id INTEGER NOT NULL REFERENCES site_checks (id) ON DELETE CASCADE,
  crawler TEXT NOT NULL,
  readiness TEXT NOT NULL CHECK (readiness IN ('ready', 'not ready', 'could not check')),
  PRIMARY KEY (check_id, crawler)
) WITHOUT ROWID;

-- IndexNow: one row per request sent, and one per address it carried. Ids
-- rise with the time sent, so the latest send of an address is the one with
-- the highest id. received: the answer said the addresses were taken (2xx).
CREATE TABLE indexnow_sends (
  id INTEGER PRIMARY KEY,
  sent_at INTEGER NOT NULL,
  endpoint TEXT NOT NULL,
  host TEXT NOT NULL,
  url_count INTEGER NOT NULL,
  status INTEGER NOT NULL,          -- 0: no answer came
  answer_class TEXT NOT NULL,
  received INTEGER NOT NULL CHECK (received IN (0, 1)),
  retry_at INTEGER
);
CREATE INDEX indexnow_sends_by_endpoint ON indexnow_sends (endpoint, id);
-- page_id is empty for sends imported from the ledger, which kept digests only.
CREATE TABLE indexnow_send_addresses (
  digest INTEGER NOT NULL,
  send_id INTEGER NOT NULL REFERENCES indexnow_sends (id) ON DELETE CASCADE,
  page_id INTEGER REFERENCES pages (id),
  PRIMARY KEY (digest, send_id)
) WITHOUT ROWID;

-- Google: one row per URL inspection made; it counts against the property's
-- quota. Inspections imported from the quota ledger have only the property
-- and the time.
CREATE TABLE google_inspections (
  id INTEGER PRIMARY KEY,
  property TEXT NOT NULL,
  inspected_at INTEGER NOT NULL,
  page_id INTEGER REFERENCES pages (id),
  verdict TEXT,                     -- 'pass', 'partial', 'fail', 'neutral', 'unknown'
  coverage TEXT,
  indexing_state TEXT,
  robots_txt_state TEXT,
  page_fetch_state TEXT,
  last_crawl TEXT,                  -- RFC 3339 as Google gave it
  google_canonical TEXT,
  user_canonical TEXT,
  result_link TEXT
);
CREATE INDEX google_inspections_by_property ON google_inspections (property, inspected_at);
CREATE INDEX google_inspections_by_page ON google_inspections (page_id, inspected_at)
  WHERE page_id IS NOT NULL;

-- Runs of the 32 engines. run_key is the run's start as history lines carry
-- it ("2026-12-16T10:42:05.123+01:00"); for lines from before runs had an
-- id, the time of the run's first line, and keyed is 0.
CREATE TABLE runs (
  id INTEGER PRIMARY KEY,
  run_key TEXT NOT NULL,
  keyed INTEGER NOT NULL CHECK (keyed IN (0, 1)),
  project_file TEXT NOT NULL,
  site_id INTEGER REFERENCES sites (id),
  UNIQUE (project_file, run_key, keyed)
);
CREATE INDEX runs_by_project ON runs (project_file, id);
-- One row per history line, in the order they came: how an engine of a pass
-- ended, or with outcome 'waiting' that the pass queued it.
CREATE TABLE run_outcomes (
  id INTEGER PRIMARY KEY,
  run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('run', 'resubmit')),
  time TEXT NOT NULL,
  engine INTEGER NOT NULL CHECK (engine BETWEEN 1 AND 32),
  name TEXT NOT NULL,
  outcome TEXT NOT NULL,
  http_status INTEGER NOT NULL,
  duration_ms INTEGER NOT NULL,
  final_address TEXT NOT NULL,
  detail TEXT NOT NULL,
  title TEXT NOT NULL,
  request TEXT NOT NULL,
  site_address TEXT NOT NULL
);
CREATE INDEX run_outcomes_by_run ON run_outcomes (run_id, id);
-- The last outcome of each engine.
CREATE INDEX run_outcomes_ended_by_engine ON run_outcomes (engine, id) WHERE outcome <> 'waiting';

-- Files of earlier versions whose records were moved in, so that one whose
-- renaming failed is not moved in twice.
CREATE TABLE imported_files (
  name TEXT PRIMARY KEY,
  bytes INTEGER NOT NULL,
  imported_at INTEGER NOT NULL
);

-- Other engines' webmaster APIs: what was sent and answered, quota use per
-- site, engine and day (the engine's own day, "2026-12-17"), and facts
-- about a page as the engine reports them.
CREATE TABLE engine_sends (
  id INTEGER PRIMARY KEY,
  engine TEXT NOT NULL,
  site_id INTEGER REFERENCES sites (id),
  sent_at INTEGER NOT NULL,
  status INTEGER NOT NULL,
  answer TEXT NOT NULL
);
CREATE INDEX engine_sends_by_engine ON engine_sends (engine, site_id, id);
CREATE TABLE engine_send_pages (
  send_id INTEGER NOT NULL REFERENCES engine_sends (id) ON DELETE CASCADE,
  page_id INTEGER NOT NULL REFERENCES pages (id),
  accepted INTEGER CHECK (accepted IN (0, 1)),
  refusal TEXT,
  PRIMARY KEY (page_id, send_id)
) WITHOUT ROWID;
CREATE TABLE engine_quotas (
  engine TEXT NOT NULL,
  site_id INTEGER NOT NULL REFERENCES sites (id),
  day TEXT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0,
  quota INTEGER,                    -- as the engine last said; empty when not known
  remaining INTEGER,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (engine, site_id, day)
) WITHOUT ROWID;
CREATE TABLE engine_page_facts (
  page_id INTEGER NOT NULL REFERENCES pages (id) ON DELETE CASCADE,
  engine TEXT NOT NULL,
  fact TEXT NOT NULL,
  value TEXT NOT NULL,
  observed_at INTEGER NOT NULL,
  PRIMARY KEY (page_id, engine, fact)
) WITHOUT ROWID;
)sql";

// Reads a large site needs at once, each from rows made for it: when each
// address was last taken by IndexNow (one row per address, kept with every
// send), the endpoints' waits, and a site's pages in address order.
constexpr std::string_view version2 = R"sql(
CREATE TABLE indexnow_received (
  digest INTEGER PRIMARY KEY,
  received_at INTEGER NOT NULL
);
INSERT INTO indexnow_received (digest, received_at)
  SELECT a.digest, max(s.sent_at) FROM indexnow_send_addresses a JOIN indexnow_sends s ON s.id = a.send_id
  WHERE s.received = 1 GROUP BY a.digest;
CREATE INDEX indexnow_sends_waits ON indexnow_sends (endpoint, retry_at) WHERE retry_at IS NOT NULL;
DROP INDEX pages_by_site;
CREATE INDEX pages_by_site ON pages (site_id, address);
)sql";

// An engine's answer that named a time to try again, so that no later
// command asks it before then.
constexpr std::string_view version3 = R"sql(
ALTER TABLE engine_sends ADD COLUMN retry_at INTEGER;
)sql";

// What each announcement did, for the schedule's window and what needs the
// user: one row per run of a project, ended or cut short.
constexpr std::string_view version4 = R"sql(
CREATE TABLE announce_runs (
  id INTEGER PRIMARY KEY,
  project TEXT NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER,
  dry_run INTEGER NOT NULL CHECK (dry_run IN (0, 1)),
  status INTEGER,
  summary TEXT NOT NULL DEFAULT '',
  needs_user TEXT NOT NULL DEFAULT '',
  quota_spent INTEGER NOT NULL DEFAULT 0 CHECK (quota_spent IN (0, 1))
);
CREATE INDEX announce_runs_by_project ON announce_runs (project, id);
)sql";

// Sites whose user allowed an engine's token over plain http, where the
// engine's host does not answer https.
constexpr std::string_view version5 = R"sql(
CREATE TABLE engine_plain_http (
  engine TEXT NOT NULL,
  site_id INTEGER NOT NULL REFERENCES sites (id) ON DELETE CASCADE,
  allowed_at INTEGER NOT NULL,
  PRIMARY KEY (engine, site_id)
) WITHOUT ROWID;
)sql";

// What the last site check read of a site's robots.txt, for the overview:
// its state, the sitemaps it names (a line each) and whether the first answered.
constexpr std::string_view version6 = R"sql(
CREATE TABLE site_robots (
  site_id INTEGER PRIMARY KEY REFERENCES sites (id) ON DELETE CASCADE,
  checked_at INTEGER NOT NULL,
  state TEXT NOT NULL,
  reason TEXT NOT NULL,
  sitemaps TEXT NOT NULL,
  sitemap_check TEXT NOT NULL
);
)sql";

// Position 0 holds version1, position 1 holds version2, and so on, so the order here is the
// version order. A new schema change goes in as a new string appended at the end, with the array's
// size raised to match. A size larger than the number of strings given would leave empty views at
// the end.
constexpr std::array<std::string_view, 6> steps{version1, version2, version3, version4, version5, version6};

} // namespace

std::span<const std::string_view> schemaSteps()
{
    return steps;
}

} // namespace orlavo::store
