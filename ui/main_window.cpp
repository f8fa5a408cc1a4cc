/*
 * Builds the main window: a fixed-size client holding a five-page tab control, the File, Tools and
 * Help menus and a one-second timer, then resets state through FormCreate before connecting the
 * page-change handler and setting up the run and report parts. Menu actions and filtered mouse
 * events on a few controls go to the named handler methods. The country ID and About windows can
 * be reached only after setSecondaryWindows has supplied them. Closing goes through
 * confirmDiscard, so both Exit and the window manager's close ask about unsaved changes.
 */
#include "ui/main_window.h"

#include "core/addresses.h"
#include "ui/about_window.h"
#include "ui/control_factory.h"
#include "ui/country_id_window.h"
#include "ui/field_text.h"
#include "ui/window_placement.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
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
// Tabs appear in the order of the calls, so the constructor's call order sets the tab order.
QWidget* makePage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

std::string currentFolder()
{
    // The error_code overload keeps a failure from throwing; the caller then stores an empty start
    // folder.
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// The desktop's keys for a standard command; where the desktop names none (a
// bare X11 session has no Save As or Quit keys), Ctrl and `key`, as GNOME and
// KDE have them.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey command, QKeyCombination key)
{
    // Example: for SaveAs with Shift+S where the desktop lists no keys, the result is
    // Ctrl+Shift+S; Ctrl is OR-ed in, so a key that already carries Ctrl comes out the same.
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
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
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is in the watched widget's own coordinates, so rect().contains tells whether
    // the release happened over the control; the static_cast needs watched to be a QWidget.
    return mouse->button() == Qt::LeftButton
        && static_cast<const QWidget*>(watched)->rect().contains(mouse->position().toPoint());
}
} // namespace

TForm1::TForm1(MainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent)
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orlavo 2000"));
    setWindowIcon(QIcon(QStringLiteral(":/orlavo/icon.ico")));
    // Only the title, system menu, minimise and close hints are set, so there is no maximise
    // button to go with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(windowFont());

    buildMenu();

    auto* client = new QWidget(this);
    client->setFixedSize(471, 354);
    setCentralWidget(client);
    // A fixed size constraint on the main window's layout pins the window to the client plus the
    // menu bar, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 471, 354);
    // Contact Info is added first and becomes tab 0; the TabSheet numbers do not follow the tab
    // order.
    TabSheet2 = makePage(PageControl1, "TabSheet2", QStringLiteral("Contact Info"));
    TabSheet1 = makePage(PageControl1, "TabSheet1", QStringLiteral("Site Info"));
    TabSheet3 = makePage(PageControl1, "TabSheet3", QStringLiteral("Search Engine"));
    TabSheet4 = makePage(PageControl1, "TabSheet4", QStringLiteral("Submit Now!"));
    TabSheet5 = makePage(PageControl1, "TabSheet5", QStringLiteral("Special Offers!"));
    buildContactPage(TabSheet2);
    buildSitePage(TabSheet1);
    buildEnginePage(TabSheet3);
    buildSubmitPage(TabSheet4);
    buildOffersPage(TabSheet5);
    // Special Offers is made current here, but FormCreate below switches to Contact Info before
    // the change handler is connected.
    PageControl1->setCurrentWidget(TabSheet5);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // The first tick can only come from the event loop once the constructor has returned, so
    // initRun has already run by then.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    // FormCreate reads the profile from the controls, so every page must be built before it runs.
    FormCreate();
    // Connected after start-up, which brings the first page to the front itself.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    initRun();
    initReport();
}

void TForm1::buildMenu()
{
    auto* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Captions carry mnemonics (Alt+F opens File); they read as before.
    auto* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    // Shared builder for each menu entry; because the connection uses this window as its context,
    // it ends when the window is destroyed.
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       QList<QKeySequence> keys, auto handler) {
        auto* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    New1 = item(file, "New1", QStringLiteral("&New"), standardKeys(QKeySequence::New, Qt::Key_N),
                [this] { New1Click(); });
    Open1 = item(file, "Open1", QStringLiteral("&Open"), standardKeys(QKeySequence::Open, Qt::Key_O),
                 [this] { Open1Click(); });
    Save1 = item(file, "Save1", QStringLiteral("&Save"), standardKeys(QKeySequence::Save, Qt::Key_S),
                 [this] { Save1Click(); });
    // Where the desktop names no Save As key, Shift+S becomes Ctrl+Shift+S.
    SaveAs1 = item(file, "SaveAs1", QStringLiteral("Save &As"),
                   standardKeys(QKeySequence::SaveAs, Qt::SHIFT | Qt::Key_S),
                   [this] { SaveAs1Click(); });
    Exit1 = item(file, "Exit1", QStringLiteral("E&xit"), standardKeys(QKeySequence::Quit, Qt::Key_Q),
                 [this] { Exit1Click(); });
    auto* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    // The Tools entries come from the preview, report and IndexNow parts, in that order in the
    // menu.
    buildPreviewMenu(tools);
    buildReportMenu(tools);
    addIndexNowEntry(tools);
    auto* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    // About gets no shortcut keys.
    About1 = item(help, "About1", QStringLiteral("&About"), {}, [this] { About1Click(); });
}

void TForm1::setSecondaryWindows(TForm2* form2, TForm3* form3)
{
    // Either window may be null; the click handlers check before showing them.
    m_form2 = form2;
    m_form3 = form3;
}

void TForm1::centreOnScreen()
{
    // adjustSize comes first so that the window has its final size before it is placed.
    adjustSize();
    orlavo::ui::centreOnScreen(this);
}

void TForm1::FormCreate()
{
    // Every picker starts with no text before the profile and the engine choices are read.
    Hide_All();
    for (const auto& info : orlavo::allPickers())
        setFieldText(picker(info.picker), QString());
    PageControl1->setCurrentWidget(TabSheet2);
    m_state.StartDir = currentFolder();
    // Fills m_state.Engines for the profile the freshly built controls hold, using FullName and
    // the hosts dependency.
    orlavo::ReadEngine(m_state.Engines, currentProfile(), m_state.FullName, m_deps.hosts);
    // Cleared after the reads above, so start-up leaves no unsaved changes to ask about.
    setModified(false);
    SpeedButton2->setEnabled(false);
    SpeedButton5->setEnabled(false);
    freshProfile();
}

void TForm1::PageControl1Change()
{
    // Any page switch hides Label46 along with whatever Hide_All hides.
    Label46->hide();
    Hide_All();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Accepting lets the window close; ignoring keeps it open, so declining the discard cancels
    // Exit and the window manager's close alike.
    if (confirmDiscard())
        event->accept();
    else
        event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Events for these three controls are acted on but never swallowed: the base filter still
    // returns its own verdict for them.
    if (watched == GroupBox1 && event->type() == QEvent::MouseMove)
        GroupBox1MouseMove();
    else if (watched == RxGIFAnimator1 && isLeftClick(watched, event))
        RxGIFAnimator1Click();
    else if (watched == Label32 && isLeftClick(watched, event))
        Label32Click();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::SpeedButton6Click()
{
    // Before setSecondaryWindows has been called, the click does nothing.
    if (m_form2)
        m_form2->showWindow();
}

void TForm1::About1Click()
{
    if (m_form3)
        m_form3->showWindow();
}

void TForm1::RxGIFAnimator1Click()
{
    // The advert and Label32 both open the same affiliate address, with this window as parent for
    // any report from the dialogs dependency.
    openAddress(m_deps.opener, m_deps.dialogs, this,
                QString::fromStdString(orlavo::affiliateAddress()));
}

void TForm1::Label32Click()
{
    openAddress(m_deps.opener, m_deps.dialogs, this,
                QString::fromStdString(orlavo::affiliateAddress()));
}

} // namespace orlavo::ui
