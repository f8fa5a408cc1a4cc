#pragma once

#include <string>
#include <string_view>

namespace orlavo::google {

// Base64 with the URL- and file-name-safe alphabet and no padding (RFC 4648, 5).
std::string base64UrlEncode(std::string_view bytes);

} // namespace orlavo::google
