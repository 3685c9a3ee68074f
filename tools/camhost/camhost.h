// camhost's command line: the program's options, the command and its options.
#ifndef CAMHOST_CAMHOST_H
#define CAMHOST_CAMHOST_H

#include <QStringList>

// Parses the arguments (the program's name first), loads the plugin and runs
// the command; returns the exit status.
int runCamhost(const QStringList& arguments);

#endif  // CAMHOST_CAMHOST_H
