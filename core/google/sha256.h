#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orlavo::google {

// The SHA-256 digest (FIPS 180-4) of the bytes.
std::array<std::uint8_t, 32> sha256(std::string_view data);

} // namespace orlavo::google
