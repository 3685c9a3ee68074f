#include "console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exitcode.h"
#include "stopsignal.h"
#include "writeall.h"

namespace {

int firstOutputFault = 0;

void writeOutput(const QByteArray& bytes)
{
    if (firstOutputFault != 0) return;
    firstOutputFault = writeAll(STDOUT_FILENO, bytes);
    if (firstOutputFault != 0) requestStop();
}

}  // namespace

void divertLibraryOutput()
{
    const int descriptor = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (descriptor < 0) return;
    FILE* stream = ::fdopen(descriptor, "w");
    if (!stream) {
        ::close(descriptor);
        return;
    }
    // Line by line, so that each message shows when it is printed.
    std::setvbuf(stream, nullptr, _IOLBF, 0);
    // The C library's stdout is a variable that may be set (GNU libc).
    stdout = stream;
}

void printLine(const QString& text) { writeOutput((text + QLatin1Char('\n')).toLocal8Bit()); }

void printBytes(const QByteArray& bytes) { writeOutput(bytes); }

void printError(const QString& text)
{
    // Nothing is left to tell of a standard error that fails.
    writeAll(STDERR_FILENO, (QStringLiteral("camhost: ") + text + QLatin1Char('\n')).toLocal8Bit());
}

int outputFault() { return firstOutputFault; }

int statusAfterOutput(int status)
{
    if (firstOutputFault == 0 || firstOutputFault == EPIPE || stopSignalled()) return status;
    printError(QStringLiteral("cannot write to standard output: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(firstOutputFault))));
    return status == ExitCode::Success ? ExitCode::Usage : status;
}

ConsoleLine::ConsoleLine(Channel channel)
    : channel(channel),
      terminal(isatty(channel == Channel::Output ? STDOUT_FILENO : STDERR_FILENO) == 1)
{
}

ConsoleLine::~ConsoleLine() { end(); }

void ConsoleLine::progress(const QString& text)
{
    if (terminal) redraw(text);
}

void ConsoleLine::live(const QString& text)
{
    if (terminal)
        redraw(text);
    else
        write((text + QLatin1Char('\n')).toLocal8Bit());
}

void ConsoleLine::line(const QString& text)
{
    end();
    write((text + QLatin1Char('\n')).toLocal8Bit());
}

void ConsoleLine::redraw(const QString& text)
{
    // Carriage return, then erase to the end of the line.
    write((QStringLiteral("\r\033[K") + text).toLocal8Bit());
    redrawn = true;
}

void ConsoleLine::end()
{
    if (redrawn) write("\n");
    redrawn = false;
}

void ConsoleLine::write(const QByteArray& bytes)
{
    if (channel == Channel::Output)
        printBytes(bytes);
    else
        writeAll(STDERR_FILENO, bytes);
}
