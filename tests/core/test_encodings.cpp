#include "core/project/text_encoding.h"
#include "core/catalogue/url_encoding.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <iconv.h>

using namespace orlavo;

namespace {

std::string hex(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

// The C library's own Windows-1252 decoder, written independently of ours.
// Empty for a byte the code page leaves undefined, which it refuses.
class SystemDecoder
{
public:
    SystemDecoder() : m_cd(::iconv_open("UTF-8", "WINDOWS-1252")) {}
    ~SystemDecoder()
    {
        if (valid())
            ::iconv_close(m_cd);
    }
    SystemDecoder(const SystemDecoder&) = delete;
    SystemDecoder& operator=(const SystemDecoder&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> decode(unsigned char byte)
    {
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        if (::iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        return std::string(out, sizeof out - outLeft);
    }

private:
    iconv_t m_cd;
};

} // namespace

TEST(Windows1252, EveryDefinedByteDecodesAsTheSystemDecodesIt)
{
    SystemDecoder system;
    ASSERT_TRUE(system.valid()) << "iconv has no WINDOWS-1252: " << std::strerror(errno);
    std::string undefined;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::optional<std::string> expected = system.decode(byte);
        if (!expected) {
            undefined += static_cast<char>(byte);
            continue;
        }
        SCOPED_TRACE(hex(std::string(1, static_cast<char>(byte))));
        EXPECT_EQ(hex(windows1252ToUtf8(std::string(1, static_cast<char>(byte)))), hex(*expected));
    }
    // 27 of the 32 bytes 0x80 to 0x9F are defined.
    EXPECT_EQ(hex(undefined), "81 8D 8F 90 9D ");
}

// The same, written out from the code page, so that the bytes whose
// neighbours differ most (0x80, 0x9F next to 0xA0) are pinned without iconv.
TEST(Windows1252, BytesAtTheEdgesOfTheSpecialRangeAndTheUndefinedOnes)
{
    const struct {
        std::string_view byte;
        std::string_view utf8;
    } cases[] = {
        {"\x7F", "\x7F"},
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x8A", "\xC5\xA0"},      // S with caron
        {"\x93", "\xE2\x80\x9C"},  // left double quotation mark
        {"\x94", "\xE2\x80\x9D"},  // right double quotation mark
        {"\x9E", "\xC5\xBE"},      // z with caron
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\xA0", "\xC2\xA0"},
        {"\xFF", "\xC3\xBF"},
        // Undefined in the code page: the C1 control of the same number.
        {"\x81", "\xC2\x81"},
        {"\x8D", "\xC2\x8D"},
        {"\x8F", "\xC2\x8F"},
        {"\x90", "\xC2\x90"},
        {"\x9D", "\xC2\x9D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.byte));
        EXPECT_EQ(hex(windows1252ToUtf8(c.byte)), hex(c.utf8));
    }
    EXPECT_EQ(windows1252ToUtf8("Caf\xE9 \x80\x9F!"), "Caf\xC3\xA9 \xE2\x82\xAC\xC5\xB8!");
}

TEST(Utf8, ValidityOfEveryKindOfSequence)
{
    const struct {
        std::string_view bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\x7F", true},
        // The smallest and largest of each length.
        {"\xC2\x80", true},
        {"\xDF\xBF", true},
        {"\xE0\xA0\x80", true},
        {"\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xED\x9F\xBF", true},      // just below the surrogates
        {"\xEE\x80\x80", true},      // just above them
        // Overlong forms.
        {"\xC0\x80", false},
        {"\xC0\xAF", false},
        {"\xC1\xBF", false},
        {"\xE0\x80\x80", false},
        {"\xE0\x9F\xBF", false},
        {"\xF0\x80\x80\x80", false},
        {"\xF0\x8F\xBF\xBF", false},
        // Surrogates.
        {"\xED\xA0\x80", false},
        {"\xED\xBF\xBF", false},
        {"\xED\xB0\x80", false},
        // Beyond U+10FFFF, and lead bytes that never occur.
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\xF7\xBF\xBF\xBF", false},
        {"\xF8\x88\x80\x80\x80", false},
        {"\xFB\xBF\xBF\xBF\xBF", false},
        {"\xFC\x84\x80\x80\x80\x80", false},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", false},
        {"\xFE", false},
        {"\xFF", false},
        {"a\xFE\x80", false},
        // Cut short, at the end or before another character.
        {"\xC3", false},
        {"\xE2\x82", false},
        {"\xF0\x9F\x8C", false},
        {"\xE2\x82" "A", false},
        {"\xF0\x9F\x8C" "A", false},
        // A continuation byte without a lead byte, or a lead byte without one.
        {"\x80", false},
        {"\xBF", false},
        {"a\x80" "b", false},
        {"\xC3\xC3\xA9", false},
        {"\xE2\x28\xA1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
    // Every lead byte from F5 up, alone and with three continuation bytes.
    for (int lead = 0xF5; lead <= 0xFF; ++lead) {
        const std::string alone(1, static_cast<char>(lead));
        SCOPED_TRACE(hex(alone));
        EXPECT_FALSE(isValidUtf8(alone));
        EXPECT_FALSE(isValidUtf8(alone + "\x80\x80\x80"));
        EXPECT_FALSE(isValidUtf8(alone + "\xBF\xBF\xBF"));
    }
}

TEST(PercentEncoding, OnlyUnreservedBytesPassEveryOtherBecomesUpperCaseHex)
{
    const std::string_view unreserved =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::string all;
    std::string expectedAll;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::string expected(1, byte);
        if (unreserved.find(byte) == std::string_view::npos) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", b);
            expected = escaped;
        }
        EXPECT_EQ(percentEncode(std::string(1, byte)), expected) << "byte " << b;
        all += byte;
        expectedAll += expected;
    }
    EXPECT_EQ(percentEncode(all), expectedAll);

    // Appending keeps what the string held.
    std::string out = "q=";
    appendPercentEncoded(out, "[a b]");
    EXPECT_EQ(out, "q=%5Ba%20b%5D");
}
