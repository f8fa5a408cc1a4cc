/*
 * Keeps one engine's secret in a secret store and turns it into an engine client for a site. Each
 * store call answers through whileAlive, so an answer that arrives after the account is gone is
 * dropped. connect reads the secret and builds the client held in m_client, and keep, forget and
 * every new connect drop the previous client first. allowance and pageStatus ask the engine
 * through that client and record what came back in the database. A Yandex sign-in is a code
 * exchange whose result is then stored through keep.
 */
#include "net/engine_account.h"

#include "core/engines/engine_store.h"
#include "core/files/file_error.h"
#include "core/indexnow/time_text.h"
#include "net/baidu_client.h"
#include "net/bing_client.h"
#include "net/yandex_client.h"

#include <algorithm>

namespace orlavo::net {

using namespace orlavo::engines;

namespace {

// A refusal carrying the given words, used wherever no client can be made or a lookup fails.
Verdict refused(const QString& message)
{
    Verdict v;
    v.outcome = Outcome::Refused;
    v.message = message.toStdString();
    return v;
}

} // namespace

// Baidu breaks out to the return after the switch, so the function returns a message on every
// path.
QString notKeptMessage(Engine engine)
{
    switch (engine) {
    case Engine::Bing:
        return QObject::tr("No Bing API key is kept: set the key first");
    case Engine::Yandex:
        return QObject::tr("Not signed in to Yandex: sign in first");
    case Engine::Baidu:
        break;
    }
    return QObject::tr("No Baidu token is kept: set the token first");
}

EngineAccount::EngineAccount(Engine engine, engines::EngineEndpoints endpoints, std::unique_ptr<SecretStore> store,
                             std::function<Seconds()> now, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_endpoints(std::move(endpoints))
    , m_store(std::move(store))
    , m_now(std::move(now))
{
}

void EngineAccount::kept(Said done)
{
    m_store->read(whileAlive([this, done](const SecretStore::Result& r) {
        // A store fault reports false with the store's own words; an empty value counts as nothing
        // kept.
        if (!r.ok)
            return done(false, r.error);
        done(!r.value.isEmpty(), r.value.isEmpty() ? notKeptMessage(m_engine) : QString());
    }));
}

void EngineAccount::keep(const QString& secret, Said done)
{
    // A key is one word: blanks or control characters mean a wrong paste.
    constexpr int MaxSecretLength = 1024;
    // Codes up to ' ' cover the space and every control character, so "ab cd" or a pasted line
    // break is refused; the length is counted in UTF-16 units.
    const bool word = !secret.isEmpty() && secret.size() <= MaxSecretLength
        && std::none_of(secret.begin(), secret.end(), [](QChar c) { return c.unicode() <= ' '; });
    if (!word)
        return done(false, tr("That is no key: it is empty, has blanks or control characters, or is too long"));
    // The client built from the old secret is dropped before the write, so allowance and
    // pageStatus refuse until connect runs again.
    m_client.reset();
    m_store->write(secret, whileAlive([this, done](const SecretStore::Result& r) {
        done(r.ok, r.ok ? tr("Kept in %1").arg(m_store->where())
                        : tr("%1: nothing was kept; the program keeps it only in the desktop's secret store").arg(r.error));
    }));
}

std::string EngineAccount::consentAddress(const engines::YandexClient& app) const
{
    return yandexConsentAddress(m_endpoints.yandex, app);
}

void EngineAccount::signIn(const engines::YandexClient& app, const std::string& code, Said done)
{
    auto* client = new net::YandexClient(m_endpoints.yandex, m_http, m_now, this);
    client->exchangeCode(app, code, [this, client, done](const Verdict& v, const std::optional<YandexSignIn>& s) {
        // deleteLater, not delete, because this runs inside the client's own callback.
        client->deleteLater();
        if (!s)
            return done(false, QString::fromStdString(v.message));
        // The sign-in goes through keep, so it is stored only if its text passes the same one-word
        // check.
        keep(QString::fromStdString(yandexSignInText(*s)), done);
    });
}

void EngineAccount::forget(Said done)
{
    m_client.reset();
    m_store->remove(whileAlive([this, done](const SecretStore::Result& r) {
        if (!r.ok)
            return done(false, r.error);
        done(true, m_engine == Engine::Yandex
                       ? tr("Signed out: the sign-in is deleted from %1; to end the app's access too, remove it under "
                            "Data access at https://id.yandex.com/")
                             .arg(m_store->where())
                       : tr("Deleted from %1").arg(m_store->where()));
    }));
}

void EngineAccount::connect(const std::string& siteName, std::function<void(const Verdict&, EngineClient*)> done,
                            bool plainHttpAllowed)
{
    // Dropped first, so a failing connect leaves no client behind from an earlier one.
    m_client.reset();
    m_store->read(whileAlive([this, siteName, done, plainHttpAllowed](const SecretStore::Result& r) {
        if (!r.ok)
            return done(refused(r.error), nullptr);
        if (r.value.isEmpty())
            return done(refused(notKeptMessage(m_engine)), nullptr);
        const std::string secret = r.value.toStdString();
        if (m_engine == Engine::Bing) {
            // Bing and Baidu clients are ready at once: done gets an empty verdict and the client,
            // which m_client keeps owning.
            m_client = std::make_unique<BingClient>(m_endpoints.bing, m_http, secret, siteName, m_now);
            return done({}, m_client.get());
        }
        if (m_engine == Engine::Baidu) {
            m_client = std::make_unique<BaiduClient>(m_endpoints.baidu, m_http, secret, siteName, m_now,
                                                     plainHttpAllowed);
            return done({}, m_client.get());
        }
        // A Yandex secret is the sign-in text stored by signIn or by the token renewal below, and
        // it must parse back before any client is made.
        const std::optional<YandexSignIn> signIn = parseYandexSignIn(secret);
        if (!signIn)
            return done(refused(tr("The Yandex sign-in kept in %1 cannot be read: sign in again").arg(m_store->where())),
                        nullptr);
        auto* yandex = new net::YandexClient(m_endpoints.yandex, m_http, m_now);
        m_client.reset(yandex);
        yandex->start(*signIn, [this, yandex, signIn, siteName, done](const Verdict& v) {
            // If m_client no longer holds this client, a later call has replaced or dropped it,
            // and the caller is told Stopped.
            if (m_client.get() != yandex)
                return done(refused(tr("Stopped")), nullptr);
            if (v.outcome != Outcome::Done) {
                // Released and deleted later because this runs inside the client's own callback.
                m_client.release()->deleteLater();
                return done(v, nullptr);
            }
            // Yandex may hand a new refresh token: the old one no longer works.
            if (!yandex->renewedRefreshToken().empty())
                m_store->write(QString::fromStdString(yandexSignInText({signIn->client, yandex->renewedRefreshToken()})),
                               [](const SecretStore::Result&) {});
            yandex->setHost(siteName);
            done({}, yandex);
        });
    }));
}

void EngineAccount::allowance(store::Database& db, const std::string& siteAddress,
                              std::function<void(const Verdict&, std::optional<long long>)> done)
{
    // Records a figure the engine gave. A database failure is swallowed because the figure is
    // still passed to done. db is captured by reference and must outlive the answer.
    const auto keepLeft = [this, &db, siteAddress, done](const Verdict& v, std::optional<long long> left) {
        if (v.outcome == Outcome::Done && left) {
            try {
                recordQuota(db, m_engine, siteAddress, m_now(), std::nullopt, left);
            } catch (const FileError&) {
                // The figure still holds for this submission.
            }
        }
        done(v, left);
    };
    // Every engine, Baidu included, needs a client from connect here.
    if (!m_client)
        return done(refused(notKeptMessage(m_engine)), std::nullopt);
    if (m_engine == Engine::Bing) {
        // The cast holds because connect builds the client class that matches m_engine. Bing's
        // daily figure and Yandex's remainder are both passed on as what is left.
        static_cast<BingClient&>(*m_client).quota([keepLeft](const Verdict& v, const std::optional<BingQuota>& q) {
            keepLeft(v, q ? std::optional<long long>(q->daily) : std::nullopt);
        });
        return;
    }
    if (m_engine == Engine::Yandex) {
        static_cast<net::YandexClient&>(*m_client).quota([keepLeft](const Verdict& v, const std::optional<YandexQuota>& q) {
            keepLeft(v, q ? std::optional<long long>(q->remainder) : std::nullopt);
        });
        return;
    }
    // Baidu tells what is left only in its answers: the last one today stands.
    try {
        // Baidu's figure is read from the database, so nothing is recorded again; a read failure
        // becomes a refusal.
        done({}, quotaToday(db, m_engine, siteAddress, m_now()).remaining);
    } catch (const FileError& e) {
        done(refused(QString::fromStdString(e.what())), std::nullopt);
    }
}

void EngineAccount::pageStatus(store::Database& db, const std::string& address, std::function<void(const Verdict&)> done)
{
    // Unlike allowance, a failed record turns into a refusal, so a Done verdict reaches done only
    // when the facts were stored.
    const auto keepFacts = [this, &db, address, done](const Verdict& v, const Facts& facts) {
        if (v.outcome == Outcome::Done) {
            try {
                recordPageFacts(db, m_engine, address, m_now(), facts);
            } catch (const FileError& e) {
                return done(refused(QString::fromStdString(e.what())));
            }
        }
        done(v);
    };
    if (!m_client)
        return done(refused(notKeptMessage(m_engine)));
    if (m_engine == Engine::Bing) {
        static_cast<BingClient&>(*m_client).urlInfo(address, [keepFacts](const Verdict& v, const std::optional<BingUrlInfo>& i) {
            const auto time = [](const std::optional<Seconds>& t) { return t ? indexnow::formatUtc(*t) : std::string(); };
            // A Done verdict with no parsed info still becomes unreadableAnswer; missing times are
            // recorded as empty strings.
            keepFacts(i ? v : (v.outcome == Outcome::Done ? unreadableAnswer(Engine::Bing) : v),
                      i ? Facts{{"http_status", std::to_string(i->httpStatus)},
                                {"discovered", time(i->discovered)},
                                {"last_crawled", time(i->lastCrawled)}}
                        : Facts{});
        });
        return;
    }
    if (m_engine == Engine::Yandex) {
        std::string taskId;
        try {
            // The task id is the recrawl_task fact that EngineSubmission records for the first
            // address of a Yandex reply.
            const auto facts = pageFacts(db, m_engine, address);
            if (const auto t = facts.find("recrawl_task"); t != facts.end())
                taskId = t->second;
        } catch (const FileError& e) {
            return done(refused(QString::fromStdString(e.what())));
        }
        if (taskId.empty())
            return done({}); // never sent for re-crawling: nothing to ask
        // Recorded as recrawl_state, the fact EngineSubmission first sets to IN_PROGRESS.
        static_cast<net::YandexClient&>(*m_client).task(taskId, [keepFacts](const Verdict& v, const std::optional<YandexTask>& t) {
            keepFacts(v, t ? Facts{{"recrawl_state", t->state}} : Facts{});
        });
        return;
    }
    done({}); // Baidu says nothing of a page after its answer
}

} // namespace orlavo::net
