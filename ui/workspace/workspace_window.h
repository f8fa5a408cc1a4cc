#pragma once

#include "ui/workspace/tools_windows.h"

#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace orlavo::ui {

class IndexNowWindow;
class EngineSection;
class GoogleWindow;
class PagesSection;

// The site workspace: the section list on the left, the chosen section on the
// right. Closing it hides it; what its sections are doing goes on.
class WorkspaceWindow : public QWidget, public Workspace
{
    Q_OBJECT
public:
    WorkspaceWindow(const ToolsLinks& links, QWidget* parent);

    QWidget* widget() override { return this; }
    IndexNowTool& indexNow() override;
    GoogleTool& google() override;
    void addSection(const QString& name, const QString& title, QWidget* section,
                    const QString& before = {}) override;
    void showSection(const QString& name) override;
    QString currentSection() const override;

    // Where a workspace goes the first time: at least this, or the whole
    // screen where that is smaller.
    static constexpr QSize WorkSize{960, 640};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectSection(int row);
    // Bing, Yandex or Baidu, before the runs; the Pages submit to it.
    void addEngineSection(EngineSection* engine, PagesSection* pages);
    // A section's long work (`key`: which work), a line of the status bar
    // with its Cancel while it goes on; said on the desktop when it ends
    // while the workspace is in the background.
    void showWork(const QString& key, const QString& what, const QString& status, bool working,
                  std::function<void()> cancel);

    IndexNowWindow* m_indexNow = nullptr;
    GoogleWindow* m_google = nullptr;
    QListWidget* m_list = nullptr;
    QStackedWidget* m_sections = nullptr;
    struct WorkLine
    {
        QLabel* status = nullptr;
        QPushButton* cancel = nullptr;
        std::function<void()> stop;
        bool cancelled = false; // by the user, who needs no word of its end
    };
    std::map<QString, WorkLine> m_work;
    QVBoxLayout* m_workLines = nullptr;
    DesktopNotifier* m_notifier = nullptr;
    bool m_placed = false;
};

} // namespace orlavo::ui
