// Cameras torn down and deleted by the host while the simulator unplugs,
// plugs and replaces them under full-rate streaming. A frame callback that
// entered a deleted camera object shows as a use after free under
// AddressSanitizer and as a race under ThreadSanitizer; afterwards no handle
// is left.
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "TSSDK_Sim.h"
#include "hostcamera.h"
#include "outputcapture.h"
#include "soakrig.h"
#include "tarsiercamera.h"

namespace {

constexpr int fullSpeed = 4;
constexpr int maxDisruptions = 3000;
constexpr auto disruptionTime = std::chrono::seconds(3);
constexpr auto disruptionPause = std::chrono::milliseconds(2);
// The host deletes a camera after this many passes even while it streams.
constexpr int passesPerCamera = 7;

// Frames large enough that a callback's copy is under way when the device goes.
const QList<soakrig::CameraSpec> cameras = {
    {"TSR-SOAK-DOWN-01", 512, 512, 1000.0},
    {"TSR-SOAK-DOWN-02", 640, 480, 1000.0},
    {"TSR-SOAK-DOWN-03", 256, 256, 1000.0},
};

// Unplugs and plugs the cameras in turn and every fourth time replaces the
// whole scene, for a bounded time; then says it is done.
void disrupt(std::atomic<bool>& done, std::atomic<int>& disruptions)
{
    const auto end = std::chrono::steady_clock::now() + disruptionTime;
    for (int round = 0; round < maxDisruptions && std::chrono::steady_clock::now() < end; ++round) {
        if (round % 4 == 3) {
            soakrig::loadScene(cameras);
        } else {
            const QByteArray& key = cameras[round % cameras.size()].key;
            TSR_Sim_Unplug(key.constData());
            std::this_thread::sleep_for(disruptionPause);
            TSR_Sim_Plug(key.constData());
        }
        ++disruptions;
        std::this_thread::sleep_for(disruptionPause);
    }
    done = true;
}

}  // namespace

class SoakTeardown : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY2(soakrig::loadScene(cameras), TSR_Sim_LastError()); }

    void camerasDeletedWhileTheirDevicesGoStaySound()
    {
        LogCapture log;        // "camera ... disconnect" at every loss
        StdoutCapture output;  // "start grabbing failed!" when a device just went
        std::vector<std::unique_ptr<TarsierCamera>> live(cameras.size());
        std::vector<unsigned char> image(640 * 512);  // the largest frame
        std::atomic<bool> done{false};
        std::atomic<int> disruptions{0};
        std::thread disruptor(disrupt, std::ref(done), std::ref(disruptions));

        int deletedStreaming = 0;
        int frames = 0;
        for (int pass = 0; !done; ++pass) {
            const int i = pass % int(live.size());
            std::unique_ptr<TarsierCamera>& camera = live[size_t(i)];
            if (!camera) {
                camera = hostCamera(cameras[i].key);
                if (camera->CameraOpen()) {
                    camera->CameraSetSpeed(fullSpeed);
                    camera->CameraStart();
                } else {
                    camera.reset();  // unplugged just now
                }
                continue;
            }
            if (camera->GetImage(image.data())) ++frames;
            const bool connected = camera->IsCameraConnect();
            if (!connected || (pass / int(live.size())) % passesPerCamera == 0) {
                deletedStreaming += connected ? 1 : 0;
                camera->CameraStop();
                camera->CameraClose();
                camera.reset();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        disruptor.join();
        for (auto& camera : live) {
            if (camera) {
                camera->CameraStop();
                camera->CameraClose();
                camera.reset();
            }
        }
        QVERIFY2(disruptions > 0, "the devices never went away");
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
        QVERIFY2(frames > 0, "no frame reached the host");
        QVERIFY2(deletedStreaming > 0, "no camera was deleted while streaming");
    }
};

QTEST_GUILESS_MAIN(SoakTeardown)
#include "tst_soakteardown.moc"
