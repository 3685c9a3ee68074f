/*
 * Parses NAME=VALUE arguments against a fixed table and applies the results to a camera.
 * parseAssignments turns each argument into a table index and a number without needing a camera;
 * checkAssignmentRange compares that number with the camera's scale, and applyAssignment calls the
 * operation in the same table row. Applying does not check the range, so a caller that wants the
 * check makes it first.
 */
#include "assignments.h"

#include <iterator>
#include <optional>

#include "camerainterface.h"
#include "hostscales.h"
#include "pluginwrite.h"

namespace {

enum class ValueKind { Number, Switch, TriggerMode };

struct KnownSetting {
    const char* name;
    ValueKind kind;
    // Empty for switches and trigger modes, whose values parseValue has already limited, so
    // checkAssignmentRange lets them pass.
    std::optional<HostScale> scale;  // the numbers' scale
    void (*apply)(CameraInterface& camera, int value);
};

// Assignment::setting is an index into this table, and assignmentNames lists the names in this
// order. The lambdas capture nothing, which lets them convert to the plain function pointer in
// apply.
const KnownSetting knownSettings[] = {
    {"exposure", ValueKind::Number, HostScale::Exposure,
     [](CameraInterface& c, int v) { c.SetExposeTime(v); }},
    {"gain", ValueKind::Number, HostScale::Gain,
     [](CameraInterface& c, int v) { c.SetAdjustPlus(v); }},
    {"sharp", ValueKind::Number, HostScale::Sharpness,
     [](CameraInterface& c, int v) { c.SetSharp(v); }},
    {"gamma", ValueKind::Number, HostScale::Gamma,
     [](CameraInterface& c, int v) { c.SetGamma(v); }},
    {"speed", ValueKind::Number, HostScale::Speed,
     [](CameraInterface& c, int v) { c.CameraSetSpeed(v); }},
    {"hmirror", ValueKind::Switch, std::nullopt,
     [](CameraInterface& c, int v) { c.SetHMirror(v != 0); }},
    {"vmirror", ValueKind::Switch, std::nullopt,
     [](CameraInterface& c, int v) { c.SetVMirror(v != 0); }},
    {"trigger", ValueKind::TriggerMode, std::nullopt,
     [](CameraInterface& c, int v) { c.CameraChangeTrig(CAMERA_TRIG_MODE(v)); }},
};

struct TriggerSymbol {
    const char* name;
    CAMERA_TRIG_MODE mode;
};

const TriggerSymbol triggerSymbols[] = {
    {"off", CAMERA_TRIG_OFF},
    {"software", CAMERA_TRIG_SOFTWARE},
    {"hardware", CAMERA_TRIG_HARDWARE},
};

int findSetting(const QString& name)
{
    for (int i = 0; i < int(std::size(knownSettings)); ++i) {
        if (name == QLatin1String(knownSettings[i].name)) return i;
    }
    return -1;
}

// Turns the value text into the value the operation takes; an empty result when it fits.
QString parseValue(ValueKind kind, const QString& text, int& value)
{
    if (kind == ValueKind::TriggerMode) {
        for (const TriggerSymbol& symbol : triggerSymbols) {
            if (text == QLatin1String(symbol.name)) {
                // Kept as an int like the other values; the trigger row casts it back to the enum.
                value = symbol.mode;
                return {};
            }
        }
        return QStringLiteral("use off, software or hardware");
    }
    bool isNumber = false;
    // toInt also fails on empty text and on numbers beyond int, so "gain=" and "gain=99999999999"
    // are both refused below.
    value = text.toInt(&isNumber);
    if (!isNumber) return QStringLiteral("not a whole number");
    if (kind == ValueKind::Switch && value != 0 && value != 1) return QStringLiteral("use 0 or 1");
    return {};
}

}  // namespace

QStringList assignmentNames()
{
    QStringList names;
    for (const KnownSetting& setting : knownSettings) names << QLatin1String(setting.name);
    return names;
}

QString parseAssignments(const QStringList& arguments, QVector<Assignment>& assignments)
{
    assignments.clear();
    if (arguments.isEmpty()) return QStringLiteral("set needs at least one NAME=VALUE");

    // Results gather here and are copied out only after the last argument has passed, so a fault
    // in the third leaves nothing of the first two.
    QVector<Assignment> parsed;
    for (const QString& argument : arguments) {
        // The first '=' splits the argument: "gain=1=2" has the value "1=2", which parseValue
        // refuses, and "=5" has an empty name, which findSetting does not find.
        const int equals = argument.indexOf(QLatin1Char('='));
        if (equals < 0) return QStringLiteral("'%1': expected NAME=VALUE").arg(argument);
        Assignment assignment;
        assignment.text = argument;
        assignment.setting = findSetting(argument.left(equals));
        if (assignment.setting < 0)
            return QStringLiteral("'%1': unknown setting; the settings are %2")
                .arg(argument, assignmentNames().join(QStringLiteral(", ")));
        const QString fault = parseValue(knownSettings[assignment.setting].kind,
                                         argument.mid(equals + 1), assignment.value);
        // Both texts go in with one arg call, so a "%2" typed by the user is not taken for a
        // placeholder.
        if (!fault.isEmpty()) return QStringLiteral("'%1': %2").arg(argument, fault);
        parsed << assignment;
    }
    assignments = parsed;
    return {};
}

QString assignmentName(const Assignment& assignment)
{
    return QLatin1String(knownSettings[assignment.setting].name);
}

QString checkAssignmentRange(CameraInterface& camera, const Assignment& assignment)
{
    const std::optional<HostScale> scale = knownSettings[assignment.setting].scale;
    if (!scale) return {};
    const ScaleRange range = scaleRange(camera, *scale);
    if (range.contains(assignment.value)) return {};
    return QStringLiteral("'%1': outside the host's %2 scale, %3..%4")
        .arg(assignment.text, scaleName(*scale))
        .arg(range.min)
        .arg(range.max);
}

QString applyAssignment(CameraInterface& camera, const Assignment& assignment)
{
    // apply returns nothing, so the outcome has to come from refusalOf, which runs the call.
    return refusalOf([&] { knownSettings[assignment.setting].apply(camera, assignment.value); });
}
