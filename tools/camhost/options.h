// Options and value checks that several commands share.
#ifndef CAMHOST_OPTIONS_H
#define CAMHOST_OPTIONS_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// -c, --camera KEY|INDEX
QCommandLineOption cameraOption();
// -t, --timeout SECONDS: how long to wait for each frame.
QCommandLineOption frameTimeoutOption();
// -s, --seconds SECONDS: how long to run; without it, until Ctrl-C.
QCommandLineOption durationOption();

// Each returns an empty string when the text fits, otherwise the usage error.
QString parseCount(const QString& option, const QString& text, int& count);
// At least a millisecond, at most a day.
QString parseSeconds(const QString& option, const QString& text, double& seconds);
// Refuses an empty file name, which would name no file.
QString checkOutputName(const QString& option, const QString& name);
// An image file name ending in .png or .pgm.
QString checkImageName(const QString& path);
// The pattern with its first run of '#' replaced by the number, zero-padded to
// the run's length; the pattern as it is when it has no '#'.
QString numberedName(const QString& pattern, int number);

// Refuses positional arguments beyond the expected number.
QString checkArgumentCount(const QCommandLineParser& parser, int expected);

#endif  // CAMHOST_OPTIONS_H
