#include "core/indexnow/sitemap.h"

#include "core/indexnow/url.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <expat.h>
#include <zlib.h>

namespace orlavo::indexnow {

namespace {

// Text of <loc> and <lastmod> kept at most; longer addresses are refused
// later by the address check.
constexpr std::size_t MaxText = MaxUrlLength + 64;
constexpr std::size_t ChunkSize = 64 * 1024;

std::string_view localName(const XML_Char* name)
{
    std::string_view n(name);
    const std::size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

std::string_view trimmed(std::string_view s)
{
    constexpr std::string_view Blanks = " \t\r\n";
    const std::size_t b = s.find_first_not_of(Blanks);
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(Blanks) - b + 1);
}

} // namespace

struct SitemapReader::State
{
    std::string name;
    XML_Parser parser = nullptr;
    z_stream zip{};
    bool zipOpen = false;
    bool zipEnded = false;
    std::string head;           // first bytes, until gzip or not is known
    bool started = false;
    std::size_t xmlBytes = 0;   // uncompressed, as fed to the parser
    std::string error;          // set by a handler that stopped the parser

    Sitemap sitemap;
    int depth = 0;              // element depth, root = 1
    bool rootSeen = false;
    enum class Field { None, Loc, LastMod } field = Field::None;
    std::string loc, lastmod;
    bool inEntry = false;

    void stop(std::string message)
    {
        if (error.empty())
            error = std::move(message);
        XML_StopParser(parser, XML_FALSE);
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char**)
    {
        auto& s = *static_cast<State*>(data);
        ++s.depth;
        const std::string_view n = localName(name);
        if (s.depth == 1) {
            s.rootSeen = true;
            if (n == "urlset")
                s.sitemap.kind = SitemapKind::UrlSet;
            else if (n == "sitemapindex")
                s.sitemap.kind = SitemapKind::Index;
            else
                s.stop("is not a sitemap: its root element is <" + std::string(n).substr(0, 40)
                       + ">, not <urlset> or <sitemapindex>");
            return;
        }
        const std::string_view entry = s.sitemap.kind == SitemapKind::UrlSet ? "url" : "sitemap";
        if (s.depth == 2 && n == entry) {
            s.inEntry = true;
            s.loc.clear();
            s.lastmod.clear();
        } else if (s.depth == 3 && s.inEntry) {
            s.field = n == "loc" ? Field::Loc : n == "lastmod" ? Field::LastMod : Field::None;
        }
    }

    static void XMLCALL onEnd(void* data, const XML_Char*)
    {
        auto& s = *static_cast<State*>(data);
        if (s.depth == 3)
            s.field = Field::None;
        if (s.depth == 2 && s.inEntry) {
            s.inEntry = false;
            const std::string_view loc = trimmed(s.loc);
            if (!loc.empty()) {
                if (s.sitemap.entries.size() == MaxSitemapUrls) {
                    s.stop("lists more than 50,000 addresses; the sitemap protocol allows 50,000 "
                           "per file: split it and list the parts in a sitemap index");
                } else {
                    s.sitemap.entries.push_back({std::string(loc), parseW3cDate(trimmed(s.lastmod))});
                }
            }
        }
        --s.depth;
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length)
    {
        auto& s = *static_cast<State*>(data);
        std::string* target = s.field == Field::Loc ? &s.loc : s.field == Field::LastMod ? &s.lastmod : nullptr;
        if (!target)
            return;
        const std::size_t room = MaxText - std::min(MaxText, target->size());
        target->append(text, std::min(room, static_cast<std::size_t>(length)));
    }

    static void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<State*>(data)->stop(
            "holds a document type declaration (<!DOCTYPE>), which sitemaps never need; "
            "refused so that no entity is expanded");
    }

    static void XMLCALL onEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<State*>(data)->stop("declares entities; refused");
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw SitemapError("The sitemap " + name + " " + what + ".");
    }

    void parse(const char* data, std::size_t size, bool final)
    {
        xmlBytes += size;
        if (xmlBytes > MaxSitemapBytes)
            fail("is larger than 50 MB uncompressed; the sitemap protocol allows 50 MB per file: "
                 "split it and list the parts in a sitemap index");
        while (size > 0 || final) {
            const int part = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
            const bool last = final && static_cast<std::size_t>(part) == size;
            if (XML_Parse(parser, data, part, last) != XML_STATUS_OK) {
                if (!error.empty())
                    fail(error);
                fail("is not well-formed XML (line " + std::to_string(XML_GetCurrentLineNumber(parser))
                     + ": " + XML_ErrorString(XML_GetErrorCode(parser)) + ")");
            }
            data += part;
            size -= static_cast<std::size_t>(part);
            if (last)
                break;
        }
    }

    void inflateChunk(std::string_view bytes, bool final)
    {
        char out[ChunkSize];
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        zip.avail_in = static_cast<uInt>(bytes.size());
        while (!zipEnded && (zip.avail_in > 0 || final)) {
            zip.next_out = reinterpret_cast<Bytef*>(out);
            zip.avail_out = sizeof out;
            const int rc = ::inflate(&zip, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                fail("is damaged gzip data (" + std::string(zip.msg ? zip.msg : "inflate failed") + ")");
            const std::size_t produced = sizeof out - zip.avail_out;
            if (produced > 0)
                parse(out, produced, false);
            if (rc == Z_STREAM_END)
                zipEnded = true;
            else if (produced == 0 && (rc == Z_BUF_ERROR || zip.avail_in == 0))
                break;
        }
    }

    void start()
    {
        started = true;
        if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1F
            && static_cast<unsigned char>(head[1]) == 0x8B) {
            if (inflateInit2(&zip, 16 + MAX_WBITS) != Z_OK)
                fail("could not be unpacked (gzip)");
            zipOpen = true;
        }
        std::string first;
        first.swap(head);
        consume(first, false);
    }

    void consume(std::string_view bytes, bool final)
    {
        if (zipOpen)
            inflateChunk(bytes, final);
        else
            parse(bytes.data(), bytes.size(), false);
    }
};

SitemapReader::SitemapReader(std::string name)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.name = std::move(name);
    s.parser = XML_ParserCreate("UTF-8");
    if (!s.parser)
        throw SitemapError("Out of memory reading the sitemap " + s.name + ".");
    XML_SetUserData(s.parser, &s);
    XML_SetElementHandler(s.parser, &State::onStart, &State::onEnd);
    XML_SetCharacterDataHandler(s.parser, &State::onText);
    XML_SetStartDoctypeDeclHandler(s.parser, &State::onDoctype);
    XML_SetEntityDeclHandler(s.parser, &State::onEntity);
    XML_SetParamEntityParsing(s.parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

SitemapReader::~SitemapReader()
{
    if (m_state->zipOpen)
        inflateEnd(&m_state->zip);
    XML_ParserFree(m_state->parser);
}

void SitemapReader::feed(std::string_view bytes)
{
    State& s = *m_state;
    if (!s.started) {
        s.head.append(bytes);
        if (s.head.size() >= 2)
            s.start();
        return;
    }
    s.consume(bytes, false);
}

Sitemap SitemapReader::finish()
{
    State& s = *m_state;
    if (!s.started)
        s.start();
    if (s.zipOpen) {
        s.inflateChunk({}, true);
        if (!s.zipEnded)
            s.fail("is cut short (its gzip data ends early)");
    }
    if (s.xmlBytes == 0)
        s.fail("is empty");
    s.parse(nullptr, 0, true);
    return std::move(s.sitemap);
}

Sitemap parseSitemap(std::string_view bytes, std::string_view name)
{
    SitemapReader reader{std::string(name)};
    while (!bytes.empty()) {
        const std::size_t part = std::min(bytes.size(), ChunkSize);
        reader.feed(bytes.substr(0, part));
        bytes.remove_prefix(part);
    }
    return reader.finish();
}

Sitemap readSitemapFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SitemapError("The sitemap file " + file.string() + " cannot be read.");
    SitemapReader reader(file.string());
    std::string chunk(ChunkSize, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (in.gcount() > 0)
            reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad())
        throw SitemapError("The sitemap file " + file.string() + " cannot be read.");
    return reader.finish();
}

SitemapCollector::SitemapCollector(std::string root)
{
    m_queue.push_back({std::move(root), 1});
}

std::optional<std::string> SitemapCollector::next()
{
    m_current.reset();
    while (m_nextIndex < m_queue.size()) {
        Pending p = std::move(m_queue[m_nextIndex++]);
        if (std::find(m_seen.begin(), m_seen.end(), p.address) != m_seen.end())
            continue;
        if (m_files == MaxFiles || m_pages.size() >= MaxPages) {
            m_problems.push_back("Stopped before " + p.address + ": at most "
                                 + std::to_string(MaxFiles) + " sitemaps and "
                                 + std::to_string(MaxPages) + " addresses are read at once.");
            m_nextIndex = m_queue.size();
            return std::nullopt;
        }
        m_seen.push_back(p.address);
        ++m_files;
        m_current = std::move(p);
        return m_current->address;
    }
    return std::nullopt;
}

void SitemapCollector::add(Sitemap sitemap)
{
    if (!m_current)
        return;
    if (sitemap.kind == SitemapKind::UrlSet) {
        for (SitemapEntry& e : sitemap.entries) {
            if (m_pages.size() >= MaxPages)
                break;
            m_pages.push_back(std::move(e));
        }
        return;
    }
    if (m_current->depth >= MaxDepth) {
        m_problems.push_back("The sitemap index " + m_current->address + " is nested more than "
                             + std::to_string(MaxDepth) + " levels deep; the sitemaps it lists were not read.");
        return;
    }
    for (SitemapEntry& e : sitemap.entries) {
        if (m_queue.size() >= MaxFiles) {
            m_problems.push_back("The sitemap index " + m_current->address + " lists more sitemaps than "
                                 + std::to_string(MaxFiles) + ", the most read at once; the rest were not read.");
            break;
        }
        const UrlCheck check = checkUrl(e.loc);
        if (!check.url) {
            m_problems.push_back("The sitemap index " + m_current->address + " lists \""
                                 + e.loc.substr(0, 80) + "\", which is " + check.problem + ".");
            continue;
        }
        m_queue.push_back({check.url->text, m_current->depth + 1});
    }
}

void SitemapCollector::fail(std::string message)
{
    m_problems.push_back(std::move(message));
}

} // namespace orlavo::indexnow
