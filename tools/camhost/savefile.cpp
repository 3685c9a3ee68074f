/*
 * Replaces a file in one step: the content goes to a randomly named sibling, and only when the
 * writes and the close have succeeded is that sibling renamed over the target. The sibling sits in
 * the target's directory because rename cannot cross file systems. A failure after the creation
 * removes it again.
 */
#include "savefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "argumenttext.h"
#include "writeall.h"

namespace {

QString cannotWrite(const QString& name, int error)
{
    return QStringLiteral("cannot write %1: %2")
        .arg(printableArgument(name), QString::fromLocal8Bit(std::strerror(error)));
}

// A new file beside the target, created with the mode a new file gets (umask applied).
int createBeside(const QByteArray& target, QByteArray& temporary)
{
    for (;;) {
        temporary =
            target + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int descriptor =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // EEXIST means only that the random name is taken, so another is drawn; any other error
        // goes to the caller in errno.
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
}

}  // namespace

QString saveFile(const QString& name, const QByteArray& content)
{
    const QByteArray target = argumentBytes(name);
    QByteArray temporary;
    const int descriptor = createBeside(target, temporary);
    if (descriptor < 0) return cannotWrite(name, errno);

    int error = writeAll(descriptor, content);
    // close can report a delayed write error, but an earlier error from writeAll keeps precedence.
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return cannotWrite(name, error);
    }
    return {};
}
