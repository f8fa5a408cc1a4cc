#pragma once

#include "core/indexnow/url.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::indexnow {

// The protocol's limit of addresses in one request.
constexpr std::size_t MaxUrlsPerRequest = 10000;

// One request's worth: addresses of one host.
struct Batch
{
    std::string host; // authority: host name, and port unless the default
    std::vector<std::string> urls;
};

struct LeftOut
{
    std::string url;
    std::string reason;
    bool heldBack = false; // a usable address not sent now (exclude said why)
};

struct Plan
{
    std::vector<Batch> batches; // hosts in order of first appearance
    std::vector<LeftOut> leftOut;
    std::size_t urlCount() const;
    // Nothing to send, and only because every address is held back (not
    // due yet), none because it cannot be sent at all.
    bool allHeldBack() const;
};

struct PlanOptions
{
    std::string keyLocation; // empty: the key file at the top of each host
    std::size_t maxPerRequest = MaxUrlsPerRequest;
    // Why a checked address (in the form it is sent, and its place in the
    // list given) is not sent now (cooldown, unchanged), or empty.
    std::function<std::string(const std::string& url, std::size_t index)> exclude;
    // Called once before exclude with every address it will be asked about,
    // in the form it is sent: to read what it needs for all of them at once.
    std::function<void(const std::vector<std::string_view>& urls)> beforeExclude;
};

// Why a key location is unusable, in words; empty when it is fine or empty.
std::string keyLocationProblem(std::string_view keyLocation);

// Checks the addresses, drops repeats, and splits them by host and into
// requests of at most maxPerRequest; every address left out says why.
Plan planRequests(std::vector<std::string> urls, const PlanOptions& options);

// The request body: {"host":..,"key":..,"keyLocation":..,"urlList":[..]},
// keyLocation only when given.
std::string requestBody(const Batch& batch, std::string_view key, std::string_view keyLocation);

// Appends the text as a JSON string, quotes included. Control characters
// become \u escapes; bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

} // namespace orlavo::indexnow
