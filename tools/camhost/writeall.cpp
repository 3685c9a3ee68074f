/*
 * Repeats write until nothing is left: if 300 of 1000 bytes are taken, data moves on by 300 and
 * the next call offers the remaining 700.
 */
#include "writeall.h"

#include <unistd.h>

#include <cerrno>

#include "stopsignal.h"

int writeAll(int descriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written >= 0) {
            data += written;
            left -= size_t(written);
        } else if (errno != EINTR || stopSignalled()) {
            return errno;
        }
    }
    return 0;
}
