/*
 * Turns a list of addresses into IndexNow requests and builds their JSON bodies. planRequests
 * checks and rewrites each address in place and drops repeats with a compact hash table. It then
 * calls beforeExclude once with every address that survived, asks exclude about each in turn, and
 * packs the rest into per-host batches of at most maxPerRequest. requestBody serialises one batch,
 * and appendJsonString escapes every string in it.
 */
#include "core/indexnow/requests.h"

#include "core/project/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace orlavo::indexnow {

std::size_t Plan::urlCount() const
{
    std::size_t n = 0;
    for (const Batch& b : batches)
        n += b.urls.size();
    return n;
}

bool Plan::allHeldBack() const
{
    // With no addresses at all, leftOut is empty and the result is false, so an empty plan is not
    // reported as held back.
    return batches.empty() && !leftOut.empty()
        && std::all_of(leftOut.begin(), leftOut.end(), [](const LeftOut& l) { return l.heldBack; });
}

std::string keyLocationProblem(std::string_view keyLocation)
{
    if (keyLocation.empty())
        return {};
    const UrlCheck check = checkUrl(keyLocation);
    if (!check.url)
        return "The key location is " + check.problem;
    if (!check.url->path.ends_with(".txt"))
        return "The key location must name the key file itself, ending in .txt";
    return {};
}

Plan planRequests(std::vector<std::string> urls, const PlanOptions& options)
{
    Plan plan;
    std::optional<Url> keyLocation;
    const std::string locationProblem = keyLocationProblem(options.keyLocation);
    // A key location with a problem stays unset; instead the loop below leaves every address out,
    // giving that problem as its reason.
    if (!options.keyLocation.empty() && locationProblem.empty())
        keyLocation = checkUrl(options.keyLocation).url;
    // A maxPerRequest of zero is taken as one, so every batch can hold at least one address and
    // the batching loop always makes progress.
    const std::size_t perRequest = options.maxPerRequest == 0 ? 1 : options.maxPerRequest;

    // Each address is checked and rewritten in place; hostOf[i] is the
    // place of its host in `hosts`, NoHost for one left out. Small per
    // address: a 50,000-address sitemap must not cost several times its size.
    constexpr std::uint32_t NoHost = UINT32_MAX;
    std::vector<std::string> hosts;
    std::vector<std::uint32_t> hostOf(urls.size(), NoHost);
    {
        // Addresses seen, as indexes into urls in an open-addressing table.
        std::size_t slots = 16;
        // The table is a power of two at least twice the address count, so it is at most half full
        // and probing always finds a free slot. For example, 40 addresses need 80: 16 doubles to
        // 32, 64, then 128. Masking with slots - 1 then replaces a modulo.
        while (slots < urls.size() * 2)
            slots *= 2;
        std::vector<std::uint32_t> seen(slots, NoHost);
        const std::hash<std::string_view> hash;
        for (std::size_t i = 0; i < urls.size(); ++i) {
            std::string& text = urls[i];
            if (!locationProblem.empty()) {
                plan.leftOut.push_back({std::move(text), locationProblem});
                continue;
            }
            UrlCheck check = checkUrl(text);
            if (!check.url) {
                plan.leftOut.push_back({std::move(text), "Not sent: " + check.problem});
                continue;
            }
            if (keyLocation && !isUnderKeyLocation(*check.url, *keyLocation)) {
                plan.leftOut.push_back({std::move(text),
                    "Not sent: outside the key location's folder (a key location covers only "
                    "addresses of its host under its folder)"});
                continue;
            }
            // From here on the address is in its checked form, so two spellings that checkUrl
            // rewrites to the same text count as a repeat.
            text = std::move(check.url->text);
            std::size_t slot = hash(text) & (slots - 1);
            // Linear probing: a slot holds an index into urls, whose entry already holds the
            // checked text, so stopping on an equal string means the address was listed before.
            while (seen[slot] != NoHost && urls[seen[slot]] != text)
                slot = (slot + 1) & (slots - 1);
            if (seen[slot] != NoHost) {
                plan.leftOut.push_back({std::move(text), "Not sent: listed before"});
                continue;
            }
            seen[slot] = static_cast<std::uint32_t>(i);
            // Hosts are few, so a linear search is enough; each keeps its place of first
            // appearance, and hostOf stores that place.
            auto host = std::find(hosts.begin(), hosts.end(), check.url->authority);
            if (host == hosts.end())
                host = hosts.insert(hosts.end(), std::move(check.url->authority));
            hostOf[i] = static_cast<std::uint32_t>(host - hosts.begin());
        }
    }
    // The exclusion rule sees only addresses that passed every check, and
    // a repeat is told as a repeat, not as cooling down.
    if (options.beforeExclude) {
        std::vector<std::string_view> checked;
        checked.reserve(urls.size());
        for (std::size_t i = 0; i < urls.size(); ++i)
            if (hostOf[i] != NoHost)
                checked.push_back(urls[i]);
        options.beforeExclude(checked);
    }
    std::vector<std::size_t> lastBatchOfHost(hosts.size(), SIZE_MAX);
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (hostOf[i] == NoHost)
            continue;
        if (options.exclude) {
            // Excluded addresses are marked heldBack, which allHeldBack relies on to tell "not due
            // yet" from "cannot be sent".
            if (std::string reason = options.exclude(urls[i], i); !reason.empty()) {
                plan.leftOut.push_back({std::move(urls[i]), std::move(reason), true});
                continue;
            }
        }
        std::size_t& batch = lastBatchOfHost[hostOf[i]];
        // Each host remembers only its newest batch; when that one is full a new batch is opened,
        // so batches of different hosts can interleave. With perRequest 2 and hosts a, a, b, a,
        // the batches are [a, a], [b], [a].
        if (batch == SIZE_MAX || plan.batches[batch].urls.size() >= perRequest) {
            plan.batches.push_back({hosts[hostOf[i]], {}});
            // Reserves no more than the addresses still left, so a short list does not reserve
            // room for 10,000.
            plan.batches.back().urls.reserve(std::min(perRequest, urls.size() - i));
            batch = plan.batches.size() - 1;
        }
        plan.batches[batch].urls.push_back(std::move(urls[i]));
    }
    return plan;
}

void appendJsonString(std::string& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            switch (b) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    out += "\\u00";
                    out += Hex[b >> 4];
                    out += Hex[b & 0x0F];
                } else {
                    out += static_cast<char>(b);
                }
            }
            ++i;
            continue;
        }
        // One UTF-8 sequence, copied when well formed.
        const std::size_t length = utf8SequenceLength(text, i);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
}

std::string requestBody(const Batch& batch, std::string_view key, std::string_view keyLocation)
{
    // The estimate counts 64 bytes for the fixed keys and punctuation, plus 3 per address for its
    // two quotes and a comma; escapes can still make the body grow past it.
    std::size_t size = 64 + batch.host.size() + key.size() + keyLocation.size();
    for (const std::string& url : batch.urls)
        size += url.size() + 3;
    std::string body;
    body.reserve(size);
    body += "{\"host\":";
    appendJsonString(body, batch.host);
    body += ",\"key\":";
    appendJsonString(body, key);
    if (!keyLocation.empty()) {
        body += ",\"keyLocation\":";
        appendJsonString(body, keyLocation);
    }
    body += ",\"urlList\":[";
    for (std::size_t i = 0; i < batch.urls.size(); ++i) {
        if (i > 0)
            body += ',';
        appendJsonString(body, batch.urls[i]);
    }
    body += "]}";
    return body;
}

} // namespace orlavo::indexnow
