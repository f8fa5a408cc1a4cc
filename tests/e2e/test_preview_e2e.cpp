// The request preview against what the browser pane really sends: every
// engine ticked, each request shown must reach the loopback server.
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_setup.h"
#include "tests/e2e/window_fakes.h"
#include "ui/widgets/field_text.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/preview_window.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>

using orlavo::test::LoopbackServer;
using orlavo::ui::PreviewWindow;
using orlavo::ui::MainWindow;
using orlavo::ui::setFieldText;

namespace {

// Thirty seconds for each wait: each page reaching the server and each pane going idle.
constexpr int LoadTimeout = 30000;

// Looks a child up by name and ends the whole test process with qFatal when it is missing, so
// callers never get null.
template <typename T>
T* child(QObject* form, const QString& name)
{
    T* found = form->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// The path and query of a shown address: all that follows its origin.
QString targetOf(const QString& address, const QString& origin)
{
    // An address from elsewhere becomes a marker text that can never equal a received target, so
    // the later comparison fails with the address shown.
    if (!address.startsWith(origin))
        return QStringLiteral("not at the server: ") + address;
    return address.mid(origin.size());
}

} // namespace

class TestPreviewE2E : public QObject
{
    Q_OBJECT

private slots:
    void shownRequestsAreTheRequestsSent()
    {
        LoopbackServer server;
        orlavo::test::ManualTicks ticks;
        orlavo::test::NoDialogs dialogs;
        orlavo::test::NoOpener opener;
        MainWindow form(
            orlavo::test::builtWindowDeps(dialogs, opener, ticks, orlavo::test::hostsAt(server.host())));
        form.show();
        // With Timer1 stopped, each onRunTick call below moves the run on by exactly one engine.
        child<QTimer>(&form, QStringLiteral("Timer1"))->stop();  // ticks by hand

        // These values hold spaces, &, =, ?, #, %, +, a quote, a newline and non-ASCII letters, so
        // the preview's encoding is checked against the encoding the browser really sends.
        const std::pair<const char*, QString> fields[] = {
            {"Company", QStringLiteral("Lee & Sons")},
            {"Email", QStringLiteral("zo\u00eb+news@example.com")},
            {"First_Name", QStringLiteral("Zo\u00eb")},
            {"Last_Name", QStringLiteral("O'Lee")},
            {"Street", QStringLiteral("1 High St #2")},
            {"City", QStringLiteral("Town")},
            {"Phone", QStringLiteral("+44 1 234")},
            {"Fax", QStringLiteral("+44 1 235")},
            {"Title", QStringLiteral("A=B?")},
            {"URL", QStringLiteral("http://www.example.com/a b?x=1&y=2")},
            {"KeyWords", QStringLiteral("one\ntwo")},
            {"Description", QStringLiteral("50% off")},
            {"Excite_Cat", QStringLiteral("Arts & Humanities")},
        };
        for (const auto& [name, value] : fields)
            setFieldText(child<QWidget>(&form, QString::fromLatin1(name)), value);
        // Ticks all 32 engine boxes, CheckBox1 through CheckBox32, so there are 32 requests.
        for (int n = 1; n <= 32; ++n)
            QTest::mouseClick(child<QCheckBox>(&form, QStringLiteral("CheckBox%1").arg(n)), Qt::LeftButton);

        child<QAction>(&form, QStringLiteral("PreviewRequests1"))->trigger();
        auto* preview = child<PreviewWindow>(&form, QStringLiteral("PreviewWindow"));
        const QString origin = QStringLiteral("http://") + QString::fromStdString(server.host());
        QStringList shown;
        // A blank line parts the blocks; each must have three lines, the first ending with the
        // server host in brackets and the third the full address, of which only what follows the
        // origin is kept.
        for (const QString& block : preview->requestsText().split(QStringLiteral("\n\n"))) {
            const QStringList lines = block.split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 3);
            QVERIFY(lines[0].endsWith(QStringLiteral(" (") + QString::fromStdString(server.host()) + QLatin1Char(')')));
            shown << targetOf(lines[2], origin);
        }
        QCOMPARE(shown.size(), 32);

        auto* label18 = child<QLabel>(&form, QStringLiteral("Label18"));
        QTest::mouseClick(child<QToolButton>(&form, QStringLiteral("SpeedButton1")), Qt::LeftButton);
        // For engine n: wait until the server has n requests, wait until the pane is not busy,
        // then tick once to move on; after the 32nd tick Label18 reads "none" again.
        for (int n = 1; n <= 32; ++n) {
            QTRY_COMPARE_WITH_TIMEOUT(server.targets().size(), std::size_t(n), LoadTimeout);
            auto* pane = orlavo::test::browserOf(form.findChild<QWidget*>(QStringLiteral("WebBrowser1")));
            QTRY_VERIFY_WITH_TIMEOUT(!pane->busy(), LoadTimeout);
            form.onRunTick();
        }
        QCOMPARE(label18->text(), QStringLiteral("none"));

        QStringList received;
        for (const std::string& target : server.targets())
            received << QString::fromStdString(target);
        // The match is by order: the n-th shown request must be the n-th received, not merely
        // present somewhere.
        for (int i = 0; i < 32; ++i)
            QCOMPARE(received[i], shown[i]);
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(TestPreviewE2E)
#include "test_preview_e2e.moc"
