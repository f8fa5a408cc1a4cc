#pragma once

#include "core/google/endpoints.h"
#include "tests/e2e/loopback_http.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orlavo::test {

// A loopback stand-in for Google's authorization server and the two
// Search Console APIs, recording what reaches it.
class GoogleStandIn
{
public:
    static constexpr const char* ClientId = "42-test.apps.example";
    static constexpr const char* ClientSecret = "test-secret";

    struct Answer
    {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    struct Call
    {
        std::string method;
        std::string target; // path and query exactly as sent
        std::string authorization;
        std::string contentType;
        std::string body;
    };
    // How the consent page answers.
    enum class Consent { Grant, Deny, WrongState };

    GoogleStandIn();
    ~GoogleStandIn();

    std::string origin() const { return m_http.origin(); }
    google::Endpoints endpoints() const;

    void setConsent(Consent consent);
    void setSendRefreshToken(bool send);
    // The next API calls get these answers, in order, before the normal ones.
    void queueAnswer(Answer answer);
    void setSites(std::string json);
    // Every access token given so far stops working (as after an hour).
    void expireAccessTokens();
    // While held, the token endpoint and the APIs answer as usual, but the
    // answers stay on their way until released (revocations come through).
    void holdAnswers(bool hold);

    std::vector<Call> calls() const;
    std::vector<Call> callsTo(const std::string& pathPrefix) const;
    std::string lastCode() const;
    std::set<std::string> revoked() const;
    // What the token endpoint refused, in words, for the test to show.
    std::vector<std::string> tokenRefusals() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holdAnswers = false;
    Consent m_consent = Consent::Grant;
    bool m_sendRefresh = true;
    struct Grant
    {
        std::string challenge, redirect, scope;
        bool used = false;
    };
    std::map<std::string, Grant> m_codes;
    std::string m_lastCode;
    std::set<std::string> m_refreshTokens;
    std::set<std::string> m_accessTokens;
    std::set<std::string> m_revoked;
    int m_issued = 0;
    std::deque<Answer> m_queued;
    std::string m_sites = R"({"siteEntry":[{"siteUrl":"sc-domain:example.com","permissionLevel":"siteOwner"}]})";
    std::vector<Call> m_calls;
    std::vector<std::string> m_tokenRefusals;
    LoopbackHttp m_http; // last: stops before the members its handlers use go
};

} // namespace orlavo::test
