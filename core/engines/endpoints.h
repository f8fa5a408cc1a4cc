#pragma once

#include "core/engines/baidu.h"
#include "core/engines/bing.h"
#include "core/engines/yandex.h"

namespace orlavo::engines {

// Where the three engines are reached: the program passes their own
// addresses, tests their loopback stand-ins (a constructor argument, never a
// project file's).
struct EngineEndpoints
{
    BingEndpoints bing = bingEndpoints();
    YandexEndpoints yandex = yandexEndpoints();
    BaiduEndpoints baidu = baiduEndpoints();
};

} // namespace orlavo::engines
