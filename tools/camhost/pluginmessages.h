// The plugin's log as camhost shows it: every change of a camera's address
// and every failure to change one, on standard error; the rest of its debug
// output only when QT_LOGGING_RULES asks for it.
#ifndef CAMHOST_PLUGINMESSAGES_H
#define CAMHOST_PLUGINMESSAGES_H

// Installs the logging filter and the message handler; once, before the plugin is loaded.
void installPluginMessages();

#endif  // CAMHOST_PLUGINMESSAGES_H
