// Puts a site into a database as after an announcement: every address of
// the list received by IndexNow at one time and checked ready at another,
// so that bench/announce_vs_lxml.py times announce on a site it knows.
//
// Usage: announce_seed DATABASE ADDRESS-LIST RECEIVED-AT CHECKED-AT

#include "core/indexnow/ledger.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("Usage: announce_seed DATABASE ADDRESS-LIST RECEIVED-AT CHECKED-AT\n", stderr);
        return 2;
    }
    std::vector<std::string> urls;
    std::ifstream list(argv[2]);
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            urls.push_back(line);
    using namespace orlavo;
    indexnow::LedgerRecord record;
    record.time = indexnow::Seconds(std::chrono::seconds(std::stoll(argv[3])));
    record.endpoint = "http://127.0.0.1/indexnow";
    record.host = "127.0.0.1";
    record.urlCount = urls.size();
    record.status = 200;
    record.answerClass = indexnow::AnswerClass::Received;
    for (const std::string& u : urls)
        record.urlDigests.push_back(indexnow::urlDigest(u));
    const std::int64_t checkedAt = std::stoll(argv[4]);
    store::Database db(argv[1]);
    db.write([&] {
        indexnow::SendWriter sends(db.sql());
        sends.add(record, urls);
        site_check::CheckWriter checks(db.sql());
        for (const std::string& u : urls)
            checks.add({checkedAt, u, site_check::Readiness::Ready, {}});
    });
    return 0;
}
