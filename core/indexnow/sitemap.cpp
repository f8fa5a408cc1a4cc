/*
 * Reads sitemaps from bytes fed in pieces: XML url sets and indexes, RSS and Atom feeds, and
 * plain-text lists, gzip-packed or not. SitemapReader holds the first two bytes to tell gzip from
 * plain data and inflates when needed. It skips a byte-order mark and blanks, lets the first byte
 * choose the XML or text route, and drives expat handlers that gather each entry's address and
 * date into a Sitemap. feed may be called any number of times, then finish once. SitemapCollector
 * hands out sitemap addresses in the order they were queued and gathers the pages and problems
 * that add reports.
 */
#include "core/indexnow/sitemap.h"

#include "core/indexnow/display_text.h"
#include "core/indexnow/trimmed.h"
#include "core/indexnow/url.h"
#include "core/text/ascii.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <expat.h>
#include <zlib.h>

namespace orlavo::indexnow {

namespace {

// Text of an address or date kept at most; longer addresses are refused
// later by the address check.
constexpr std::size_t MaxText = MaxUrlLength + 64;
constexpr std::size_t ChunkSize = 64 * 1024;
// Notes kept per file; the rest are counted.
constexpr std::size_t MaxNotes = 20;
// Separates a namespace from the local name in expat's element names; a
// character no XML name or namespace may hold.
constexpr char NamespaceSeparator = '\x01';

constexpr std::string_view AtomNamespace = "http://www.w3.org/2005/Atom";

struct Name
{
    std::string_view space; // empty: no namespace
    std::string_view local;
};

// expat gives a namespaced name as namespace, separator, local name; a name without the separator
// belongs to no namespace.
Name splitName(const XML_Char* name)
{
    const std::string_view n(name);
    const std::size_t at = n.find(NamespaceSeparator);
    if (at == std::string_view::npos)
        return {{}, n};
    return {n.substr(0, at), n.substr(at + 1)};
}

std::string_view trimmed(std::string_view s) { return indexnow::trimmed(s, " \t\r\n\f\v"); }


// Appends only what keeps target within MaxText. The min keeps the subtraction from wrapping when
// target is already that long, in which case nothing more is taken.
void appendCapped(std::string& target, std::string_view text)
{
    const std::size_t room = MaxText - std::min(MaxText, target.size());
    target.append(text.substr(0, room));
}

} // namespace

std::string_view formName(const Sitemap& sitemap)
{
    switch (sitemap.form) {
    case SitemapForm::Text: return "text sitemap";
    case SitemapForm::Rss: return "RSS feed";
    case SitemapForm::Atom: return "Atom feed";
    case SitemapForm::Xml: break;
    }
    // Xml breaks out of the switch so that its name depends on the kind, since one form covers
    // both url sets and indexes.
    return sitemap.kind == SitemapKind::Index ? "sitemap index" : "XML sitemap";
}

struct SitemapReader::State
{
    std::string name;
    XML_Parser parser = nullptr;
    z_stream zip{};
    bool zipOpen = false;
    bool zipEnded = false;
    std::string head;           // first bytes, until gzip or not is known
    bool started = false;
    std::size_t bytes = 0;      // uncompressed
    std::size_t sizeHint = 0;   // as given: what the whole sitemap is likely to hold
    std::string error;          // set by a handler that stopped the parser

    // Before the first byte that is not a byte-order mark or a blank, the
    // form is not known.
    enum class Route { Unknown, Xml, Text } route = Route::Unknown;
    std::size_t bomMatched = 0; // bytes of a byte-order mark seen; 3 once past it

    Sitemap sitemap;

    // XML: element depth (root = 1) and where entries and their fields sit.
    int depth = 0;
    std::string rootSpace;      // the sitemap's own namespace
    // Depth of entry elements: 2 under a url set, an index or an Atom feed; startRoot raises it to
    // 3 for RSS, whose items sit under <channel>.
    int entryDepth = 2;
    bool inChannel = false;     // RSS: inside <channel>
    bool inEntry = false;
    enum class Field { None, Loc, LastMod, ExtraLoc } field = Field::None;
    std::string loc, lastmod, extra;
    // Set when the entry's first address or date element closes; a later address is then noted as
    // extra, and a later date is ignored.
    bool locSeen = false, lastmodSeen = false;
    std::size_t notesLeftOut = 0;

    // Text: the line being read.
    std::string line;
    std::size_t lineNumber = 0;

    // Keeps only the first message. Once the parser is stopped, XML_Parse returns failure, and
    // parseXml throws this message instead of expat's own.
    void stop(std::string message)
    {
        if (error.empty())
            error = std::move(message);
        XML_StopParser(parser, XML_FALSE);
    }

    // Past MaxNotes, further notes are only counted; finish adds one line giving that count.
    void note(std::string text)
    {
        if (sitemap.notes.size() < MaxNotes)
            sitemap.notes.push_back(std::move(text));
        else
            ++notesLeftOut;
    }

    std::string_view entryName() const
    {
        switch (sitemap.form) {
        case SitemapForm::Rss: return "item";
        case SitemapForm::Atom: return "entry";
        default: return sitemap.kind == SitemapKind::UrlSet ? "url" : "sitemap";
        }
    }

    // An element of the sitemap's own namespace, or of none.
    bool ours(const Name& n) const { return n.space.empty() || n.space == rootSpace; }

    void addEntry(std::string_view address, std::string_view date)
    {
        // An entry without an address, or with a blank one, is dropped without a note.
        if (address.empty())
            return;
        if (sitemap.entries.size() == MaxSitemapUrls) {
            const std::string message = "lists more than 50,000 addresses; the sitemap protocol allows 50,000 "
                                        "per file: split it and list the parts in a sitemap index";
            // The XML route stops the parser, so the message leaves through parseXml. The text
            // route runs no parser and throws at once.
            if (route == Route::Xml)
                stop(message);
            else
                fail(message);
            return;
        }
        if (sitemap.entries.capacity() == 0 && sizeHint > 0) {
            // No entry takes fewer bytes than this: room for as many as the
            // size allows, at most the protocol's; pages never written to
            // cost no memory.
            constexpr std::size_t LeastEntryBytes = 32;
            // For example, a hint of 320,000 bytes reserves room for 10,000 entries. A larger hint
            // is capped at MaxSitemapUrls.
            sitemap.entries.reserve(std::min(MaxSitemapUrls, sizeHint / LeastEntryBytes));
        }
        const bool rss = sitemap.form == SitemapForm::Rss;
        // RSS dates go to the RSS date parser and all other forms to the W3C one; an empty date
        // gives no date.
        sitemap.entries.push_back({std::string(address), date.empty() ? std::nullopt
                                       : rss                      ? parseRssDate(date)
                                                                  : parseW3cDate(date)});
    }

    // Recognises the root by its local name. urlset and sitemapindex are accepted in any
    // namespace, rss only in none, and feed only in the Atom namespace. The root's namespace
    // becomes the one whose child elements count as ours.
    void startRoot(const Name& n)
    {
        rootSpace = n.space;
        if (n.local == "urlset" || n.local == "sitemapindex") {
            sitemap.kind = n.local == "urlset" ? SitemapKind::UrlSet : SitemapKind::Index;
            return;
        }
        if (n.local == "rss" && n.space.empty()) {
            sitemap.form = SitemapForm::Rss;
            entryDepth = 3;
            return;
        }
        if (n.local == "feed" && n.space == AtomNamespace) {
            sitemap.form = SitemapForm::Atom;
            return;
        }
        // Only the first 40 characters of an unknown root name are shown.
        stop("is not a sitemap: its root element is <" + std::string(n.local.substr(0, 40))
             + ">, not <urlset>, <sitemapindex>, <rss> or an Atom <feed>");
    }

    static std::string_view attribute(const XML_Char** attributes, std::string_view wanted)
    {
        // expat passes attributes as name, value pairs ending in a null pointer; a missing
        // attribute gives an empty view.
        for (const XML_Char** a = attributes; a && *a; a += 2)
            if (std::string_view(*a) == wanted)
                return a[1];
        return {};
    }

    void startField(const Name& n, const XML_Char** attributes)
    {
        field = Field::None;
        if (!ours(n))
            return;
        const bool atom = sitemap.form == SitemapForm::Atom;
        const bool rss = sitemap.form == SitemapForm::Rss;
        const std::string_view locName = atom || rss ? "link" : "loc";
        const std::string_view dateName = atom ? "updated" : rss ? "pubDate" : "lastmod";
        if (n.local == locName) {
            // An Atom address is taken from the href attribute as soon as the element opens. field
            // stays None, so onText ignores any text the link holds.
            if (atom) {
                // The page itself: a link without rel, or rel="alternate".
                const std::string_view rel = trimmed(attribute(attributes, "rel"));
                if (!rel.empty() && rel != "alternate")
                    return;
                const std::string_view href = trimmed(attribute(attributes, "href"));
                if (locSeen) {
                    extra.assign(href.substr(0, MaxText));
                    noteExtra();
                } else {
                    loc.assign(href.substr(0, MaxText));
                    locSeen = true;
                }
                return;
            }
            // A second address element in one entry gathers its text into extra, and it is only
            // reported when it closes, in onEnd.
            if (locSeen) {
                extra.clear();
                field = Field::ExtraLoc;
            } else {
                field = Field::Loc;
            }
        } else if (!dateName.empty() && n.local == dateName && !lastmodSeen) {
            // Only the first date element of an entry is read; lastmodSeen shuts out any later
            // one.
            field = Field::LastMod;
        }
    }

    void noteExtra()
    {
        const std::string_view second = trimmed(extra);
        if (second.empty())
            return;
        note("The sitemap " + name + " gives a second address in one <" + std::string(entryName()) + "> (line "
             + std::to_string(XML_GetCurrentLineNumber(parser)) + "): \"" + shownAddress(second)
             + "\" was left out; the first, \"" + shownAddress(trimmed(loc)) + "\", is used.");
    }

    static void XMLCALL onStart(void* data, const XML_Char* rawName, const XML_Char** attributes)
    {
        auto& s = *static_cast<State*>(data);
        ++s.depth;
        const Name n = splitName(rawName);
        if (s.depth == 1) {
            s.startRoot(n);
            return;
        }
        // In RSS, depth 2 is where <channel> sits; only items inside it count as entries.
        if (s.sitemap.form == SitemapForm::Rss && s.depth == 2) {
            s.inChannel = n.local == "channel" && n.space.empty();
            return;
        }
        // An element opens an entry only at the entry depth, with the expected name, in our
        // namespace, and, for RSS, inside a channel. Opening an entry clears everything the
        // previous entry left behind.
        if (s.depth == s.entryDepth && (s.sitemap.form != SitemapForm::Rss || s.inChannel)
            && n.local == s.entryName() && s.ours(n)) {
            s.inEntry = true;
            s.loc.clear();
            s.lastmod.clear();
            s.locSeen = s.lastmodSeen = false;
        } else if (s.depth == s.entryDepth + 1 && s.inEntry) {
            s.startField(n, attributes);
        }
    }

    static void XMLCALL onEnd(void* data, const XML_Char*)
    {
        auto& s = *static_cast<State*>(data);
        // A field element is closing. Marking it seen here, not when it opens, lets onText gather
        // its whole text first.
        if (s.depth == s.entryDepth + 1 && s.inEntry) {
            if (s.field == Field::Loc)
                s.locSeen = true;
            else if (s.field == Field::LastMod)
                s.lastmodSeen = true;
            else if (s.field == Field::ExtraLoc)
                s.noteExtra();
            s.field = Field::None;
        }
        // Closing the entry element hands its trimmed address and date to addEntry; a blank
        // address is dropped there.
        if (s.depth == s.entryDepth && s.inEntry) {
            s.inEntry = false;
            s.addEntry(trimmed(s.loc), trimmed(s.lastmod));
        }
        if (s.depth == 2)
            s.inChannel = false;
        --s.depth;
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length)
    {
        auto& s = *static_cast<State*>(data);
        // Only text directly inside the field, never that of an element within it.
        if (s.field == Field::None || s.depth != s.entryDepth + 1)
            return;
        std::string& target = s.field == Field::Loc ? s.loc : s.field == Field::LastMod ? s.lastmod : s.extra;
        appendCapped(target, std::string_view(text, static_cast<std::size_t>(length)));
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

    void parseXml(const char* data, std::size_t size, bool final)
    {
        while (size > 0 || final) {
            // XML_Parse takes an int length, so larger input is passed in pieces of at most 2^30
            // bytes. With final set and no data, the loop runs once to tell expat the document has
            // ended.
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

    // Only the first non-blank line decides whether the file is a text sitemap. While no entry has
    // been added, a line that is not an http or https address fails the whole file; later lines
    // are added as they stand, and blank ones are dropped by addEntry.
    void endTextLine()
    {
        ++lineNumber;
        const std::string_view address = trimmed(line);
        if (!address.empty() && sitemap.entries.empty() && !startsWithIgnoringCase(address, "http://")
            && !startsWithIgnoringCase(address, "https://"))
            fail("is neither XML nor a text sitemap: line " + std::to_string(lineNumber) + " (\""
                 + shownAddress(address) + "\") is not an http or https address");
        addEntry(address, {});
        line.clear();
    }

    // A line may span chunks: text with no newline stays in line and is completed by the next
    // call, and each line is capped at MaxText as it grows.
    void parseText(std::string_view text)
    {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            appendCapped(line, text.substr(0, end));
            if (end == std::string_view::npos)
                return;
            endTextLine();
            text.remove_prefix(end + 1);
        }
    }

    // Uncompressed bytes, in order.
    void parse(const char* data, std::size_t size)
    {
        // The limit counts uncompressed bytes, so a small gzip file cannot unpack past it.
        bytes += size;
        if (bytes > MaxSitemapBytes)
            fail("is larger than 50 MB uncompressed; the sitemap protocol allows 50 MB per file: "
                 "split it and list the parts in a sitemap index");
        std::string_view text(data, size);
        if (route == Route::Unknown) {
            // A byte-order mark and blanks before the first sign of the form.
            constexpr std::string_view Bom = "\xEF\xBB\xBF";
            while (!text.empty()) {
                // Matches the UTF-8 byte-order mark one byte at a time, so a mark split across
                // chunks is still recognised.
                if (bomMatched < Bom.size()) {
                    if (text.front() == Bom[bomMatched]) {
                        ++bomMatched;
                        text.remove_prefix(1);
                        continue;
                    }
                    // A mark that began but broke off partway cannot start UTF-8 text.
                    if (bomMatched > 0)
                        fail("starts with bytes that are not UTF-8");
                    // A first byte that does not begin the mark counts as having passed it, so the
                    // mark is only looked for at the very start.
                    bomMatched = Bom.size();
                }
                const char c = text.front();
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                    break;
                text.remove_prefix(1);
            }
            if (text.empty())
                return;
            // The first byte after the blanks decides the route for the rest of the file: '<'
            // means XML, and anything else means a text sitemap.
            route = text.front() == '<' ? Route::Xml : Route::Text;
            if (route == Route::Text)
                sitemap.form = SitemapForm::Text;
        }
        if (route == Route::Xml)
            parseXml(text.data(), text.size(), false);
        else
            parseText(text);
    }

    // Inflates into a 64 KiB buffer and parses each piece as it is produced, so the unpacked
    // sitemap is never held whole.
    void inflateChunk(std::string_view input, bool final)
    {
        char out[ChunkSize];
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        zip.avail_in = static_cast<uInt>(input.size());
        // Once the gzip stream has ended, further input is ignored. With final set, the loop keeps
        // draining output that zlib still holds after the input runs out.
        while (!zipEnded && (zip.avail_in > 0 || final)) {
            zip.next_out = reinterpret_cast<Bytef*>(out);
            zip.avail_out = sizeof out;
            const int rc = ::inflate(&zip, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress could be made this round, so it is not treated as
            // damage.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                fail("is damaged gzip data (" + std::string(zip.msg ? zip.msg : "inflate failed") + ")");
            const std::size_t produced = sizeof out - zip.avail_out;
            if (produced > 0)
                parse(out, produced);
            if (rc == Z_STREAM_END)
                zipEnded = true;
            else if (produced == 0 && (rc == Z_BUF_ERROR || zip.avail_in == 0))
                break;
        }
    }

    void start()
    {
        started = true;
        // These are gzip's two signature bytes; 16 + MAX_WBITS tells zlib to read a gzip header
        // rather than a raw zlib stream.
        if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1F
            && static_cast<unsigned char>(head[1]) == 0x8B) {
            if (inflateInit2(&zip, 16 + MAX_WBITS) != Z_OK)
                fail("could not be unpacked (gzip)");
            zipOpen = true;
        }
        // Swapping leaves head empty while its bytes go through consume like any later input.
        std::string first;
        first.swap(head);
        consume(first);
    }

    void consume(std::string_view input)
    {
        if (zipOpen)
            inflateChunk(input, false);
        else
            parse(input.data(), input.size());
    }

    Sitemap finish()
    {
        // Input shorter than two bytes never triggered start in feed, so it is processed here.
        if (!started)
            start();
        if (zipOpen) {
            inflateChunk({}, true);
            if (!zipEnded)
                fail("is cut short (its gzip data ends early)");
        }
        // Input of nothing, or only of blanks and a byte-order mark, never chose a route.
        if (route == Route::Unknown)
            fail("is empty");
        if (route == Route::Xml) {
            // The final call lets expat report a document that ends early, such as an element left
            // open.
            parseXml(nullptr, 0, true);
        } else if (!line.empty()) {
            endTextLine();
        }
        // Added last, so the count follows the notes it stands for.
        if (notesLeftOut > 0)
            sitemap.notes.push_back("The sitemap " + name + ": " + std::to_string(notesLeftOut)
                                    + " more notes like these.");
        return std::move(sitemap);
    }
};

SitemapReader::SitemapReader(std::string name, std::size_t sizeHint)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.name = std::move(name);
    s.sizeHint = sizeHint;
    // With a namespace separator, expat reports every element name as namespace, separator, local
    // name, which splitName takes apart.
    s.parser = XML_ParserCreateNS("UTF-8", NamespaceSeparator);
    if (!s.parser)
        throw SitemapError("Out of memory reading the sitemap " + s.name + ".");
    XML_SetUserData(s.parser, &s);
    XML_SetElementHandler(s.parser, &State::onStart, &State::onEnd);
    XML_SetCharacterDataHandler(s.parser, &State::onText);
    // Any document type declaration stops the parser. Together with refusing entity declarations
    // and never parsing parameter entities, this means no entity is expanded.
    XML_SetStartDoctypeDeclHandler(s.parser, &State::onDoctype);
    XML_SetEntityDeclHandler(s.parser, &State::onEntity);
    XML_SetParamEntityParsing(s.parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

SitemapReader::~SitemapReader()
{
    // inflateEnd is called only when inflateInit2 succeeded, as zipOpen records.
    if (m_state->zipOpen)
        inflateEnd(&m_state->zip);
    XML_ParserFree(m_state->parser);
}

void SitemapReader::feed(std::string_view bytes)
{
    State& s = *m_state;
    // Until two bytes have arrived, it is not yet known whether the data is gzip, so the bytes
    // wait in head.
    if (!s.started) {
        s.head.append(bytes);
        if (s.head.size() >= 2)
            s.start();
        return;
    }
    s.consume(bytes);
}

Sitemap SitemapReader::finish()
{
    return m_state->finish();
}

Sitemap parseSitemap(std::string_view bytes, std::string_view name)
{
    // The whole input's size serves as the hint, and the bytes are fed in ChunkSize pieces, just
    // as a file is.
    SitemapReader reader{std::string(name), bytes.size()};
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
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // If the size is unknown, the hint is 0 and nothing is reserved; a file larger than the limit
    // still reserves no more than the limit allows.
    SitemapReader reader(file.string(), ec ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, MaxSitemapBytes)));
    std::string chunk(ChunkSize, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually falls short and ends the loop, but gcount still holds its bytes,
        // so they are fed before the loop stops.
        if (in.gcount() > 0)
            reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    // Reaching the end of the file sets only eof and fail; bad alone marks a real read error.
    if (in.bad())
        throw SitemapError("The sitemap file " + file.string() + " cannot be read.");
    return reader.finish();
}

SitemapCollector::SitemapCollector(std::string root)
{
    // The root counts as depth 1; each index adds one to the depth of the sitemaps it lists.
    m_queue.push_back({std::move(root), 1});
}

std::optional<std::string> SitemapCollector::next()
{
    // Clearing the current file first means add does nothing until next has returned another
    // address.
    m_current.reset();
    while (m_nextIndex < m_queue.size()) {
        Pending p = std::move(m_queue[m_nextIndex++]);
        // Addresses already read are skipped, so an index that lists itself or an earlier index
        // cannot loop.
        if (std::find(m_seen.begin(), m_seen.end(), p.address) != m_seen.end())
            continue;
        if (m_files == MaxFiles || m_pages.size() >= MaxPages) {
            m_problems.push_back("Stopped before " + shownAddress(p.address) + ": at most "
                                 + std::to_string(MaxFiles) + " sitemaps and "
                                 + std::to_string(MaxPages) + " addresses are read at once.");
            // Jumping to the end of the queue makes this the only stop message; later calls find
            // nothing left.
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

void SitemapCollector::add(Sitemap sitemap, std::string_view shownAs)
{
    // Without a current file from next, nothing is recorded.
    if (!m_current)
        return;
    const std::size_t count = sitemap.entries.size();
    m_readForms.push_back("Read " + (shownAs.empty() ? shownAddress(m_current->address) : std::string(shownAs)) + " as " + std::string(formName(sitemap)) + ": "
                          + (sitemap.kind == SitemapKind::Index ? counted(count, "sitemap", "sitemaps")
                                                                : counted(count, "address", "addresses"))
                          + ".");
    for (std::string& n : sitemap.notes)
        m_problems.push_back(std::move(n));
    if (sitemap.kind == SitemapKind::UrlSet) {
        // The first file's pages are taken whole: a large sitemap is not held twice.
        if (m_pages.empty() && sitemap.entries.size() <= MaxPages) {
            m_pages = std::move(sitemap.entries);
            return;
        }
        // Later url sets are appended only up to MaxPages; the rest of their entries are dropped.
        m_pages.reserve(std::min(MaxPages, m_pages.size() + sitemap.entries.size()));
        for (SitemapEntry& e : sitemap.entries) {
            if (m_pages.size() >= MaxPages)
                break;
            m_pages.push_back(std::move(e));
        }
        return;
    }
    // An index deeper than MaxDepth is still counted in m_readForms, but its entries are not
    // queued.
    if (m_current->depth >= MaxDepth) {
        m_problems.push_back("The sitemap index " + shownAddress(m_current->address) + " is nested more than "
                             + std::to_string(MaxDepth) + " levels deep; the sitemaps it lists were not read.");
        return;
    }
    for (SitemapEntry& e : sitemap.entries) {
        // The queue keeps every address ever queued, read or not, so this caps the total number of
        // sitemaps queued in one run at MaxFiles.
        if (m_queue.size() >= MaxFiles) {
            m_problems.push_back("The sitemap index " + shownAddress(m_current->address) + " lists more sitemaps than "
                                 + std::to_string(MaxFiles) + ", the most read at once; the rest were not read.");
            break;
        }
        const UrlCheck check = checkUrl(e.loc);
        if (!check.url) {
            m_problems.push_back("The sitemap index " + shownAddress(m_current->address) + " lists \""
                                 + shownAddress(e.loc) + "\", which is " + check.problem + ".");
            continue;
        }
        // The checked form is queued, so the repeat test in next compares rewritten addresses.
        m_queue.push_back({check.url->text, m_current->depth + 1});
    }
}

// Adds a caller's message to the problems, in order with those that next and add report.
void SitemapCollector::fail(std::string message)
{
    m_problems.push_back(std::move(message));
}

} // namespace orlavo::indexnow
