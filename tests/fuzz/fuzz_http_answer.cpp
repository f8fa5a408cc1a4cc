// Reads any bytes as an endpoint's HTTP answer, whole and in pieces: the body
// never passes its bound, and the two ways agree on what was read.

#include "core/indexnow/http_answer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orlavo::indexnow;

namespace {

constexpr std::size_t MaxBody = 256;

std::string outcome(std::string_view bytes, std::size_t piece)
{
    HttpAnswerReader reader(MaxBody);
    for (std::size_t i = 0; i < bytes.size() && !reader.complete() && reader.problem().empty(); i += piece)
        reader.feed(bytes.substr(i, piece));
    const bool whole = reader.endOfStream();
    const HttpAnswer& a = reader.answer();
    if (a.body.size() > MaxBody)
        std::abort();
    if (!reader.problem().empty())
        return "refused";
    std::string lines;
    for (const auto& [name, value] : a.headers)
        lines += name + ":" + value + "\n";
    return std::to_string(whole) + " " + std::to_string(a.status) + " " + a.retryAfter + "|" + a.contentType + "|"
        + lines + "|" + a.body + (a.bodyCut ? " cut" : "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size > 0 ? 1 + data[0] % 13 : 1;
    if (outcome(bytes, bytes.size() + 1) != outcome(bytes, piece))
        std::abort();
    return 0;
}
