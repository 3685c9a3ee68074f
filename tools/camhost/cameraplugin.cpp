/*
 * Finds the camera plugin, loads it with QPluginLoader and keeps the camera interface of its root
 * object. pluginCandidates lists the paths, load picks one of them, and loadFile sets either
 * factoryInstance or lastError. factory dereferences the pointer unchecked, so it may be called
 * only after load has returned true.
 */
#include "cameraplugin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QtGlobal>

#include "camerainterface.h"

QStringList pluginCandidates(const QString& pluginOption)
{
    if (!pluginOption.isEmpty()) return {pluginOption};
    const QString fromEnvironment = qEnvironmentVariable("CAMHOST_PLUGIN");
    if (!fromEnvironment.isEmpty()) return {fromEnvironment};

    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList candidates;
    // The directories are separated by colons and relative to the program's own, not to the
    // working directory.
    for (const QString& relativeDir : QStringLiteral(CAMHOST_PLUGIN_DIRS).split(QLatin1Char(':')))
        candidates << QFileInfo(programDir + QLatin1Char('/') + relativeDir + QLatin1Char('/') +
                                QStringLiteral(CAMHOST_PLUGIN_FILE))
                          .absoluteFilePath();
    return candidates;
}

CameraPlugin::CameraPlugin()
{
    // The SDK's threads may outlive the last camera; keep its code mapped until the process ends.
    loader.setLoadHints(QLibrary::PreventUnloadHint);
}

CameraPlugin::~CameraPlugin()
{
    // Deletes the factory instance.
    if (loader.isLoaded()) loader.unload();
}

bool CameraPlugin::load(const QStringList& candidates)
{
    // A single path skips the existence check, so a mistyped one is reported with Qt's reason.
    if (candidates.size() == 1) return loadFile(candidates.first());
    for (const QString& path : candidates) {
        // The first existing file decides: if it does not load, later candidates are not tried.
        if (QFileInfo::exists(path)) return loadFile(path);
    }
    lastError =
        QStringLiteral("no plugin found at %1; name one with --plugin PATH or CAMHOST_PLUGIN")
            .arg(candidates.join(QStringLiteral(" or ")));
    return false;
}

bool CameraPlugin::loadFile(const QString& path)
{
    loader.setFileName(path);
    QObject* root = loader.instance();
    if (!root) {
        lastError = QStringLiteral("cannot load plugin %1: %2").arg(path, loader.errorString());
        return false;
    }
    // A library can load and still have a root object of another kind, for which the cast gives
    // null.
    factoryInstance = qobject_cast<CameraInterface*>(root);
    if (!factoryInstance) {
        lastError = QStringLiteral("%1 is not a camera plugin: its %2 does not implement %3")
                        .arg(path, QString::fromLatin1(root->metaObject()->className()),
                             QStringLiteral(CameraInterface_iid));
        return false;
    }
    return true;
}

CameraInterface& CameraPlugin::factory() const { return *factoryInstance; }

QString CameraPlugin::error() const { return lastError; }
