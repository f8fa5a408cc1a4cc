/*
 * Builds the main window's menu, five tab pages and one-second run timer, and handles start-up,
 * closing, the Country ID and About windows and the offers link. Order matters in the constructor:
 * menu, pages and timer are made first, initialiseControls then resets the controls and the
 * program state, and only after that is currentChanged connected, so start-up page switches never
 * reach onPageChanged. The run and report parts are set up last. The secondary windows arrive
 * later through setSecondaryWindows; until then their commands do nothing.
 */
#include "ui/main_window/main_window.h"

#include "core/catalogue/addresses.h"
#include "ui/main_window/about_window.h"
#include "ui/widgets/control_factory.h"
#include "ui/widgets/program_icon.h"
#include "ui/main_window/country_id_window.h"
#include "ui/widgets/field_text.h"
#include "ui/widgets/window_placement.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <system_error>

namespace orlavo::ui {

namespace {
// The tab widget takes ownership of the new empty page; the build functions fill it afterwards.
QWidget* makePage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

// The process's working folder as text, or an empty string when it cannot be read, instead of an
// exception.
std::string currentFolder()
{
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// The desktop's keys for a standard command; where the desktop names none (a
// bare X11 session has no Save As or Quit keys), Ctrl and `key`, as GNOME and
// KDE have them.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey command, QKeyCombination key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    // For example, SaveAs with Shift+S and no desktop binding gives Ctrl+Shift+S; modifiers
    // already in key are kept.
    if (keys.isEmpty())
        keys.append(QKeySequence(
            QKeyCombination(key.keyboardModifiers() | Qt::ControlModifier, key.key())));
    return keys;
}

// A left button released over the control: a press dragged off it clicks nothing.
bool isLeftClick(const QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    // The cast holds because only mouse-release events get past the check above.
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is in the watched widget's own coordinates, so for a 100 by 20 label a release
    // at (5, 5) clicks and one at (120, 5) does not; watched must be a widget.
    return mouse->button() == Qt::LeftButton
        && static_cast<const QWidget*>(watched)->rect().contains(mouse->position().toPoint());
}
} // namespace

MainWindow::MainWindow(MainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent)
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orlavo 2000"));
    setWindowIcon(programIcon());
    // CustomizeWindowHint without a maximize hint leaves only minimize and close buttons, in
    // keeping with the fixed size below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(windowFont());

    buildMenu();

    auto* client = new QWidget(this);
    client->setFixedSize(471, 354);
    setCentralWidget(client);
    // With the client fixed at 471 by 354 and this constraint, the window's size follows its
    // contents and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_pages = new QTabWidget(client);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setGeometry(0, 0, 471, 354);
    m_contactPage = makePage(m_pages, "TabSheet2", QStringLiteral("Contact Info"));
    m_sitePage = makePage(m_pages, "TabSheet1", QStringLiteral("Site Info"));
    m_enginePage = makePage(m_pages, "TabSheet3", QStringLiteral("Search Engine"));
    m_submitPage = makePage(m_pages, "TabSheet4", QStringLiteral("Submit Now!"));
    m_offersPage = makePage(m_pages, "TabSheet5", QStringLiteral("Special Offers!"));
    buildContactPage(m_contactPage);
    buildSitePage(m_sitePage);
    buildEnginePage(m_enginePage);
    buildSubmitPage(m_submitPage);
    buildOffersPage(m_offersPage);
    // initialiseControls below moves on to the Contact Info page; neither switch reaches
    // onPageChanged, which is connected only afterwards.
    m_pages->setCurrentWidget(m_offersPage);

    m_runTimer = new QTimer(this);
    m_runTimer->setObjectName(QStringLiteral("Timer1"));
    // The timer runs from construction on, with or without a run, so onRunTick is called every
    // second.
    m_runTimer->setInterval(1000);
    connect(m_runTimer, &QTimer::timeout, this, [this] { onRunTick(); });
    m_runTimer->start();

    initialiseControls();
    // Connected after start-up, which brings the first page to the front itself.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { onPageChanged(); });
    initRun();
    initReport();
}

void MainWindow::buildMenu()
{
    auto* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Captions carry mnemonics (Alt+F opens File); they read as before.
    auto* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    // Adds one menu entry with its object name and keys, connects it to handler on this window and
    // returns it so the caller can keep it.
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       QList<QKeySequence> keys, auto handler) {
        auto* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_newAction = item(file, "New1", QStringLiteral("&New"), standardKeys(QKeySequence::New, Qt::Key_N),
                [this] { newProject(); });
    m_openAction = item(file, "Open1", QStringLiteral("&Open"), standardKeys(QKeySequence::Open, Qt::Key_O),
                 [this] { openProject(); });
    m_saveAction = item(file, "Save1", QStringLiteral("&Save"), standardKeys(QKeySequence::Save, Qt::Key_S),
                 [this] { saveProject(); });
    m_saveAsAction = item(file, "SaveAs1", QStringLiteral("Save &As"),
                   standardKeys(QKeySequence::SaveAs, Qt::SHIFT | Qt::Key_S),
                   [this] { saveProjectAs(); });
    m_exitAction = item(file, "Exit1", QStringLiteral("E&xit"), standardKeys(QKeySequence::Quit, Qt::Key_Q),
                 [this] { exitProgram(); });
    auto* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    buildPreviewMenu(tools);
    buildReportMenu(tools);
    buildWorkspaceMenu(tools);
    buildAnnounceScheduleMenu(tools);
    auto* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    // About gets an empty key list, so it has no shortcut.
    m_aboutAction = item(help, "About1", QStringLiteral("&About"), {}, [this] { showAbout(); });
}

void MainWindow::setSecondaryWindows(CountryIdWindow* countryIdWindow, AboutWindow* aboutWindow)
{
    m_countryIdWindow = countryIdWindow;
    m_aboutWindow = aboutWindow;
}

void MainWindow::centreOnScreen()
{
    // The size is settled first so the centring uses the window's final fixed size.
    adjustSize();
    orlavo::ui::centreOnScreen(this);
}

void MainWindow::initialiseControls()
{
    hideEngineOptions();
    for (const auto& info : orlavo::allPickers())
        setFieldText(picker(info.picker), QString());
    m_pages->setCurrentWidget(m_contactPage);
    m_state.startFolder = currentFolder();
    // The engine requests are built from the controls as just cleared and the start folder just
    // read.
    orlavo::refreshRequests(m_state.engines, currentProfile(), m_state.fullName, m_deps.hosts);
    // Cleared after all the resets above, so a fresh start never counts as an unsaved change.
    setModified(false);
    m_nextButton->setEnabled(false);
    m_stopButton->setEnabled(false);
    freshProfile();
}

void MainWindow::onPageChanged()
{
    m_selectAllHint->hide();
    hideEngineOptions();
}

void MainWindow::exitProgram()
{
    // Exit goes through close(), so closeEvent's question about unsaved changes applies to it as
    // well.
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A declined confirmDiscard ignores the event and the window stays open, for Exit and for the
    // window manager alike.
    if (confirmDiscard())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_engineOptions && event->type() == QEvent::MouseMove)
        onEngineOptionsMouseMove();
    else if ((watched == m_advert || watched == m_offersLink) && isLeftClick(watched, event))
        openOffersPage();
    // Every event still reaches the base filter; this filter only watches and never consumes one.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showCountryIds()
{
    // Null until setSecondaryWindows has run; then the command does nothing.
    if (m_countryIdWindow)
        m_countryIdWindow->showWindow();
}

void MainWindow::showAbout()
{
    if (m_aboutWindow)
        m_aboutWindow->showWindow();
}

void MainWindow::openOffersPage()
{
    openAddress(m_deps.opener, m_deps.dialogs, this,
                QString::fromStdString(orlavo::affiliateAddress()));
}

} // namespace orlavo::ui
