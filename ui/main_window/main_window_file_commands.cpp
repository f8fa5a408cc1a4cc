// New, Open, Save and Save As, the caption and the modified mark.
#include "ui/main_window/main_window.h"

#include "core/project/project_file.h"
#include "ui/widgets/file_path.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <filesystem>

namespace orlavo::ui {

namespace {
const QString UntitledCaption = QStringLiteral("Orlavo 2000");

// Runs a read or write of a project file. Any failure, running out of
// memory included, ends in the error box instead of ending the program with
// unsaved edits; `otherwise` words a failure that brought no text of its own.
template<typename Action>
bool fileCommand(QWidget* window, Dialogs& dialogs, const orlavo::FileError& otherwise, Action action)
{
    try {
        action();
        return true;
    } catch (const orlavo::FileError& error) {
        dialogs.showError(window, errorText(error));
    } catch (const std::exception&) {
        dialogs.showError(window, errorText(otherwise));
    }
    return false;
}
} // namespace

void MainWindow::newProject()
{
    if (!confirmDiscard())
        return;
    freshProfile();
    showLastRunOfProject();
}

void MainWindow::openProject()
{
    if (!confirmDiscard())
        return;
    const QString path = chooseProjectFile(true);
    if (path.isEmpty())
        return;
    openProjectFile(path);
}

void MainWindow::openProjectFile(const QString& chosen)
{
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // Read into a copy first, so that a file that cannot be read changes nothing.
    orlavo::Profile loaded = currentProfile();
    orlavo::EngineTable engines = m_state.engines;
    const std::filesystem::path file = toPath(path);
    if (!fileCommand(this, m_deps.dialogs, orlavo::FileError::unableToRead(file),
                     [&] { orlavo::readProjectFile(file, loaded, engines); }))
        return;

    freshProfile();
    applyProfile(loaded);
    m_state.engines = engines;
    m_state.projectFileName = path.toStdString();
    hideEngineOptions();
    setModified(false);
    setProjectCaption();
    showLastRunOfProject();
}

bool MainWindow::saveProject()
{
    if (m_state.projectFileName.empty())
        return saveProjectAs();
    return writeProject(QString::fromStdString(m_state.projectFileName));
}

bool MainWindow::saveProjectAs()
{
    const QString path = chooseProjectFile(false);
    if (path.isEmpty())
        return false;
    return writeProject(path);
}

void MainWindow::onFieldChanged()
{
    setModified(true);
}

bool MainWindow::writeProject(const QString& path)
{
    const std::filesystem::path file = toPath(path);
    if (!fileCommand(this, m_deps.dialogs, orlavo::FileError::unableToWrite(file),
                     [&] { orlavo::writeProjectFile(file, currentProfile()); }))
        return false;
    // Only a completed write retitles the profile.
    m_state.projectFileName = path.toStdString();
    hideEngineOptions();
    setModified(false);
    setProjectCaption();
    return true;
}

void MainWindow::setProjectCaption()
{
    if (m_state.projectFileName.empty()) {
        setWindowTitle(UntitledCaption);
        return;
    }
    QString name = QFileInfo(QString::fromStdString(m_state.projectFileName)).fileName();
    // "[*]" in a title is the modified-mark placeholder; doubled it shows as it is.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(UntitledCaption + QStringLiteral(" - ") + name);
}

QString MainWindow::chooseProjectFile(bool forOpen)
{
    QString& last = forOpen ? m_lastOpenName : m_lastSaveName;
    FileDialogRequest request;
    request.kind = forOpen ? FileDialogRequest::Kind::Open : FileDialogRequest::Kind::Save;
    request.folder = QString::fromStdString(m_state.startFolder);
    request.fileName = last;
    request.filter = QStringLiteral("Orlavo Files (*.orl)");
    request.defaultSuffix = QStringLiteral("orl");

    QString path = m_deps.dialogs.chooseFile(this, request);
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".orl");
    last = path;
    return path;
}

bool MainWindow::confirmDiscard()
{
    if (!isModified())
        return true;
    switch (m_deps.dialogs.askSaveChanges(this)) {
    case SaveChangesAnswer::Save: return saveProject();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: return false;
    }
    return false;
}

} // namespace orlavo::ui
