// A second process writing the history, for the tests of writers at once
// and of a writer killed in the middle of a transaction:
//   store_test_writer DATABASE TAG COUNT   appends COUNT passes of 32 engines
//                                          (COUNT 0: until it is killed)
#include "core/run/history_store.h"
#include "core/store/database.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    try {
        orlavo::store::Database db(argv[1]);
        const std::string tag = argv[2];
        const long count = std::stol(argv[3]);
        for (long pass = 0; count == 0 || pass < count; ++pass) {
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
            if (pass == 0)
                std::puts("writing"), std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
