#pragma once

#include "ui/widgets/dialogs.h"

#include <QString>

#include <string>

class QWidget;

namespace orlavo::ui {

// Asks where to save an export (an existing file is replaced only after the
// usual question) and writes `content` there; a failed write shows in the
// error box. `request` gives the title, name, filter and suffix. The path
// written, or an empty text when nothing was.
QString exportToFile(Dialogs& dialogs, QWidget* parent, FileDialogRequest request, const std::string& content);

// A table's CSV, proposed under `fileName`.
QString exportCsvFile(Dialogs& dialogs, QWidget* parent, const QString& fileName, const std::string& csv);

} // namespace orlavo::ui
