#pragma once

#include <span>
#include <string_view>

namespace orlavo::store {

// The database's schema as forward steps: step N (counted from 1) takes a
// database of version N-1 to version N. Steps are only ever added at the end;
// a released step is never changed.
std::span<const std::string_view> schemaSteps();

} // namespace orlavo::store
