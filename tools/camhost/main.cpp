// camhost: a command-line host for the CameraTarsier plugin.
#include <QCoreApplication>
#include <QLoggingCategory>

#include "camhost.h"
#include "stopsignal.h"
#include "windowsystem.h"

int main(int argc, char* argv[])
{
    // First, so that a Ctrl-C at any moment ends the command in order.
    installStopHandlers();
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("camhost"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAMHOST_VERSION));
    // The plugin's debug chatter (address assignment steps) would bury the
    // results; its reports at info level and above still show.
    // QT_LOGGING_RULES=default.debug=true brings the debug lines back.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    return runCamhost(QCoreApplication::arguments());
}
