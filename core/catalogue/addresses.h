#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orlavo {

// The addresses the program hands to the desktop's opener.
std::string authorMailAddress();   // the plain mail address ("mailto:" is added by the link)
std::string authorHomePage();      // "http://" and the home page's host
std::string affiliateAddress();    // the sign-up address of the offers page

// The parts of an affiliate network's tracking address.
struct AffiliateLink
{
    std::string_view host;        // the network's tracking host
    std::uint32_t affiliateId;    // AID: the account that shows the advert
    std::uint32_t publisherId;    // PID
    std::string_view target;      // the sign-up page the tracker forwards to
};

// "http://" host "/track/track.dll?AID=" id "&PID=" id "&URL=" and the target with
// every byte other than an ASCII letter or digit written as "%" and two upper-case
// hex digits, so the tracker's own query parser cannot split it.
std::string buildAffiliateAddress(const AffiliateLink& link);

} // namespace orlavo
