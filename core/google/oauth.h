#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlavo::google {

// Full access (submitting sitemaps) and reading only.
constexpr const char* FullScope = "https://www.googleapis.com/auth/webmasters";
constexpr const char* ReadOnlyScope = "https://www.googleapis.com/auth/webmasters.readonly";

// A client file is a few hundred bytes; larger ones are refused unread.
constexpr std::size_t MaxClientFileSize = 64 * 1024;

// The "Desktop app" OAuth client the user made in their own Cloud project.
struct OAuthClient
{
    std::string clientId;
    std::string clientSecret;
    bool operator==(const OAuthClient&) const = default;
};

struct ClientFileCheck
{
    std::optional<OAuthClient> client;
    std::string problem; // in words, with the fix, when client is empty
};

// Reads the JSON file Google's console gives for a Desktop app client
// ({"installed":{"client_id":..,"client_secret":..,...}}). The file's own
// auth_uri and token_uri are not used: where the program signs in is fixed.
ClientFileCheck readClientFile(std::string_view json);

// The PKCE pair (S256): a random verifier of 64 unreserved characters and
// base64url(SHA-256(verifier)).
struct Pkce
{
    std::string verifier;
    std::string challenge;
};
Pkce makePkce();
std::string pkceChallenge(std::string_view verifier);

// A random state of 32 letters and digits, to tie the answer to this sign-in.
std::string makeState();

// "http://127.0.0.1:PORT/".
std::string loopbackRedirectAddress(int port);

// The consent page's address, asking for a refresh token (offline access)
// and for consent again, so that Google sends a new one.
std::string authorizationAddress(std::string_view endpoint, const OAuthClient& client,
                                 std::string_view redirectAddress, std::string_view scope,
                                 std::string_view state, std::string_view challenge);

// Form bodies (application/x-www-form-urlencoded) for the token endpoint
// and for revoking.
std::string tokenRequestBody(const OAuthClient& client, std::string_view code,
                             std::string_view redirectAddress, std::string_view verifier);
std::string refreshRequestBody(const OAuthClient& client, std::string_view refreshToken);
std::string revokeRequestBody(std::string_view token);

// What the browser brought to the loopback listener.
struct RedirectAnswer
{
    enum class Kind {
        Code,        // the authorization code, state matching
        Denied,      // the user declined, or Google reported an error
        WrongState,  // not this sign-in's answer: ignored, the listener keeps waiting
        NotAnAnswer, // another path (a browser's icon request): ignored
        Malformed,   // this sign-in's state, but neither code nor error
    };
    Kind kind = Kind::NotAnAnswer;
    std::string code;
    std::string message; // in words for everything but Code
};

// Checks the request target ("/?state=..&code=..") of the one request the
// listener takes against this sign-in's state.
RedirectAnswer checkRedirectAnswer(std::string_view requestTarget, std::string_view expectedState);

// The value of a query parameter (form-decoded), nullopt when absent.
std::optional<std::string> queryValue(std::string_view query, std::string_view name);

// The token endpoint's answer.
struct TokenAnswer
{
    std::string accessToken;
    std::string refreshToken; // empty when none came
    std::string scope;
    long long expiresIn = 0;  // seconds
    std::string error;        // OAuth error code, e.g. "invalid_grant"
    std::string errorDescription;
    bool ok() const { return !accessToken.empty() && error.empty(); }
};
// An answer that is not JSON, or holds neither a token nor an error, gives
// error "invalid_answer".
TokenAnswer parseTokenAnswer(std::string_view json);

// What the secret store keeps of a sign-in: the client and the refresh
// token, never an access token.
struct StoredSignIn
{
    OAuthClient client;
    std::string refreshToken;
    std::string scope;
    bool operator==(const StoredSignIn&) const = default;
};
// The kept text is a JSON object tagged with the provider's kind, so that one
// provider's sign-in is never read as another's; the scope only when there is one.
constexpr std::string_view GoogleSignInKind = "orlavo-google-signin-1";
std::string storedSignInText(const StoredSignIn& signIn, std::string_view kind = GoogleSignInKind);
// nullopt when the text is not one (damaged, another kind, or from another program).
std::optional<StoredSignIn> parseStoredSignIn(std::string_view text, std::string_view kind = GoogleSignInKind);

// What a failed token request means for the user, with what to do next.
std::string tokenErrorMessage(const TokenAnswer& answer, int status);

} // namespace orlavo::google
