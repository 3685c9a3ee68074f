// The plugin reports a refused write only in Qt's log. While a PluginLogWatch
// lives, the messages logged on its thread are kept; every message still goes
// on to the handler that was there before, unless the watch keeps its own
// thread's messages to itself for a caller that reports them.
#ifndef CAMHOST_PLUGINLOG_H
#define CAMHOST_PLUGINLOG_H

#include <QStringList>
#include <QThread>

class PluginLogWatch {
public:
    enum class PassOn { Everything, OtherThreadsOnly };

    // One watch at a time.
    explicit PluginLogWatch(PassOn passOn = PassOn::Everything);
    ~PluginLogWatch();
    PluginLogWatch(const PluginLogWatch&) = delete;
    PluginLogWatch& operator=(const PluginLogWatch&) = delete;

    QStringList messages() const;

private:
    friend void keepMessage(QtMsgType, const QMessageLogContext&, const QString&);

    QThread* const thread;
    const PassOn passOn;
    QStringList kept;
};

#endif  // CAMHOST_PLUGINLOG_H
