/*
 * Asks for a save path through Dialogs and writes an export there, turning a FileError into an
 * error box. The CSV helper fills in the request for a CSV file.
 */
#include "ui/widgets/file_export.h"

#include "core/files/file_io.h"
#include "ui/widgets/file_path.h"

namespace orlavo::ui {

QString exportToFile(Dialogs& dialogs, QWidget* parent, FileDialogRequest request, const std::string& content)
{
    // Forced whatever the caller set, so an export always saves and never replaces a file without
    // the question.
    request.kind = FileDialogRequest::Kind::Save;
    request.confirmOverwrite = true;
    const QString path = dialogs.chooseFile(parent, request);
    if (path.isEmpty())
        return {};
    // Only FileError is caught; any other exception passes to the caller.
    try {
        replaceFileContent(toPath(path), content);
    } catch (const FileError& e) {
        dialogs.showError(parent, errorText(e));
        return {};
    }
    return path;
}

QString exportCsvFile(Dialogs& dialogs, QWidget* parent, const QString& fileName, const std::string& csv)
{
    // The title is left empty, so the dialog shows the toolkit's own.
    FileDialogRequest request;
    request.fileName = fileName;
    request.filter = QStringLiteral("CSV Files (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    return exportToFile(dialogs, parent, std::move(request), csv);
}

} // namespace orlavo::ui
