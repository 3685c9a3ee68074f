// camhost's command line: the program's options, the command and its options.
#ifndef CAMHOST_CAMHOST_H
#define CAMHOST_CAMHOST_H

#include <QStringList>

// Parses the arguments (the program's name first), loads the plugin and runs
// the command; returns the exit status.
int runCamhost(const QStringList& arguments);

// Whether the arguments run a command that shows a window, which needs a
// QApplication; false for help and for arguments that do not parse. Needs no
// application object.
bool commandShowsWindow(const QStringList& arguments);

#endif  // CAMHOST_CAMHOST_H
