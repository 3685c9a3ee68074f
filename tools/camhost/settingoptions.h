// Settings that a command applies to the camera it opens: a settings document
// and NAME=VALUE assignments, checked against the host's scales and applied
// with the plugin's verdict on every write.
#ifndef CAMHOST_SETTINGOPTIONS_H
#define CAMHOST_SETTINGOPTIONS_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <functional>

#include "assignments.h"

class CameraSession;
struct Frame;

struct SettingsRequest {
    QString documentName;  // as given on the command line; empty for no document
    QJsonObject document;
    QVector<Assignment> assignments;
};

// The document's keys that nothing reads are named on standard error. Then
// every value is checked against the host's scales of the open camera: one
// outside them is refused and nothing is applied. Then the document
// (InitSetting) and each assignment in order are applied, up to the first
// write the plugin refuses. applied is told of each assignment the plugin
// took. Returns ExitCode::Success, or ExitCode::SettingRefused with why on
// standard error.
int applySettings(CameraSession& session, const SettingsRequest& request,
                  const std::function<void(const Assignment&)>& applied = {});

// The settings file, read and its types checked; empty when usable, otherwise the usage error.
QString readSettingsDocument(const QString& path, SettingsRequest& request);

// --set NAME=VALUE (repeatable) and --settings FILE, for the commands that
// open a camera to stream from it: applied after the open and before the start.
class SettingOptions {
public:
    void describe(QCommandLineParser& parser);
    QString accept(const QCommandLineParser& parser);
    // Whether --set names the setting, "trigger" say.
    bool sets(const QString& name) const;
    // Opens the selected camera, sizes the frame to it and applies the
    // settings; ExitCode::Success, or the failure's exit code with why on
    // standard error.
    int openCamera(CameraSession& session, const QString& selector, Frame& frame) const;

private:
    const QCommandLineOption setOpt{
        QStringLiteral("set"),
        QStringLiteral("Apply a setting before the start, named as for 'camhost set' "
                       "(exposure=MS, gain=LEVEL, ...); repeatable, applied in order."),
        QStringLiteral("NAME=VALUE")};
    const QCommandLineOption settingsOpt{
        QStringLiteral("settings"),
        QStringLiteral("Apply a settings document before the start, as 'camhost settings "
                       "apply' does; before any --set."),
        QStringLiteral("FILE.json")};
    SettingsRequest settings;
};

#endif  // CAMHOST_SETTINGOPTIONS_H
