// camhost: a command-line host for the CameraTarsier plugin.
#include <QCoreApplication>

#include "camhost.h"
#include "stopsignal.h"

int main(int argc, char* argv[])
{
    // First, so that a Ctrl-C at any moment ends the command in order.
    installStopHandlers();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("camhost"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAMHOST_VERSION));
    return runCamhost(QCoreApplication::arguments());
}
