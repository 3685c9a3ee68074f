// The host contract: shared with the host application and every camera plugin.
// The host is compiled separately, so the order of the virtual operations and
// signals and the field order of the records below are an ABI. Do not reorder.
#ifndef CAMERAINTERFACE_H
#define CAMERAINTERFACE_H

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtPlugin>

// The host's image class; the contract only names it.
namespace cv {
class Mat;
}

struct _cameraInfo {
    int cameraIndex = -1;             // position in the list FindCameras returned, -1 when none
    QString pluginIID;                // plugin that described the camera
    char cameraKey[256] = {};         // device key, NUL-ended
    unsigned char reserved[32] = {};  // the host's; carried unchanged
    QJsonObject setting;              // the camera's settings document
};

enum CAMERA_TRIG_MODE {
    CAMERA_TRIG_OFF = 0,
    CAMERA_TRIG_SOFTWARE = 1,
    CAMERA_TRIG_HARDWARE = 2,
};

// Generic parameter selectors of SetParams and GetParams; their meanings are the host's.
enum INTERFACE_SET_PARAMS {
    INTERFACE_SET_PARAMS_NONE = 0,
};

enum INTERFACE_GET_PARAMS {
    INTERFACE_GET_PARAMS_NONE = 0,
};

// The host's scales for the camera parameters.
class CameraBase {
public:
    int exposeTimeMin = 1;
    int exposeTimeMax = 100;
    int adjustPlusMin = 0;
    int adjustPlusMax = 64;
    int gammaMin = 0;
    int gammaMax = 250;
    int sharpMin = 0;
    int sharpMax = 100;
    int contrastMin = 0;
    int contrastMax = 200;
    int extraMin = 0;
    int extraMax = 99;
};

class CameraInterface : public QObject {
    Q_OBJECT

public:
    CameraInterface() : QObject(nullptr) {}
    ~CameraInterface() override = default;

    virtual bool CameraOpen() = 0;
    virtual void CameraClose() = 0;
    virtual bool CameraStart() = 0;
    virtual int CameraStop() = 0;
    virtual void CameraLost() = 0;
    virtual bool CameraRestart() = 0;
    virtual QJsonObject setOnceExposeTime(bool once) = 0;
    virtual void InitSetting(QJsonObject settings) = 0;
    virtual void SetExposeTime(int ms) = 0;
    virtual void SetAdjustPlus(int level) = 0;
    virtual void SetSharp(int level) = 0;
    virtual void SetContrast(int level) = 0;
    virtual void SetGamma(int level) = 0;
    virtual void SetWB(bool on) = 0;
    virtual void SetWDR(bool on) = 0;
    virtual void GetExposeTimeRange(int& min, int& max) = 0;
    virtual void GetAdjustPlusRange(int& min, int& max) = 0;
    virtual void GetSharpRange(int& min, int& max) = 0;
    virtual void GetContrastRange(int& min, int& max) = 0;
    virtual void GetGammaRange(int& min, int& max) = 0;
    virtual int SetHMirror(bool on) = 0;
    virtual int SetVMirror(bool on) = 0;
    virtual void SetOnceWB() = 0;
    virtual void SetAutoExposeTime(bool on) = 0;
    virtual void SetColor(bool on) = 0;
    virtual void CameraSetSpeed(int step) = 0;
    virtual void SetParams(QVariant value, INTERFACE_SET_PARAMS param) = 0;
    virtual void GetParams(QVariant key, QVariant& value, INTERFACE_GET_PARAMS param) = 0;
    virtual bool CheckFPS(int& fps) = 0;
    virtual int CameraChangeTrig(bool hardware) = 0;
    virtual void CameraChangeTrig(CAMERA_TRIG_MODE mode) = 0;
    virtual void SoftWareTrig() = 0;
    virtual void GetImageResolution(int& width, int& height) = 0;
    virtual QString GetIID() = 0;
    virtual QString GetSN() = 0;
    virtual bool GetImage(unsigned char* dst) = 0;
    virtual void RestoreDefaultSettings(QJsonObject& settings, int flags) = 0;
    virtual QVector<_cameraInfo> FindCameras() = 0;
    virtual int FindCamerasCount(bool all) = 0;
    virtual CameraInterface* CreateNewCamera(_cameraInfo info) = 0;
    virtual int GetCameraType() = 0;
    virtual bool IsCameraConnect() = 0;
    virtual _cameraInfo getCameraInfo() = 0;
    virtual bool IsUseFaceRecongnize() { return false; }

signals:
    void sigCaptureCompleted(const cv::Mat&);
    void sigCameraLost();
    void sigCameraRestart();

public:
    _cameraInfo cameraInfo;
};

#define CameraInterface_iid "com.qor.northwindcell.camerainterface"
Q_DECLARE_INTERFACE(CameraInterface, CameraInterface_iid)

#endif  // CAMERAINTERFACE_H
