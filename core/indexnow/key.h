#pragma once

#include <string>
#include <string_view>

namespace orlavo::indexnow {

constexpr std::size_t MinKeyLength = 8;
constexpr std::size_t MaxKeyLength = 128;
constexpr std::size_t GeneratedKeyLength = 32;

// 8 to 128 characters of a-z, A-Z, 0-9 and '-'.
bool isValidKey(std::string_view key);

// Why a key is not valid, in words with the fix; empty for a valid key.
std::string keyProblem(std::string_view key);

// A new key of 32 letters and digits from the kernel's cryptographic random
// source. Throws std::runtime_error when that source fails.
std::string generateKey();

// Where engines look for the key file: the key location when one is given,
// else "<key>.txt" at the top of the site whose origin (scheme and
// authority, e.g. "https://example.com") is given.
std::string keyFileAddress(std::string_view origin, std::string_view key,
                           std::string_view keyLocation);

// The content of the key file the user uploads: the key only, no line break.
inline std::string keyFileContent(std::string_view key) { return std::string(key); }

} // namespace orlavo::indexnow
