// Reads any bytes as each answer of Bing's, Yandex's and Baidu's APIs:
// nothing crashes, lists stay bounded, and every message shown holds no
// control characters.

#include "core/engines/baidu.h"
#include "core/engines/bing.h"
#include "core/engines/yandex.h"

#include "tests/fuzz/showable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orlavo::engines;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A fixed clock, so each input gives the same verdicts on whatever day the fuzzer runs, and
    // any retry time is reckoned from it.
    const Seconds now{std::chrono::seconds(1797500000)};
    // Results that are dropped are parsed only so that a crash or sanitizer finding inside the
    // parser stops the run.
    parseBingQuota(bytes);
    parseBingUrlInfo(bytes);
    parseWcfDate(bytes);
    parseYandexUser(bytes);
    parseYandexHosts(bytes);
    parseYandexQuota(bytes);
    parseYandexQueued(bytes);
    parseYandexSignIn(bytes);
    if (const auto task = parseYandexTask(bytes))
        mustBeShowable(task->state);
    // A Baidu answer may list no more URLs than one batch holds, in either list.
    if (const auto answer = parseBaiduAnswer(bytes))
        if (answer->notSameSite.size() > BaiduBatchSize || answer->notValid.size() > BaiduBatchSize)
            std::abort();
    // Success, client errors, rate limiting and unavailability: each engine's verdict is checked
    // for every one of these statuses.
    for (int status : {200, 400, 401, 403, 404, 409, 429, 503}) {
        for (const Verdict& v : {bingVerdict(status, bytes, bytes, "", now), yandexVerdict(status, bytes, bytes, "", now),
                                 baiduVerdict(status, bytes, bytes, "", now)}) {
            mustBeShowable(v.message);
            // A TryLater verdict must carry a time to try again.
            if (v.outcome == Outcome::TryLater && !v.retryAt)
                std::abort();
        }
    }
    return 0;
}
