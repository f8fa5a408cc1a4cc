#pragma once

#include "core/indexnow/ledger.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orlavo::test {

// An IndexNow request to example.com's endpoint at `at` (seconds since 1970)
// with these addresses and this answer, as the ledger records it.
inline indexnow::LedgerRecord sampleSend(std::int64_t at, indexnow::AnswerClass answer, int status,
                                         const std::vector<std::string>& urls)
{
    indexnow::LedgerRecord r;
    r.time = indexnow::Seconds(std::chrono::seconds(at));
    r.endpoint = "https://api.indexnow.org/indexnow";
    r.host = "example.com";
    r.urlCount = urls.size();
    r.status = status;
    r.answerClass = answer;
    for (const std::string& u : urls)
        r.urlDigests.push_back(indexnow::urlDigest(u));
    return r;
}

} // namespace orlavo::test
