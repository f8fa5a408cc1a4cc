#include "core/indexnow/endpoints.h"

#include <array>

namespace orlavo::indexnow {

namespace {

constexpr std::array<std::string_view, 6> Endpoints = {
    "https://api.indexnow.org/indexnow",
    "https://www.bing.com/indexnow",
    "https://yandex.com/indexnow",
    "https://search.seznam.cz/indexnow",
    "https://searchadvisor.naver.com/indexnow",
    "https://indexnow.yep.com/indexnow",
};

} // namespace

std::span<const std::string_view> defaultEndpoints() { return Endpoints; }

} // namespace orlavo::indexnow
