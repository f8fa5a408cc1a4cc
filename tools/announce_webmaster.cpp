/*
 * Runs the Bing, Yandex or Baidu submit command in process for an announcement. The command gets
 * the job's database and a SubmitReport to fill, and its standard and error output go to temporary
 * files. Afterwards, the output lines and the error lines starting with "# " are copied to the
 * announcement's log with the engine's name; the other error lines become answers. notSetUp reads
 * the engine's secret store, waiting in a local event loop when the read finishes later.
 */
#include "tools/announce_webmaster.h"

#include "core/announce/quota_days.h"
#include "core/indexnow/display_text.h"
#include "core/indexnow/url.h"
#include "net/google_secret_store.h"
#include "tools/cli_output.h"

#include <QEventLoop>


namespace orlavo::cli {

namespace {

// The lines of what the command wrote to a temporary file; the file is closed.
std::vector<std::string> linesOf(std::FILE* f)
{
    std::vector<std::string> lines;
    // Back to the start so that everything written can be read; fclose at the end also deletes a
    // file made by tmpfile.
    std::rewind(f);
    std::string line;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(std::move(line));
        line.clear();
    }
    // A last line without a newline is kept; a trailing newline does not add an empty line.
    if (!line.empty())
        lines.push_back(std::move(line));
    std::fclose(f);
    return lines;
}

} // namespace

std::string WebmasterAnnouncer::notSetUp(const AnnounceJob&)
{
    const std::unique_ptr<net::SecretStore> store = m_context.makeStore(m_engine);
    net::SecretStore::Result kept;
    QEventLoop loop;
    bool done = false;
    // The callback may run at once or later; done keeps exec from starting a loop that nothing
    // would quit.
    store->read([&](const net::SecretStore::Result& r) {
        kept = r;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    // A successful read with an empty value still counts as not set up.
    if (kept.ok && !kept.value.isEmpty())
        return {};
    return m_engine == engines::Engine::Yandex ? "not signed in (orlavo-cli yandex signin)"
                                               : "no key kept (orlavo-cli " + name() + " setkey)";
}

EngineReport WebmasterAnnouncer::announce(const AnnounceJob& job)
{
    EngineReport report;
    std::vector<std::string> args{"submit", job.projectFile, "--only-changed"};
    for (const AnnouncePage& p : job.ready)
        args.push_back(p.address);
    SubmitReport submitted;
    // A copy, so the per-job fields set below never stay in m_context for the next run.
    EngineContext context = m_context;
    context.database = &job.database;
    context.decideOnly = job.dryRun;
    context.report = &submitted;
    context.out = std::tmpfile();
    context.err = std::tmpfile();
    // If either temporary file could not be made, the engine is not run and the result is
    // try-later.
    if (!context.out || !context.err) {
        report.answers.push_back("no temporary file for the engine's lines");
        report.status = ExitTryLater;
        return report;
    }
    report.status = runEngine(m_engine, args, context);
    // Each request's line, as the engine's own command prints it, goes to the
    // log; a dry run's one line says what would be sent, and why not the rest.
    for (const std::string& line : linesOf(context.out)) {
        std::fprintf(job.log, "%s: %s\n", name().c_str(), line.c_str());
        // On a dry run, the command's output lines double as the answers that say what would be
        // sent.
        if (job.dryRun)
            report.answers.push_back(line);
    }
    for (const std::string& line : linesOf(context.err)) {
        // Lines starting with "# " are progress meant for the log, not answers.
        if (line.starts_with("# ")) {
            std::fprintf(job.log, "%s: %s\n", name().c_str(), line.c_str());
            continue;
        }
        report.answers.push_back(line);
    }
    // On a refusal, the last answer line is taken as what the user has to mend.
    if (report.status == ExitRefused && !report.answers.empty())
        report.needsUser.push_back(name() + ": " + report.answers.back());
    for (const std::string& l : submitted.leftOut)
        report.answers.push_back("left out: " + l);
    report.sent = submitted.sent;
    report.accepted = submitted.accepted;
    report.heldBack = submitted.heldBack;
    report.skippedForQuota = submitted.skippedForQuota;
    report.quotaSpent = submitted.quotaSpent;
    return report;
}

int WebmasterAnnouncer::quotaSpentDays(const AnnounceJob& job)
{
    // The quota is counted under the site's origin, as the engine's submit keeps it.
    const indexnow::UrlCheck site = indexnow::checkUrl(job.profile.URL);
    // A site URL that does not parse, or no clock, gives 0.
    if (!site.url || !m_context.now)
        return 0;
    return announce::engineQuotaSpentDays(job.database, m_engine, indexnow::origin(*site.url) + "/", m_context.now());
}

} // namespace orlavo::cli
