#include "savefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "argumenttext.h"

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
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
}

int writeAll(int descriptor, const QByteArray& content)
{
    const char* data = content.constData();
    size_t left = size_t(content.size());
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        data += written;
        left -= size_t(written);
    }
    return 0;
}

}  // namespace

QString saveFile(const QString& name, const QByteArray& content)
{
    const QByteArray target = argumentBytes(name);
    QByteArray temporary;
    const int descriptor = createBeside(target, temporary);
    if (descriptor < 0) return cannotWrite(name, errno);

    int error = writeAll(descriptor, content);
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return cannotWrite(name, error);
    }
    return {};
}
