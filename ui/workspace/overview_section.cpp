/*
 * Builds the overview page of a project: one table row per subject (site, robots.txt, pages,
 * IndexNow, Google, announcing, runs), each with a bold heading that links to the section where
 * that subject is dealt with. refresh gathers facts from the database and from the optional
 * callbacks in Deps, turns each into a sentence through the helper functions, and renders all rows
 * as rich text into one label inside a scroll area. Activating a link emits sectionRequested with
 * the section's name. The page refreshes each time it is shown, and plainText gives the same rows
 * without markup.
 */
#include "ui/workspace/overview_section.h"

#include "core/announce/run_records.h"
#include "core/files/file_error.h"
#include "core/indexnow/display_text.h"
#include "core/run/recorded_run.h"
#include "core/store/page_state.h"
#include "core/store/site_overview.h"
#include "ui/widgets/named_widget.h"
#include "ui/workspace/tools_windows.h"

#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <map>

namespace orlavo::ui {

namespace {

// One row of the overview: the section its heading links to, the bold heading, and the sentence
// beside it.
struct Line
{
    QString section;
    QString heading;
    QString text;
};

QString text(const std::string& s) { return QString::fromStdString(s); }

// Local time to the minute, from seconds since the Unix epoch.
QString when(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Seconds since the epoch, used as the clock when Deps gives none.
std::int64_t systemNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Counts pages by readiness: "ready" is ready, an empty readiness is not checked, anything else is
// not ready and is grouped by its reasons, or by the readiness itself when it has none. Example:
// 10 pages, 6 ready, 1 unchecked, 2 with reason "noindex" and 1 with "404" give "10 known: 6
// ready, 3 not ready, 1 not checked. Not ready: 2 × noindex; 1 × 404."
QString pagesLine(const std::vector<orlavo::store::PageState>& pages)
{
    if (pages.empty())
        return QObject::tr("No page of this site is known yet: check the site.");
    int ready = 0;
    int notChecked = 0;
    std::map<std::string, int> reasons;
    for (const auto& p : pages) {
        if (p.readiness == "ready")
            ++ready;
        else if (p.readiness.empty())
            ++notChecked;
        else
            ++reasons[p.reasons.empty() ? p.readiness : p.reasons];
    }
    // Derived rather than counted, so it always equals the sum of the counts in reasons.
    const int notReady = static_cast<int>(pages.size()) - ready - notChecked;
    QString line = QObject::tr("%1 known: %2 ready, %3 not ready, %4 not checked.")
                       .arg(pages.size())
                       .arg(ready)
                       .arg(notReady)
                       .arg(notChecked);
    // The commonest reasons first, three at the most.
    std::vector<std::pair<int, std::string>> common;
    for (const auto& [reason, count] : reasons)
        common.emplace_back(count, reason);
    // std::sort is not stable, so reasons with equal counts may come out in any order.
    std::sort(common.begin(), common.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList why;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, common.size()); ++i)
        why << QStringLiteral("%1 × %2").arg(common[i].first).arg(text(common[i].second));
    if (!why.isEmpty())
        line += QObject::tr(" Not ready: %1.").arg(why.join(QStringLiteral("; ")));
    return line;
}

// Starts from the stored reason, then names at most three of the sitemaps robots.txt lists, adds
// an ellipsis when there are more, and what checking the first one found; "names no sitemap" is
// added only when the state is "read".
QString robotsLine(const std::optional<orlavo::store::RobotsFindings>& robots)
{
    if (!robots)
        return QObject::tr("Not read yet: check the site.");
    QString line = text(robots->reason);
    if (robots->sitemaps.empty()) {
        if (robots->state == "read")
            line += QObject::tr("; names no sitemap");
    } else {
        QStringList shown;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, robots->sitemaps.size()); ++i)
            shown << text(indexnow::shownAddress(robots->sitemaps[i]));
        line += QObject::tr("; names %1: %2")
                    .arg(text(indexnow::counted(robots->sitemaps.size(), "sitemap", "sitemaps")), shown.join(QStringLiteral(", ")));
        if (robots->sitemaps.size() > 3)
            line += QStringLiteral(", …");
        if (!robots->sitemapCheck.empty())
            line += QObject::tr(" (the first %1)").arg(text(robots->sitemapCheck));
    }
    return line + QObject::tr(". Read %1.").arg(when(robots->checkedAt));
}

QString lastSendLine(const orlavo::store::IndexNowStanding& in)
{
    // A missing send time means no send is recorded; a status of 0 is then shown as "no answer"
    // when there was a send without a reply.
    if (!in.lastSentAt)
        return QObject::tr("Nothing sent yet: announce the ready pages.");
    return QObject::tr("Last sent %1 to %2: %3 %4, %5.")
        .arg(when(*in.lastSentAt), text(indexnow::shownAddress(in.lastEndpoint)),
             in.lastStatus == 0 ? QObject::tr("no answer") : QString::number(in.lastStatus), text(in.lastAnswer),
             text(indexnow::counted(static_cast<std::size_t>(in.lastCount), "address", "addresses")));
}

QString heldBackLine(const orlavo::store::IndexNowStanding& in)
{
    // Empty when nothing is held back and no endpoint asked to wait, and refresh then leaves the
    // Held back row out; the held-back part needs both a positive count and an end time.
    QStringList parts;
    if (in.heldBack > 0 && in.heldBackUntil)
        parts << QObject::tr("%1 taken in the last 10 minutes, held back until %2.")
                     .arg(text(indexnow::counted(static_cast<std::size_t>(in.heldBack), "page", "pages")),
                          when(*in.heldBackUntil));
    if (in.waitUntil)
        parts << QObject::tr("%1 asked to wait (%2): nothing goes there before %3.")
                     .arg(text(indexnow::shownAddress(in.waitingEndpoint)), text(in.waitCause), when(*in.waitUntil));
    return parts.join(QLatin1Char(' '));
}

QString sitemapsLine(const std::vector<orlavo::google::SitemapState>& sitemaps)
{
    if (sitemaps.empty())
        return QObject::tr("No sitemap submitted to Google yet: submit one.");
    QStringList each;
    // Errors are summed over all sitemaps only to decide whether the line opens with "Errors to
    // look at"; warnings alone never do.
    long long errors = 0;
    for (const auto& s : sitemaps) {
        errors += s.errors;
        each << QObject::tr("%1 (%2 errors, %3 warnings%4)")
                    .arg(text(indexnow::shownAddress(s.path)))
                    .arg(s.errors)
                    .arg(s.warnings)
                    .arg(s.isPending ? QObject::tr(", pending") : QString());
    }
    return (errors > 0 ? QObject::tr("Errors to look at: ") : QString()) + each.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// Where a "needs you" line is mended.
QString noticeSection(const std::string& line)
{
    // Engine notices link to the engine's own section, site notices to Site Check, and project
    // notices fall through to Runs.
    const orlavo::store::NoticeSubject subject = orlavo::store::noticeSubject(line);
    switch (subject.kind) {
    case orlavo::store::NoticeSubject::Kind::Engine: return text(subject.engine);
    case orlavo::store::NoticeSubject::Kind::Site: return QString::fromLatin1(section::SiteCheck);
    case orlavo::store::NoticeSubject::Kind::Project: break;
    }
    return QString::fromLatin1(section::Runs);
}

} // namespace

OverviewSection::OverviewSection(Deps deps, QWidget* parent)
    : QWidget(parent)
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("OverviewSection"));
    // A missing clock falls back to system time, so refresh can always call now().
    if (!m_deps.now)
        m_deps.now = systemNow;
    m_lines = named(new QLabel, "OverviewLines");
    m_lines->setTextFormat(Qt::RichText);
    m_lines->setWordWrap(true);
    m_lines->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_lines->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Keyboard access and focus let the headings' links be reached with Tab.
    m_lines->setFocusPolicy(Qt::StrongFocus);
    connect(m_lines, &QLabel::linkActivated, this, [this](const QString& link) {
        // Links are written as "section:NAME"; section(':', 1) keeps only the field after the
        // first colon.
        emit sectionRequested(link.section(QLatin1Char(':'), 1));
    });
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_lines);
    // A resizable widget makes the label take the scroll area's width, so word wrap follows the
    // window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void OverviewSection::refresh()
{
    // Each Deps callback is optional: an unset one yields a default value, such as an empty
    // string, false or an empty optional.
    const auto call = [](const auto& f) { return f ? f() : decltype(f())(); };
    const QString site = call(m_deps.siteUrl);
    const QString siteCheck = QString::fromLatin1(section::SiteCheck);
    const QString indexNow = QString::fromLatin1(section::IndexNow);
    const QString google = QString::fromLatin1(section::Google);
    const QString runs = QString::fromLatin1(section::Runs);
    std::vector<Line> lines;
    if (site.isEmpty()) {
        // With no site address the row links to the Overview itself, as there is nothing to check
        // yet.
        lines.push_back({QString::fromLatin1(section::Overview), tr("Site"),
                         tr("No site address yet: fill in URL on the Site Info page of the main window.")});
    } else {
        lines.push_back({siteCheck, tr("Site"), site});
    }

    std::vector<orlavo::store::PageState> pages;
    orlavo::store::SiteOverview facts;
    QString problem;
    try {
        pages = orlavo::store::pageStates(m_deps.database, site.toStdString());
        facts = orlavo::store::siteOverview(m_deps.database, site.toStdString(), m_deps.now());
    } catch (const FileError& e) {
        problem = tr("The database could not be read: %1").arg(text(e.what()));
    }
    lines.push_back({siteCheck, tr("robots.txt"), problem.isEmpty() ? robotsLine(facts.robots) : problem});
    // While no page is known, the Pages heading leads to Site Check, where pages are found.
    lines.push_back({pages.empty() ? siteCheck : QString::fromLatin1(section::Pages), tr("Pages"),
                     problem.isEmpty() ? pagesLine(pages) : problem});

    const QString key = call(m_deps.indexNowKey);
    // Without a key there is no last-send row, but a Held back row can still follow.
    if (key.isEmpty()) {
        lines.push_back({indexNow, tr("IndexNow"), tr("No key yet: generate one.")});
    } else {
        const QString keyFile = call(m_deps.keyFileState);
        lines.push_back({indexNow, tr("IndexNow key"),
                         tr("%1; key file: %2").arg(key, keyFile.isEmpty() ? tr("not checked yet: press Check") : keyFile)});
        lines.push_back({indexNow, tr("IndexNow sent"), lastSendLine(facts.indexNow)});
    }
    if (const QString held = heldBackLine(facts.indexNow); !held.isEmpty())
        lines.push_back({indexNow, tr("Held back"), held});

    // Google rows go by stages: signed in, then a property picked, then quota and sitemaps only
    // when their callbacks give a value.
    if (!call(m_deps.googleSignedIn)) {
        lines.push_back({google, tr("Google"), tr("Sign in to Google to see what it has indexed.")});
    } else if (const QString property = call(m_deps.googleProperty); property.isEmpty()) {
        lines.push_back({google, tr("Google"), tr("Signed in; pick the site's property.")});
    } else {
        QString line = tr("Signed in, property %1.").arg(property);
        // Shown whenever the optional holds a value, including 0.
        if (const auto left = call(m_deps.inspectionsLeft))
            line += tr(" %1 inspections left today.").arg(*left);
        lines.push_back({google, tr("Google"), line});
        if (const auto sitemaps = call(m_deps.googleSitemaps))
            lines.push_back({google, tr("Google sitemaps"), sitemapsLine(*sitemaps)});
    }

    const QString project = call(m_deps.projectFile);
    const QString schedule = call(m_deps.announceSchedule);
    if (project.isEmpty()) {
        lines.push_back({runs, tr("Announcing"), tr("Save the project to announce it automatically.")});
    } else {
        lines.push_back({runs, tr("Announcing"),
                         schedule.isEmpty() ? tr("Not automatic: set a schedule in the Runs section.") : schedule});
        try {
            // Only the newest announcement is read, and only the first line of its summary is
            // shown.
            const auto last = orlavo::announce::lastRuns(m_deps.database, project.toStdString(), 1);
            if (!last.empty()) {
                const orlavo::announce::AnnounceRun& r = last.front();
                QString summary = text(r.summary).section(QLatin1Char('\n'), 0, 0);
                lines.push_back({runs, tr("Last announced"),
                                 text(orlavo::announce::runHeading(r)) + (summary.isEmpty() ? QString() : QStringLiteral(": ") + summary)});
                // Each notice gets its own row, linked to where noticeSection says it is mended.
                for (const std::string& notice : r.needsUser)
                    lines.push_back({noticeSection(notice), tr("Needs you"), text(notice)});
            }
        } catch (const FileError& e) {
            lines.push_back({runs, tr("Last announced"), tr("The announcements could not be read: %1").arg(text(e.what()))});
        }
    }

    QString last;
    try {
        const std::vector<orlavo::RunSummary> all = orlavo::listRuns(m_deps.database);
        if (all.empty()) {
            last = tr("No run of the 32 engines yet: tick engines on the Search Engine page and press Submit.");
        } else {
            // The first listed run is the one reported as the last.
            const orlavo::RunCounts& c = all.front().counts;
            last = tr("Last run %1: %2 answered, %3 failed, %4 not reached.")
                       .arg(text(orlavo::runStartText(all.front().id)))
                       .arg(c.answered)
                       .arg(c.failed)
                       .arg(c.notReached);
        }
    } catch (const FileError& e) {
        last = tr("The runs could not be read: %1").arg(text(e.what()));
    }
    lines.push_back({runs, tr("Runs"), last});

    QString html = QStringLiteral("<table cellspacing='6'>");
    for (const Line& line : lines) {
        // Heading and text are HTML-escaped, so page addresses or reasons cannot break the table;
        // the section name goes into the link as it is.
        html += QStringLiteral("<tr><td style='white-space:nowrap'><a href='section:%1'><b>%2</b></a></td><td>%3</td></tr>")
                    .arg(line.section, line.heading.toHtmlEscaped(), line.text.toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    m_lines->setText(html);
}

// Parses the label's rich text back, so it returns what the last refresh showed.
QString OverviewSection::plainText() const
{
    QTextDocument document;
    document.setHtml(m_lines->text());
    return document.toPlainText();
}

void OverviewSection::showEvent(QShowEvent* event)
{
    // Rebuilt on every show, so changes made in other windows while this page was hidden appear.
    refresh();
    QWidget::showEvent(event);
}

} // namespace orlavo::ui
