/*
 * Checks how affiliate tracking addresses are built and what the shipped addresses look like. The
 * target is appended after fixed AID and PID fields, and every byte of it except ASCII letters and
 * digits becomes an upper-case %XX escape. The shipped affiliate, mail and home-page addresses
 * must match strict patterns. The affiliate target is also decoded back, so the test can check
 * that it is itself a plain http address.
 */
#include "core/catalogue/addresses.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>

namespace {

using orlavo::AffiliateLink;
using orlavo::buildAffiliateAddress;

// Turns each %XX escape back into its byte by reading the two characters as hex, and copies every
// other character unchanged.
std::string decodePercent(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Skips the two hex digits just read; the loop's own increment then moves past them.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(AffiliateAddress, EncodesEveryByteButLettersAndDigits)
{
    struct Case
    {
        const char* name;
        const char* target;
        const char* encoded;
    };
    // Even '-', '.', '_' and '~' are escaped here, so no byte of the target can end the URL field.
    // For example, "50% off" gives %25 for the percent sign and %20 for the blank.
    const Case cases[] = {
        {"letters and digits stay", "Abz09", "Abz09"},
        {"unreserved marks are encoded too", "a-b.c_d~e", "a%2Db%2Ec%5Fd%7Ee"},
        {"query delimiters cannot leak into the tracker's query", "x?a=1&b=2#f",
         "x%3Fa%3D1%26b%3D2%23f"},
        {"blank and percent", "50% off", "50%25%20off"},
        {"hex digits are upper case", "\x1f/\xff", "%1F%2F%FF"},
        {"UTF-8 bytes one by one", "\xc3\xa9", "%C3%A9"},
        {"empty target", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AffiliateLink link{"net.example", 12, 3456, c.target};
        EXPECT_EQ(buildAffiliateAddress(link),
                  std::string("http://net.example/track/track.dll?AID=12&PID=3456&URL=") + c.encoded);
    }
}

TEST(AffiliateAddress, IdentifiersAreWrittenInDecimal)
{
    // Zero and the largest 32-bit unsigned value, 4294967295, are both written out in full
    // decimal.
    const AffiliateLink link{"h", 0, 4294967295u, "t"};
    EXPECT_EQ(buildAffiliateAddress(link), "http://h/track/track.dll?AID=0&PID=4294967295&URL=t");
}

TEST(ShippedAddresses, AffiliateAddressHasTheTrackerForm)
{
    const std::string address = orlavo::affiliateAddress();
    const std::regex form(R"(http://([a-z0-9-]+\.)+[a-z]+/track/track\.dll\?AID=[0-9]+&PID=[0-9]+&URL=((%[0-9A-F]{2})|[A-Za-z0-9])+)");
    EXPECT_TRUE(std::regex_match(address, form)) << address;

    // Adds 5, the length of "&URL=", to start right after the field name, at the encoded target.
    const std::string target = decodePercent(address.substr(address.find("&URL=") + 5));
    EXPECT_TRUE(std::regex_match(target, std::regex(R"(http://([a-z0-9-]+\.)+[a-z]+/\S*)"))) << target;
}

TEST(ShippedAddresses, MailAndHomePageAreBareAddresses)
{
    EXPECT_TRUE(std::regex_match(orlavo::authorMailAddress(),
                                 std::regex(R"([a-z0-9._-]+@([a-z0-9-]+\.)+[a-z]+)")))
        << orlavo::authorMailAddress();
    // The caption adds the trailing blank; the address itself has no path and no blank.
    EXPECT_TRUE(std::regex_match(orlavo::authorHomePage(), std::regex(R"(http://([a-z0-9-]+\.)+[a-z]+)")))
        << orlavo::authorHomePage();
}

} // namespace
