// camhost: a command-line host for the CameraTarsier plugin.
#include <QCoreApplication>

#include "camhost.h"
#include "pluginmessages.h"
#include "stopsignal.h"

int main(int argc, char* argv[])
{
    // First, so that a Ctrl-C at any moment ends the command in order.
    installStopHandlers();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("camhost"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAMHOST_VERSION));
    // Re-addressing is never silent; the rest of the plugin's debug output is hidden.
    installPluginMessages();
    return runCamhost(QCoreApplication::arguments());
}
