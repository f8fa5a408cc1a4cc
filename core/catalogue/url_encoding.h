#pragma once

#include <string>
#include <string_view>

namespace orlavo {

// Percent-encodes a UTF-8 text for a query value: A-Z a-z 0-9 - . _ ~ stay,
// every other byte becomes "%" and two upper-case hex digits.
std::string percentEncode(std::string_view text);
void appendPercentEncoded(std::string& out, std::string_view text);

} // namespace orlavo
