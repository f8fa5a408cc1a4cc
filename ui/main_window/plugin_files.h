#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace orlavo::ui {

// Where the program's plug-in `file` may be for a program in programDir:
// beside it (the build tree), then at its installed place relative to it.
QStringList pluginCandidates(const QString& programDir, const QString& file);

// The first of those that exists; empty when none does.
QString findPlugin(const QString& programDir, const QString& file);

// The plug-in `file` of the program in programDir, loaded. Without an
// instance: missing (detail lists the places looked at) or not loadable from
// path (detail says why). A loaded plug-in stays for the program's life.
struct LoadedPlugin
{
    QObject* instance = nullptr;
    bool missing = false;
    QString path;
    QString detail;
};
LoadedPlugin loadPlugin(const QString& programDir, const QString& file);

} // namespace orlavo::ui
