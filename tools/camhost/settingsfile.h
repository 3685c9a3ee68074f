// Reading and writing settings documents: JSON objects in files.
#ifndef CAMHOST_SETTINGSFILE_H
#define CAMHOST_SETTINGSFILE_H

#include <QJsonObject>
#include <QString>

// False with why: the file cannot be read, does not parse (with the line and
// column of the fault), or holds something other than an object.
bool readSettingsFile(const QString& path, QJsonObject& settings, QString& error);

bool writeSettingsFile(const QString& path, const QJsonObject& settings, QString& error);

#endif  // CAMHOST_SETTINGSFILE_H
