#include "core/addresses.h"

namespace orlavo {
// TODO(about): the four addresses.
std::string authorMailAddress() { return {}; }
std::string authorHomePage() { return {}; }
std::string affiliateAddress() { return {}; }
} // namespace orlavo
