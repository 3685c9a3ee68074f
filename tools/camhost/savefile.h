// Writing a whole file by its name as given (argumenttext.h).
#ifndef CAMHOST_SAVEFILE_H
#define CAMHOST_SAVEFILE_H

#include <QByteArray>
#include <QString>

// Writes the content to a new file beside the target and renames it over the
// target at the end, so that a failure leaves no half-written file. An empty
// result on success, otherwise "cannot write NAME: REASON".
QString saveFile(const QString& name, const QByteArray& content);

#endif  // CAMHOST_SAVEFILE_H
