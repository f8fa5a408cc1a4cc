#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::indexnow {

// A key file is a few bytes; more than this is not one.
constexpr std::size_t MaxKeyFileBytes = 4096;

enum class NetworkFault { None, HostNotFound, Certificate, Refused, Timeout, Other };

// The key file as the network layer fetched it, redirects not followed.
struct FetchedKeyFile
{
    NetworkFault fault = NetworkFault::None;
    std::string faultText;   // the network layer's own words
    int status = 0;
    std::string location;    // of a redirect
    std::string contentType;
    std::string body;        // at most MaxKeyFileBytes
    bool bodyCut = false;    // the file was longer
};

enum class Severity { Error, Warning };

struct Finding
{
    Severity severity;
    std::string text;
};

struct KeyFileVerdict
{
    std::vector<Finding> findings; // empty: all is well
    bool usable() const;           // no errors
    std::string summary() const;   // one line for a status row
};

// Says exactly what is wrong with the key file at address, from what the
// network layer fetched there.
KeyFileVerdict judgeKeyFile(const FetchedKeyFile& fetched, std::string_view key,
                            std::string_view address);

} // namespace orlavo::indexnow
