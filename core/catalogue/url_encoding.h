#pragma once

#include <string>
#include <string_view>

namespace orlavo {

// Percent-encodes a UTF-8 text for a query value: A-Z a-z 0-9 - . _ ~ stay,
// every other byte becomes "%" and two upper-case hex digits.
std::string percentEncode(std::string_view text);
void appendPercentEncoded(std::string& out, std::string_view text);

// An address as a browser puts it on the wire: the bytes a URL may not hold
// as they stand (blanks, controls, quotes, angle brackets, bytes past ASCII;
// in the path also ` { }) percent-encoded, and an empty path given as "/".
// The fragment, never sent, is left as it is.
std::string addressAsSent(std::string_view address);

// The value of one hex digit of a percent-escape (either case), -1 for any
// other character.
int hexDigitValue(char c);

} // namespace orlavo
