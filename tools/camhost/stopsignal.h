// Ctrl-C (SIGINT) and SIGTERM ask every command to stop, close the camera and exit 0.
#ifndef CAMHOST_STOPSIGNAL_H
#define CAMHOST_STOPSIGNAL_H

// Installs the handlers; call once, first thing in main.
void installStopHandlers();

// True once SIGINT or SIGTERM has arrived; the command loops poll it.
bool stopRequested();

#endif  // CAMHOST_STOPSIGNAL_H
