// The run report saved as CSV and as a web page: every text of a hostile
// page's title or address arrives whole and harmless.
#include "core/files/csv.h"
#include "core/run/report_export.h"

#include <gtest/gtest.h>

using namespace orlavo;

namespace {

// Four rows with hostile text: row a has a quote and comma in its address, markup and CR LF in its
// title, and an ampersand in its request; row b has a title that starts a formula and an address
// in Windows-1252. The second member of each pair marks only b as retried. Rows c and d have
// nothing but an outcome.
std::vector<ReportRow> hostileRun()
{
    EngineOutcome a;
    a.engineNumber = 3;
    a.name = "Excite";
    a.request = "http://e3.test/add?url=a%2Cb&x=1";
    a.outcome = Outcome::Answered;
    a.httpStatus = 200;
    a.finalAddress = "http://e3.test/thanks,\"done\"";
    a.title = "Caf\xc3\xa9 <script>alert('x')</script>\r\nline two";
    a.durationMs = 1449;

    EngineOutcome b;
    b.engineNumber = 29;
    b.name = "MSN Search";
    b.request = "http://e29.test/add";
    b.outcome = Outcome::ConnectionFailed;
    b.reason = "connection refused";
    b.title = "=HYPERLINK(\"http://evil.test\")";
    b.finalAddress = "http://e29.test/\xe9t\xe9"; // not UTF-8: Windows-1252
    b.durationMs = 60000;

    EngineOutcome c;
    c.engineNumber = 30;
    c.name = "whatUseek";
    c.outcome = Outcome::Waiting;

    EngineOutcome d;
    d.engineNumber = 31;
    d.name = "Nerd World";
    d.outcome = Outcome::NotReached;
    return {{a, false}, {b, true}, {c, false}, {d, false}};
}

// The project path holds quotes and the site address starts with an equals sign, so the heading
// also needs quoting and formula guarding.
const ReportHeading heading{"/home/ann/my \"site\".orl", "=http://www.example.com/", "2026-12-16 10:42:05"};

} // namespace

TEST(ReportExport, CsvQuotesWhatItMustAndKeepsEveryByte)
{
    // The doubled quotes come from CSV quoting, and the apostrophe guards the address that begins
    // with "=".
    const std::string about = "\"/home/ann/my \"\"site\"\".orl\",'=http://www.example.com/,2026-12-16 10:42:05,";
    // The time 1449 ms prints as 1.4. Engine 29's address bytes are rewritten as UTF-8, and its
    // failed outcome leaves the HTTP status empty. The waiting and not-reached rows keep every
    // trailing column, each one empty.
    EXPECT_EQ(reportCsv(hostileRun(), heading),
              "Project,Site address,Run start,"
              "Number,Engine,Outcome,HTTP status,Time (s),Final address,Title,Request\r\n"
              + about + "3,Excite,answered 200,200,1.4,\"http://e3.test/thanks,\"\"done\"\"\","
              "\"Caf\xc3\xa9 <script>alert('x')</script>\r\nline two\","
              "http://e3.test/add?url=a%2Cb&x=1\r\n"
              + about + "29,MSN Search,connection failed: connection refused (retried),,60.0,"
              "http://e29.test/\xc3\xa9t\xc3\xa9,\"'=HYPERLINK(\"\"http://evil.test\"\")\","
              "http://e29.test/add\r\n"
              + about + "30,whatUseek,waiting,,,,,\r\n"
              + about + "31,Nerd World,not reached (run stopped),,,,,\r\n");
    // An untitled project leaves its field empty, and the rest stays in place.
    EXPECT_EQ(reportCsv({}, {}).substr(0, 9), "Project,S");
    // An empty heading still gives three empty leading fields.
    EXPECT_EQ(reportCsv({hostileRun()[2]}, {}),
              "Project,Site address,Run start,"
              "Number,Engine,Outcome,HTTP status,Time (s),Final address,Title,Request\r\n"
              ",,,30,whatUseek,waiting,,,,,\r\n");
}

TEST(ReportExport, HtmlEscapesEveryText)
{
    const std::string html = reportHtml(hostileRun(), heading);
    // In HTML the heading's "=" address needs no apostrophe; only the quotes are escaped.
    EXPECT_NE(html.find("<p>Project: /home/ann/my &quot;site&quot;.orl<br>\nSite address: "
                        "=http://www.example.com/<br>\nRun start: 2026-12-16 10:42:05</p>"),
              std::string::npos);
    // Every markup character in the title is escaped, so no raw tag survives.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<td>Caf\xc3\xa9 &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;\r\nline two</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>http://e3.test/thanks,&quot;done&quot;</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>http://e3.test/add?url=a%2Cb&amp;x=1</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>http://e29.test/\xc3\xa9t\xc3\xa9</td>"), std::string::npos);
    // The failed engine's row is marked; the answered and the waiting are not.
    EXPECT_NE(html.find("<tr class=\"failed\"><td>29</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>3</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>30</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>31</td>"), std::string::npos);
}

TEST(ReportExport, TheProposedNameSaysProjectAndRunTime)
{
    // The name takes the project's stem, the run's date, and its hour and minute without a
    // separator.
    EXPECT_EQ(exportFileName("/home/ann/mysite.orl", "2026-12-16T10:42:05.120+01:00", "csv"),
              "mysite-run-2026-12-16-1042.csv");
    EXPECT_EQ(exportFileName("", "2026-12-16 09:05:00", "html"), "untitled-run-2026-12-16-0905.html");
    // Only the last extension is dropped, and with no run time the time part is left out.
    EXPECT_EQ(exportFileName("/x/a.b.orl", "", "csv"), "a.b-run.csv");
}

TEST(ReportExport, SecondsWithOneDecimal)
{
    EXPECT_EQ(secondsText(0), "0.0");
    EXPECT_EQ(secondsText(1449), "1.4");
    // Tenths of a second rounded half up: 1449 ms gives 1.4 and 1450 ms gives 1.5.
    EXPECT_EQ(secondsText(1450), "1.5");
    EXPECT_EQ(secondsText(61000), "61.0");
}

TEST(SpreadsheetField, TextsASpreadsheetWouldActOnGoBehindAnApostrophe)
{
    // A field that starts with =, +, -, @, tab or CR gets an apostrophe in front. The CR case is
    // also wrapped in quotes because of the CR. A field that already starts with an apostrophe, or
    // is empty, is left as it is.
    const struct
    {
        const char* field;
        const char* written;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "\"'\r=1+1\""},
        {"a=1", "a=1"},
        {"'=1", "'=1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::string out;
        appendSpreadsheetField(out, c.field);
        EXPECT_EQ(out, c.written);
    }
}
