// The Tarsier camera plugin: one factory instance (from the plugin entry) and
// one object per camera (from CreateNewCamera), each a thin adapter from the
// host's calls to libTSSDK calls.
#ifndef TARSIERCAMERA_H
#define TARSIERCAMERA_H

#include <QList>
#include <QMutex>
#include <QStringList>
#include <atomic>

#include "TSSDK.h"
#include "camerainterface.h"
#include "framecopy.h"

#define TarsierCamera_iid "com.qor.northwindcell.camerainterface.CameraTarsier"

class TarsierCamera : public CameraInterface, CameraBase {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TarsierCamera_iid)
    Q_INTERFACES(CameraInterface)

public:
    TarsierCamera();
    ~TarsierCamera() override;

    // Opening and closing
    bool CameraOpen() override;
    void CameraClose() override;
    bool CameraStart() override;
    int CameraStop() override;
    // Link loss
    void CameraLost() override;
    bool CameraRestart() override;
    // Parameters and settings
    QJsonObject setOnceExposeTime(bool once) override;
    void InitSetting(QJsonObject settings) override;
    void SetExposeTime(int ms) override;
    void SetAdjustPlus(int level) override;
    void SetSharp(int level) override;
    void SetContrast(int level) override;
    void SetGamma(int level) override;
    void SetWB(bool on) override;
    void SetWDR(bool on) override;
    // Host scales
    void GetExposeTimeRange(int& min, int& max) override;
    void GetAdjustPlusRange(int& min, int& max) override;
    void GetSharpRange(int& min, int& max) override;
    void GetContrastRange(int& min, int& max) override;
    void GetGammaRange(int& min, int& max) override;
    // Parameters
    int SetHMirror(bool on) override;
    int SetVMirror(bool on) override;
    void SetOnceWB() override;
    void SetAutoExposeTime(bool on) override;
    void SetColor(bool on) override;
    void CameraSetSpeed(int step) override;
    void SetParams(QVariant value, INTERFACE_SET_PARAMS param) override;
    void GetParams(QVariant key, QVariant& value, INTERFACE_GET_PARAMS param) override;
    // Frames and triggering
    bool CheckFPS(int& fps) override;
    int CameraChangeTrig(bool hardware) override;
    void CameraChangeTrig(CAMERA_TRIG_MODE mode) override;
    void SoftWareTrig() override;
    void GetImageResolution(int& width, int& height) override;
    // Identity
    QString GetIID() override;
    QString GetSN() override;
    // Frames
    bool GetImage(unsigned char* dst) override;
    // Settings
    void RestoreDefaultSettings(QJsonObject& settings, int flags) override;
    // Discovery and camera objects
    QVector<_cameraInfo> FindCameras() override;
    int FindCamerasCount(bool all) override;
    CameraInterface* CreateNewCamera(_cameraInfo info) override;
    int GetCameraType() override;
    bool IsCameraConnect() override;
    _cameraInfo getCameraInfo() override;

    // SDK callbacks; user is the camera object.
    static void FrameCallback(_TSR_Frame* frame, void* user);
    static void onDeviceLinkNotify(const _TSR_SConnectArg* arg, void* user);

    // The default configuration, shared by opening and restoring defaults.
    void initSetting();
    // (Re)allocates the latest-frame buffer for imageSize bytes.
    void initImage();

private:
    // On a page of its own, so that its copies go at one speed.
    PageBuffer frameBuffer;
    qint64 imageWidth = 1920;
    qint64 imageHeight = 1080;
    qint64 pixelCount = 0;
    qint32 imageSize = 0;
    bool isColor = false;
    // isColor as it was at the last open: frames are then widened to 4 bytes a pixel.
    bool colorFrames = false;
    qint32 cameraIndex = 0;
    QString cameraKey;
    // Every object has its lock, so the factory instance answers frame calls safely.
    QMutex frameLock;
    std::atomic<bool> hasNewFrame{false};
    std::atomic<bool> isConnected{true};
    std::atomic<quint32> frameCount{0};
    qint32 lastFrameCount = 0;
    qint32 lastFps = 0;
    _TSR_DeviceInfo deviceInfo{};
    TSR_HANDLE devHandle = nullptr;
    QList<float> speedFactors{0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
};

// Settles a camera's address before discovery describes it: 0 left alone,
// 1 given a new persistent address, otherwise the failing SDK status.
Q_DECL_EXPORT int autoSetCameraIP(_TSR_DeviceInfo info);

// Widens width x height 3-byte pixels to 4 bytes (s2, s1, s0, 0).
Q_DECL_EXPORT void RGB2RGBA(unsigned char* dst, unsigned char* src, int width, int height);

// Addresses met and handed out by autoSetCameraIP in this process.
Q_DECL_EXPORT extern QStringList gTSIPList;

#endif  // TARSIERCAMERA_H
