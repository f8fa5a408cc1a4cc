/*
 * Holds the fixed addresses the program opens and builds the affiliate sign-up address from its
 * parts. The mail and home page getters return copies of constants, and affiliateAddress passes
 * the file's one AffiliateLink to buildAffiliateAddress, which writes the query and escapes the
 * target.
 */
#include "core/catalogue/addresses.h"

#include "core/catalogue/url_encoding.h"

namespace orlavo {

namespace {

// Every address the program opens, in one place.
constexpr std::string_view kAuthorMail = "author@orlavo.example.com";
constexpr std::string_view kAuthorHomePage = "http://orlavo.example.com";
constexpr AffiliateLink kAffiliate{
    .host = "affiliates.example.net",
    .affiliateId = 1045721,
    .publisherId = 388254,
    .target = "http://www.example.net/join/publisher-signup.html",
};

bool isAsciiAlnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string authorMailAddress() { return std::string(kAuthorMail); }

std::string authorHomePage() { return std::string(kAuthorHomePage); }

std::string affiliateAddress() { return buildAffiliateAddress(kAffiliate); }

std::string buildAffiliateAddress(const AffiliateLink& link)
{
    std::string out = "http://";
    out += link.host;
    out += "/track/track.dll?AID=";
    out += std::to_string(link.affiliateId);
    out += "&PID=";
    out += std::to_string(link.publisherId);
    out += "&URL=";
    for (const char ch : link.target) {
        const auto c = static_cast<unsigned char>(ch);
        // A letter such as 'w' passes through, while '/' or '.' goes to appendPercentEscape, so
        // the whole target reaches the tracker as one query value.
        if (isAsciiAlnum(c))
            out += ch;
        else
            appendPercentEscape(out, c);
    }
    return out;
}

} // namespace orlavo
