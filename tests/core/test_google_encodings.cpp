#include "core/google/base64url.h"
#include "core/google/json_reader.h"
#include "core/google/sha256.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

using namespace orlavo::google;

namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        out += Digits[b >> 4];
        out += Digits[b & 15];
    }
    return out;
}

} // namespace

TEST(GoogleSha256, KnownDigests)
{
    // FIPS 180-4 examples, and lengths around the padding's block edges.
    const struct
    {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(hex(sha256(c.input)), c.digest);
    }
}

TEST(GoogleBase64Url, UrlAlphabetWithoutPadding)
{
    const struct
    {
        std::string input;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"\xfb\xff\xbf", "-_-_"}, // the two characters that differ from plain base64
    };
    for (const auto& c : cases)
        EXPECT_EQ(base64UrlEncode(c.input), c.encoded) << c.input;
}

TEST(GoogleJson, ReadsWhatTheApisSend)
{
    const auto doc = parseJson(R"( {"a":"x\"\u00e9\ud83d\ude00","n":-12.5e1,"big":"9007199254740993",
        "t":true,"f":false,"z":null,"list":[1,{"k":[]}],"u":"\u0041" } )");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text("a"), "x\"\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_DOUBLE_EQ(doc->member("n")->number(), -125);
    EXPECT_EQ(doc->integer("big"), 9007199254740993LL); // counts come as strings
    EXPECT_EQ(doc->integer("n"), std::nullopt);
    EXPECT_EQ(doc->flag("t"), true);
    EXPECT_EQ(doc->flag("f"), false);
    EXPECT_EQ(doc->flag("z"), std::nullopt);
    EXPECT_EQ(doc->member("list")->items().size(), 2u);
    EXPECT_EQ(doc->text("u"), "A");
    EXPECT_EQ(doc->text("missing"), "");
}

TEST(GoogleJson, EscapedSlashReadsAsSlash)
{
    const auto doc = parseJson(R"({"u":"https:\/\/example.com\/a"})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text("u"), "https://example.com/a");
}

namespace {

// Makes LC_NUMERIC a locale whose decimal point is a comma; false when none
// can be had. de_DE.UTF-8 when installed, else made once from the system's
// locale sources (localedef, nothing fetched) into a folder of the tests'
// own, found through LOCPATH.
bool commaDecimalLocale()
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    const auto folder = std::filesystem::temp_directory_path() / "orlavo-test-locales";
    if (!std::filesystem::exists(folder / "de_DE.UTF-8")) {
        // Made aside and renamed into place: another test run may make it too.
        const auto aside = folder.string() + "." + std::to_string(::getpid());
        const std::string make = "localedef -i de_DE -f UTF-8 '" + aside + "/de_DE.UTF-8' >/dev/null 2>&1";
        std::filesystem::create_directories(aside);
        const bool made = std::system(make.c_str()) == 0;
        std::error_code ignored;
        if (made)
            std::filesystem::rename(aside, folder, ignored);
        std::filesystem::remove_all(aside, ignored);
    }
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

} // namespace

TEST(GoogleJson, NumbersReadTheSameUnderAnyLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!commaDecimalLocale())
        GTEST_SKIP() << "no locale with a comma decimal point can be made here";
    // The locale really reads "1.5" as 1, as the C library's own reader shows.
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.0);
    const auto doc = parseJson(R"({"a":1.5,"b":-0.25e2,"c":1e400,"d":-1e-400,"e":3})");
    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->member("a")->number(), 1.5);
    EXPECT_EQ(doc->member("b")->number(), -25.0);
    EXPECT_EQ(doc->member("c")->number(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(doc->member("d")->number(), 0.0);
    EXPECT_EQ(doc->member("e")->number(), 3.0);
}

TEST(GoogleJson, RefusesWhatIsNotJson)
{
    const std::string cases[] = {
        "",
        "{",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\" 1}",
        "01",
        "1.",
        "-",
        "tru",
        "\"\\x\"",
        "\"a\nb\"",
        "\"\\ud800\"",        // a lone surrogate
        "\"\\udc00\"",        // a lone low one
        "\"\\udc00\\ud800\"", // the two halves the wrong way round
        "\"\\ud800\\u0041\"",  // a high one before no low one
        "\"\xc3\"",           // a cut UTF-8 sequence
        "\"\xc0\xaf\"",       // an overlong one
        "{} {}",
        std::string(MaxJsonDepth + 1, '[') + std::string(MaxJsonDepth + 1, ']'),
    };
    for (const std::string& c : cases)
        EXPECT_FALSE(parseJson(c)) << c.substr(0, 40);
    const std::string deepest = std::string(MaxJsonDepth, '[') + std::string(MaxJsonDepth, ']');
    EXPECT_TRUE(parseJson(deepest));
}
