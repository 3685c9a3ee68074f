/*
 * Records output by redirecting it at its source. StdoutCapture points the standard output
 * descriptor at a temporary file and reads that back, while LogCapture installs a Qt message
 * handler that appends to a list. A Qt handler is a plain function without user data, so the list
 * is shared by the file and one LogCapture may live at a time.
 */
#include "outputcapture.h"

#include <unistd.h>

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

StdoutCapture::StdoutCapture()
{
    // Text buffered before the capture must go to the old output now, or a later flush would put
    // it into the file.
    std::fflush(stdout);
    char name[] = "/tmp/stdout-capture-XXXXXX";
    captureFile = mkstemp(name);
    if (captureFile < 0) qFatal("StdoutCapture: cannot create a temporary file");
    // The open descriptor keeps the nameless file alive, so nothing stays on disk even if the test
    // aborts.
    unlink(name);
    savedStdout = dup(STDOUT_FILENO);
    dup2(captureFile, STDOUT_FILENO);
    active = true;
}

StdoutCapture::~StdoutCapture() { restore(); }

QString StdoutCapture::text()
{
    restore();
    return captured;
}

void StdoutCapture::restore()
{
    // Both text() and the destructor come here; the flag makes the second call do nothing, so the
    // descriptors are closed once.
    if (!active) return;
    active = false;
    // Must come before the descriptor is put back, or the last buffered text would miss the
    // capture.
    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);

    QByteArray bytes;
    // The duplicated descriptors share one file offset, which the writes left at the end.
    lseek(captureFile, 0, SEEK_SET);
    char chunk[4096];
    ssize_t n;
    while ((n = read(captureFile, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<int>(n));
    close(captureFile);
    captured = QString::fromUtf8(bytes);
}

namespace {

QMutex capturedLock;
QList<LoggedMessage>* capturedMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    QMutexLocker locker(&capturedLock);
    if (capturedMessages) capturedMessages->append({type, text});
}

}  // namespace

LogCapture::LogCapture()
{
    QMutexLocker locker(&capturedLock);
    capturedMessages = new QList<LoggedMessage>;
    previousHandler = qInstallMessageHandler(recordMessage);
}

LogCapture::~LogCapture()
{
    // The handler is put back before the list goes. A recordMessage() already running either
    // finishes its append under the lock or, getting the lock later, finds a null list.
    qInstallMessageHandler(previousHandler);
    QMutexLocker locker(&capturedLock);
    delete capturedMessages;
    capturedMessages = nullptr;
}

QList<LoggedMessage> LogCapture::messages() const
{
    QMutexLocker locker(&capturedLock);
    // Copied while locked, so the caller can walk its list as other threads go on logging.
    return *capturedMessages;
}

QStringList LogCapture::texts(QtMsgType type) const
{
    QStringList result;
    for (const LoggedMessage& message : messages()) {
        if (message.type == type) result << message.text;
    }
    return result;
}
