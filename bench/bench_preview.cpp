// The request preview while the user types, with all 32 engines ticked and
// descriptions of growing size:
// - BM_PreviewRefresh: one refresh (requests, warnings, summary, table, text).
//   It runs once the user pauses; a key pressed meanwhile waits for it.
// - BM_KeystrokeEcho: one key typed into the Description of the main window
//   with the preview open, until the event loop is idle again (the field has
//   taken the key; the preview waits for the pause).
// - BM_KeystrokeThenPause: the same key, then the pause and the refresh it
//   starts: the longest a key typed just then waits for its echo.
// The goal is a keystroke's echo under 50 ms with a 100 KB Description.
#include "core/project/profile.h"
#include "core/run/tick_counter.h"
#include "ui/widgets/field_text.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/preview_window.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QThread>

#include <string>

namespace {

void BM_PreviewRefresh(benchmark::State& state)
{
    orlavo::Profile profile;
    profile.Company = "Lee & Sons";
    profile.Email = "ann@example.x";
    profile.First_Name = "Ann";
    profile.Last_Name = "Lee";
    profile.Street = "1 High Street";
    profile.URL = "http://www.example.com/";
    profile.Title = "Example shop";
    profile.KeyWords = "garden\r\nseeds\r\ntools";
    profile.Description.assign(static_cast<std::size_t>(state.range(0)), 'd');
    for (bool& tick : profile.ticks)
        tick = true;
    const orlavo::HostTable& hosts = orlavo::defaultHosts();

    orlavo::ui::PreviewWindow preview(
        [&] {
            // A different e-mail address each time, as while the user types.
            profile.Email.back() = profile.Email.back() == 'x' ? 'y' : 'x';
            return orlavo::ui::PreviewInput{
                profile, orlavo::buildRequests(profile, orlavo::makeFullName(profile), hosts),
                hosts, profile.ticks};
        },
        nullptr);
    preview.showWindow();
    QApplication::processEvents();

    std::size_t shown = 0;
    for (auto _ : state) {
        preview.refresh();
        shown = static_cast<std::size_t>(preview.requestsText().size());
    }
    state.counters["shown_chars"] = static_cast<double>(shown);
}
BENCHMARK(BM_PreviewRefresh)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

class NoDialogs : public orlavo::ui::Dialogs
{
public:
    QString chooseFile(QWidget*, const orlavo::ui::FileDialogRequest&) override { return {}; }
    void showError(QWidget*, const QString&) override {}
    orlavo::ui::SaveChangesAnswer askSaveChanges(QWidget*) override
    {
        return orlavo::ui::SaveChangesAnswer::Discard;
    }
    bool askYesNo(QWidget*, const QString&) override { return false; }
    void showNotice(QWidget*, const QString&) override {}
};

class NoOpener : public orlavo::ui::AddressOpener
{
public:
    void open(const QString&, Failed) override {}
};

class StillTicks : public orlavo::TickCounter
{
public:
    std::uint64_t now() const override { return 0; }
};

// The main window with a long Description, every engine ticked and the
// preview open and up to date.
struct TypingSetup
{
    explicit TypingSetup(std::size_t descriptionSize)
    {
        window.show();
        for (int n = 1; n <= 32; ++n)
            window.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n))->setChecked(true);
        orlavo::ui::setFieldText(window.findChild<QWidget*>(QStringLiteral("URL")),
                                 QStringLiteral("http://www.example.com/"));
        memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Description"));
        // Words and lines, as a description is written.
        const QString line = QStringLiteral("Seeds, bulbs and tools for every garden, sent in a day.\n");
        QString text;
        while (static_cast<std::size_t>(text.size()) + line.size() <= descriptionSize)
            text += line;
        text += QString(static_cast<qsizetype>(descriptionSize) - text.size(), QLatin1Char('d'));
        memo->setPlainText(text);
        window.findChild<QAction*>(QStringLiteral("PreviewRequests1"))->trigger();
        preview = window.findChild<orlavo::ui::PreviewWindow*>();
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        settle();
    }

    // Until the preview's pause has passed and nothing is left to do.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < orlavo::ui::PreviewWindow::RefreshDelayMs + 50) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        QApplication::processEvents();
    }

    // One key typed, until the event loop is idle; the time it took.
    double typeKey(char key)
    {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QLatin1Char(key)));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(QLatin1Char(key)));
        QApplication::sendEvent(memo, &press);
        QApplication::sendEvent(memo, &release);
        QApplication::processEvents();
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }

    NoDialogs dialogs;
    NoOpener opener;
    StillTicks ticks;
    orlavo::ui::MainWindow window{orlavo::ui::MainWindowDeps{.dialogs = dialogs, .opener = opener, .ticks = ticks}};
    QPlainTextEdit* memo = nullptr;
    orlavo::ui::PreviewWindow* preview = nullptr;
};

void BM_KeystrokeEcho(benchmark::State& state)
{
    TypingSetup setup(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.SetIterationTime(setup.typeKey('e'));
        state.PauseTiming();
        setup.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeystrokeEcho)->Arg(100)->Arg(100'000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KeystrokeThenPause(benchmark::State& state)
{
    TypingSetup setup(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const double key = setup.typeKey('e');
        QElapsedTimer timer;
        QThread::msleep(orlavo::ui::PreviewWindow::RefreshDelayMs + 30);  // past a coarse timer's slack
        timer.start();
        QApplication::processEvents();  // the refresh the pause set off
        state.SetIterationTime(key + static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_KeystrokeThenPause)->Arg(100)->Arg(100'000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
