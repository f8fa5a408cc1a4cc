#pragma once

#include "core/catalogue/numbered_table.h"
#include "core/project/profile.h"

#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

// One entry of the engine table.
struct SearchEngine
{
    std::string name;
    std::string submitUrl;
    bool selected = false;

    bool operator==(const SearchEngine&) const = default;
};

// The engine table, numbered 1 to 32.
using EngineTable = ByEngine<SearchEngine>;

// The add-URL host of each engine ("host" or "host:port"), numbered 1 to 32.
using HostTable = ByEngine<std::string>;

// The display name of engine `number` (1 to 32).
std::string_view engineName(int number);

// The names of the values inserted into engine `number`'s request, in the order
// they stand in its template: profile field names, "FullName", "HOST" (the
// engine's own host) and "whatUseekPos" (the position of the whatUseek pick).
std::vector<std::string_view> requestPlaceholders(int number);

// The hosts the program submits to.
const HostTable& defaultHosts();

// A built request: the engine's display name and its complete address.
struct EngineRequest
{
    std::string name;
    std::string submitUrl;

    bool operator==(const EngineRequest&) const = default;
};
using RequestTable = ByEngine<EngineRequest>;

// Builds the 32 names and requests from a profile snapshot. Inserted values are
// percent-encoded; the fixed text of each template is sent as it stands.
RequestTable buildRequests(const Profile& profile, std::string_view fullName,
                           const HostTable& hosts);

// Stores freshly built names and requests in the engine table; selected is kept.
void refreshRequests(EngineTable& engines, const Profile& profile, std::string_view fullName,
                const HostTable& hosts);

} // namespace orlavo
