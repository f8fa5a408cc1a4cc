/*
 * Implements SecretStore three ways: the desktop keychain through QtKeychain jobs, a string held
 * in memory, and a file the code sets to mode 0600 before writing. Each call reports through its
 * Done callback. Keychain jobs answer when they finish, and the memory and file stores defer their
 * answers to the event loop through answerLater to behave alike. A read that finds nothing is ok
 * with an empty value, and removing what is absent counts as success. The factory functions at the
 * end hand the stores out behind unique_ptr.
 */
#include "net/google_secret_store.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <sys/stat.h>

namespace orlavo::net {

namespace {

// Service name every keychain entry is filed under; the key picks the entry within it.
constexpr const char* KeychainService = "orlavo2000";
// Limit on how many bytes of a sign-in file are read.
constexpr std::size_t MaxSecretSize = 64 * 1024;

// Answers on the next turn of the event loop, as the real stores do.
void answerLater(SecretStore::Done done, SecretStore::Result result)
{
    // The callback and result are moved into the lambda, so they live until the timer fires after
    // the caller has returned.
    QTimer::singleShot(0, [done = std::move(done), result = std::move(result)] { done(result); });
}

class KeychainStore : public SecretStore
{
public:
    explicit KeychainStore(QString key) : m_key(std::move(key)) {}

    void read(Done done) override
    {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(KeychainService));
        job->setKey(m_key);
        // Without the insecure fallback, a missing backend makes the job fail rather than keep the
        // secret in plain text.
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)] {
            // A missing entry is not a failure: ok with an empty value means no sign-in is kept.
            if (job->error() == QKeychain::EntryNotFound)
                done(Result{true, {}, {}});
            else if (job->error() != QKeychain::NoError)
                done(Result{false, {}, failure(job)});
            else
                done(Result{true, job->textData(), {}});
        });
        job->start();
    }

    void write(const QString& secret, Done done) override
    {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(KeychainService));
        job->setKey(m_key);
        job->setInsecureFallback(false);
        job->setTextData(secret);
        QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)] {
            done(job->error() == QKeychain::NoError ? Result{true, {}, {}} : Result{false, {}, failure(job)});
        });
        job->start();
    }

    void remove(Done done) override
    {
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(KeychainService));
        job->setKey(m_key);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)] {
            // Deleting an entry that is not there counts as done, so remove can be repeated.
            const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
            done(ok ? Result{true, {}, {}} : Result{false, {}, failure(job)});
        });
        job->start();
    }

    QString where() const override { return QStringLiteral("the desktop's secret store"); }

private:
    QString m_key;

    // Maps job errors to messages: a missing backend and an unimplemented call share one, both
    // kinds of access refusal share another, and everything else gets the generic one.
    static QString failure(const QKeychain::Job* job)
    {
        switch (job->error()) {
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            return QStringLiteral("No secret store is running on this desktop (Secret Service or KWallet)");
        case QKeychain::AccessDeniedByUser:
        case QKeychain::AccessDenied:
            return QStringLiteral("The desktop's secret store refused access (%1)").arg(job->errorString());
        default:
            return QStringLiteral("The desktop's secret store failed (%1)").arg(job->errorString());
        }
    }
};

class MemoryStore : public SecretStore
{
public:
    void read(Done done) override { answerLater(std::move(done), Result{true, m_secret, {}}); }
    void write(const QString& secret, Done done) override
    {
        m_secret = secret;
        answerLater(std::move(done), Result{true, {}, {}});
    }
    void remove(Done done) override
    {
        m_secret.clear();
        answerLater(std::move(done), Result{true, {}, {}});
    }
    QString where() const override { return QStringLiteral("memory, until the program quits"); }

private:
    QString m_secret;
};

class PrivateFileStore : public SecretStore
{
public:
    explicit PrivateFileStore(QString path) : m_path(std::move(path)) {}

    void read(Done done) override
    {
        Result result{true, {}, {}};
        try {
            // A missing file gives no bytes, so the result stays ok with an empty value, the same
            // as nothing kept.
            const auto bytes = readFileIfExists(m_path.toStdString(), MaxSecretSize, "a sign-in file");
            if (bytes) {
                struct stat info {};
                // Mask 077 covers the group and other permission bits. Any bit set, as in 0644 &
                // 077 = 044, makes the content refused instead of used.
                if (::stat(QFile::encodeName(m_path).constData(), &info) == 0 && (info.st_mode & 077) != 0)
                    result = Result{false, {},
                                     QStringLiteral("%1 can be read by other users: the sign-in in it was not used; "
                                                    "sign in again")
                                         .arg(m_path)};
                else
                    result.value = QString::fromStdString(*bytes);
            }
        } catch (const FileError& e) {
            result = Result{false, {}, QString::fromStdString(e.what())};
        }
        answerLater(std::move(done), result);
    }

    void write(const QString& secret, Done done) override
    {
        Result result{true, {}, {}};
        try {
            // Made private before the secret goes in.
            const QByteArray name = QFile::encodeName(m_path);
            // An absent file is created empty first, so chmod has a file to act on before any
            // secret is written.
            if (!QFileInfo::exists(m_path))
                replaceFileContent(m_path.toStdString(), "");
            // The secret is written only after the file has been set to 0600; a chmod failure
            // throws before the write.
            if (::chmod(name.constData(), 0600) != 0)
                throw FileError::unableToWrite(m_path.toStdString());
            replaceFileContent(m_path.toStdString(), secret.toStdString());
        } catch (const FileError& e) {
            result = Result{false, {}, QString::fromStdString(e.what())};
        }
        answerLater(std::move(done), result);
    }

    void remove(Done done) override
    {
        // A file that is already gone counts as removed.
        const bool ok = !QFileInfo::exists(m_path) || QFile::remove(m_path);
        answerLater(std::move(done), ok ? Result{true, {}, {}}
                                        : Result{false, {}, QStringLiteral("Unable to delete %1").arg(m_path)});
    }

    QString where() const override { return QStringLiteral("the private file %1").arg(m_path); }

private:
    QString m_path;
};

} // namespace

std::unique_ptr<SecretStore> makeKeychainStore()
{
    // The default entry key, used for the Search Console sign-in.
    return makeKeychainStoreFor(QStringLiteral("google-search-console"));
}

std::unique_ptr<SecretStore> makeKeychainStoreFor(const QString& key)
{
    return std::make_unique<KeychainStore>(key);
}

std::unique_ptr<SecretStore> makeMemoryStore()
{
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<SecretStore> makePrivateFileStore(const QString& path)
{
    return std::make_unique<PrivateFileStore>(path);
}

QString defaultSignInFileNote()
{
    // AppConfigLocation is the application's writable configuration folder; the returned path is
    // where the chosen file's path is noted.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/google-signin.ini");
}

} // namespace orlavo::net
