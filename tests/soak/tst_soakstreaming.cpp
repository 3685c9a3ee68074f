// Several cameras streaming at the simulator's full rate while, as a host
// does, one poller thread per camera fetches frames and counts them and the
// host's control thread switches triggers, sets parameters, applies settings
// documents and restores defaults on every camera.
#include <QJsonObject>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "TSSDK_Sim.h"
#include "framepattern.h"
#include "hostcamera.h"
#include "soakrig.h"
#include "tarsiercamera.h"
#include "waitfor.h"

namespace {

constexpr int fullSpeed = 4;
constexpr int triggeredFrames = 3;
// The control thread goes round the cameras for a few seconds, at least
// minRounds and at most maxRounds times.
constexpr int minRounds = 20;
constexpr int maxRounds = 1000;
// A host's control thread acts between other work, not back to back; the
// pause also lets frames flow between two changes.
constexpr auto stepPause = std::chrono::microseconds(500);
constexpr auto controlTime = std::chrono::seconds(3);
constexpr auto pollPause = std::chrono::microseconds(200);

const QList<soakrig::CameraSpec> cameras = {
    {"TSR-SOAK-STREAM-01", 64, 48, 400.0},
    {"TSR-SOAK-STREAM-02", 96, 64, 300.0},
    {"TSR-SOAK-STREAM-03", 128, 96, 250.0},
};

// One camera with the tallies of its poller thread.
struct Streamed {
    soakrig::CameraSpec spec;
    std::unique_ptr<TarsierCamera> camera;
    std::atomic<long> fetched{0};
    std::atomic<long> torn{0};
    std::atomic<long> counted{0};
    int fetchedAfterStop = 0;
};

// Fetches and checks frames until told to stop, and adds up CheckFPS.
void poll(Streamed& streamed, const std::atomic<bool>& stop)
{
    std::vector<unsigned char> image(size_t(streamed.spec.width) * size_t(streamed.spec.height));
    long polls = 0;
    while (!stop.load()) {
        if (streamed.camera->GetImage(image.data())) {
            ++streamed.fetched;
            if (!framepattern::isWhole(image.data(), streamed.spec.width, streamed.spec.height))
                ++streamed.torn;
        }
        if (++polls % 50 == 0) {
            int fps = 0;
            streamed.camera->CheckFPS(fps);
            streamed.counted += fps;
        }
        std::this_thread::sleep_for(pollPause);
    }
}

// The host's control operations, one per step; each leaves the camera
// streaming or about to stream again (the last ones turn triggering off).
const std::vector<std::function<void(TarsierCamera&, int)>> controlSteps = {
    [](TarsierCamera& camera, int) { camera.CameraChangeTrig(CAMERA_TRIG_SOFTWARE); },
    [](TarsierCamera& camera, int) { camera.SoftWareTrig(); },
    [](TarsierCamera& camera, int round) { camera.SetExposeTime(1 + round % 100); },
    [](TarsierCamera& camera, int) { camera.CameraChangeTrig(CAMERA_TRIG_HARDWARE); },
    [](TarsierCamera& camera, int round) { camera.SetAdjustPlus(round % 65); },
    [](TarsierCamera& camera, int round) { camera.SetGamma(round * 7 % 251); },
    [](TarsierCamera& camera, int round) { camera.SetSharp(round * 3 % 101); },
    [](TarsierCamera& camera, int round) { camera.SetHMirror(round % 2 == 0); },
    [](TarsierCamera& camera, int round) { camera.SetVMirror(round % 3 == 0); },
    [](TarsierCamera& camera, int round) {
        camera.InitSetting(QJsonObject{{"sysUsage", round % 2 == 0},
                                       {"gain", round % 65},
                                       {"exposetime", 1 + round % 20},
                                       {"sharp", round % 101},
                                       {"gammma", round % 251},
                                       {"speed", fullSpeed},
                                       {"HMirror", false},
                                       {"VMirror", round % 2 == 1}});
    },
    [](TarsierCamera& camera, int) { camera.CameraChangeTrig(false); },
    [](TarsierCamera& camera, int round) {
        QJsonObject settings{{"speed", fullSpeed}, {"isHMirror", round % 2}, {"sysUsage", false}};
        camera.RestoreDefaultSettings(settings, round);
    },
    [](TarsierCamera& camera, int) { camera.CameraChangeTrig(CAMERA_TRIG_OFF); },
    [](TarsierCamera& camera, int) { camera.CameraSetSpeed(fullSpeed); },
};

}  // namespace

class SoakStreaming : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY2(soakrig::loadScene(cameras), TSR_Sim_LastError()); }

    void framesStayWholeWhileTheHostControlsEveryCamera()
    {
        std::vector<std::unique_ptr<Streamed>> streams;
        for (const soakrig::CameraSpec& spec : cameras) {
            auto streamed = std::make_unique<Streamed>();
            streamed->spec = spec;
            streamed->camera = hostCamera(spec.key);
            QVERIFY(streamed->camera->CameraOpen());
            streamed->camera->CameraSetSpeed(fullSpeed);
            QVERIFY(streamed->camera->CameraStart());
            streams.push_back(std::move(streamed));
        }

        std::atomic<bool> stop{false};
        std::vector<std::thread> pollers;
        for (auto& streamed : streams)
            pollers.emplace_back(poll, std::ref(*streamed), std::cref(stop));

        const auto controlEnd = std::chrono::steady_clock::now() + controlTime;
        int round = 0;
        for (; round < maxRounds; ++round) {
            if (round >= minRounds && std::chrono::steady_clock::now() >= controlEnd) break;
            for (const auto& step : controlSteps) {
                for (auto& streamed : streams) step(*streamed->camera, round);
                std::this_thread::sleep_for(stepPause);
            }
        }
        // Every poller sees frames of the final, free-running configuration.
        for (auto& streamed : streams) {
            const long before = streamed->fetched;
            QVERIFY2(waitFor([&] { return streamed->fetched > before + 10; }),
                     streamed->spec.key.constData());
        }
        stop = true;
        for (std::thread& poller : pollers) poller.join();

        std::vector<unsigned char> image(128 * 96);
        for (auto& streamed : streams) {
            TarsierCamera& camera = *streamed->camera;
            camera.CameraStop();
            // A frame delivered between the poller's last fetch and the stop.
            streamed->fetchedAfterStop = camera.GetImage(image.data()) ? 1 : 0;
            int fps = 0;
            camera.CheckFPS(fps);
            streamed->counted += fps;
        }
        QCOMPARE(TSR_Sim_OpenHandleCount(), int(streams.size()));
        qInfo("%d control rounds", round);
        for (auto& streamed : streams)
            qInfo("%s: %ld frames fetched", streamed->spec.key.constData(),
                  streamed->fetched.load());

        for (auto& streamed : streams) {
            const QByteArray key = streamed->spec.key;
            QVERIFY2(streamed->torn == 0, key.constData());
            // Every fetched frame was counted; frames overwritten before a
            // fetch were counted too.
            QVERIFY2(streamed->counted >= streamed->fetched + streamed->fetchedAfterStop,
                     key.constData());
            TarsierCamera& camera = *streamed->camera;
            int fps = -1;
            QVERIFY2(!camera.CheckFPS(fps), key.constData());
            QCOMPARE(fps, 0);
            QVERIFY2(!camera.GetImage(image.data()), key.constData());

            // After all that the camera counts exactly the frames it is sent.
            camera.CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
            QVERIFY(camera.CameraStart());
            for (int i = 0; i < triggeredFrames; ++i) {
                camera.SoftWareTrig();
                QVERIFY(waitFor([&] { return camera.GetImage(image.data()); }));
                QVERIFY(framepattern::isWhole(image.data(), streamed->spec.width,
                                              streamed->spec.height));
            }
            QVERIFY(camera.CheckFPS(fps));
            QCOMPARE(fps, triggeredFrames);
            camera.CameraStop();
            camera.CameraClose();
        }
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }
};

QTEST_GUILESS_MAIN(SoakStreaming)
#include "tst_soakstreaming.moc"
