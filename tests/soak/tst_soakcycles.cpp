// Hundreds of unplug, lost, plug and restart cycles per camera, each restart
// with a failure injected at one of the SDK calls that opening, starting and
// restarting make. After every cycle the camera must be back: connected,
// holding exactly one handle, delivering whole frames, and counting in
// CheckFPS exactly the frames it was sent.
#include <QtTest>
#include <atomic>
#include <memory>
#include <vector>

#include "TSSDK_Sim.h"
#include "framepattern.h"
#include "hostcamera.h"
#include "outputcapture.h"
#include "soakrig.h"
#include "tarsiercamera.h"
#include "waitfor.h"

namespace {

constexpr int cyclesPerCamera = 300;
constexpr int fullSpeed = 4;
constexpr int triggeredFrames = 3;
constexpr int injectedStatus = TSR_E_TIMEOUT;

const QList<soakrig::CameraSpec> cameras = {
    {"TSR-SOAK-CYCLE-01", 32, 24, 500.0},
    {"TSR-SOAK-CYCLE-02", 48, 32, 500.0},
    {"TSR-SOAK-CYCLE-03", 40, 40, 500.0},
};

// One SDK call made to fail during a restart, and how the restart must end.
struct Fault {
    const char* function;
    bool restarts;    // CameraRestart's result with the fault in place
    bool framesFlow;  // whether the restarted camera delivers frames
};

// Every SDK function that CameraRestart calls: the enumeration, then
// CameraOpen's calls in order, then CameraStart's. The outcome holds however
// many of a function's calls fail, from the first on.
const Fault faults[] = {
    {nullptr, true, true},
    {"TSR_EnumDevices", false, false},
    {"TSR_CreateHandle", false, false},
    {"TSR_OpenEx", false, false},
    {"TSR_GetDeviceInfo", true, true},
    {"TSR_SetEnumFeatureSymbol", true, true},
    {"TSR_ExecuteCommandFeature", true, true},
    {"TSR_SetBoolFeatureValue", true, true},
    {"TSR_SetDoubleFeatureValue", true, true},
    {"TSR_SetEnumFeatureValue", true, true},
    {"TSR_SetIntFeatureValue", true, true},
    {"TSR_GetIntFeatureValue", true, true},
    {"TSR_AttachGrabbing", true, false},
    {"TSR_SubscribeConnectArg", true, true},
    {"TSR_StartGrabbing", false, false},
};
constexpr int faultCount = int(sizeof faults / sizeof faults[0]);

struct Cycled {
    soakrig::CameraSpec spec;
    std::unique_ptr<TarsierCamera> camera;
    std::atomic<int> lostSignals{0};
};

// Fails the next count calls of the function for the device (or, for the
// enumeration, calls without a device); count -1 fails every call, 0 clears.
void inject(const QByteArray& key, const char* function, int count)
{
    const bool withoutDevice = qstrcmp(function, "TSR_EnumDevices") == 0;
    TSR_Sim_FailCall(withoutDevice ? "-" : key.constData(), function, injectedStatus, count);
}

}  // namespace

class SoakCycles : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY2(soakrig::loadScene(cameras), TSR_Sim_LastError()); }

    void everyCameraComesBackAfterEveryCycle()
    {
        std::vector<std::unique_ptr<Cycled>> cycled;
        for (const soakrig::CameraSpec& spec : cameras) {
            auto entry = std::make_unique<Cycled>();
            entry->spec = spec;
            entry->camera = hostCamera(spec.key);
            // The signal comes on the SDK's event thread.
            Cycled* raw = entry.get();
            connect(
                entry->camera.get(), &CameraInterface::sigCameraLost, this,
                [raw] { ++raw->lostSignals; }, Qt::DirectConnection);
            QVERIFY(entry->camera->CameraOpen());
            QVERIFY(entry->camera->CameraStart());
            cycled.push_back(std::move(entry));
        }

        // The cameras take the faults in turn, each starting at another one.
        // Round by round a fault hits every call of its function, then only
        // the first one, two or three, so that each call site fails once.
        for (int cycle = 0; cycle < cyclesPerCamera; ++cycle) {
            const int failing = (cycle / faultCount) % 4;
            const int count = failing == 0 ? -1 : failing;
            for (size_t i = 0; i < cycled.size(); ++i) {
                const Fault& fault = faults[(cycle + int(i)) % faultCount];
                runCycle(*cycled[i], fault, count);
                if (QTest::currentTestFailed()) {
                    qWarning("cycle %d of %s, fault at %s (count %d)", cycle,
                             cycled[i]->spec.key.constData(),
                             fault.function ? fault.function : "none", count);
                    return;
                }
                QCOMPARE(TSR_Sim_OpenHandleCount(), int(cycled.size()));
            }
        }

        for (auto& entry : cycled) {
            QCOMPARE(entry->lostSignals.load(), cyclesPerCamera);
            entry->camera->CameraStop();
            entry->camera->CameraClose();
        }
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }

private:
    void runCycle(Cycled& entry, const Fault& fault, int count)
    {
        TarsierCamera& camera = *entry.camera;
        const QByteArray& key = entry.spec.key;

        // Lost while streaming at full rate.
        const int lostBefore = entry.lostSignals;
        QCOMPARE(TSR_Sim_Unplug(key.constData()), TSR_OK);
        QVERIFY(waitFor([&] { return entry.lostSignals > lostBefore; }));
        QVERIFY(!camera.IsCameraConnect());
        camera.CameraLost();
        QCOMPARE(TSR_Sim_Plug(key.constData()), TSR_OK);

        if (fault.function) {
            inject(key, fault.function, count);
            StdoutCapture output;
            QCOMPARE(camera.CameraRestart(), fault.restarts);
            const QString printed = output.text();
            inject(key, fault.function, 0);
            QCOMPARE(camera.IsCameraConnect(), fault.restarts);
            if (qstrcmp(fault.function, "TSR_StartGrabbing") == 0)
                QCOMPARE(
                    printed,
                    QStringLiteral("start grabbing failed! ErrorCode[%1]\n").arg(injectedStatus));
            // What a host does when a restart failed, or when it left a camera
            // that sends no frames or no link events: lose it and restart.
            if (!fault.restarts || !fault.framesFlow ||
                qstrcmp(fault.function, "TSR_SubscribeConnectArg") == 0) {
                camera.CameraLost();
                QVERIFY(camera.CameraRestart());
            }
        } else {
            QVERIFY(camera.CameraRestart());
        }
        QVERIFY(camera.IsCameraConnect());
        // A restart brings the default 20 frames a second; the host asks for
        // its own rate again.
        camera.CameraSetSpeed(fullSpeed);

        int width = 0;
        int height = 0;
        camera.GetImageResolution(width, height);
        QCOMPARE(width, entry.spec.width);
        QCOMPARE(height, entry.spec.height);
        std::vector<unsigned char> image(size_t(width) * size_t(height));

        // Free-running frames after the restart are whole.
        QVERIFY(waitFor([&] { return camera.GetImage(image.data()); }));
        QVERIFY(framepattern::isWhole(image.data(), width, height));

        // Exactly the triggered frames arrive, each whole, and CheckFPS
        // counts exactly them.
        camera.CameraStop();
        int fps = 0;
        camera.CheckFPS(fps);
        camera.CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
        QVERIFY(camera.CameraStart());
        for (int i = 0; i < triggeredFrames; ++i) {
            camera.SoftWareTrig();
            QVERIFY(waitFor([&] { return camera.GetImage(image.data()); }));
            QVERIFY(framepattern::isWhole(image.data(), width, height));
        }
        QVERIFY(camera.CheckFPS(fps));
        QCOMPARE(fps, triggeredFrames);

        // Back to streaming at full rate for the next loss.
        camera.CameraChangeTrig(CAMERA_TRIG_OFF);
        camera.CameraSetSpeed(fullSpeed);
    }
};

QTEST_GUILESS_MAIN(SoakCycles)
#include "tst_soakcycles.moc"
