// Loaded by test_pane_gpu once the pane runs, so that the test itself links
// no browser engine (linking it would make OpenGL at start): the engine's own
// account of its graphics, the text of its chrome://gpu page.
#include <QEventLoop>
#include <QRegularExpression>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtGlobal>

namespace {

// The page's list items and table rows, one a line, a row's cells joined by
// ": ", its custom elements' shadow trees included.
constexpr char PageLines[] =
    "(function () {"
    "  var lines = [];"
    "  function walk(root) {"
    "    root.querySelectorAll('*').forEach(function (e) {"
    "      if (e.tagName === 'LI') lines.push(e.textContent.trim());"
    "      if (e.tagName === 'TR') lines.push(Array.from(e.cells, function (c) {"
    "        return c.textContent.trim(); }).join(': '));"
    "      if (e.shadowRoot) walk(e.shadowRoot); });"
    "  }"
    "  walk(document);"
    "  return lines.join('\\n'); })()";

} // namespace

// The page's lines (see PageLines) once they tell the compositing, or what
// there was after timeoutMs (empty if the page never loaded).
extern "C" Q_DECL_EXPORT QString gpuPageLines(int timeoutMs)
{
    static const QRegularExpression compositing(QStringLiteral("^Compositing: "),
                                                QRegularExpression::MultilineOption);
    QWebEngineProfile profile;
    QEventLoop loop;
    QString text;
    {
        QWebEnginePage page(&profile);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &page, [&] {
            page.runJavaScript(QString::fromLatin1(PageLines), [&](const QVariant& result) {
                // A page going away answers its pending scripts with nothing.
                if (result.toString().isEmpty())
                    return;
                text = result.toString();
                if (text.contains(compositing))
                    loop.quit();
            });
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        page.load(QUrl(QStringLiteral("chrome://gpu")));
        poll.start(200);
        loop.exec();
    }
    return text;
}
