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

// Appends one byte as "%" and two upper-case hex digits.
void appendPercentEscape(std::string& out, unsigned char byte);

// The one form percent-encoding is compared and sent in: escapes of
// unreserved characters decoded, other escapes in upper-case hex (so "%2F"
// stays an escape), bytes outside printable ASCII encoded, and a '%' that
// starts no escape written as one. Normalising twice changes nothing.
std::string normalisePercentEncoding(std::string_view text);

// The value of one hex digit of a percent-escape (either case), -1 for any
// other character.
int hexDigitValue(char c);

} // namespace orlavo
