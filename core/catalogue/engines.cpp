/*
 * Turns a profile into the 32 engines' submission addresses. On first use, each engine's request
 * template is split once into runs of fixed text and placeholder slots. For each build,
 * encodeValues percent-encodes every profile value once, and buildRequest joins the scheme, host,
 * fixed runs and values for each engine. {HOST} takes the caller's host for that engine rather
 * than the template's, so hosts can change without the templates changing. Engine numbers run from
 * 1 to 32 throughout, and the arrays are indexed by number minus one.
 */
#include "core/catalogue/engines.h"

#include "core/catalogue/url_encoding.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace orlavo {

namespace {

// Names and request templates of the 32 engines, in engine order. A name in
// braces stands for a value inserted at that place; everything else is sent
// exactly as written. {HOST} is the engine's own host, {whatUseekPos} the
// position of the whatUseek pick.
struct EngineTemplate
{
    // Shown to the user and copied into each built request.
    std::string_view name;
    // Used only to fill defaultHosts; building uses the HostTable that the caller passes in.
    std::string_view host;
    std::string_view request; // path and query, following the host
};

// Position i holds engine i + 1. engineName, defaultHosts and buildRequests all depend on that
// order.
constexpr std::array<EngineTemplate, EngineCount> Templates{{
    {"Altavista", "add-url.altavista.com", "/cgi-bin/newurl?ad=1&q={URL}"},
    {"Lycos", "www.lycos.com", "/cgi-bin/spider_now.pl?query={URL}&email={Email}"},
    {"Excite", "www.excite.com",
     "/cgi/add_url_new.cgi?Service=excite&url={URL}&email={Email}&language={Excite_Lang}"
     "&country={Country_ID}&channel={Excite_Cat}&look=excite"},
    {"Google", "www.google.com", "/addurl?q={URL}&dq={KeyWords}"},
    {"HotBot", "hotbot.lycos.com",
     "/addurl.asp?MM=1&success_page=http://{HOST}/addurl.asp"
     "&failure_page=http://{HOST}/help/oops.asp"
     "&ACTION=subscribe&SOURCE=hotbot&redirect=http://{HOST}/addurl2.html"
     "&newurl={URL}&email={Email}"},
    {"Magellan", "www.excite.com",
     "/cgi/add_url_new.cgi?Service=magellan&url={URL}&email={Email}&language={Magellan_Lang}"
     "&country={Country_ID}&channel={Magellan_Cat}&look=excite"},
    {"Scrub The Web", "www.scrubtheweb.com", "//cgi-bin/addurl.cgi?Email={Email}&URL={URL}"},
    {"Jayde Online", "www.jayde.com",
     "/cgi-bin/addurl.cgi?name={FullName}&email={Email}&sname={Title}&URL={URL}"
     "&cat={Jayde_Cat}&desc={Description}"},
    {"All the Web", "www.alltheweb.com", "/add_url.php3?url={URL}&email={Email}&Submit=Add URL"},
    {"Aeiwi", "www.aeiwi.com", "/cgi-bin/submit?url={URL}&email={Email}"},
    {"Info Seek", "www.infoseek.com", "/AddUrl/AddingURL?url={URL}&CAT=Add/Update Site"},
    {"Super Snooper", "www.supersnooper.com", "/AddURL.dll?URL={URL}&EMail={Email}"},
    {"Direct Hit", "www.directhit.com",
     "/fcgi-bin/DirectHitWeb.fcg?fmt=disp&template=addurl&src=DH_ADDURL&URL={URL}"
     "&email={Email}&keys={KeyWords}&submit=Submit!"},
    {"Voila", "www.voila.co.uk", "/Submit/addurl?lg=UK&url={URL}&email={Email}"},
    {"Info Space", "www.infospace.com",
     "/homepage?hidden={URL}&title2={Title}&org={Company}&city2={City}&state2={State}"
     "&country2={Country_ID}&NAME={FullName}&email2={Email}&descrip2={Description}"
     "&keywords={KeyWords}&SUBMIT2=Submit"},
    {"Splat", "www.splat.com",
     "/cgi-bin/submit.cgi?url={URL}&title={Title}&description={Description}"
     "&keywords={KeyWords}&email={Email}"},
    {"Northern Light", "www.northernlight.com",
     "/cgi-bin/urlsubmit.pl?page={URL}&contact={FullName}&email={Email}"},
    {"Web Crawler", "www.webcrawler.com",
     "/cgi-bin/add_url_new.cgi?Service=webcrawler&url={URL}&email={Email}"
     "&language={WebCraw_Lang}&country={Country_ID}&channel={WebCraw_Cat}&look=excite"},
    {"InfoHiway", "www.infohiway.com",
     "/cgi-bin/addlist.cgi?name={FullName}&email={Email}&url={URL}&pname={Title}"
     "&desc={Description}&keyw={KeyWords}&city={City}&state={State}&country={Country}&wr=w"},
    {"WebsMostLinked", "www.websmostlinked.com",
     "/cgi-bin/urlsub.cgi?fname={First_Name}&lname={Last_Name}&url={URL}&email={Email}"
     "&ktj=OFF&B1=Submit"},
    {"AllDeal.com", "www.alldeal.com",
     "/add_site/addLink.asp?linkTitle={Title}&linkURL={URL}&mode=other&CatID={AllDealCatID}"
     "&useremail={Email}&linkdesc={Description}&subscribe=OFF"},
    {"Searchy.com", "www.searchy.com", "/search/web/addurl.asp?AddURL={URL}&email={Email}&todo=add"},
    {"Infomak", "www.infomak.com", "?url={URL}&email={Email}"},
    {"WhatsNu.com", "www.whatsnu.com", "/cgi-bin/addurl?NEWURL={URL}&EMAIL={Email}&Submit=Add+URL"},
    {"Yellow Pages", "www.yellowpages.com",
     "/cgi-bin/e-board/addurl1.cgi?Website_Title1={Title}&Website_url={URL}"
     "&Website_Email={Email}&Website_description={Description}&key_1={KeyWords}"
     "&Classification={Yellow_Cat}&BI_Name={FullName}&BI_CompanyName={Company}"
     "&BI_Phone={Phone}&BI_Fax={Fax}&BI_Address={Street}&BI_City={City}&BI_State={State}"
     "&BI_Zip={Zip}&BI_Country={Country}&BI_CountryCode={Country_ID}&action=Submit"},
    {"Worldshopping", "www.worldshopping.com",
     "/nlinks/add.cgi?Title={Title}&URL={URL}&Category={Shopping_Cat}"
     "&Description={Description}&Contact Name={FullName}&Contact Email={Email}"},
    {"OneSeek", "www.oneseek.com", "/cgi-bin/addurl.cgi?site=oneseek&url={URL}&S1={Description}"},
    {"Total SEEK", "www.totalseek.com",
     "/cgi-bin/add.cgi?Title={Title}&URL={URL}&Category={TotalSeek_Cat}"
     "&Description={Description}&Contact Name={FullName}&Contact Email={Email}"},
    {"MSN Search", "search.msn.com",
     "/system/msnaddpublicbeta.cfm?delete=0&localetag=en-us&url={URL}&category={MSNCategoryID}"
     "&email={Email}&title={Title}&description={Description}"},
    {"whatUseek", "www.whatuseek.com",
     "/cgi-bin/addurl.go?url={URL}&email={Email}&chk{whatUseekPos}={WhatUseekChk}"
     "&Dem102=202&submit=Add This URL"},
    {"EuroSeek", "www.euroseek.com", "/page.php?page=postsite&url={URL}"},
    {"Go.com", "www.go.com", "/AddUrl/AddingURL?url={URL}&CAT=Add/Update Site&sv=AD&lk=noframes"},
}};

// What a name in braces stands for.
enum class Value { ProfileText, fullName, Host, WhatUseekPos };

// Maps a placeholder name to the way its value is found. member points into Profile for
// ProfileText and is nullptr for the other kinds, which never read it.
struct Placeholder
{
    std::string_view name;
    Value kind;
    std::string Profile::*member;
};

// Every name used in a template must appear here, or compiling the templates throws. Each row's
// index is also its slot in Values.
constexpr Placeholder Placeholders[] = {
    {"URL", Value::ProfileText, &Profile::URL},
    {"Email", Value::ProfileText, &Profile::Email},
    {"Title", Value::ProfileText, &Profile::Title},
    {"Company", Value::ProfileText, &Profile::Company},
    {"Street", Value::ProfileText, &Profile::Street},
    {"City", Value::ProfileText, &Profile::City},
    {"State", Value::ProfileText, &Profile::State},
    {"Zip", Value::ProfileText, &Profile::Zip},
    {"Phone", Value::ProfileText, &Profile::Phone},
    {"Fax", Value::ProfileText, &Profile::Fax},
    {"First_Name", Value::ProfileText, &Profile::First_Name},
    {"Last_Name", Value::ProfileText, &Profile::Last_Name},
    {"Country_ID", Value::ProfileText, &Profile::Country_ID},
    {"Country", Value::ProfileText, &Profile::Country},
    {"KeyWords", Value::ProfileText, &Profile::KeyWords},
    {"Description", Value::ProfileText, &Profile::Description},
    {"Excite_Lang", Value::ProfileText, &Profile::Excite_Lang},
    {"Excite_Cat", Value::ProfileText, &Profile::Excite_Cat},
    {"Magellan_Lang", Value::ProfileText, &Profile::Magellan_Lang},
    {"Magellan_Cat", Value::ProfileText, &Profile::Magellan_Cat},
    {"WebCraw_Lang", Value::ProfileText, &Profile::WebCraw_Lang},
    {"WebCraw_Cat", Value::ProfileText, &Profile::WebCraw_Cat},
    {"Jayde_Cat", Value::ProfileText, &Profile::Jayde_Cat},
    {"Yellow_Cat", Value::ProfileText, &Profile::Yellow_Cat},
    {"Shopping_Cat", Value::ProfileText, &Profile::Shopping_Cat},
    {"TotalSeek_Cat", Value::ProfileText, &Profile::TotalSeek_Cat},
    {"AllDealCatID", Value::ProfileText, &Profile::AllDealCatID},
    {"MSNCategoryID", Value::ProfileText, &Profile::MSNCategoryID},
    {"WhatUseekChk", Value::ProfileText, &Profile::WhatUseekChk},
    {"FullName", Value::fullName, nullptr},
    {"HOST", Value::Host, nullptr},
    {"whatUseekPos", Value::WhatUseekPos, nullptr},
};

// Also serves as Piece::NoValue, one past the last valid index.
constexpr std::size_t PlaceholderCount = std::size(Placeholders);

// A template split once into fixed text and placeholders.
struct Piece
{
    std::string_view fixed;          // sent as it stands
    std::size_t value = NoValue;     // index into Placeholders, inserted after the fixed text
    // One past the last placeholder, so no real index can be taken for it. A piece holding only
    // trailing text keeps this default.
    static constexpr std::size_t NoValue = PlaceholderCount;
};
using CompiledTemplate = std::vector<Piece>;

// Linear search by exact name. It is called only while the templates are compiled, so the cost is
// paid once.
std::size_t findPlaceholder(std::string_view name)
{
    for (std::size_t i = 0; i < PlaceholderCount; ++i) {
        if (Placeholders[i].name == name)
            return i;
    }
    // An unknown name means the tables above disagree. compiledTemplates compiles every template
    // together, so such a throw shows up on the first build or lookup.
    throw std::logic_error("unknown request placeholder: " + std::string(name));
}

// Splits the template at each brace pair. "/addurl?q={URL}&dq={KeyWords}" becomes {"/addurl?q=",
// URL} and {"&dq=", KeyWords}, with no trailing piece because the template ends at a placeholder.
// A template with no braces becomes one piece carrying NoValue. The pieces view the constexpr
// template text, which lives for the whole program.
CompiledTemplate compile(std::string_view request)
{
    CompiledTemplate pieces;
    while (!request.empty()) {
        const auto open = request.find('{');
        if (open == std::string_view::npos) {
            pieces.push_back({request});
            break;
        }
        // The name runs from just after the '{' up to the next '}'.
        const auto close = request.find('}', open);
        pieces.push_back(
            {request.substr(0, open), findPlaceholder(request.substr(open + 1, close - open - 1))});
        // Drops the consumed text, so the loop restarts just after the closing brace.
        request.remove_prefix(close + 1);
    }
    return pieces;
}

// Compiled once, on the first call, using the language's thread-safe static initialisation. If
// compiling throws, initialisation is tried again on the next call.
const std::array<CompiledTemplate, EngineCount>& compiledTemplates()
{
    static const auto compiled = [] {
        std::array<CompiledTemplate, EngineCount> all;
        for (std::size_t i = 0; i < Templates.size(); ++i)
            all[i] = compile(Templates[i].request);
        return all;
    }();
    return compiled;
}

// The inserted values of one build, each encoded once however many engines carry it.
using Values = std::array<std::string, PlaceholderCount>;

// Returns one slot per placeholder. Profile fields and fullName are percent-encoded, whatUseekPos
// is the pick written as a decimal number, and the HOST slot stays empty.
Values encodeValues(const Profile& profile, std::string_view fullName)
{
    Values values;
    for (std::size_t i = 0; i < PlaceholderCount; ++i) {
        switch (Placeholders[i].kind) {
        case Value::ProfileText:
            values[i] = percentEncode(profile.*(Placeholders[i].member));
            break;
        case Value::fullName:
            values[i] = percentEncode(fullName);
            break;
        case Value::WhatUseekPos:
            // to_string writes only digits and possibly a minus sign, so this value is inserted
            // without encoding.
            values[i] = std::to_string(profile.whatUseek_Pick);
            break;
        case Value::Host: // differs per engine
            break;
        }
    }
    return values;
}

std::string buildRequest(const CompiledTemplate& pieces, const Values& values,
                         std::string_view host)
{
    constexpr std::string_view scheme = "http://";
    // Both passes below use this lambda, so the reserved size matches the appended text exactly.
    const auto valueOf = [&](const Piece& piece) -> std::string_view {
        if (piece.value == Piece::NoValue)
            return {};
        // HOST takes this engine's host, because its slot in values is left empty.
        return Placeholders[piece.value].kind == Value::Host ? host
                                                            : std::string_view(values[piece.value]);
    };

    // Summing the sizes first lets the string allocate once for the whole address.
    std::size_t size = scheme.size() + host.size();
    for (const auto& piece : pieces)
        size += piece.fixed.size() + valueOf(piece).size();

    std::string url;
    url.reserve(size);
    url += scheme;
    url += host;
    for (const auto& piece : pieces) {
        url += piece.fixed;
        url += valueOf(piece);
    }
    return url;
}

// Maps 1..32 to an array index and throws for 0, for negatives and for numbers above 32.
std::size_t engineIndex(int number)
{
    if (number < 1 || number > EngineCount)
        throw std::out_of_range("engine number " + std::to_string(number));
    return static_cast<std::size_t>(number - 1);
}

} // namespace

std::string_view engineName(int number)
{
    return Templates[engineIndex(number)].name;
}

// Walks the compiled pieces, so a name is listed once for each time it occurs: engine 5's template
// yields HOST three times, then URL and Email.
std::vector<std::string_view> requestPlaceholders(int number)
{
    std::vector<std::string_view> names;
    for (const Piece& piece : compiledTemplates()[engineIndex(number)]) {
        if (piece.value != Piece::NoValue)
            names.push_back(Placeholders[piece.value].name);
    }
    return names;
}

// Copies each template's host into a table numbered like the engines. It is built once and shared.
const HostTable& defaultHosts()
{
    static const HostTable hosts = [] {
        HostTable table;
        for (int n = 1; n <= EngineCount; ++n)
            table[n] = Templates[static_cast<std::size_t>(n - 1)].host;
        return table;
    }();
    return hosts;
}

// Encodes the values once for all engines, then builds engine n's address from compiled template n
// - 1 and hosts[n].
RequestTable buildRequests(const Profile& profile, std::string_view fullName,
                           const HostTable& hosts)
{
    const auto& compiled = compiledTemplates();
    const Values values = encodeValues(profile, fullName);
    RequestTable requests;
    for (int n = 1; n <= EngineCount; ++n) {
        requests[n].name = engineName(n);
        requests[n].submitUrl =
            buildRequest(compiled[static_cast<std::size_t>(n - 1)], values, hosts[n]);
    }
    return requests;
}

// Builds the whole table before touching engines, so a throw while building leaves engines
// unchanged. The moves then replace only name and submitUrl.
void refreshRequests(EngineTable& engines, const Profile& profile, std::string_view fullName,
                const HostTable& hosts)
{
    auto requests = buildRequests(profile, fullName, hosts);
    for (int n = 1; n <= EngineCount; ++n) {
        engines[n].name = std::move(requests[n].name);
        engines[n].submitUrl = std::move(requests[n].submitUrl);
    }
}

} // namespace orlavo
