#include "core/site_check/crawlers.h"

#include <array>

namespace orlavo::site_check {

namespace {

// The catch-all group first, then the crawlers of the largest engines.
constexpr std::array Crawlers = {
    Crawler{"*", "*", ""},
    Crawler{"Googlebot", "googlebot", "googlebot"},
    Crawler{"Bingbot", "bingbot", "bingbot"},
    Crawler{"YandexBot", "yandexbot", "yandex"},
};

} // namespace

std::span<const Crawler> checkedCrawlers() { return Crawlers; }

} // namespace orlavo::site_check
