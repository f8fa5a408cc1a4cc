/*
 * Plays Google's authorization server and the two Search Console APIs on a loopback HTTP server
 * whose handlers run on the server's own threads, so every handler and every setter or getter
 * shares its state under one mutex. The consent page issues single-use codes tied to the PKCE
 * challenge, redirect and scope it was given. The token endpoint exchanges those codes, or refresh
 * tokens, for access tokens, and the API handler accepts only those access tokens as bearer
 * tokens. Every request is recorded as a Call, and holdAnswers can block the token and API
 * handlers on a condition variable until released.
 */
#include "tests/google/google_stand_in.h"

#include "core/google/oauth.h"

#include <httplib.h>


namespace orlavo::test {

namespace {

// Reads one field of a form-encoded body with the program's own query parser; a missing field
// comes back empty, so a missing client_id or code fails the comparisons below rather than
// throwing.
std::string formValue(const std::string& body, const char* name)
{
    return google::queryValue(body, name).value_or("");
}

// Sets the status and a JSON body; an empty body is allowed, as the PUT answer uses.
void json(httplib::Response& response, int status, const std::string& body)
{
    response.status = status;
    response.set_content(body, "application/json; charset=UTF-8");
}

} // namespace

GoogleStandIn::GoogleStandIn()
{
    httplib::Server& server = m_http.server();
    // The consent page: checks the request and sends the browser back to the listener.
    server.Get("/auth", [this](const httplib::Request& request, httplib::Response& response) {
        // Even the consent page runs on a server thread, so it takes the lock before touching the
        // recorded calls and the issued codes.
        std::lock_guard lock(m_mutex);
        m_calls.push_back({"GET", request.target, "", "", ""});
        const std::string redirect = request.get_param_value("redirect_uri");
        const bool loopback = redirect.rfind("http://127.0.0.1:", 0) == 0 && redirect.back() == '/';
        // Any mismatch answers 400 without a redirect, so the program's listener is never reached.
        // A 43-character challenge is the length of an unpadded base64url SHA-256 digest.
        if (request.get_param_value("client_id") != ClientId || !loopback
            || request.get_param_value("response_type") != "code"
            || request.get_param_value("code_challenge_method") != "S256"
            || request.get_param_value("code_challenge").size() != 43
            || request.get_param_value("access_type") != "offline") {
            response.status = 400;
            response.set_content("Bad authorization request", "text/plain");
            return;
        }
        // The state is echoed back unchanged, except under WrongState, where "forged" replaces it
        // so the program's own state check is exercised.
        const std::string state = request.get_param_value("state");
        std::string back;
        if (m_consent == Consent::Deny) {
            back = redirect + "?error=access_denied&state=" + state;
        } else {
            // m_issued numbers codes, access tokens and refresh tokens alike, so no two are ever
            // equal: a first sign-in gives "4/code-1", then "ya29.access-2" and "1//refresh-3".
            const std::string code = "4/code-" + std::to_string(++m_issued);
            // The grant keeps the challenge, redirect and scope so that the token exchange can be
            // checked against them.
            m_codes[code] = {request.get_param_value("code_challenge"), redirect, request.get_param_value("scope")};
            m_lastCode = code;
            // The scope in the redirect is a placeholder; the scope actually granted is returned
            // only in the token answer.
            back = redirect + "?code=" + code + "&scope=x&state=" + (m_consent == Consent::WrongState ? "forged" : state);
        }
        // A 302 with Location makes the browser step follow it on to the listener.
        response.status = 302;
        response.set_header("Location", back);
    });
    // Answers under the lock, then keeps them back while held.
    const auto holding = [this](auto handler) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(m_mutex);
            handler(request, response);
            m_released.wait(lock, [this] { return !m_holdAnswers; });
        };
    };
    server.Post("/token", holding([this](const httplib::Request& request, httplib::Response& response) {
        m_calls.push_back({"POST", request.target, "", request.get_header_value("Content-Type"), request.body});
        // Each refusal is kept in words for tokenRefusals and answered with 400 in the OAuth error
        // shape.
        const auto refuse = [&](const std::string& error, const std::string& why) {
            m_tokenRefusals.push_back(why);
            json(response, 400, R"({"error":")" + error + R"(","error_description":")" + why + R"("})");
        };
        // The client is checked before the grant type, so a wrong secret is refused as
        // invalid_client whatever else is sent.
        if (formValue(request.body, "client_id") != ClientId
            || formValue(request.body, "client_secret") != ClientSecret)
            return refuse("invalid_client", "unknown client");
        const std::string grant = formValue(request.body, "grant_type");
        std::string scope;
        if (grant == "authorization_code") {
            const auto found = m_codes.find(formValue(request.body, "code"));
            if (found == m_codes.end())
                return refuse("invalid_grant", "unknown code");
            if (found->second.used)
                return refuse("invalid_grant", "code already used");
            // The code is marked used before the redirect and verifier checks, so even a failed
            // exchange spends it, and a retry gets "code already used".
            found->second.used = true;
            if (formValue(request.body, "redirect_uri") != found->second.redirect)
                return refuse("invalid_grant", "redirect_uri differs");
            // The verifier is hashed with the program's own pkceChallenge and compared with the
            // challenge the consent page kept.
            if (google::pkceChallenge(formValue(request.body, "code_verifier")) != found->second.challenge)
                return refuse("invalid_grant", "code_verifier does not match");
            scope = found->second.scope;
        } else if (grant == "refresh_token") {
            const std::string token = formValue(request.body, "refresh_token");
            // A refresh token must have been issued here and not revoked; expireAccessTokens
            // leaves refresh tokens working.
            if (!m_refreshTokens.count(token) || m_revoked.count(token))
                return refuse("invalid_grant", "Token has been expired or revoked.");
        } else {
            return refuse("unsupported_grant_type", "grant");
        }
        // A refresh grant yields a new access token with no scope field and no new refresh token.
        const std::string access = "ya29.access-" + std::to_string(++m_issued);
        m_accessTokens.insert(access);
        std::string body = R"({"access_token":")" + access + R"(","expires_in":3599,"token_type":"Bearer")";
        if (!scope.empty())
            body += R"(,"scope":")" + scope + '"';
        // With setSendRefreshToken(false), the first exchange gives an access token only.
        if (grant == "authorization_code" && m_sendRefresh) {
            const std::string refresh = "1//refresh-" + std::to_string(++m_issued);
            m_refreshTokens.insert(refresh);
            body += R"(,"refresh_token":")" + refresh + '"';
        }
        json(response, 200, body + "}");
    }));
    // Not wrapped in holding, so revocations are answered while other answers are held. Either
    // kind of token can be revoked, but only the refresh grant consults m_revoked.
    server.Post("/revoke", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({"POST", request.target, "", request.get_header_value("Content-Type"), request.body});
        const std::string token = formValue(request.body, "token");
        if (!m_refreshTokens.count(token) && !m_accessTokens.count(token))
            return json(response, 400, R"({"error":"invalid_token"})");
        m_revoked.insert(token);
        json(response, 200, "{}");
    });
    // Both APIs: the bearer token checked, queued answers first, then the normal ones.
    const auto api = holding([this](const httplib::Request& request, httplib::Response& response) {
        // The call is recorded before the credentials are checked, so rejected calls show up in
        // calls() too.
        const std::string authorization = request.get_header_value("Authorization");
        m_calls.push_back({request.method, request.target, authorization, request.get_header_value("Content-Type"),
                           request.body});
        const std::string bearer = "Bearer ";
        // The 401 is answered before the queue is looked at, so a call with an expired token does
        // not use up a queued answer.
        if (authorization.rfind(bearer, 0) != 0 || !m_accessTokens.count(authorization.substr(bearer.size())))
            return json(response, 401, R"({"error":{"code":401,"message":"Request had invalid authentication credentials.","status":"UNAUTHENTICATED"}})");
        // Each authenticated call takes the next queued answer, whatever its path, with its
        // headers, for example a 429 with a Retry-After.
        if (!m_queued.empty()) {
            const Answer a = m_queued.front();
            m_queued.pop_front();
            for (const auto& [name, value] : a.headers)
                response.set_header(name, value);
            return json(response, a.status, a.body);
        }
        // request.path has no query, so a site list is matched even when parameters are sent.
        if (request.path == "/webmasters/v3/sites")
            return json(response, 200, m_sites);
        // Any PUT that reaches here gets 200 with an empty body.
        if (request.method == "PUT")
            return json(response, 200, "");
        // Other paths containing "/sitemaps" get one fixed sitemap; everything else, including
        // each /inspect POST, gets a fixed PASS inspection.
        if (request.path.find("/sitemaps") != std::string::npos)
            return json(response, 200, R"({"sitemap":[{"path":"https://example.com/sitemap.xml",
                "lastSubmitted":"2026-12-01T10:00:00Z","isPending":false,"isSitemapsIndex":false,"type":"sitemap",
                "lastDownloaded":"2026-12-02T03:04:05Z","warnings":"0","errors":"0",
                "contents":[{"type":"web","submitted":"12","indexed":"9"}]}]})");
        json(response, 200, R"({"inspectionResult":{"inspectionResultLink":"https://search.google.com/search-console/inspect?id=1",
            "indexStatusResult":{"verdict":"PASS","coverageState":"Submitted and indexed","robotsTxtState":"ALLOWED",
            "indexingState":"INDEXING_ALLOWED","pageFetchState":"SUCCESSFUL","lastCrawlTime":"2026-12-10T08:00:00Z",
            "googleCanonical":"https://example.com/a","userCanonical":"https://example.com/a"}}})");
    });
    // Routes are regular expressions; every /webmasters path and the inspection POST share the one
    // api handler.
    server.Get("/webmasters/.*", api);
    server.Put("/webmasters/.*", api);
    server.Post("/inspect", api);
    // Serving starts only after every route is registered.
    m_http.start();
}

GoogleStandIn::~GoogleStandIn()
{
    // Without the release, a handler held at the destruction would keep the server's stop, and
    // with it the destructor, waiting for ever.
    holdAnswers(false); // the server waits for its handlers when it stops
}

google::Endpoints GoogleStandIn::endpoints() const
{
    // Every endpoint shares the loopback origin, so the program under test never leaves this
    // server.
    return {origin() + "/auth", origin() + "/token", origin() + "/revoke", origin() + "/webmasters/v3",
            origin() + "/inspect"};
}

void GoogleStandIn::setConsent(Consent consent)
{
    std::lock_guard lock(m_mutex);
    m_consent = consent;
}

void GoogleStandIn::setSendRefreshToken(bool send)
{
    std::lock_guard lock(m_mutex);
    m_sendRefresh = send;
}

void GoogleStandIn::queueAnswer(Answer answer)
{
    std::lock_guard lock(m_mutex);
    m_queued.push_back(std::move(answer));
}

void GoogleStandIn::setSites(std::string json)
{
    std::lock_guard lock(m_mutex);
    m_sites = std::move(json);
}

void GoogleStandIn::expireAccessTokens()
{
    std::lock_guard lock(m_mutex);
    m_accessTokens.clear();
}

// The flag changes under the lock and the notification comes after it, so woken handlers can take
// the mutex at once; each rechecks the flag before returning.
void GoogleStandIn::holdAnswers(bool hold)
{
    {
        std::lock_guard lock(m_mutex);
        m_holdAnswers = hold;
    }
    m_released.notify_all();
}

std::vector<GoogleStandIn::Call> GoogleStandIn::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Matches on the start of the target, query included, so "/inspect" gathers every inspection call.
std::vector<GoogleStandIn::Call> GoogleStandIn::callsTo(const std::string& pathPrefix) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (c.target.rfind(pathPrefix, 0) == 0)
            out.push_back(c);
    return out;
}

std::string GoogleStandIn::lastCode() const
{
    std::lock_guard lock(m_mutex);
    return m_lastCode;
}

std::set<std::string> GoogleStandIn::revoked() const
{
    std::lock_guard lock(m_mutex);
    return m_revoked;
}

std::vector<std::string> GoogleStandIn::tokenRefusals() const
{
    std::lock_guard lock(m_mutex);
    return m_tokenRefusals;
}

} // namespace orlavo::test
