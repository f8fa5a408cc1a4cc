// A second process writing the database, for the tests of writers at once
// and of a writer killed in the middle of a transaction:
//   store_test_writer DATABASE history TAG COUNT   appends COUNT passes of 32 engines
//   store_test_writer DATABASE sends TAG COUNT     records COUNT IndexNow requests of
//                                                  10,000 addresses each
// (COUNT 0: until it is killed)
#include "core/indexnow/ledger.h"
#include "core/run/history_store.h"
#include "core/store/database.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

void appendPass(orlavo::store::Database& db, const std::string& tag, long pass)
{
    std::vector<orlavo::HistoryEntry> entries;
    for (int engine = 1; engine <= 32; ++engine) {
        orlavo::HistoryEntry e;
        e.runId = tag + "-" + std::to_string(pass);
        e.time = "2026-12-17T10:00:00+01:00";
        e.projectFile = "/" + tag + ".orl";
        e.engineNumber = engine;
        e.name = "Engine " + std::to_string(engine);
        e.outcome = orlavo::Outcome::Answered;
        e.httpStatus = 200;
        e.finalAddress = "http://e.test/" + std::to_string(pass) + std::string(200, 'x');
        entries.push_back(std::move(e));
    }
    orlavo::appendHistory(db, entries);
}

void recordRequest(orlavo::store::Database& db, const std::string& tag, long pass)
{
    namespace indexnow = orlavo::indexnow;
    indexnow::LedgerRecord r;
    r.time = indexnow::Seconds{std::chrono::seconds(1'800'000'000 + pass)};
    r.endpoint = "https://api.indexnow.org/indexnow";
    r.host = tag + ".example";
    r.status = 200;
    r.answerClass = indexnow::AnswerClass::Received;
    std::vector<std::string> urls;
    for (int n = 0; n < 10000; ++n) {
        urls.push_back("https://" + r.host + "/" + std::to_string(pass) + "/" + std::to_string(n));
        r.urlDigests.push_back(indexnow::urlDigest(urls.back()));
    }
    r.urlCount = urls.size();
    indexnow::recordSend(db, r, urls);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    try {
        orlavo::store::Database db(argv[1]);
        const std::string kind = argv[2];
        const std::string tag = argv[3];
        const long count = std::stol(argv[4]);
        for (long pass = 0; count == 0 || pass < count; ++pass) {
            if (kind == "sends")
                recordRequest(db, tag, pass);
            else
                appendPass(db, tag, pass);
            if (pass == 0)
                std::puts("writing"), std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
