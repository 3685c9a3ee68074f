// Whether camhost can show a window, and the application object that does.
#ifndef CAMHOST_WINDOWSYSTEM_H
#define CAMHOST_WINDOWSYSTEM_H

#include <QCoreApplication>
#include <QString>
#include <memory>

// Why no window can be shown, judged from the environment before Qt tries:
// QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY. Empty when a display (or a
// platform that needs none, such as offscreen) is there.
QString missingDisplay();

// A QApplication when the command line runs a command that shows a window and
// a display is there, otherwise a QCoreApplication (the command then reports
// the missing display as a usage error). When a display is named but Qt's
// platform cannot start on it, says so and ends the program with the usage
// status instead of Qt's abort.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

// True when the running application can show widgets.
bool windowsAvailable();

#endif  // CAMHOST_WINDOWSYSTEM_H
