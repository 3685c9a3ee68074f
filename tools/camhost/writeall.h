// Writing a whole buffer to a file descriptor.
#ifndef CAMHOST_WRITEALL_H
#define CAMHOST_WRITEALL_H

#include <QByteArray>

// Writes everything unless the descriptor fails; the errno of the failure,
// else 0. A write that a stop signal interrupts fails, so that a blocked
// write ends; other interruptions are retried.
int writeAll(int descriptor, const QByteArray& bytes);

#endif  // CAMHOST_WRITEALL_H
