// camhost: a command-line host for the CameraTarsier plugin.
#include <QCoreApplication>

#include "argumenttext.h"
#include "camhost.h"
#include "console.h"
#include "pluginmessages.h"
#include "stopsignal.h"
#include "windowsystem.h"

int main(int argc, char* argv[])
{
    // First, so that a Ctrl-C at any moment ends the command in order, and on the
    // thread that the handlers wake.
    installStopHandlers();
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("camhost"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAMHOST_VERSION));
    // Re-addressing is never silent; the rest of the plugin's debug output is hidden.
    installPluginMessages();
    // What the plugin prints goes to standard error, never among the results.
    divertLibraryOutput();
    // The arguments as given: Qt's own list would turn bytes that are not UTF-8 into U+FFFD.
    return statusAfterOutput(runCamhost(argumentTexts(argc, argv)));
}
