/*
 * Builds the site workspace: a list of section titles on the left beside a stack of scrolling
 * section pages, with a column of work lines below them. The constructor makes each section, wires
 * its signals to the main window's callbacks in ToolsLinks or to other sections, and adds them in
 * list order. addSection keeps each list row and its stack page at the same index, and
 * selectSection and showSection rely on that. Sections with long work report through showWork,
 * which keeps one status line and Cancel button per key in m_work. The chosen section's name is
 * stored with keepValue, and showSection reads it back with keptValue.
 */
#include "ui/workspace/workspace_window.h"

#include "net/google_secret_store.h"
#include "ui/widgets/desktop_notifier.h"
#include "ui/workspace/engine_section.h"
#include "ui/workspace/google_window.h"
#include "ui/workspace/indexnow_window.h"
#include "ui/workspace/site_check_window.h"
#include "ui/workspace/overview_section.h"
#include "ui/workspace/pages_section.h"
#include "ui/widgets/window_placement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>

namespace orlavo::ui {

namespace {

// Each list item carries its section's name under this role; the title is only for display.
constexpr int NameRole = Qt::UserRole;
// The key under which selectSection keeps the current section's name. showSection reads it back
// when it is asked for no section.
const QString SectionKey = QStringLiteral("section");

// The first control of a section that Tab reaches: the keyboard starts there.
void focusFirstControl(QWidget* section)
{
    // Walks the focus chain from just after the section until it wraps back to the section or
    // ends. Widgets outside the section are skipped, because the chain runs through the whole
    // window.
    for (QWidget* w = section->nextInFocusChain(); w && w != section; w = w->nextInFocusChain()) {
        if (section->isAncestorOf(w) && w->isVisibleTo(section) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

WorkspaceWindow::WorkspaceWindow(const ToolsLinks& links, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SiteWorkspace"));
    setWindowTitle(tr("Site Workspace"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SectionList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sections = new QStackedWidget(this);
    m_sections->setObjectName(QStringLiteral("Sections"));
    auto* main = new QHBoxLayout;
    main->addWidget(m_list);
    main->addWidget(m_sections, 1);
    m_workLines = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addLayout(m_workLines);
    // Every workspace whose links give no notifier shares this one DbusNotifier. As a static, it
    // outlives each window.
    static DbusNotifier desktop;
    m_notifier = links.notifier ? links.notifier : &desktop;
    connect(m_list, &QListWidget::currentRowChanged, this, &WorkspaceWindow::selectSection);

    // The site check's announce and inspect requests go straight to the main window's callbacks.
    // Its progress goes to a work line whose Cancel stops the checker.
    auto* siteCheck = new SiteCheckWindow({.dialogs = links.dialogs, .siteUrl = links.siteUrl, .database = links.database},
                                          this);
    connect(siteCheck, &SiteCheckWindow::announceRequested, this, links.announceWithIndexNow);
    connect(siteCheck, &SiteCheckWindow::inspectRequested, this, links.inspectWithGoogle);
    connect(siteCheck, &SiteCheckWindow::workChanged, this, [this, siteCheck](const QString& status, bool working) {
        showWork(QString::fromLatin1(section::SiteCheck), tr("Site check"), status, working,
                 [siteCheck] { siteCheck->checker().cancel(); });
    });

    // m_indexNow and m_google are kept as members because the overview, pages and work-line
    // lambdas query them after construction, and because indexNow() and google() hand them out.
    m_indexNow = new IndexNowWindow(
        {.dialogs = links.dialogs, .siteUrl = links.siteUrl, .projectFolder = links.projectFolder, .database = links.database},
        this);
    connect(m_indexNow, &IndexNowWindow::settingsEdited, this, links.indexNowSettingsEdited);
    connect(m_indexNow, &IndexNowWindow::workChanged, this, [this](const QString& status, bool working) {
        showWork(QString::fromLatin1(section::IndexNow), tr("IndexNow send"), status, working,
                 [this] { m_indexNow->cancelSend(); });
    });

    // Unset links fall back: with no secret-store factory the keychain store is used, and with no
    // note the default sign-in file note. An empty note is passed on as it is.
    m_google = new GoogleWindow({.dialogs = links.dialogs,
                                 .opener = links.opener,
                                 .siteUrl = links.siteUrl,
                                 .sitemap = links.sitemap,
                                 .endpoints = links.googleEndpoints,
                                 .makeStore = links.makeSecretStore ? links.makeSecretStore : net::makeKeychainStore,
                                 .database = links.database,
                                 .signInFileNote = links.googleSignInFileNote.value_or(net::defaultSignInFileNote())},
                                this);
    connect(m_google, &GoogleWindow::settingsEdited, this, links.googleSettingsEdited);
    connect(m_google, &GoogleWindow::workChanged, this, [this](const QString& status, bool working) {
        showWork(QString::fromLatin1(section::Google), tr("Google inspection"), status, working,
                 [this] { m_google->stopInspecting(); });
    });

    // The overview reads IndexNow and Google state through lambdas, so each call sees the current
    // values of those sections.
    auto* overview = new OverviewSection(
        {.database = links.database,
         .siteUrl = links.siteUrl,
         .indexNowKey = [this] { return QString::fromStdString(m_indexNow->settings().Key); },
         .keyFileState = [this] { return m_indexNow->keyFileState(); },
         .googleSignedIn = [this] { return m_google->signedIn(); },
         .googleProperty = [this] { return m_google->chosenProperty(); },
         .inspectionsLeft = [this] { return m_google->inspectionsLeftToday(); },
         .googleSitemaps = [this] { return m_google->listedSitemaps(); },
         .projectFile = links.projectFile,
         .announceSchedule = links.announceSchedule,
         .now = {}},
        this);
    connect(overview, &OverviewSection::sectionRequested, this, [this](const QString& name) { showSection(name); });

    auto* pages = new PagesSection({.dialogs = links.dialogs,
                                    .opener = links.opener,
                                    .database = links.database,
                                    .siteUrl = links.siteUrl,
                                    .inspectionsLeft =
                                        [this] {
                                            // An empty optional means no property is chosen, so
                                            // there is no count to show.
                                            const auto left = m_google->inspectionsLeftToday();
                                            return left ? tr("%1 inspections left today").arg(*left)
                                                        : tr("Pick a Google property first");
                                        }},
                                   this);
    // When pages asks for a check, the workspace switches to the site check first and then starts
    // it. checkAgain refuses while a check is running.
    connect(pages, &PagesSection::checkRequested, this, [this, siteCheck](const QStringList& addresses) {
        showSection(QString::fromLatin1(section::SiteCheck));
        siteCheck->checkAgain(addresses);
    });
    connect(pages, &PagesSection::announceRequested, this, links.announceWithIndexNow);
    connect(pages, &PagesSection::inspectRequested, this, links.inspectWithGoogle);

    // The order of insertion here is the list order, and so also the Ctrl+1 to Ctrl+9 order. The
    // engine sections follow Google.
    addSection(QString::fromLatin1(section::Overview), tr("Overview"), overview);
    addSection(QString::fromLatin1(section::Pages), tr("Pages"), pages);
    addSection(QString::fromLatin1(section::SiteCheck), tr("Site Check"), siteCheck);
    addSection(QString::fromLatin1(section::IndexNow), tr("IndexNow"), m_indexNow);
    addSection(QString::fromLatin1(section::Google), tr("Google"), m_google);
    for (const auto engine : {engines::Engine::Bing, engines::Engine::Yandex, engines::Engine::Baidu})
        addEngineSection(makeEngineSection(engine, links, this), pages);

    resize(WorkSize);
}

void WorkspaceWindow::addEngineSection(EngineSection* engine, PagesSection* pages)
{
    // The engine's key serves as both its section name and its work-line key, so showSection(name)
    // and the work line reach the same engine.
    const QString name = QString::fromUtf8(engines::engineKey(engine->engine()));
    const QString title = QString::fromUtf8(engines::engineTitle(engine->engine()));
    connect(engine, &EngineSection::workChanged, this, [this, engine, name, title](const QString& status, bool working) {
        showWork(name, title, status, working, [engine] { engine->cancel(); });
    });
    // Each engine tells pages whether it is set up, tagged with its own engine value.
    connect(engine, &EngineSection::setUpChanged, pages,
            [pages, engine](bool setUp) { pages->setEngineReady(engine->engine(), setUp); });
    // Every engine section hears every submit request from pages, so each ignores requests meant
    // for another engine.
    connect(pages, &PagesSection::engineSubmitRequested, engine,
            [this, engine, name](engines::Engine which, const QStringList& addresses) {
                if (which != engine->engine())
                    return;
                showSection(name);
                engine->submit(addresses);
            });
    addSection(name, title, engine);
}

IndexNowTool& WorkspaceWindow::indexNow()
{
    return *m_indexNow;
}

GoogleTool& WorkspaceWindow::google()
{
    return *m_google;
}

void WorkspaceWindow::addSection(const QString& name, const QString& title, QWidget* section, const QString& before)
{
    // If before is empty or matches no name, row stays at the end. If several names match, the
    // last match wins.
    int row = m_list->count();
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(NameRole).toString() == before)
            row = i;
    // A window made on its own becomes a part of this one. On a screen
    // smaller than a section needs, the section scrolls rather than the
    // workspace growing past the screen.
    auto* room = new QScrollArea(m_sections);
    room->setObjectName(name + QStringLiteral("-room"));
    room->setWidgetResizable(true);
    room->setFrameShape(QFrame::NoFrame);
    room->setFocusPolicy(Qt::NoFocus);
    // Reparenting with Qt::Widget turns a widget made as a top-level window into a child, so it
    // shows inside the scroll area instead of on its own.
    section->setParent(room, Qt::Widget);
    room->setWidget(section);
    // Inserting at the same row in both the stack and the list keeps their indexes matched, so a
    // list row selects the right page.
    m_sections->insertWidget(row, room);
    auto* item = new QListWidgetItem(title);
    item->setData(NameRole, name);
    m_list->insertItem(row, item);
    // As wide as the longest title, no wider: the section has the room.
    m_list->setFixedWidth(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + 16);
}

void WorkspaceWindow::showSection(const QString& name)
{
    // Placement happens only on the first showing; later calls leave the window where the user
    // moved it.
    if (!m_placed) {
        m_placed = true;
        // Beside the main window where there is room for a workspace, else
        // over it; then where the user left it, at the section last shown.
        placeBeside(this, parentWidget(), WorkSize.width());
    }
    QString wanted = name;
    // When no name is asked for, this uses the section now chosen, or, before any is chosen, the
    // one kept from an earlier session. A name that matches nothing falls to row 0, the first
    // section.
    if (wanted.isEmpty())
        wanted = m_list->currentItem() ? currentSection() : keptValue(this, SectionKey).toString();
    int row = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(NameRole).toString() == wanted)
            row = i;
    // setCurrentRow emits currentRowChanged only when the row changes, so selectSection is also
    // called directly to make sure the page is shown and the choice is kept.
    m_list->setCurrentRow(row);
    selectSection(row);
    showInFront(this);
    // The current page is the scroll area, which takes no focus, so the search starts there and
    // lands on the first control of the section inside it.
    focusFirstControl(m_sections->currentWidget());
}

QString WorkspaceWindow::currentSection() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(NameRole).toString() : QString();
}

void WorkspaceWindow::selectSection(int row)
{
    // This guards against -1, which currentRowChanged sends when the list has no current item.
    if (row < 0 || row >= m_sections->count())
        return;
    m_sections->setCurrentIndex(row);
    // The name is kept rather than the row, so showSection still finds the section if rows shift
    // when sections are inserted.
    keepValue(this, SectionKey, currentSection());
}

void WorkspaceWindow::showWork(const QString& key, const QString& what, const QString& status, bool working,
                               std::function<void()> cancel)
{
    // operator[] creates an empty WorkLine for a new key. Its widgets are made on the first report
    // and reused afterwards.
    WorkLine& line = m_work[key];
    if (!line.status) {
        auto* row = new QHBoxLayout;
        line.status = new QLabel(this);
        line.status->setObjectName(QStringLiteral("WorkStatus-") + key);
        line.status->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line.cancel = new QPushButton(tr("Cance&l"), this);
        line.cancel->setObjectName(QStringLiteral("WorkCancel-") + key);
        // Cancel marks the line cancelled before calling the stop function, so the end-of-work
        // report that follows raises no desktop notice.
        connect(line.cancel, &QPushButton::clicked, this, [this, key] {
            WorkLine& work = m_work[key];
            work.cancelled = true;
            if (work.stop)
                work.stop();
        });
        row->addWidget(line.status, 1);
        row->addWidget(line.cancel);
        m_workLines->addLayout(row);
    }
    // The stop function is replaced on every report, so Cancel always calls the one from the
    // latest report.
    line.stop = std::move(cancel);
    line.status->setText(QStringLiteral("%1: %2").arg(what, status));
    line.cancel->setVisible(working);
    line.cancel->setToolTip(tr("Stop the %1").arg(what.toLower()));
    // While work goes on, only the text and Cancel button change. The steps below run once, when
    // the work ends.
    if (working)
        return;
    // For example, a check that finishes while the workspace is in the background sends a notice.
    // One the user cancelled, or one that ends while the window is active, does not. The flag is
    // then cleared for the next run.
    if (!line.cancelled && !isActiveWindow())
        m_notifier->notify(tr("%1 has ended").arg(what), status);
    line.cancelled = false;
}

void WorkspaceWindow::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+1 to Ctrl+9: the sections in the order of the list.
    const int n = event->key() - Qt::Key_1;
    // Key_1 to Key_9 are consecutive codes, so n runs from 0 for Ctrl+1 to 8 for Ctrl+9; Ctrl+3
    // with five sections picks the third. The row change emits currentRowChanged, which selects
    // the section.
    if (event->modifiers() == Qt::ControlModifier && n >= 0 && n < 9 && n < m_list->count()) {
        m_list->setCurrentRow(n);
        m_list->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Escape with no modifier closes the window. Every other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orlavo::ui
