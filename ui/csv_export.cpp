/*
 * Asks for a save path through Dialogs and writes the CSV with replaceFileContent. Both a
 * cancelled dialog and a failed write, which is shown in an error box, return an empty path.
 */
#include "ui/csv_export.h"

#include "core/files/file_io.h"
#include "ui/dialogs.h"
#include "ui/file_path.h"

namespace orlavo::ui {

QString exportCsvFile(Dialogs& dialogs, QWidget* parent, const QString& fileName, const std::string& csv)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.fileName = fileName;
    request.filter = QStringLiteral("CSV Files (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    request.confirmOverwrite = true;
    const QString path = dialogs.chooseFile(parent, request);
    // The dialog was cancelled.
    if (path.isEmpty())
        return {};
    try {
        replaceFileContent(toPath(path), csv);
    } catch (const FileError& e) {
        dialogs.showError(parent, errorText(e));
        // The error was shown already; an empty path tells the caller nothing was written.
        return {};
    }
    return path;
}

} // namespace orlavo::ui
