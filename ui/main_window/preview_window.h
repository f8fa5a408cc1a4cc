#pragma once

#include "core/catalogue/engines.h"
#include "core/project/profile.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace orlavo::ui {

// What a preview shows: the profile, the requests built from it as Submit
// builds them, the hosts they go to and the engines a run would queue.
struct PreviewInput
{
    orlavo::Profile profile;
    orlavo::RequestTable requests;
    orlavo::HostTable hosts;
    orlavo::ByEngine<bool> ticked;
};

// A non-modal window beside the main window: warnings first (an empty site
// address, requests too long for many servers), then for every personal
// detail how many ticked engines receive it, a table of the ticked engines
// (name, host, personal details, request length) and, in engine order, each
// request exactly as the browser sends it.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    using Source = std::function<PreviewInput()>;
    // The pause after the last change before the preview follows it.
    static constexpr int RefreshDelayMs = 200;
    // Longer requests are shown cut here in the text; Copy all copies them whole.
    static constexpr int ShownRequestChars = 2000;

    // source: asked for what to show at every refresh.
    PreviewWindow(Source source, QWidget* mainWindow);

    // Shows the window, up to date, beside the main window the first time.
    void showWindow();
    // Refreshes once the user has paused, however many changes come before
    // it; nothing while the window is hidden.
    void scheduleRefresh();
    void refresh();

    // What the window shows: one line per personal detail, the warnings, and
    // one block per ticked engine (name and host, personal details, request).
    QStringList summaryLines() const;
    QStringList warningLines() const;
    QString requestsText() const;

    // The text "Copy all" puts on the clipboard, every request whole.
    QString allText() const;

private:
    // What is shown of one ticked engine.
    struct Row
    {
        int engine = 0;
        QString name;
        QString host;
        QString details;
        std::string request;  // as sent

        bool operator==(const Row&) const = default;
    };
    QString blockText(const Row& row, bool whole) const;
    void showRows(const std::vector<Row>& rows);

    Source m_source;
    QLabel* m_warnings = nullptr;
    QLabel* m_summary = nullptr;
    QTableWidget* m_table = nullptr;
    QPlainTextEdit* m_requests = nullptr;
    QPushButton* m_copyAll = nullptr;
    QPushButton* m_close = nullptr;
    QTimer* m_refresh = nullptr;
    std::vector<Row> m_rows;
    bool m_placed = false;
};

} // namespace orlavo::ui
