#include "ui/workspace/overview_section.h"

#include "core/files/file_error.h"
#include "core/run/recorded_run.h"
#include "core/store/page_state.h"
#include "ui/widgets/named_widget.h"
#include "ui/workspace/tools_windows.h"

#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace orlavo::ui {

namespace {

struct Line
{
    const char* section;
    QString heading;
    QString text;
};

QString when(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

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
    std::sort(common.begin(), common.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList why;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, common.size()); ++i)
        why << QStringLiteral("%1 × %2").arg(common[i].first).arg(QString::fromStdString(common[i].second));
    if (!why.isEmpty())
        line += QObject::tr(" Not ready: %1.").arg(why.join(QStringLiteral("; ")));
    return line;
}

QString lastSendLine(const QString& key, const std::vector<orlavo::store::PageState>& pages)
{
    if (key.isEmpty())
        return QObject::tr("No key yet: generate one.");
    const auto last = std::max_element(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
        return a.sentAt.value_or(-1) < b.sentAt.value_or(-1);
    });
    if (last == pages.end() || !last->sentAt)
        return QObject::tr("Key set; nothing sent yet: announce the ready pages.");
    return QObject::tr("Last sent %1, answer: %2 %3.")
        .arg(when(*last->sentAt))
        .arg(last->sendStatus)
        .arg(QString::fromStdString(last->sendAnswer));
}

} // namespace

OverviewSection::OverviewSection(Deps deps, QWidget* parent)
    : QWidget(parent)
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("OverviewSection"));
    m_lines = named(new QLabel, "OverviewLines");
    m_lines->setTextFormat(Qt::RichText);
    m_lines->setWordWrap(true);
    m_lines->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_lines->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_lines->setFocusPolicy(Qt::StrongFocus);
    connect(m_lines, &QLabel::linkActivated, this, [this](const QString& link) {
        emit sectionRequested(link.section(QLatin1Char(':'), 1));
    });
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_lines);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void OverviewSection::refresh()
{
    const QString site = m_deps.siteUrl ? m_deps.siteUrl() : QString();
    std::vector<Line> lines;
    if (site.isEmpty()) {
        lines.push_back({section::Overview, tr("Site"),
                         tr("No site address yet: fill in URL on the Site Info page of the main window.")});
    } else {
        lines.push_back({section::SiteCheck, tr("Site"), site});
    }

    std::vector<orlavo::store::PageState> pages;
    QString pagesProblem;
    try {
        pages = orlavo::store::pageStates(m_deps.database, site.toStdString());
    } catch (const FileError& e) {
        pagesProblem = tr("The pages could not be read: %1").arg(QString::fromStdString(e.what()));
    }
    lines.push_back({pages.empty() ? section::SiteCheck : section::Pages, tr("Pages"),
                     pagesProblem.isEmpty() ? pagesLine(pages) : pagesProblem});
    lines.push_back({section::IndexNow, tr("IndexNow"),
                     lastSendLine(m_deps.indexNowKey ? m_deps.indexNowKey() : QString(), pages)});

    QString google;
    if (!m_deps.googleSignedIn || !m_deps.googleSignedIn()) {
        google = tr("Sign in to Google to see what it has indexed.");
    } else if (const QString property = m_deps.googleProperty ? m_deps.googleProperty() : QString(); property.isEmpty()) {
        google = tr("Signed in; pick the site's property.");
    } else {
        google = tr("Signed in, property %1.").arg(property);
        if (const auto left = m_deps.inspectionsLeft ? m_deps.inspectionsLeft() : std::nullopt)
            google += tr(" %1 inspections left today.").arg(*left);
    }
    lines.push_back({section::Google, tr("Google"), google});

    QString runs;
    try {
        const std::vector<orlavo::RunSummary> all = orlavo::listRuns(m_deps.database);
        if (all.empty()) {
            runs = tr("No run of the 32 engines yet: tick engines on the Search Engine page and press Submit.");
        } else {
            const orlavo::RunCounts& c = all.front().counts;
            runs = tr("Last run %1: %2 answered, %3 failed, %4 not reached.")
                       .arg(QString::fromStdString(orlavo::runStartText(all.front().id)))
                       .arg(c.answered)
                       .arg(c.failed)
                       .arg(c.notReached);
        }
    } catch (const FileError& e) {
        runs = tr("The runs could not be read: %1").arg(QString::fromStdString(e.what()));
    }
    lines.push_back({section::Runs, tr("Runs"), runs});

    QString html = QStringLiteral("<table cellspacing='6'>");
    for (const Line& line : lines) {
        html += QStringLiteral("<tr><td><a href='section:%1'><b>%2</b></a></td><td>%3</td></tr>")
                    .arg(QLatin1String(line.section), line.heading.toHtmlEscaped(), line.text.toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    m_lines->setText(html);
}

QString OverviewSection::plainText() const
{
    QTextDocument document;
    document.setHtml(m_lines->text());
    return document.toPlainText();
}

void OverviewSection::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

} // namespace orlavo::ui
