/*
 * Writes JSON objects as lines on standard output, and supplies the option and the timestamp that
 * go with them.
 */
#include "jsonlines.h"

#include <QDateTime>
#include <QJsonDocument>

#include "console.h"

QCommandLineOption jsonOption()
{
    return QCommandLineOption(
        QStringLiteral("json"),
        QStringLiteral("Write the results as JSON, one object per line (JSON Lines)."));
}

void printJsonLine(const QJsonObject& object)
{
    // Compact JSON contains no line breaks, so the one added here ends the record.
    printBytes(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

QString timestampNow() { return QDateTime::currentDateTime().toString(Qt::ISODateWithMs); }
