// Reads any bytes as the head of an HTML page: it must come back within its
// bounds whatever the bytes, and what it keeps must be what it promises.

#include "core/site_check/html_head.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace orlavo::site_check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const HtmlHead head = readHtmlHead(bytes);
    if (head.metas.size() > MaxHeadElements || head.canonicals.size() > MaxHeadElements)
        std::abort();
    for (const MetaTag& m : head.metas) {
        for (const char c : m.name) {
            if (c >= 'A' && c <= 'Z')
                std::abort();
        }
    }
    return 0;
}
