#pragma once

#include "core/catalogue/pickers.h"
#include "core/project/profile.h"
#include "core/project/program_state.h"
#include "core/store/database.h"
#include "ui/main_window/main_window_deps.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMovie;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace orlavo {
class RunSequencer;
struct RunCounts;
}

namespace orlavo::ui {

class AnnounceSchedulePanel;
class RunReport;
class RunHistoryWindow;
class IndexNowTool;
class GoogleTool;
class ToolsWindows;
class Workspace;
struct ToolsLinks;
class CountryIdWindow;
class AboutWindow;
class PreviewWindow;

// The main window: five pages holding the profile, the engine choices and the run.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(MainWindowDeps deps, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The country ID and About windows, created after this one.
    void setSecondaryWindows(CountryIdWindow* countryIdWindow, AboutWindow* aboutWindow);

    // The profile as the controls hold it now, with the category codes.
    orlavo::Profile currentProfile() const;
    const orlavo::ProgramState& state() const { return m_state; }

    // Centres the window on its screen; the program does this before showing it.
    void centreOnScreen();

    // Start-up and pages
    void initialiseControls();
    void onPageChanged();
    void exitProgram();

    // File commands. Save and Save As report whether the profile was written.
    void newProject();
    void openProject();
    // Open's steps after its dialog, for a path given from outside (the
    // command line); unsaved changes are not asked about here.
    void openProjectFile(const QString& path);
    bool saveProject();
    bool saveProjectAs();
    void onFieldChanged();  // the change handler of all sixteen contact and site fields

    // Engine selection
    void hideEngineOptions();
    void onEngineTicked(int engineNumber, bool ticked);
    void onEngineOptionsMouseMove();
    void unselectAllEngines();
    void selectAllEngines();
    void onAllDealCategoryChanged();
    void onMsnCategoryChanged();
    void onWhatUseekCategoryChanged();
    void onPickerEdited();

    // Secondary windows and links
    void showCountryIds();
    void showAbout();
    // The advert and the link below it both open the offers page.
    void openOffersPage();

    // Tools: main_window_workspace.cpp. The site workspace at a section
    // (see section:: in tools_windows.h), or at the one shown last.
    void showWorkspace(const QString& section = {});
    // The workspace's IndexNow section with these addresses in its list.
    void announceWithIndexNow(const QStringList& addresses);
    // The workspace's Google section with these addresses in its inspection list.
    void inspectWithGoogle(const QStringList& addresses);
    // Tools: main_window_preview.cpp
    void showPreview();
    // Tools: main_window_announce.cpp
    void showAnnounceSchedule();

    // Run: main_window_run.cpp
    void submit();
    void nextEngine();
    void stopRun();
    void onRunTick();
    void onPaneProgress(int loaded, int total);
    void loadEngine(int engineNumber);
    void initRun();
    void showRun();  // the page's run controls as the sequencer says
    bool browserPaneReady();
    struct RunState;
    struct RunStateDelete  // deletes where RunState is complete
    {
        void operator()(RunState* run) const noexcept;
    };
    std::unique_ptr<RunState, RunStateDelete> m_run;
    orlavo::RunSequencer& runSequencer();

    // Run report, history, Resubmit Failed: main_window_report.cpp
    void showRunReport();
    void resubmitFailed();
    void showLastRunOfProject();
    void showRunHistory();
    // The run history read again, into the workspace's runs section.
    void refreshRunHistory();
    void showRecordedRun(const std::string& projectFile, const std::string& runId);

signals:
    // The profile, a tick or a pick may have changed.
    void profileChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    // The maker of the Tools windows that reach the network, loaded when
    // first needed; null, after an error box, when it cannot be.
    ToolsWindows* toolsWindows();
    ToolsLinks toolsLinks();
    // The database the Tools windows keep what they learn in.
    orlavo::store::Database& toolsDatabase();
    void buildAnnounceScheduleMenu(QMenu* tools);
    // The schedule of the project's announcements, a part of the Runs section.
    QWidget* makeAnnounceSchedulePanel(QWidget* parent);
    // "daily at 06:00; next run ..."; empty when the project has no schedule.
    QString announceScheduleWords() const;
    // The project file's absolute path; empty while untitled.
    QString absoluteProjectFile() const;
    void buildWorkspaceMenu(QMenu* tools);
    // The workspace, made when first wanted; null, after an error box, when
    // the plug-in cannot be loaded.
    Workspace* workspace();
    // The run history above the run report, the workspace's runs section.
    QWidget* makeRunsSection();
    void setIndexNowSettings(const orlavo::indexnow::ProjectSettings& settings);
    void setGoogleSettings(const orlavo::google::ProjectSettings& settings);
    void buildPreviewMenu(QMenu* tools);
    void buildReportMenu(QMenu* tools);
    void initReport();
    void showReport();
    void updateResubmitAction();
    void announceRunEnd(const orlavo::RunCounts& counts, const QString& historyProblem);
    void buildContactPage(QWidget* page);
    void buildSitePage(QWidget* page);
    void buildEnginePage(QWidget* page);
    void buildOptionBox(QGroupBox* box);
    void buildSubmitPage(QWidget* page);
    void buildOffersPage(QWidget* page);

    QComboBox* picker(orlavo::Picker which) const;
    void codedPickerChange(orlavo::Picker which, std::string& code);
    void freshProfile();
    void setTick(int engineNumber, bool ticked);
    void setModified(bool modified);
    bool isModified() const;
    bool confirmDiscard();
    bool writeProject(const QString& path);
    void setProjectCaption();
    QString chooseProjectFile(bool forOpen);
    void applyProfile(const orlavo::Profile& profile);

    MainWindowDeps m_deps;
    // Without a database of the user's, the Tools windows keep theirs here.
    std::unique_ptr<orlavo::store::Database> m_memoryDatabase;
    orlavo::ProgramState m_state;
    CountryIdWindow* m_countryIdWindow = nullptr;
    AboutWindow* m_aboutWindow = nullptr;
    QString m_lastOpenName;  // each file dialog offers its last choice again
    QString m_lastSaveName;
    // IndexNow choices and the Search Console property of the project.
    orlavo::indexnow::ProjectSettings m_indexNow;
    orlavo::google::ProjectSettings m_google;
    Workspace* m_workspace = nullptr;  // made when first opened
    AnnounceSchedulePanel* m_announceSchedulePanel = nullptr; // made with the workspace

    // Menu
    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_runReportAction = nullptr;
    QAction* m_resubmitAction = nullptr;
    RunReport* m_report = nullptr;
    RunHistoryWindow* m_historyWindow = nullptr;  // made with the workspace

    // Pages
    QTabWidget* m_pages = nullptr;
    QWidget* m_sitePage = nullptr;
    QWidget* m_contactPage = nullptr;
    QWidget* m_enginePage = nullptr;
    QWidget* m_submitPage = nullptr;
    QWidget* m_offersPage = nullptr;

    // The sixteen contact and site fields, in the order of orlavo::ProfileFields.
    std::array<QWidget*, 16> m_fields{};

    // Search Engine page
    std::array<QCheckBox*, 32> m_checkBoxes{};  // index N - 1 holds CheckBoxN
    std::array<QComboBox*, orlavo::PickerCount> m_pickers{};
    QPushButton* m_unselectAllButton = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QGroupBox* m_engineOptions = nullptr;
    QLabel* m_languageLabel = nullptr;
    QLabel* m_categoryLabel = nullptr;
    QLabel* m_selectAllHint = nullptr;

    // Submit Now! page
    QToolButton* m_submitButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_stopButton = nullptr;
    QGroupBox* m_paneFrame = nullptr;
    QWidget* m_paneArea = nullptr;  // the browser pane goes in here when first needed
    QLabel* m_engineLabel = nullptr;
    QLabel* m_hoursLabel = nullptr;
    QLabel* m_minutesLabel = nullptr;
    QLabel* m_secondsLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressLabel = nullptr;
    QTimer* m_runTimer = nullptr;

    // Special Offers! page
    QLabel* m_advert = nullptr;
    QLabel* m_offersLink = nullptr;
    QMovie* m_advertMovie = nullptr;

    PreviewWindow* m_preview = nullptr;  // made when first opened
};

} // namespace orlavo::ui
