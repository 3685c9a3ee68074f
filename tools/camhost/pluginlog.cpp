/*
 * Puts a message handler in front of the current one while a watch lives, and collects the texts
 * logged on the watch's thread. The handler finds the watch through shared pointers guarded by one
 * lock.
 */
#include "pluginlog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// The SDK's threads log too (a lost link); the watch is reached only under the lock.
QMutex watchLock;
PluginLogWatch* activeWatch = nullptr;
QtMessageHandler previousHandler = nullptr;

}  // namespace

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageHandler passOn = nullptr;
    {
        QMutexLocker lock(&watchLock);
        passOn = previousHandler;
        if (activeWatch && activeWatch->thread == QThread::currentThread()) {
            activeWatch->kept << text;
            if (activeWatch->passOn == PluginLogWatch::PassOn::OtherThreadsOnly) passOn = nullptr;
        }
    }
    // Called after the lock is released, so a handler that logs in turn does not deadlock on the
    // non-recursive mutex.
    if (passOn) passOn(type, context, text);
}

PluginLogWatch::PluginLogWatch(PassOn passOn) : thread(QThread::currentThread()), passOn(passOn)
{
    QMutexLocker lock(&watchLock);
    activeWatch = this;
    // Installed under the lock, so a message from another thread waits until previousHandler is
    // set.
    previousHandler = qInstallMessageHandler(keepMessage);
}

PluginLogWatch::~PluginLogWatch()
{
    QMutexLocker lock(&watchLock);
    // previousHandler keeps its value, so a call already waiting for the lock can still pass its
    // message on.
    qInstallMessageHandler(previousHandler);
    activeWatch = nullptr;
}

QStringList PluginLogWatch::messages() const
{
    QMutexLocker lock(&watchLock);
    return kept;
}
