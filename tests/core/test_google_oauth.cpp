/*
 * Tests the sign-in pieces that need no browser or network. These are: reading a client file;
 * making PKCE verifiers, challenges and state values; building the authorization address and the
 * token, refresh and revoke bodies; judging the request that reaches the loopback redirect;
 * reading token answers; and storing a sign-in as text. The last test follows the project file's
 * Google section through reading, writing and a fresh profile.
 */
#include "core/google/oauth.h"
#include "core/project/project_file.h"
#include "sample_file.h"
#include "sample_profile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <set>

using namespace orlavo::google;

TEST(GoogleClientFile, DesktopClientsOnly)
{
    // Each row is a client file's text, whether it should yield a client, and a part of the
    // problem text. The empty part matches any text. The oversized row is all blanks, and its
    // message speaks of size, not JSON.
    const struct
    {
        const char* name;
        std::string json;
        bool ok;
        const char* problemPart;
    } cases[] = {
        {"desktop", R"({"installed":{"client_id":"1-abc.apps.googleusercontent.com","project_id":"p",
            "auth_uri":"https://evil.example/auth","token_uri":"https://evil.example/token",
            "client_secret":"GOCSPX-s","redirect_uris":["http://localhost"]}})", true, ""},
        {"web client", R"({"web":{"client_id":"x","client_secret":"y"}})", false, "\"Desktop app\""},
        {"no client id", R"({"installed":{"client_secret":"y"}})", false, "no client_id"},
        {"blank in id", R"({"installed":{"client_id":"a b"}})", false, "blanks"},
        {"not json", "client_id=x", false, "not JSON"},
        {"other json", R"({"type":"service_account"})", false, "no \"installed\""},
        {"huge", std::string(MaxClientFileSize + 1, ' '), false, "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClientFileCheck check = readClientFile(c.json);
        EXPECT_EQ(check.client.has_value(), c.ok);
        EXPECT_NE(check.problem.find(c.problemPart), std::string::npos) << check.problem;
    }
    // The desktop row's auth_uri and token_uri name another host, yet the file still reads.
    const ClientFileCheck desktop = readClientFile(cases[0].json);
    EXPECT_EQ(desktop.client->clientId, "1-abc.apps.googleusercontent.com");
    EXPECT_EQ(desktop.client->clientSecret, "GOCSPX-s");
}

TEST(GooglePkce, ChallengeIsBase64UrlOfTheVerifiersDigest)
{
    // The challenge is the unpadded base64url form of the verifier's SHA-256 digest: 32 bytes give
    // 43 characters.
    EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mJ92K1rTPWvHHqNkIbALVhbgqBKY8T"),
              "TMHHv32vJ-9rMF8ud4AYq0QU3rqUgIOm5S9olVENYbA");
    // One set holds verifiers and state values alike, so any repeat among the forty values made in
    // the loop fails.
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const Pkce pkce = makePkce();
        EXPECT_EQ(pkce.verifier.size(), 64u);
        EXPECT_EQ(pkce.verifier.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"),
                  std::string::npos);
        EXPECT_EQ(pkce.challenge, pkceChallenge(pkce.verifier));
        EXPECT_TRUE(seen.insert(pkce.verifier).second);
        EXPECT_TRUE(seen.insert(makeState()).second);
    }
}

TEST(GoogleOAuth, AuthorizationAddressAndBodies)
{
    const OAuthClient client{"id 1&x", "se=cret"};
    // Parameters come in a fixed order and are percent-encoded, a space as %20 and '&' as %26, so
    // the client id cannot split the query. FullScope becomes the webmasters scope.
    EXPECT_EQ(authorizationAddress("https://accounts.example/auth", client, "http://127.0.0.1:4711/", FullScope,
                                   "st", "ch"),
              "https://accounts.example/auth?response_type=code&client_id=id%201%26x"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A4711%2F"
              "&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fwebmasters&state=st&code_challenge=ch"
              "&code_challenge_method=S256&access_type=offline&prompt=consent");
    // loopbackRedirectAddress(4711) gives the same redirect as the literal above; '/' and '+' in
    // the code become %2F and %2B.
    EXPECT_EQ(tokenRequestBody(client, "4/c+d", loopbackRedirectAddress(4711), "ver"),
              "grant_type=authorization_code&code=4%2Fc%2Bd&redirect_uri=http%3A%2F%2F127.0.0.1%3A4711%2F"
              "&client_id=id%201%26x&client_secret=se%3Dcret&code_verifier=ver");
    EXPECT_EQ(refreshRequestBody(client, "1//r"),
              "grant_type=refresh_token&refresh_token=1%2F%2Fr&client_id=id%201%26x&client_secret=se%3Dcret");
    EXPECT_EQ(revokeRequestBody("1//r"), "token=1%2F%2Fr");
}

TEST(GoogleOAuth, RedirectAnswerChecks)
{
    using Kind = RedirectAnswer::Kind;
    // Each row is the target seen by the loopback listener while S1 is expected, with the kind,
    // decoded code and message part expected.
    const struct
    {
        const char* target;
        Kind kind;
        const char* code;
        const char* messagePart;
    } cases[] = {
        {"/?state=S1&code=4%2F0Ab+c&scope=x", Kind::Code, "4/0Ab c", ""},
        {"/?code=c&state=S1", Kind::Code, "c", ""},
        {"/?state=S2&code=c", Kind::WrongState, "", "state differs"},
        {"/?code=c", Kind::WrongState, "", "state differs"},
        {"/?state=&code=c", Kind::WrongState, "", "state differs"},
        {"/?state=S1&error=access_denied", Kind::Denied, "", "not granted"},
        {"/?state=S1&error=%0Aodd", Kind::Denied, "", " odd"},
        {"/?state=S1", Kind::Malformed, "", "no authorization code"},
        {"/?state=S1&code=", Kind::Malformed, "", "no authorization code"},
        {"/favicon.ico", Kind::NotAnAnswer, "", ""},
        {"/other?state=S1&code=c", Kind::NotAnAnswer, "", ""},
        {"/", Kind::NotAnAnswer, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Parameters may come in any order, and the code is form-decoded, so '+' reads as a space.
        // A missing or empty state is a wrong state even when a code is present. An error is a
        // denial, and its newline is shown as a space. A missing or empty code is malformed. Any
        // other path, or '/' without a query, is not an answer.
        const RedirectAnswer a = checkRedirectAnswer(c.target, "S1");
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.code, c.code);
        EXPECT_NE(a.message.find(c.messagePart), std::string::npos) << a.message;
    }
    // No state expected (none made yet) accepts nothing.
    EXPECT_EQ(checkRedirectAnswer("/?state=&code=c", "").kind, Kind::WrongState);
}

TEST(GoogleOAuth, TokenAnswers)
{
    const TokenAnswer full = parseTokenAnswer(
        R"({"access_token":"ya29.a","expires_in":3599,"refresh_token":"1//r","scope":"s","token_type":"Bearer"})");
    EXPECT_TRUE(full.ok());
    EXPECT_EQ(full.refreshToken, "1//r");
    EXPECT_EQ(full.expiresIn, 3599);

    // A refresh token is optional; an answer without one is still ok.
    const TokenAnswer noRefresh = parseTokenAnswer(R"({"access_token":"ya29.a","expires_in":3599})");
    EXPECT_TRUE(noRefresh.ok());
    EXPECT_TRUE(noRefresh.refreshToken.empty());

    const TokenAnswer grant = parseTokenAnswer(R"({"error":"invalid_grant","error_description":"Bad Request"})");
    EXPECT_FALSE(grant.ok());
    EXPECT_NE(tokenErrorMessage(grant, 400).find("sign in again"), std::string::npos);

    // Non-JSON, an object with no access token and a non-string access token all give
    // invalid_answer, whose message names the HTTP status.
    for (const char* bad : {"<html>", "{}", R"({"access_token":5})"}) {
        const TokenAnswer a = parseTokenAnswer(bad);
        EXPECT_FALSE(a.ok()) << bad;
        EXPECT_EQ(a.error, "invalid_answer");
        EXPECT_NE(tokenErrorMessage(a, 502).find("HTTP 502"), std::string::npos);
    }
    // The message never carries a token.
    const TokenAnswer client = parseTokenAnswer(R"({"error":"invalid_client","error_description":"x"})");
    EXPECT_NE(tokenErrorMessage(client, 401).find("client file"), std::string::npos);
}

TEST(GoogleOAuth, StoredSignInRoundTrips)
{
    // The quote in the secret must survive writing and reading.
    const StoredSignIn signIn{{"id", "sec\"ret"}, "1//r", FullScope};
    EXPECT_EQ(parseStoredSignIn(storedSignInText(signIn)), signIn);
    // Rejected: empty text, a bare token, an object without the kind marker, and a marked object
    // whose refresh token is empty.
    for (const char* bad : {"", "1//r", R"({"client_id":"id","refresh_token":"r"})",
                            R"({"kind":"orlavo-google-signin-1","client_id":"id","refresh_token":""})"})
        EXPECT_FALSE(parseStoredSignIn(bad)) << bad;
}

TEST(GoogleProjectFile, SectionWrittenOnlyWhenSetAndClearedByAFreshProfile)
{
    using namespace orlavo;
    // Reads a project file into a fresh Profile and returns only the profile; the engine table is
    // dropped.
    const auto readBack = [](const std::filesystem::path& file) {
        Profile p;
        EngineTable engines;
        readProjectFile(file, p, engines);
        return p;
    };
    TempFolder folder;
    const auto file = folder / "p.orl";
    // A file without the section reads with no choice and is written back as it was.
    EXPECT_TRUE(readBack(fixtures::SampleFile).google.empty());
    writeBytes(file, readBytes(fixtures::SampleFile));
    // Rewriting the copy from what was read must give the same bytes, so an unset Google section
    // adds nothing.
    writeProjectFile(file, readBack(fixtures::SampleFile));
    EXPECT_EQ(readBytes(file), readBytes(fixtures::SampleFile));

    Profile p = fixtures::sampleProfile();
    p.google.Property = "sc-domain:example.com";
    writeProjectFile(file, p);
    const std::string text = readBytes(file);
    // Setting a property appends the section after the sample's own bytes, with CRLF line ends.
    EXPECT_EQ(text.substr(readBytes(fixtures::SampleFile).size()), "[Google]\r\nProperty=sc-domain:example.com\r\n");
    EXPECT_EQ(readBack(file).google, p.google);

    p.google = {};
    // Clearing the choice keeps the section with an empty Property line, which reads back as
    // empty.
    writeProjectFile(file, p);
    EXPECT_NE(readBytes(file).find("[Google]\r\nProperty=\r\n"), std::string::npos);
    EXPECT_TRUE(readBack(file).google.empty());

    p.google.Property = "https://www.example.com/";
    // startFreshProfile also resets the Google choice.
    startFreshProfile(p);
    EXPECT_TRUE(p.google.empty());
}
