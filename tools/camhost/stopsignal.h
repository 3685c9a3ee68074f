// Ctrl-C (SIGINT) and SIGTERM ask every command to stop, close the camera and
// exit 0; so does standard output that can no longer be written.
#ifndef CAMHOST_STOPSIGNAL_H
#define CAMHOST_STOPSIGNAL_H

// Installs the handlers and ignores SIGPIPE, so that a reader that went away
// shows as a failed write; call once, first thing in main, on the main thread.
//
// The handlers do not restart interrupted system calls: a stop signal ends a
// wait of camhost's own thread (a write to a full pipe, say). A second stop
// signal, while the first still waits for a camera that does not answer, ends
// the process at once with 128 + the signal's number.
void installStopHandlers();

// Asks the commands to stop as a stop signal does, for a reason of camhost's own.
void requestStop();

// True once a stop signal arrived or a stop was requested; the command loops poll it.
bool stopRequested();
// True once a stop signal arrived.
bool stopSignalled();

#endif  // CAMHOST_STOPSIGNAL_H
