#pragma once

#include <QString>

#include <string>

class QWidget;

namespace orlavo::ui {

class Dialogs;

// Asks where to save a table's CSV (an existing file is replaced only after
// the usual question) and writes it there; a failed write shows in the
// error box. The path written, or an empty text when nothing was.
QString exportCsvFile(Dialogs& dialogs, QWidget* parent, const QString& fileName, const std::string& csv);

} // namespace orlavo::ui
