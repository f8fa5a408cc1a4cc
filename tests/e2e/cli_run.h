#pragma once

// Runs the built orlavo-cli (ORLAVO_CLI) as a user would, with its data
// folder inside the test's own, so that no test reads or writes the user's.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace orlavo::test {

struct CliRun
{
    int status = -1;
    QString out, err;
};

inline CliRun runCli(const QString& dataHome, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORLAVO_CLI), args);
    if (!p.waitForFinished(60000))
        qFatal("orlavo-cli did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace orlavo::test
