// A write through the plugin with the plugin's verdict on it: the plugin
// reports a refused write only as a "fail" message in Qt's log.
#ifndef CAMHOST_PLUGINWRITE_H
#define CAMHOST_PLUGINWRITE_H

#include <QString>
#include <functional>

// Runs the write on this thread; empty when the plugin logged no failure,
// otherwise its failure messages, joined by "; ". Its other messages on this
// thread are shown on standard error.
QString refusalOf(const std::function<void()>& write);

#endif  // CAMHOST_PLUGINWRITE_H
