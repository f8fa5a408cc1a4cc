// The desktop's secret store for real: a Secret Service (gnome-keyring) on a
// private D-Bus session that with_keyring.sh starts for this test only.

#include "net/google_secret_store.h"

#include <QTest>

#include <optional>

using orlavo::net::SecretStore;

namespace {

SecretStore::Result wait(const std::function<void(SecretStore::Done)>& call)
{
    std::optional<SecretStore::Result> out;
    call([&out](const SecretStore::Result& r) { out = r; });
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 20000))
        qFatal("the secret store did not answer");
    return *out;
}

} // namespace

class TestSecretService : public QObject
{
    Q_OBJECT
private slots:
    void keepsReadsAndDeletesTheSignIn()
    {
        auto store = orlavo::net::makeKeychainStore();
        const QString secret = QStringLiteral("{\"refresh_token\":\"1//r\u00e9\"}");
        SecretStore::Result r = wait([&](SecretStore::Done d) { store->write(secret, d); });
        QVERIFY2(r.ok, qPrintable(r.error));
        r = wait([&](SecretStore::Done d) { store->read(d); });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.value, secret);
        // Another store object (the next start of the program) finds it too.
        r = wait([&](SecretStore::Done d) { orlavo::net::makeKeychainStore()->read(d); });
        QCOMPARE(r.value, secret);
        r = wait([&](SecretStore::Done d) { store->remove(d); });
        QVERIFY2(r.ok, qPrintable(r.error));
        r = wait([&](SecretStore::Done d) { store->read(d); });
        QVERIFY(r.ok);
        QVERIFY(r.value.isEmpty());
        // Deleting what is not there is no error: signing out twice is fine.
        QVERIFY(wait([&](SecretStore::Done d) { store->remove(d); }).ok);
    }

    // Each engine's key is an entry of its own: setting or deleting one
    // leaves the others and the Search Console sign-in as they were.
    void eachEngineHasItsOwnEntry()
    {
        auto google = orlavo::net::makeKeychainStore();
        auto bing = orlavo::net::makeKeychainStoreFor(QStringLiteral("bing-webmaster"));
        auto baidu = orlavo::net::makeKeychainStoreFor(QStringLiteral("baidu-url-submission"));
        QVERIFY(wait([&](SecretStore::Done d) { google->write(QStringLiteral("google"), d); }).ok);
        QVERIFY(wait([&](SecretStore::Done d) { bing->write(QStringLiteral("bing-key"), d); }).ok);
        QVERIFY(wait([&](SecretStore::Done d) { baidu->write(QStringLiteral("baidu-token"), d); }).ok);
        QVERIFY(wait([&](SecretStore::Done d) { bing->remove(d); }).ok);
        QVERIFY(wait([&](SecretStore::Done d) { bing->read(d); }).value.isEmpty());
        QCOMPARE(wait([&](SecretStore::Done d) { baidu->read(d); }).value, QStringLiteral("baidu-token"));
        QCOMPARE(wait([&](SecretStore::Done d) { google->read(d); }).value, QStringLiteral("google"));
        QVERIFY(wait([&](SecretStore::Done d) { baidu->remove(d); }).ok);
        QVERIFY(wait([&](SecretStore::Done d) { google->remove(d); }).ok);
    }
};

QTEST_GUILESS_MAIN(TestSecretService)
#include "test_secret_service.moc"
