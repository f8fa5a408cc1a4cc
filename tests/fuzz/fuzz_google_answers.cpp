// Reads any bytes as each kind of answer Google's servers and the browser
// give: nothing crashes, and what is shown holds no control characters and
// links only to Search Console.

#include "core/google/answers.h"
#include "core/google/api_error.h"
#include "core/google/json_reader.h"
#include "core/google/oauth.h"

#include "tests/fuzz/showable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orlavo::google;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    parseJson(bytes);
    parseSites(bytes);
    parseSitemaps(bytes);
    // Each inspection text that may be shown is checked, as is the result link.
    if (const auto inspection = parseInspection(bytes)) {
        for (const std::string* t : {&inspection->coverageState, &inspection->indexingState,
                                     &inspection->robotsTxtState, &inspection->pageFetchState,
                                     &inspection->googleCanonical, &inspection->userCanonical})
            mustBeShowable(*t);
        if (!inspection->resultLink.empty() && inspection->resultLink.rfind("https://search.google.com/", 0) != 0)
            std::abort();
    }
    const TokenAnswer token = parseTokenAnswer(bytes);
    // The message for a refused token request must be showable whatever the token answer held.
    mustBeShowable(tokenErrorMessage(token, 400));
    for (int status : {401, 403, 429, 500}) {
        // Only the first 40 bytes go as the second text, and the clock is zero.
        const ApiVerdict v = classifyApiAnswer(status, bytes, bytes.substr(0, 40), {}, Seconds{});
        mustBeShowable(v.message);
        // Every status here is an error, so a verdict of no problem would hide a failure.
        if (v.problem == ApiProblem::None)
            std::abort();
    }
    readClientFile(bytes);
    // An answer classed as carrying a code must hold a non-empty one.
    const RedirectAnswer answer = checkRedirectAnswer(bytes, "state");
    mustBeShowable(answer.message);
    if (answer.kind == RedirectAnswer::Kind::Code && answer.code.empty())
        std::abort();
    return 0;
}
