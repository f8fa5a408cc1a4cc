// Reads any bytes as a sitemap, whole and in pieces: it either yields
// entries within the protocol's limits or refuses with SitemapError, and the
// two ways agree.

#include "core/indexnow/sitemap.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orlavo::indexnow;

namespace {

// The result as one comparable text, or the refusal's text.
std::string outcome(std::string_view bytes, std::size_t piece)
{
    try {
        SitemapReader reader("fuzz");
        for (std::size_t i = 0; i < bytes.size(); i += piece)
            reader.feed(bytes.substr(i, piece));
        const Sitemap s = reader.finish();
        if (s.entries.size() > MaxSitemapUrls)
            std::abort();
        std::string out = std::string(formName(s));
        for (const std::string& n : s.notes)
            out += "\nnote " + n;
        for (const SitemapEntry& e : s.entries) {
            out += '\n';
            out += e.loc;
            out += e.lastModified ? " dated" : "";
        }
        return out;
    } catch (const SitemapError& e) {
        return std::string("refused: ") + e.what();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size > 0 ? 1 + data[0] % 17 : 1;
    const std::string whole = outcome(bytes, bytes.size() + 1);
    const std::string pieces = outcome(bytes, piece);
    // Refusals may be told at a different line; what is read may not differ.
    if (whole.starts_with("refused") != pieces.starts_with("refused")
        || (!whole.starts_with("refused") && whole != pieces))
        std::abort();
    return 0;
}
