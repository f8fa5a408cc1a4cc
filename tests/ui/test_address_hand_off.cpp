// Addresses reach the desktop's opener exactly as written, and one that
// cannot be opened is shown to the user, to copy.
#include "core/catalogue/addresses.h"
#include "main_window_harness.h"
#include "ui/widgets/address_opener.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// A stand-in for xdg-open: writes its argument count and its first argument
// to `record`, then exits with `status`.
QString fakeOpener(const QTemporaryDir& dir, const QString& record, int status)
{
    const QString path = dir.filePath(QStringLiteral("opener-%1").arg(status));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1'\nexit %2\n")
                     .arg(record)
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestAddressHandOff : public QObject
{
    Q_OBJECT

private slots:
    // The affiliate address keeps %2E and %2D (QUrl would decode them to "."
    // and "-"): what the opener program receives is the address byte for byte.
    void theOpenerProgramReceivesTheExactAddress()
    {
        const std::string affiliate = orlavo::affiliateAddress();
        QVERIFY(affiliate.find("%2E") != std::string::npos);
        QVERIFY(affiliate.find("%2D") != std::string::npos);

        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("record"));
        orlavo::ui::DesktopOpener opener(fakeOpener(dir, record, 0));
        bool failed = false;
        opener.open(QString::fromStdString(affiliate), [&failed] { failed = true; });
        QTRY_COMPARE(readAll(record), QByteArray("1\n") + QByteArray::fromStdString(affiliate));
        // The opener's end is seen, and a good one reports nothing.
        QTRY_VERIFY(opener.findChildren<QObject*>().isEmpty());
        QVERIFY(!failed);
    }

    void anOpenerThatFailsOrIsMissingReportsIt_data()
    {
        QTest::addColumn<int>("status");  // -1: no such program
        QTest::newRow("no tool to open it (3)") << 3;
        QTest::newRow("the action failed (4)") << 4;
        QTest::newRow("no opener program") << -1;
    }

    void anOpenerThatFailsOrIsMissingReportsIt()
    {
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString program = status < 0 ? dir.filePath(QStringLiteral("missing"))
                                           : fakeOpener(dir, dir.filePath(QStringLiteral("r")), status);
        orlavo::ui::DesktopOpener opener(program);
        int failures = 0;
        opener.open(QStringLiteral("mailto:a@example.org"), [&failures] { ++failures; });
        QTRY_COMPARE(failures, 1);
        QTRY_VERIFY(opener.findChildren<QObject*>().isEmpty());
        QCOMPARE(failures, 1);
    }

    // Through the main window: both offer links hand over the exact address,
    // and when nothing can open it, the error box shows it to copy.
    void anOfferLinkThatCannotOpenShowsTheAddress()
    {
        MainWindowHarness h;
        h.window->show();
        h.opener.fail = true;
        const QString affiliate = QString::fromStdString(orlavo::affiliateAddress());
        QTest::mouseClick(h.label("Label32"), Qt::LeftButton);
        QTest::mouseClick(h.label("RxGIFAnimator1"), Qt::LeftButton);
        QCOMPARE(h.opener.opened, QStringList({affiliate, affiliate}));
        QCOMPARE(h.dialogs.errors.size(), 2);
        QCOMPARE(h.dialogs.errors[0], orlavo::ui::openFailedText(affiliate));
        QVERIFY(h.dialogs.errors[0].contains(QLatin1Char('\n') + affiliate + QLatin1Char('\n')));
    }
};

QTEST_MAIN(TestAddressHandOff)
#include "test_address_hand_off.moc"
