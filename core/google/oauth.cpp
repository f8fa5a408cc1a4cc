/*
 * Builds and reads the pieces of a Google OAuth sign-in for a desktop client with PKCE: the client
 * file, the browser address, the form bodies for the token and revoke endpoints, the loopback
 * redirect's answer, the token answer and a stored sign-in. A sign-in runs makePkce and makeState
 * and sends the user to authorizationAddress. It then checks the redirect with checkRedirectAnswer
 * against the same state and posts tokenRequestBody with the same verifier and redirect address.
 * Later, refreshRequestBody reuses the stored client and refresh token.
 */
#include "core/google/oauth.h"

#include "core/google/base64url.h"
#include "core/google/json_reader.h"
#include "core/google/sha256.h"
#include "core/google/shown_text.h"
#include "core/indexnow/key.h"
#include "core/indexnow/requests.h"
#include "core/catalogue/url_encoding.h"

namespace orlavo::google {

namespace {

// Adds name=value with the value percent-encoded, and puts '&' in front unless this is the first
// parameter of a body or it follows a '?'. Names are written as given.
void appendParameter(std::string& out, std::string_view name, std::string_view value)
{
    if (!out.empty() && out.back() != '?')
        out += '&';
    out += name;
    out += '=';
    appendPercentEncoded(out, value);
}

// Undoes form encoding: '+' becomes a space and %XX becomes its byte, so "a%2Fb+c" gives "a/b c".
// A '%' not followed by two hex digits is kept as it is.
std::string formDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0
                   && hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

ClientFileCheck readClientFile(std::string_view json)
{
    const auto fail = [](std::string problem) { return ClientFileCheck{std::nullopt, std::move(problem)}; };
    // The size is checked first, so an oversized file is never parsed.
    if (json.size() > MaxClientFileSize)
        return fail("This is not an OAuth client file: it is far too large");
    const std::optional<JsonValue> doc = parseJson(json);
    if (!doc || !doc->isObject())
        return fail("This is not an OAuth client file (not JSON): download the client's JSON file "
                    "again from the Google Cloud console, Credentials page");
    const JsonValue* installed = doc->member("installed");
    // Only a Desktop app file, whose settings sit under "installed", is accepted; a file with a
    // "web" part instead gets its own message.
    if (!installed || !installed->isObject()) {
        if (doc->member("web"))
            return fail("This client is a \"Web application\": create an OAuth client of type "
                        "\"Desktop app\" and give its file");
        return fail("This is not a Desktop app OAuth client file: it has no \"installed\" part");
    }
    OAuthClient client{installed->text("client_id"), installed->text("client_secret")};
    if (client.clientId.empty())
        return fail("The client file has no client_id: download it again from the Google Cloud console");
    // Every byte of both values is checked: blanks, control bytes and DEL fail, bytes from 0x80
    // pass, and an empty client_secret is allowed.
    for (char c : client.clientId + client.clientSecret)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return fail("The client file's client_id or client_secret holds blanks or control characters");
    return ClientFileCheck{std::move(client), {}};
}

Pkce makePkce()
{
    // Two generated keys: 64 characters, about 380 random bits.
    std::string verifier = indexnow::generateKey() + indexnow::generateKey();
    std::string challenge = pkceChallenge(verifier);
    return Pkce{std::move(verifier), std::move(challenge)};
}

// Forms the S256 challenge: the SHA-256 of the verifier's text, base64url-encoded without padding,
// which makes 43 characters from the 32-byte digest.
std::string pkceChallenge(std::string_view verifier)
{
    const auto digest = sha256(verifier);
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string makeState()
{
    // Uses a freshly generated key, which the caller keeps and later hands to checkRedirectAnswer
    // as expectedState.
    return indexnow::generateKey();
}

std::string loopbackRedirectAddress(int port)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

std::string authorizationAddress(std::string_view endpoint, const OAuthClient& client,
                                 std::string_view redirectAddress, std::string_view scope,
                                 std::string_view state, std::string_view challenge)
{
    std::string out(endpoint);
    out += out.find('?') == std::string::npos ? '?' : '&';
    appendParameter(out, "response_type", "code");
    appendParameter(out, "client_id", client.clientId);
    appendParameter(out, "redirect_uri", redirectAddress);
    appendParameter(out, "scope", scope);
    appendParameter(out, "state", state);
    appendParameter(out, "code_challenge", challenge);
    appendParameter(out, "code_challenge_method", "S256");
    // Offline access with a forced consent screen asks Google to return a refresh token, which the
    // stored sign-in cannot do without.
    appendParameter(out, "access_type", "offline");
    appendParameter(out, "prompt", "consent");
    return out;
}

// The exchange repeats the redirect address of the authorization request and carries the verifier
// whose challenge was sent there.
std::string tokenRequestBody(const OAuthClient& client, std::string_view code,
                             std::string_view redirectAddress, std::string_view verifier)
{
    std::string out;
    appendParameter(out, "grant_type", "authorization_code");
    appendParameter(out, "code", code);
    appendParameter(out, "redirect_uri", redirectAddress);
    appendParameter(out, "client_id", client.clientId);
    appendParameter(out, "client_secret", client.clientSecret);
    appendParameter(out, "code_verifier", verifier);
    return out;
}

std::string refreshRequestBody(const OAuthClient& client, std::string_view refreshToken)
{
    std::string out;
    appendParameter(out, "grant_type", "refresh_token");
    appendParameter(out, "refresh_token", refreshToken);
    appendParameter(out, "client_id", client.clientId);
    appendParameter(out, "client_secret", client.clientSecret);
    return out;
}

std::string revokeRequestBody(std::string_view token)
{
    std::string out;
    appendParameter(out, "token", token);
    return out;
}

// Walks the '&'-separated pairs and decodes each name before comparing. The first match wins, a
// name with no '=' gives an empty string, and nullopt means the name never appears; for
// "a=1&b=x+y", name "b" gives "x y".
std::optional<std::string> queryValue(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (formDecode(pair.substr(0, eq)) == name)
            return eq == std::string_view::npos ? std::string() : formDecode(pair.substr(eq + 1));
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    }
    return std::nullopt;
}

RedirectAnswer checkRedirectAnswer(std::string_view requestTarget, std::string_view expectedState)
{
    RedirectAnswer answer;
    const std::size_t mark = requestTarget.find('?');
    const std::string_view path = requestTarget.substr(0, mark);
    // Only "/" with a query counts; any other request target gets just a message.
    if (path != "/" || mark == std::string_view::npos) {
        answer.message = "Not the sign-in's answer";
        return answer;
    }
    const std::string_view query = requestTarget.substr(mark + 1);
    const std::optional<std::string> state = queryValue(query, "state");
    // The state is checked before anything else in the query, so neither an error nor a code is
    // acted on from an answer with another state. An empty expected state never matches.
    if (!state || expectedState.empty() || *state != expectedState) {
        answer.kind = RedirectAnswer::Kind::WrongState;
        answer.message = "This answer does not belong to the sign-in under way (its state differs); it was ignored";
        return answer;
    }
    if (const auto error = queryValue(query, "error")) {
        answer.kind = RedirectAnswer::Kind::Denied;
        answer.message = *error == "access_denied"
            ? "Access was not granted in the browser: sign in again and allow access to Search Console"
            : "Google refused the sign-in (" + shownText(*error, 80) + "): check the OAuth client and sign in again";
        return answer;
    }
    const std::optional<std::string> code = queryValue(query, "code");
    // A code that is present but empty is refused like a missing one.
    if (!code || code->empty()) {
        answer.kind = RedirectAnswer::Kind::Malformed;
        answer.message = "The browser brought no authorization code: sign in again";
        return answer;
    }
    answer.kind = RedirectAnswer::Kind::Code;
    answer.code = *code;
    return answer;
}

TokenAnswer parseTokenAnswer(std::string_view json)
{
    TokenAnswer answer;
    const std::optional<JsonValue> doc = parseJson(json);
    if (!doc || !doc->isObject()) {
        answer.error = "invalid_answer";
        return answer;
    }
    answer.accessToken = doc->text("access_token");
    answer.refreshToken = doc->text("refresh_token");
    answer.scope = doc->text("scope");
    // A missing or non-integer expires_in reads as 0.
    answer.expiresIn = doc->integer("expires_in").value_or(0);
    answer.error = doc->text("error");
    answer.errorDescription = doc->text("error_description");
    // An answer with neither an access token nor an error gets the same invalid_answer mark as
    // text that is not a JSON object, so tokenErrorMessage reports both as unreadable.
    if (answer.accessToken.empty() && answer.error.empty())
        answer.error = "invalid_answer";
    return answer;
}

// Writes the sign-in as one JSON object tagged with kind, and parseStoredSignIn must be given the
// same kind to read it back. An empty scope is left out and reads back as empty.
std::string storedSignInText(const StoredSignIn& signIn, std::string_view kind)
{
    std::string out = "{\"kind\":";
    indexnow::appendJsonString(out, kind);
    out += ",\"client_id\":";
    indexnow::appendJsonString(out, signIn.client.clientId);
    out += ",\"client_secret\":";
    indexnow::appendJsonString(out, signIn.client.clientSecret);
    out += ",\"refresh_token\":";
    indexnow::appendJsonString(out, signIn.refreshToken);
    if (!signIn.scope.empty()) {
        out += ",\"scope\":";
        indexnow::appendJsonString(out, signIn.scope);
    }
    out += '}';
    return out;
}

std::optional<StoredSignIn> parseStoredSignIn(std::string_view text, std::string_view kind)
{
    const std::optional<JsonValue> doc = parseJson(text);
    // A text whose kind differs is refused whole, as is one without client_id or refresh_token;
    // client_secret and scope may be empty.
    if (!doc || !doc->isObject() || doc->text("kind") != kind)
        return std::nullopt;
    StoredSignIn signIn{{doc->text("client_id"), doc->text("client_secret")}, doc->text("refresh_token"),
                        doc->text("scope")};
    if (signIn.client.clientId.empty() || signIn.refreshToken.empty())
        return std::nullopt;
    return signIn;
}

// Known error codes get a fixed message with Google's description in parentheses. invalid_answer
// reports the HTTP status instead, and any other code is shown through shownText with the
// description after it.
std::string tokenErrorMessage(const TokenAnswer& answer, int status)
{
    const std::string detail = answer.errorDescription.empty() ? std::string()
                                                               : " (" + shownText(answer.errorDescription) + ")";
    if (answer.error == "invalid_grant")
        return "Google no longer accepts this sign-in" + detail
            + ": it was revoked, expired or already used; sign in again";
    if (answer.error == "invalid_client" || answer.error == "unauthorized_client")
        return "Google does not know this OAuth client" + detail
            + ": check the client file, or create a new Desktop app client, and sign in again";
    if (answer.error == "invalid_answer")
        return "Google's sign-in server gave an answer the program cannot read (HTTP "
            + std::to_string(status) + "): try again later";
    return "Google refused the sign-in: " + shownText(answer.error, 80) + detail + "; sign in again";
}

} // namespace orlavo::google
