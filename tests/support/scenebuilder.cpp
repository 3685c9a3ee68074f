/*
 * Composes scene JSON as text from the inside out: camera() makes one object, of() joins objects
 * into a scene, and load() hands the result to the simulator. Keys and extra go in verbatim, so a
 * key must need no JSON escaping and extra must be whole members without the outer braces.
 */
#include "scenebuilder.h"

#include <QtGlobal>

#include "TSSDK.h"
#include "TSSDK_Sim.h"

namespace simscene {

QByteArray camera(const QByteArray& key, qint64 width, qint64 height, double maxFrameRate,
                  const QByteArray& extra)
{
    QByteArray json = "{\"key\": \"" + key + "\", \"width\": " + QByteArray::number(width) +
                      ", \"height\": " + QByteArray::number(height) +
                      ", \"maxFrameRate\": " + QByteArray::number(maxFrameRate);
    if (!extra.isEmpty()) {
        json += ", " + extra;
    }
    return json + "}";
}

QByteArray of(const QList<QByteArray>& cameras)
{
    QByteArray json = "{\"cameras\": [";
    for (int i = 0; i < cameras.size(); ++i) {
        // The comma goes before every camera but the first; an empty list gives {"cameras": []}.
        json += (i ? ", " : "") + cameras[i];
    }
    return json + "]}";
}

bool load(const QByteArray& sceneJson)
{
    const bool loaded = TSR_Sim_LoadScene(sceneJson.constData()) == TSR_OK;
    if (!loaded) {
        qWarning("scene refused: %s", TSR_Sim_LastError());
    }
    // Reached after a refusal too, so the log starts empty on either outcome.
    TSR_Sim_ClearCallLog();
    return loaded;
}

}  // namespace simscene
