#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orlavo::net {

// Where the Search Console sign-in (the refresh token) is kept. Every call
// answers once, possibly later, through its callback.
class SecretStore
{
public:
    struct Result
    {
        bool ok = false;
        QString value;  // for read: the secret, empty when none is kept
        QString error;  // in words when not ok
    };
    using Done = std::function<void(const Result&)>;

    virtual ~SecretStore() = default;
    virtual void read(Done done) = 0;
    virtual void write(const QString& secret, Done done) = 0;
    virtual void remove(Done done) = 0;
    // Where the secret lives, for messages: "the desktop's secret store", ...
    virtual QString where() const = 0;
};

// The desktop's secret store (Secret Service or KWallet) through QtKeychain,
// never its plain-text fallback: the Search Console sign-in's entry, or the
// entry `key` names ("bing-webmaster" and the like for other engines).
std::unique_ptr<SecretStore> makeKeychainStore();
std::unique_ptr<SecretStore> makeKeychainStoreFor(const QString& key);

// Kept in memory only: the sign-in lasts until the program quits.
std::unique_ptr<SecretStore> makeMemoryStore();

// A private file (0600) the user chose explicitly: anyone who can read the
// user's files can use the sign-in.
std::unique_ptr<SecretStore> makePrivateFileStore(const QString& path);

// google-signin.ini in the user's configuration folder: where the window notes
// the path of the private file the user chose (never the sign-in itself).
QString defaultSignInFileNote();

} // namespace orlavo::net
