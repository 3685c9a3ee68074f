/*
 * Helpers for tests that drive a camera against the simulator. Scene text is put together from
 * device entries and loaded, a camera is then created by key, and the call log, feature values and
 * images show what it did. The simulator is shared by the whole process, so each load replaces the
 * scene of the one before.
 */
#include "simcamera.h"

#include <QDeadlineTimer>
#include <QTest>

#include "TSSDK_Sim.h"

namespace simcamera {

QByteArray device(const QByteArray& key, qint64 width, qint64 height, double maxFrameRate,
                  const QByteArray& extra)
{
    QByteArray json = "{\"key\": \"" + key + "\", \"width\": " + QByteArray::number(width) +
                      ", \"height\": " + QByteArray::number(height) +
                      ", \"maxFrameRate\": " + QByteArray::number(maxFrameRate);
    // The extra text is raw JSON members without a leading comma, for example "a": 1; nothing here
    // is escaped.
    if (!extra.isEmpty())
        json += ", " + extra;
    return json + "}";
}

QByteArray scene(const QList<QByteArray>& devices)
{
    QByteArray json = "{\"cameras\": [";
    for (int i = 0; i < devices.size(); ++i)
        json += (i ? ", " : "") + devices[i];
    return json + "]}";
}

bool load(const QByteArray& sceneJson)
{
    const bool loaded = TSR_Sim_LoadScene(sceneJson.constData()) == TSR_OK;
    // Cleared after loading, so that calls() lists only what happened since this scene was set up.
    TSR_Sim_ClearCallLog();
    return loaded;
}

std::unique_ptr<TarsierCamera> camera(const QByteArray& key)
{
    _cameraInfo info;
    // Cuts an overlong key to fit the field and always terminates it.
    qstrncpy(info.cameraKey, key.constData(), sizeof info.cameraKey);
    TarsierCamera factory;
    return std::unique_ptr<TarsierCamera>(
        static_cast<TarsierCamera*>(factory.CreateNewCamera(info)));
}

QStringList calls()
{
    return QString::fromUtf8(TSR_Sim_CallLog()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void clearCalls() { TSR_Sim_ClearCallLog(); }

QString feature(const QByteArray& key, const char* name)
{
    // Room for 255 bytes and the terminator; a longer value comes back as <unreadable>.
    char value[256] = {};
    if (TSR_Sim_GetFeature(key.constData(), name, value, sizeof value) != TSR_OK)
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(value);
}

bool waitForImage(TarsierCamera& camera, QByteArray& image, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The image must already be as large as a frame, because only its raw pointer is passed on.
    // One attempt is made even with a timeout of 0.
    while (!camera.GetImage(reinterpret_cast<unsigned char*>(image.data()))) {
        if (deadline.hasExpired())
            return false;
        // Keeps the event loop running between attempts, which a plain sleep would not.
        QTest::qWait(1);
    }
    return true;
}

QByteArray patternFrame(int width, int height, int n)
{
    QByteArray frame(width * height, '\0');
    for (int y = 0; y < height; ++y) {
        // Brightness rises by one per step right or down and wraps at 256: x 200, y 60, n 3 gives
        // 263, stored as 7.
        for (int x = 0; x < width; ++x)
            frame[y * width + x] = char((x + y + n) & 0xff);
    }
    return frame;
}

bool isPatternFrame(const QByteArray& image, int width, int height, int* frameNumber)
{
    if (image.size() != width * height || image.isEmpty())
        return false;
    // At x 0, y 0 the pattern is n itself, so the first pixel gives the frame number modulo 256:
    // frame 258 reads as 2. It is handed out even if the comparison below fails.
    const int n = static_cast<unsigned char>(image[0]);
    if (frameNumber)
        *frameNumber = n;
    return image == patternFrame(width, height, n);
}

}  // namespace simcamera
