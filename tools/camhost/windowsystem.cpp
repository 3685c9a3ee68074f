/*
 * Chooses the application object before any command runs and explains why a window cannot be
 * shown. missingDisplay judges the environment alone; makeApplication uses it to avoid starting
 * Qt's window system without a display, and windowsAvailable later reads the choice back from the
 * application object.
 */
#include "windowsystem.h"

#include <QApplication>
#include <QStringList>
#include <QtGlobal>
#include <cstdlib>

#include "camhost.h"
#include "console.h"
#include "exitcode.h"

namespace {

// Kept at file scope because a Qt message handler is a plain function and cannot carry state.
QtMessageHandler qtHandler = nullptr;

// Qt ends the program with a fatal message when its platform cannot start;
// nothing is open yet, so camhost ends with its own message and status.
void refuseFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        qtHandler(type, context, text);
        return;
    }
    QStringList environment;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        // Lists just the variables that are set, so the message shows what Qt had to go on, for
        // example "(DISPLAY=:5)".
        if (!qEnvironmentVariableIsEmpty(name))
            environment << QStringLiteral("%1=%2").arg(QLatin1String(name),
                                                       qEnvironmentVariable(name));
    }
    printError(QStringLiteral("cannot open a window: Qt's window system did not start (%1)")
                   .arg(environment.join(QStringLiteral(", "))));
    // Ends at once without running destructors or exit handlers, since the QApplication is still
    // under construction here.
    std::_Exit(ExitCode::Usage);
}

}  // namespace

QString missingDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // A prefix test, so that longer names such as wayland-egl match below too.
    if (platform.startsWith(QLatin1String("xcb")) && !x11)
        return QStringLiteral(
                   "no display for a window: QT_QPA_PLATFORM is %1 but DISPLAY is not set")
            .arg(platform);
    if (platform.startsWith(QLatin1String("wayland")) && !wayland)
        return QStringLiteral(
                   "no display for a window: QT_QPA_PLATFORM is %1 but WAYLAND_DISPLAY is not set")
            .arg(platform);
    // With no platform named, either display is enough.
    if (platform.isEmpty() && !x11 && !wayland)
        return QStringLiteral(
            "no display for a window: neither DISPLAY nor WAYLAND_DISPLAY is set "
            "(QT_QPA_PLATFORM=offscreen draws without one)");
    return {};
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    // Built by hand because QCoreApplication::arguments() needs an application object, which does
    // not exist yet.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!commandShowsWindow(arguments) || !missingDisplay().isEmpty())
        return std::make_unique<QCoreApplication>(argc, argv);

    // The handler is in place just while QApplication is constructed; later fatal messages go to
    // the previous handler again.
    qtHandler = qInstallMessageHandler(refuseFailedStart);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtHandler);
    return application;
}

bool windowsAvailable() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }
