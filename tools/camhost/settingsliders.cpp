/*
 * Builds a labelled slider for each table entry and sends a slider's value to the camera when it
 * changes. The table, sliders, labels and values share one index, which is all that write needs to
 * find its parts. values remembers what has been sent, so that rewrite can send it again while
 * leaving untouched settings alone. Each write ends in the written signal, which carries the
 * outcome as text.
 */
#include "settingsliders.h"

#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <iterator>

#include "camerainterface.h"
#include "pluginlog.h"

namespace {

// The functions are plain pointers, so the lambdas in the table cannot capture and get the camera
// as an argument.
struct SliderSetting {
    const char* name;
    const char* unit;
    void (*range)(CameraInterface& camera, int& min, int& max);
    void (*write)(CameraInterface& camera, int value);
};

const SliderSetting sliderSettings[] = {
    {"exposure", " ms", [](CameraInterface& c, int& lo, int& hi) { c.GetExposeTimeRange(lo, hi); },
     [](CameraInterface& c, int v) { c.SetExposeTime(v); }},
    {"gain", "", [](CameraInterface& c, int& lo, int& hi) { c.GetAdjustPlusRange(lo, hi); },
     [](CameraInterface& c, int v) { c.SetAdjustPlus(v); }},
    {"gamma", "", [](CameraInterface& c, int& lo, int& hi) { c.GetGammaRange(lo, hi); },
     [](CameraInterface& c, int v) { c.SetGamma(v); }},
    {"sharpness", "", [](CameraInterface& c, int& lo, int& hi) { c.GetSharpRange(lo, hi); },
     [](CameraInterface& c, int v) { c.SetSharp(v); }},
    // The contract reports no speed range: the plugin has five steps, 0 the slowest.
    {"speed", "",
     [](CameraInterface&, int& lo, int& hi) {
         lo = 0;
         hi = 4;
     },
     [](CameraInterface& c, int v) { c.CameraSetSpeed(v); }},
};

QString valueText(const SliderSetting& setting, int value)
{
    return QString::number(value) + QLatin1String(setting.unit);
}

}  // namespace

SettingSliders::SettingSliders(CameraInterface& camera, QWidget* parent)
    : QWidget(parent), camera(camera)
{
    auto* layout = new QFormLayout(this);
    layout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    for (int i = 0; i < int(std::size(sliderSettings)); ++i) {
        const SliderSetting& setting = sliderSettings[i];
        int min = 0;
        int max = 0;
        setting.range(camera, min, max);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QLatin1String(setting.name));
        // Has to come before valueChanged is connected. A new slider stands at 0, and a range of
        // 1..100 moves it to 1; with the connection in place that move would be written to the
        // camera.
        slider->setRange(min, max);
        // Written when the slider is let go (or stepped by key), not at every pixel of a drag.
        slider->setTracking(false);
        auto* label = new QLabel(this);
        // The camera's present value is not read, so the label shows the range until the slider is
        // used, such as "exposure: not set (1..100 ms)".
        label->setText(QStringLiteral("%1: not set (%2..%3)")
                           .arg(QLatin1String(setting.name))
                           .arg(min)
                           .arg(valueText(setting, max)));
        // Updates only the label during a drag; the camera is written through valueChanged. The
        // captured reference stays valid because the table has static storage.
        connect(slider, &QSlider::sliderMoved, label, [label, &setting](int value) {
            label->setText(QStringLiteral("%1: %2").arg(QLatin1String(setting.name),
                                                        valueText(setting, value)));
        });
        connect(slider, &QSlider::valueChanged, this, [this, i](int value) { write(i, value); });
        layout->addRow(label, slider);
        sliders << slider;
        labels << label;
        // Empty until the first write, which is how rewrite knows to skip the setting.
        values << std::nullopt;
    }
}

void SettingSliders::rewrite()
{
    for (int i = 0; i < values.size(); ++i) {
        // Goes in table order, whatever order the sliders were moved in, and emits written once
        // for each value sent.
        if (values.at(i)) write(i, *values.at(i));
    }
}

void SettingSliders::write(int setting, int value)
{
    const SliderSetting& entry = sliderSettings[setting];
    // Stored before the plugin has answered, so a refused value also stays on the label and is
    // sent again by rewrite.
    values[setting] = value;
    labels[setting]->setText(
        QStringLiteral("%1: %2").arg(QLatin1String(entry.name), valueText(entry, value)));
    const QString done =
        QStringLiteral("%1 %2").arg(QLatin1String(entry.name), valueText(entry, value));
    // Has to exist before the write to catch what the plugin logs during it. A silent write gives
    // "exposure 10 ms"; otherwise the messages follow after "refused:".
    PluginLogWatch log;
    entry.write(camera, value);
    const QStringList messages = log.messages();
    emit written(messages.isEmpty()
                     ? done
                     : done + QStringLiteral(" refused: ") + messages.join(QStringLiteral("; ")));
}
