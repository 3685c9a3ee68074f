// The plugin reports a refused write only in Qt's log. While a PluginLogWatch
// lives, the messages logged on its thread are kept; every message still goes
// on to the handler that was there before.
#ifndef CAMHOST_PLUGINLOG_H
#define CAMHOST_PLUGINLOG_H

#include <QStringList>
#include <QThread>

class PluginLogWatch {
public:
    // One watch at a time.
    PluginLogWatch();
    ~PluginLogWatch();
    PluginLogWatch(const PluginLogWatch&) = delete;
    PluginLogWatch& operator=(const PluginLogWatch&) = delete;

    QStringList messages() const;

private:
    friend void keepMessage(QtMsgType, const QMessageLogContext&, const QString&);

    QThread* const thread;
    QStringList kept;
};

#endif  // CAMHOST_PLUGINLOG_H
