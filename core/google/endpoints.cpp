/*
 * Holds the fixed Google sign-in and API addresses in one function-local static, built on first
 * call, so every caller gets the same object.
 */
#include "core/google/endpoints.h"

namespace orlavo::google {

const Endpoints& googleEndpoints()
{
    static const Endpoints endpoints{
        "https://accounts.google.com/o/oauth2/v2/auth",
        "https://oauth2.googleapis.com/token",
        "https://oauth2.googleapis.com/revoke",
        "https://www.googleapis.com/webmasters/v3",
        "https://searchconsole.googleapis.com/v1/urlInspection/index:inspect",
    };
    return endpoints;
}

} // namespace orlavo::google
