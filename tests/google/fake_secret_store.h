#pragma once

#include "net/google_secret_store.h"

#include <QTimer>

namespace orlavo::test {

// A secret store that keeps the secret in a member and can be told to refuse.
class FakeSecretStore : public net::SecretStore
{
public:
    QString secret;
    bool refuse = false;
    int writes = 0;

    void read(Done done) override { later(std::move(done), refuse ? failed() : Result{true, secret, {}}); }
    void write(const QString& value, Done done) override
    {
        ++writes;
        if (!refuse)
            secret = value;
        later(std::move(done), refuse ? failed() : Result{true, {}, {}});
    }
    void remove(Done done) override
    {
        if (!refuse)
            secret.clear();
        later(std::move(done), refuse ? failed() : Result{true, {}, {}});
    }
    QString where() const override { return QStringLiteral("the test's store"); }

private:
    static Result failed() { return {false, {}, QStringLiteral("No secret store is running on this desktop")}; }
    static void later(Done done, Result r)
    {
        QTimer::singleShot(0, [done = std::move(done), r] { done(r); });
    }
};

// Hands a FakeSecretStore to code that owns "its" store, so the test keeps the real one.
class StoreHandle : public net::SecretStore
{
public:
    explicit StoreHandle(FakeSecretStore& store) : m_store(store) {}
    void read(Done done) override { m_store.read(std::move(done)); }
    void write(const QString& s, Done done) override { m_store.write(s, std::move(done)); }
    void remove(Done done) override { m_store.remove(std::move(done)); }
    QString where() const override { return m_store.where(); }

private:
    FakeSecretStore& m_store;
};

} // namespace orlavo::test
