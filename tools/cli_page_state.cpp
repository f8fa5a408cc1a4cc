/*
 * Implements "orlavo-cli pages": it reads the project file for its site address, loads from the
 * store the kept state of each page of that site, and prints it as TAB-separated text, CSV or
 * JSON. pageStateMain reads the arguments, names the program and creates the application before
 * run does the work. fieldsOf and Headings are parallel arrays of thirteen, and their orders must
 * match for the CSV header to label the columns; jsonOf gives the same data under its own keys,
 * with null where the text form prints "-".
 */
#include "tools/cli_page_state.h"
#include "tools/cli_store.h"

#include "core/files/csv.h"
#include "core/files/file_error.h"
#include "core/indexnow/time_text.h"
#include "core/store/database.h"
#include "core/store/page_state.h"
#include "tools/cli_output.h"
#include "tools/cli_pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace orlavo::cli {

namespace {

constexpr const char* Usage =
    "Usage: orlavo-cli pages FILE [--csv|--json]\n"
    "\n"
    "For each page of the site of project FILE (its URL on the Site Info page)\n"
    "that the program has checked, announced or inspected: the site check's\n"
    "verdict and reasons, the last IndexNow request and its answer, Google's\n"
    "last inspection verdict and coverage, and when each was made (UTC);\n"
    "then when Bing last crawled it, Yandex's re-crawl state and Baidu's\n"
    "answer, as their last status and submit commands said.\n"
    "One line per page, fields separated by TAB, \"-\" when not known;\n"
    "--csv gives CSV with a header line, --json a JSON array.\n";

enum class Form { Text, Csv, Json };

// Turns a stored count of seconds into formatUtc's text; no time gives an empty string, which the
// text form shows as "-".
std::string timeText(const std::optional<std::int64_t>& time)
{
    return time ? indexnow::formatUtc(indexnow::Seconds(std::chrono::seconds(*time))) : std::string();
}

std::string statusText(const store::PageState& p)
{
    // The status is shown only once a request was sent, so an unsent page shows no status rather
    // than its stored number.
    return p.sentAt ? std::to_string(p.sendStatus) : std::string();
}

// The order here must match Headings: address, site check, reasons, then the three times with
// their results, then Bing, Yandex and Baidu.
std::array<std::string, 13> fieldsOf(const store::PageState& p)
{
    return {p.address,     p.readiness,         p.reasons,          timeText(p.checkedAt), timeText(p.sentAt),
            statusText(p), p.sendAnswer,        timeText(p.inspectedAt), p.googleVerdict, p.coverage,
            p.bingLastCrawled, p.yandexRecrawlState, p.baiduAnswer};
}

constexpr std::array<std::string_view, 13> Headings = {
    "Address",         "Site check",      "Reasons",          "Checked (UTC)",  "IndexNow sent (UTC)",
    "IndexNow status", "IndexNow answer", "Google inspected (UTC)", "Google verdict", "Google coverage",
    "Bing: last crawled (UTC)", "Yandex: re-crawl state", "Baidu: accepted"};

// A field on one line of the TAB-separated form: no TAB or line break inside.
std::string plain(std::string text)
{
    // Only bytes below 0x20 become spaces, so TABs and line breaks cannot split a line, while
    // UTF-8 bytes, all at 0x80 or above, pass unchanged.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return text.empty() ? "-" : text;
}

QJsonValue jsonTime(const std::optional<std::int64_t>& time)
{
    // A missing time becomes JSON null rather than an empty string.
    return time ? QJsonValue(QString::fromStdString(timeText(time))) : QJsonValue(QJsonValue::Null);
}

QJsonObject jsonOf(const store::PageState& p)
{
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    // The IndexNow status is null until a request was sent, and Bing's crawl time is null when
    // empty; the other texts stay strings, empty when not known.
    return {{"address", text(p.address)},
            {"siteCheck", text(p.readiness)},
            {"reasons", text(p.reasons)},
            {"checked", jsonTime(p.checkedAt)},
            {"indexNowSent", jsonTime(p.sentAt)},
            {"indexNowStatus", p.sentAt ? QJsonValue(p.sendStatus) : QJsonValue(QJsonValue::Null)},
            {"indexNowAnswer", text(p.sendAnswer)},
            {"googleInspected", jsonTime(p.inspectedAt)},
            {"googleVerdict", text(p.googleVerdict)},
            {"googleCoverage", text(p.coverage)},
            {"bingLastCrawled", p.bingLastCrawled.empty() ? QJsonValue(QJsonValue::Null) : text(p.bingLastCrawled)},
            {"yandexRecrawlState", text(p.yandexRecrawlState)},
            {"baiduAnswer", text(p.baiduAnswer)}};
}

int run(const std::string& file, Form form)
{
    Profile profile;
    EngineTable engines;
    // A project file that cannot be opened gives its problem on stderr and exit 1.
    if (const std::string problem = openProjectFile(file, profile, engines); !problem.empty()) {
        complain(problem);
        return ExitRefused;
    }
    // Without a site address there is nothing to select the pages by.
    if (profile.URL.empty()) {
        complain("the project has no site address: fill in URL on the Site Info page");
        return ExitRefused;
    }
    std::vector<store::PageState> pages;
    try {
        const store::OpenedStore opened = openStoreForCommand();
        pages = store::pageStates(*opened.database, profile.URL);
    } catch (const FileError& e) {
        complain(e.what());
        return ExitRefused;
    }
    if (form == Form::Json) {
        QJsonArray all;
        for (const store::PageState& p : pages)
            all.append(jsonOf(p));
        // toJson's default form is indented, so the array is printed one field per line.
        const QByteArray text = QJsonDocument(all).toJson();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    } else if (form == Form::Csv) {
        std::string out;
        appendSpreadsheetRecord(out, Headings);
        for (const store::PageState& p : pages)
            appendSpreadsheetRecord(out, fieldsOf(p));
        std::fwrite(out.data(), 1, out.size(), stdout);
    } else {
        for (const store::PageState& p : pages) {
            std::string line;
            // Each field is blanked of control characters and shown as "-" when empty, then joined
            // to the line with a TAB.
            for (const std::string& field : fieldsOf(p))
                line.append(line.empty() ? "" : "\t").append(plain(field));
            std::printf("%s\n", line.c_str());
        }
    }
    // Exit 0 only if standard output took everything written.
    return standardOutputWritten() ? ExitDone : ExitRefused;
}

} // namespace

int pageStateMain(int argc, char** argv)
{
    if (argc == 3 && isHelpOption(argv[2]))
        return printHelp(Usage) ? ExitDone : ExitRefused;
    Form form = Form::Text;
    std::string file;
    bool usable = true;
    // The loop stops at the first unusable word. One form flag is allowed and one word not
    // starting with "--" is the file, so "pages a.ini b.ini" or "pages a.ini --csv --json" ends in
    // the usage and exit 2.
    for (int i = 2; i < argc && usable; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--csv" || a == "--json") && form == Form::Text)
            form = a == "--csv" ? Form::Csv : Form::Json;
        else if (!a.starts_with("--") && file.empty())
            file = a;
        else
            usable = false;
    }
    if (!usable || file.empty()) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    nameAsProgram();
    // Qt sees only the program name; qtArgc must outlive app, which keeps a reference to it.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    return run(file, form);
}

} // namespace orlavo::cli
