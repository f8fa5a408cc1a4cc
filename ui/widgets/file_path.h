#pragma once

#include "core/files/file_error.h"

#include <QFile>
#include <QString>

#include <filesystem>

namespace orlavo::ui {

// A path chosen in a dialog, in the file system's own encoding.
inline std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The error box shows a file error's text as a sentence.
inline QString errorText(const orlavo::FileError& error)
{
    return QString::fromStdString(error.what()) + QLatin1Char('.');
}

} // namespace orlavo::ui
