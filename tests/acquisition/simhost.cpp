/*
 * Brings the simulator's C strings and status codes into Qt types, and repeats GetImage until it
 * succeeds or the time runs out.
 */
#include "simhost.h"

#include <chrono>

#include "TSSDK_Sim.h"
#include "waitfor.h"

namespace simhost {

QStringList calls()
{
    return QString::fromUtf8(TSR_Sim_CallLog()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void clearCalls() { TSR_Sim_ClearCallLog(); }

QString feature(const QByteArray& key, const char* name)
{
    char value[256] = {};
    // A failed read gives marker text, so a comparison against it fails visibly.
    if (TSR_Sim_GetFeature(key.constData(), name, value, sizeof value) != TSR_OK)
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(value);
}

bool waitForImage(TarsierCamera& camera, QByteArray& image, int timeoutMs)
{
    return waitFor([&] { return camera.GetImage(reinterpret_cast<unsigned char*>(image.data())); },
                   std::chrono::milliseconds(timeoutMs));
}

}  // namespace simhost
