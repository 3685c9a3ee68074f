#include "settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <cerrno>
#include <cstring>

#include "argumenttext.h"
#include "savefile.h"

namespace {

// "LINE:COLUMN" of a byte offset, both counted from 1.
QString lineAndColumn(const QByteArray& text, int offset)
{
    const QByteArray before = text.left(offset);
    const int line = before.count('\n') + 1;
    const int column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

// Why a file of this mode is no settings file; empty for a regular file.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return QStringLiteral("it is a directory, not a regular file");
    if (S_ISFIFO(mode)) return QStringLiteral("it is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}

// Reads until the end or past the limit, so that a file that grew shows as too large.
int readBounded(int descriptor, QByteArray& text)
{
    char chunk[65536];
    while (text.size() <= settingsFileLimit) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        text.append(chunk, int(got));
    }
    return 0;
}

// The file's bytes, or false with why.
bool readRegularFile(const QString& path, QByteArray& text, QString& error)
{
    const QString shown = printableArgument(path);
    // Non-blocking, so that opening a FIFO does not wait for a writer before it is refused.
    const int descriptor =
        ::open(argumentBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = QStringLiteral("cannot read %1: %2")
                    .arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat status = {};
    QString fault;
    if (::fstat(descriptor, &status) != 0)
        fault = QString::fromLocal8Bit(std::strerror(errno));
    else
        fault = notRegular(status.st_mode);
    if (fault.isEmpty() && status.st_size > settingsFileLimit)
        fault = QStringLiteral("it is larger than %1 MiB").arg(settingsFileLimit >> 20);
    if (fault.isEmpty()) {
        const int readError = readBounded(descriptor, text);
        if (readError != 0)
            fault = QString::fromLocal8Bit(std::strerror(readError));
        else if (text.size() > settingsFileLimit)
            fault = QStringLiteral("it is larger than %1 MiB").arg(settingsFileLimit >> 20);
    }
    ::close(descriptor);
    if (!fault.isEmpty()) {
        error = QStringLiteral("cannot read %1: %2").arg(shown, fault);
        return false;
    }
    return true;
}

}  // namespace

bool readSettingsFile(const QString& path, QJsonObject& settings, QString& error)
{
    QByteArray text;
    if (!readRegularFile(path, text, error)) return false;
    const QString shown = printableArgument(path);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1:%2: %3")
                    .arg(shown, lineAndColumn(text, parseError.offset), parseError.errorString());
        return false;
    }
    // Qt parses only objects and arrays at the top level; anything else is a parse error above.
    if (!document.isObject()) {
        error = QStringLiteral("%1: not a JSON object (the document is an array)").arg(shown);
        return false;
    }
    settings = document.object();
    return true;
}

bool writeSettingsFile(const QString& path, const QJsonObject& settings, QString& error)
{
    error = saveFile(path, QJsonDocument(settings).toJson(QJsonDocument::Indented));
    return error.isEmpty();
}
