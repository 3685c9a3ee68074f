// The live view's sliders for the host-scale setters (exposure, gain, gamma,
// sharpness, speed), each over the range the plugin reports and each move
// written through the plugin.
#ifndef CAMHOST_SETTINGSLIDERS_H
#define CAMHOST_SETTINGSLIDERS_H

#include <QString>
#include <QVector>
#include <QWidget>
#include <optional>

class CameraInterface;
class QLabel;
class QSlider;

class SettingSliders : public QWidget {
    Q_OBJECT

public:
    explicit SettingSliders(CameraInterface& camera, QWidget* parent = nullptr);

    // Writes again every value the user set: a restarted camera is back at its defaults.
    void rewrite();

signals:
    // What a write did: "gain 8", or "exposure 60 ms refused: " and the plugin's message.
    void written(const QString& report);

private:
    void write(int setting, int value);

    CameraInterface& camera;
    QVector<QSlider*> sliders;
    QVector<QLabel*> labels;
    // Nothing is written before the user moves a slider, so the camera keeps
    // its own values until then; the contract has no way to read them.
    QVector<std::optional<int>> values;
};

#endif  // CAMHOST_SETTINGSLIDERS_H
