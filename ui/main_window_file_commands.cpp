// New, Open, Save and Save As, the caption and the modified mark.
#include "ui/main_window.h"

#include "core/project_file.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <filesystem>

namespace orlavo::ui {

namespace {
const QString UntitledCaption = QStringLiteral("Orlavo 2000");

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The error box shows the error's text as a sentence.
QString errorText(const orlavo::FileError& error)
{
    return QString::fromStdString(error.what()) + QLatin1Char('.');
}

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

void TForm1::New1Click()
{
    if (!confirmDiscard())
        return;
    freshProfile();
}

void TForm1::Open1Click()
{
    if (!confirmDiscard())
        return;
    const QString path = chooseProjectFile(true);
    if (path.isEmpty())
        return;
    openProjectFile(path);
}

void TForm1::openProjectFile(const QString& chosen)
{
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // Read into a copy first, so that a file that cannot be read changes nothing.
    orlavo::Profile loaded = currentProfile();
    orlavo::EngineTable engines = m_state.Engines;
    const std::filesystem::path file = toPath(path);
    if (!fileCommand(this, m_deps.dialogs, orlavo::FileError::unableToRead(file),
                     [&] { orlavo::ReadData(file, loaded, engines); }))
        return;

    freshProfile();
    applyProfile(loaded);
    m_state.Engines = engines;
    m_state.ProjectFileName = path.toStdString();
    Hide_All();
    setModified(false);
    setProjectCaption();
}

bool TForm1::Save1Click()
{
    if (m_state.ProjectFileName.empty())
        return SaveAs1Click();
    return writeProject(QString::fromStdString(m_state.ProjectFileName));
}

bool TForm1::SaveAs1Click()
{
    const QString path = chooseProjectFile(false);
    if (path.isEmpty())
        return false;
    return writeProject(path);
}

void TForm1::FieldChange()
{
    setModified(true);
}

bool TForm1::writeProject(const QString& path)
{
    const std::filesystem::path file = toPath(path);
    if (!fileCommand(this, m_deps.dialogs, orlavo::FileError::unableToWrite(file),
                     [&] { orlavo::WriteData(file, currentProfile()); }))
        return false;
    // Only a completed write retitles the profile.
    m_state.ProjectFileName = path.toStdString();
    Hide_All();
    setModified(false);
    setProjectCaption();
    return true;
}

void TForm1::setProjectCaption()
{
    if (m_state.ProjectFileName.empty()) {
        setWindowTitle(UntitledCaption);
        return;
    }
    QString name = QFileInfo(QString::fromStdString(m_state.ProjectFileName)).fileName();
    // "[*]" in a title is the modified-mark placeholder; doubled it shows as it is.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(UntitledCaption + QStringLiteral(" - ") + name);
}

QString TForm1::chooseProjectFile(bool forOpen)
{
    QString& last = forOpen ? m_lastOpenName : m_lastSaveName;
    FileDialogRequest request;
    request.kind = forOpen ? FileDialogRequest::Kind::Open : FileDialogRequest::Kind::Save;
    request.folder = QString::fromStdString(m_state.StartDir);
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

bool TForm1::confirmDiscard()
{
    if (!isModified())
        return true;
    switch (m_deps.dialogs.askSaveChanges(this)) {
    case SaveChangesAnswer::Save: return Save1Click();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: return false;
    }
    return false;
}

} // namespace orlavo::ui
