#include "tools/announce_webmaster.h"

#include "core/indexnow/display_text.h"
#include "net/google_secret_store.h"
#include "tools/cli_output.h"

#include <QEventLoop>

#include <cctype>

namespace orlavo::cli {

namespace {

// The lines of what the command wrote to a temporary file; the file is closed.
std::vector<std::string> linesOf(std::FILE* f)
{
    std::vector<std::string> lines;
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
    store->read([&](const net::SecretStore::Result& r) {
        kept = r;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    if (kept.ok && !kept.value.isEmpty())
        return {};
    return m_engine == engines::Engine::Yandex ? "not signed in (orlavo-cli yandex signin)"
                                               : "no key kept (orlavo-cli " + name() + " setkey)";
}

EngineReport WebmasterAnnouncer::announce(const AnnounceJob& job)
{
    EngineReport report;
    if (job.dryRun) {
        report.sent = job.ready.size();
        report.answers.push_back("would submit up to " + indexnow::counted(job.ready.size(), "page", "pages")
                                 + " (the engine's hold-back and the day's quota decide when it is sent)");
        return report;
    }
    std::vector<std::string> args{"submit", job.projectFile, "--only-changed"};
    for (const AnnouncePage& p : job.ready)
        args.push_back(p.address);
    EngineContext context = m_context;
    context.database = &job.database;
    context.out = std::tmpfile();
    context.err = std::tmpfile();
    if (!context.out || !context.err) {
        report.answers.push_back("no temporary file for the engine's lines");
        report.status = ExitTryLater;
        return report;
    }
    report.status = runEngine(m_engine, args, context);
    // Each request's line: "N addresses<TAB>status<TAB>M taken<TAB>answer".
    for (const std::string& line : linesOf(context.out)) {
        std::fprintf(job.log, "%s: %s\n", name().c_str(), line.c_str());
        if (line.find('\t') != std::string::npos && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            report.sent += std::stoul(line.substr(0, line.find_first_not_of("0123456789")));
            const std::size_t taken = line.find('\t', line.find('\t') + 1);
            if (taken != std::string::npos && taken + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[taken + 1])))
                report.accepted += std::stoul(line.substr(taken + 1, 18));
        }
    }
    const std::vector<std::string> said = linesOf(context.err);
    for (const std::string& line : said)
        report.answers.push_back(line);
    if (report.status == ExitRefused && !said.empty())
        report.needsUser.push_back(name() + ": " + said.back());
    return report;
}

} // namespace orlavo::cli
