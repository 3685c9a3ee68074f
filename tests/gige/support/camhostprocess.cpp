/*
 * Runs the program to its end, within 60 seconds, and collects its exit code and both output
 * streams as UTF-8 text.
 */
#include "camhostprocess.h"

#include <QProcess>

CamhostRun runCamhost(const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(
        QStringLiteral(TARSIER_CAMHOST),
        QStringList{QStringLiteral("--plugin"), QStringLiteral(TARSIER_PLUGIN_FILE)} + arguments);
    CamhostRun run;
    // After a timeout the QProcess destructor kills the child on return.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
