#pragma once

#include <string>

namespace orlavo::google {

// Where sign-in and the APIs are reached. The program uses googleEndpoints()
// only; tests hand loopback addresses to the services' constructors. Nothing
// read from a project or client file changes these.
struct Endpoints
{
    std::string authorization;
    std::string token;
    std::string revoke;
    std::string webmasters; // ".../webmasters/v3", no trailing slash
    std::string inspection; // the URL inspection method's full address
};

const Endpoints& googleEndpoints();

// Where the user enables the API for the client's project, when Google's
// answer names no better place.
constexpr const char* ApiLibraryAddress =
    "https://console.cloud.google.com/apis/library/searchconsole.googleapis.com";

} // namespace orlavo::google
