#pragma once

#include <string>

namespace orlavo {

// The addresses the program hands to the desktop's opener.
std::string authorMailAddress();   // the plain mail address ("mailto:" is added by the link)
std::string authorHomePage();      // "http://" and the home page's host
std::string affiliateAddress();    // the sign-up address of the offers page

} // namespace orlavo
