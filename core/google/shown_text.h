#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orlavo::google {

// Text from an answer, fit to be shown in a message: control characters
// become blanks, and it is cut (on a UTF-8 boundary) after maxLength bytes.
std::string shownText(std::string_view text, std::size_t maxLength = 300);

} // namespace orlavo::google
