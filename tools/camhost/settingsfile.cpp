#include "settingsfile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace {

// "LINE:COLUMN" of a byte offset, both counted from 1.
QString lineAndColumn(const QByteArray& text, int offset)
{
    const QByteArray before = text.left(offset);
    const int line = before.count('\n') + 1;
    const int column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

}  // namespace

bool readSettingsFile(const QString& path, QJsonObject& settings, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1:%2: %3")
                    .arg(path, lineAndColumn(text, parseError.offset), parseError.errorString());
        return false;
    }
    // Qt parses only objects and arrays at the top level; anything else is a parse error above.
    if (!document.isObject()) {
        error = QStringLiteral("%1: not a JSON object (the document is an array)").arg(path);
        return false;
    }
    settings = document.object();
    return true;
}

bool writeSettingsFile(const QString& path, const QJsonObject& settings, QString& error)
{
    QSaveFile file(path);
    const QByteArray text = QJsonDocument(settings).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
