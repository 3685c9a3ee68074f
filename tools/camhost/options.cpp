/*
 * Declares the options that several commands share and checks the text given for them. The option
 * functions only describe an option; a command registers it, reads its text from the parser and
 * passes that to the matching check, which names the option in its error. numberedName turns a
 * pattern into the file names of a series.
 */
#include "options.h"

#include <QStringList>
#include <cmath>

#include "argumenttext.h"
#include "imagefile.h"

QCommandLineOption cameraOption()
{
    return QCommandLineOption(
        {QStringLiteral("c"), QStringLiteral("camera")},
        QStringLiteral("The camera: its key, opened without discovery, or its index in the "
                       "list (default: the first listed); discovery may re-address cameras."),
        QStringLiteral("KEY|INDEX"));
}

// The default is text like any typed value, so it goes through the same parsing.
QCommandLineOption frameTimeoutOption()
{
    return QCommandLineOption({QStringLiteral("t"), QStringLiteral("timeout")},
                              QStringLiteral("How long to wait for each frame (default: 5)."),
                              QStringLiteral("SECONDS"), QStringLiteral("5"));
}

// Has no default: an absent option reads as empty text, which parseSeconds refuses, so test
// whether it is set first.
QCommandLineOption durationOption()
{
    return QCommandLineOption({QStringLiteral("s"), QStringLiteral("seconds")},
                              QStringLiteral("How long to run (default: until Ctrl-C)."),
                              QStringLiteral("SECONDS"));
}

// count is overwritten even on refusal: "abc" leaves 0 and "-3" leaves -3. A number too large for
// int, such as 2147483648, fails the conversion.
QString parseCount(const QString& option, const QString& text, int& count)
{
    bool isNumber = false;
    count = text.toInt(&isNumber);
    if (!isNumber || count < 1)
        return QStringLiteral("%1 '%2': expected a whole number of at least 1").arg(option, text);
    return {};
}

QString parseSeconds(const QString& option, const QString& text, double& seconds)
{
    bool isNumber = false;
    seconds = text.toDouble(&isNumber);
    // The waits count whole milliseconds, so a shorter time would be no wait at all; a
    // day bounds it well inside the millisecond range of Qt's timers.
    if (!isNumber || !std::isfinite(seconds) || seconds < 0.001 || seconds > 86400)
        return QStringLiteral("%1 '%2': expected a number of seconds from 0.001 to 86400")
            .arg(option, text);
    return {};
}

QString checkOutputName(const QString& option, const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("%1 needs a file name").arg(option);
    return {};
}

QString checkImageName(const QString& path)
{
    if (imageTypeOf(path) == ImageType::Unknown)
        return QStringLiteral("'%1': unknown image type; use .png or .pgm")
            .arg(printableArgument(path));
    return {};
}

QString checkArgumentCount(const QCommandLineParser& parser, int expected)
{
    const QStringList arguments = parser.positionalArguments();
    // The first surplus argument sits at index expected: with 0 expected, "a b" reports 'a'. Too
    // few arguments are not refused here.
    if (arguments.size() > expected)
        return QStringLiteral("unexpected argument '%1'").arg(arguments.at(expected));
    return {};
}

// "shot-###.png" with 7 gives "shot-007.png"; 1234 gives "shot-1234.png", as the run's length is
// only a minimum. Later runs of '#' stay as they are.
QString numberedName(const QString& pattern, int number)
{
    const int start = pattern.indexOf(QLatin1Char('#'));
    if (start < 0) return pattern;
    int length = 0;
    while (start + length < pattern.size() && pattern.at(start + length) == QLatin1Char('#'))
        ++length;
    QString name = pattern;
    return name.replace(start, length,
                        QStringLiteral("%1").arg(number, length, 10, QLatin1Char('0')));
}
