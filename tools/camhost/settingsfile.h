// Reading and writing settings documents: JSON objects in files.
#ifndef CAMHOST_SETTINGSFILE_H
#define CAMHOST_SETTINGSFILE_H

#include <QJsonObject>
#include <QString>

// The largest settings file that is read; real documents are a few hundred bytes.
constexpr qint64 settingsFileLimit = 16 * 1024 * 1024;

// False with why: the file cannot be read, is not a regular file (a directory,
// a FIFO, a device) or is larger than the limit, does not parse (with the line
// and column of the fault), or holds something other than an object. The
// name is taken as given (argumenttext.h); nothing waits for a FIFO's writer.
bool readSettingsFile(const QString& path, QJsonObject& settings, QString& error);

bool writeSettingsFile(const QString& path, const QJsonObject& settings, QString& error);

#endif  // CAMHOST_SETTINGSFILE_H
