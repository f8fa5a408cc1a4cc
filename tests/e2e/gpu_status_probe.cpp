// Loaded by test_pane_gpu once the pane runs, so that the test itself links
// no browser engine (linking it would make OpenGL at start): the engine's own
// account of its graphics, the text of its chrome://gpu page.
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtGlobal>

namespace {

// All text of the page, that of its custom elements' shadow trees included.
constexpr char PageText[] =
    "(function () {"
    "  function all(node) {"
    "    var t = node.textContent || '';"
    "    node.querySelectorAll('*').forEach(function (e) {"
    "      if (e.shadowRoot) t += ' ' + all(e.shadowRoot); });"
    "    return t; }"
    "  return all(document.documentElement); })()";

} // namespace

// The page's text once it names the compositing, or what there was after
// timeoutMs (empty if the page never loaded).
extern "C" Q_DECL_EXPORT QString gpuPageText(int timeoutMs)
{
    QWebEngineProfile profile;
    QEventLoop loop;
    QString text;
    {
        QWebEnginePage page(&profile);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &page, [&] {
            page.runJavaScript(QString::fromLatin1(PageText), [&](const QVariant& result) {
                // A page going away answers its pending scripts with nothing.
                if (result.toString().isEmpty())
                    return;
                text = result.toString();
                if (text.contains(QLatin1String("Compositing:")))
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
