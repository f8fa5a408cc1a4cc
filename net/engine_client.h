#pragma once

#include "core/engines/engine.h"
#include "core/engines/engine_store.h"
#include "net/http_client.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orlavo::net {

// What one submission request brought: its verdict, what each address got,
// and what the engine said of the day's quota.
struct EngineReply
{
    engines::Verdict verdict;
    int status = 0; // 0: no answer
    std::vector<engines::SentAddress> addresses;
    std::optional<long long> quota;
    std::optional<long long> remaining;
    bool pageOnly = false; // a refusal of these addresses only: the others go on
    std::string taskId;    // Yandex: the re-crawl task made for the page
};

// An engine that takes addresses in requests of at most batchSize().
class EngineClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual engines::Engine engine() const = 0;
    virtual std::size_t batchSize() const = 0;
    // Sends the addresses once (never again by itself) and answers once.
    virtual void submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done) = 0;
};

// A raw answer read into what it means: `judge` reads the engine's own
// words. A body cut short or too large is refused in words; JSON bodies are
// bounded by engines::MaxAnswerSize.
struct EngineAnswer
{
    engines::Verdict verdict;
    int status = 0;
    indexnow::NetworkFault fault = indexnow::NetworkFault::None;
    std::string faultText; // the network layer's words, when there was no answer
    std::string body;
};
using Judge = std::function<engines::Verdict(int status, std::string_view body, std::string_view retryAfter,
                                             std::string_view networkError, engines::Seconds now)>;
void sendToEngine(HttpClient& http, engines::Engine engine, const QByteArray& method, const std::string& address,
                  const HttpClient::Headers& headers, const QByteArray& body, Judge judge,
                  std::function<engines::Seconds()> now, std::function<void(const EngineAnswer&)> done);

// The answer could not be read as the engine's documentation says it looks.
engines::Verdict unreadableAnswer(engines::Engine engine);

// Hands done(verdict, value) what `parse` (std::optional<T>(std::string_view))
// reads of a good answer; an empty value with the verdict when the answer
// is not one, or with unreadableAnswer when parse finds nothing.
template <typename Parse, typename Done>
std::function<void(const EngineAnswer&)> readAnswer(engines::Engine engine, Parse parse, Done done)
{
    return [engine, parse, done = std::move(done)](const EngineAnswer& a) {
        if (a.verdict.outcome != engines::Outcome::Done)
            return done(a.verdict, decltype(parse(a.body)){});
        const auto value = parse(a.body);
        done(value ? a.verdict : unreadableAnswer(engine), value);
    };
}

} // namespace orlavo::net
