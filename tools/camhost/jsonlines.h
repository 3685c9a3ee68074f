// Machine-readable output: one JSON object per line (JSON Lines).
#ifndef CAMHOST_JSONLINES_H
#define CAMHOST_JSONLINES_H

#include <QCommandLineOption>
#include <QJsonObject>

// --json, for the commands that can write their results as JSON Lines.
QCommandLineOption jsonOption();

// The object, compact, as one line on standard output.
void printJsonLine(const QJsonObject& object);

// The local time now, to the millisecond, as the event lines show it.
QString timestampNow();

#endif  // CAMHOST_JSONLINES_H
