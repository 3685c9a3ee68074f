// Finding and loading the camera plugin the way the host application does.
#ifndef CAMHOST_CAMERAPLUGIN_H
#define CAMHOST_CAMERAPLUGIN_H

#include <QPluginLoader>
#include <QString>
#include <QStringList>

class CameraInterface;

// Where to look for the plugin: the path given with --plugin, else the one in
// CAMHOST_PLUGIN, else the places next to the program (built, then installed).
QStringList pluginCandidates(const QString& pluginOption);

// The loaded plugin and its factory instance, which FindCameras and
// CreateNewCamera are called on. The loader owns the factory instance and
// deletes it when the plugin object goes.
class CameraPlugin {
public:
    CameraPlugin();
    ~CameraPlugin();
    CameraPlugin(const CameraPlugin&) = delete;
    CameraPlugin& operator=(const CameraPlugin&) = delete;

    // Loads the first candidate that exists (a single candidate is loaded as
    // given); false with error() naming the path and Qt's reason.
    bool load(const QStringList& candidates);
    CameraInterface& factory() const;
    QString error() const;

private:
    bool loadFile(const QString& path);

    QPluginLoader loader;
    CameraInterface* factoryInstance = nullptr;
    QString lastError;
};

#endif  // CAMHOST_CAMERAPLUGIN_H
