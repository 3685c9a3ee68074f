/*
 * Judges a settings document against what InitSetting would make of it, then hands it over. One
 * table supplies the known keys, their types and their scales to the functions here, so a new key
 * is entered in one place. checkDocumentTypes needs no camera and belongs before
 * checkDocumentRanges, which passes over values of the wrong type and asks the open camera for its
 * limits.
 */
#include "settingsdocument.h"

#include <QJsonValue>
#include <cmath>
#include <limits>
#include <optional>

#include "camerainterface.h"
#include "hostscales.h"
#include "pluginwrite.h"

namespace {

// The scale also decides the JSON type: a key with one must hold a number, a key without one true
// or false.
struct DocumentKey {
    const char* key;
    std::optional<HostScale> scale;  // none for a switch
};

// As InitSetting reads them; "gammma" is the plugin's spelling.
const DocumentKey documentKeyTable[] = {
    {"sysUsage", std::nullopt},
    {"gain", HostScale::Gain},
    {"exposetime", HostScale::Exposure},
    {"contrast", HostScale::Contrast},
    {"sharp", HostScale::Sharpness},
    {"gammma", HostScale::Gamma},
    {"WDR", std::nullopt},
    {"speed", HostScale::Speed},
    {"HMirror", std::nullopt},
    {"VMirror", std::nullopt},
};

// A JSON number as the plugin applies it: truncated toward zero, within the int range.
int appliedNumber(double number)
{
    // Converting NaN or an out-of-range double to int is undefined behaviour, so both are dealt
    // with before the cast. 12.9 becomes 12, -0.5 becomes 0 and 1e12 becomes 2147483647.
    if (std::isnan(number)) return 0;
    const double whole = std::trunc(number);
    if (whole <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (whole >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(whole);
}

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::Null:
            return QStringLiteral("null");
        case QJsonValue::Bool:
            return QStringLiteral("true or false");
        case QJsonValue::Double:
            return QStringLiteral("a number");
        case QJsonValue::String:
            return QStringLiteral("a string");
        case QJsonValue::Array:
            return QStringLiteral("an array");
        case QJsonValue::Object:
            return QStringLiteral("an object");
        case QJsonValue::Undefined:
            break;
    }
    return QStringLiteral("nothing");
}

}  // namespace

QStringList documentKeys()
{
    QStringList keys;
    for (const DocumentKey& entry : documentKeyTable) keys << QLatin1String(entry.key);
    return keys;
}

QStringList unreadKeys(const QJsonObject& document)
{
    const QStringList read = documentKeys();
    QStringList unread;
    for (const QString& key : document.keys()) {
        // The match is exact and case-sensitive, so "gamma" and "hmirror" are both listed as
        // unread.
        if (!read.contains(key)) unread << key;
    }
    return unread;
}

QString checkDocumentTypes(const QString& name, const QJsonObject& document)
{
    for (const DocumentKey& entry : documentKeyTable) {
        const QJsonValue value = document.value(QLatin1String(entry.key));
        // A missing key is fine, but null is a value of its own and fails the type test below.
        if (value.isUndefined()) continue;
        const bool fits = entry.scale ? value.isDouble() : value.isBool();
        if (fits) continue;
        return QStringLiteral("%1: \"%2\" holds %3, not %4; the plugin would apply it as %5")
            .arg(name, QLatin1String(entry.key), typeName(value))
            .arg(entry.scale ? QStringLiteral("a number") : QStringLiteral("true or false"))
            .arg(entry.scale ? QStringLiteral("0") : QStringLiteral("false"));
    }
    return {};
}

QString checkDocumentRanges(CameraInterface& camera, const QString& name,
                            const QJsonObject& document)
{
    for (const DocumentKey& entry : documentKeyTable) {
        const QJsonValue value = document.value(QLatin1String(entry.key));
        // A missing key gives an undefined value, which is no double, so it is skipped here along
        // with the switches.
        if (!entry.scale || !value.isDouble()) continue;
        const ScaleRange range = scaleRange(camera, *entry.scale);
        // The truncated number is what gets compared and shown: 64.7 is judged as 64, and 65.2
        // would appear in a refusal as 65.
        const int applied = appliedNumber(value.toDouble());
        if (range.contains(applied)) continue;
        return QStringLiteral("%1: \"%2\": %3 is outside the host's %4 scale, %5..%6")
            .arg(name, QLatin1String(entry.key))
            .arg(applied)
            .arg(scaleName(*entry.scale))
            .arg(range.min)
            .arg(range.max);
    }
    return {};
}

QString applyDocument(CameraInterface& camera, const QJsonObject& document)
{
    // refusalOf runs the lambda before it returns, so capturing by reference is sound. Only
    // messages containing a lower-case "fail" come back as the refusal; others are printed.
    return refusalOf([&] { camera.InitSetting(document); });
}
