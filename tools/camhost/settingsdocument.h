// What a settings document will do when the plugin's InitSetting applies it:
// the keys it reads, the types it expects, and the host's scales.
#ifndef CAMHOST_SETTINGSDOCUMENT_H
#define CAMHOST_SETTINGSDOCUMENT_H

#include <QJsonObject>
#include <QString>
#include <QStringList>

class CameraInterface;

// The keys InitSetting reads, in the order it applies them.
QStringList documentKeys();

// The document's keys that InitSetting does not read, in the document's order.
QStringList unreadKeys(const QJsonObject& document);

// Empty when every key that InitSetting reads holds the JSON type it takes
// (a number, or true/false for a switch), otherwise the first that does not:
// the plugin would apply it as 0 or false. name is the document's for the message.
QString checkDocumentTypes(const QString& name, const QJsonObject& document);

// Empty when every number lies within the host's scale that the open camera
// reports for it, taken as the plugin does (fractions truncated), otherwise
// the refusal.
QString checkDocumentRanges(CameraInterface& camera, const QString& name,
                            const QJsonObject& document);

// InitSetting; empty when the plugin took every write, otherwise its failure messages.
QString applyDocument(CameraInterface& camera, const QJsonObject& document);

#endif  // CAMHOST_SETTINGSDOCUMENT_H
