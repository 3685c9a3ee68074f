// Faults that the soak tests and the fuzzers found, each kept as a small
// deterministic case.
#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "TSSDK_Sim.h"
#include "framepattern.h"
#include "hostcamera.h"
#include "soakrig.h"
#include "tarsiercamera.h"

namespace {

const soakrig::CameraSpec spec{"TSR-SOAK-REGRESS-01", 32, 24, 100.0};

// Hands the camera one frame of the simulator's pattern as the SDK would.
void deliverFrame(TarsierCamera& camera, std::vector<unsigned char>& pixels)
{
    const QByteArray pattern = framepattern::frame(spec.width, spec.height, 7);
    std::copy(pattern.begin(), pattern.end(), pixels.begin());
    _TSR_Frame frame{};
    frame.data = pixels.data();
    frame.size = static_cast<uint32_t>(pixels.size());
    TarsierCamera::FrameCallback(&frame, &camera);
}

}  // namespace

class SoakRegressions : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY2(soakrig::loadScene({spec}), TSR_Sim_LastError()); }

    // A frame pending when the camera is reopened went with the old buffer;
    // the host was handed the new, blank buffer as a new frame.
    void noBlankFrameAfterReopening_data()
    {
        QTest::addColumn<bool>("throughLostLink");
        QTest::newRow("close and open") << false;
        QTest::newRow("lost link and restart") << true;
    }

    void noBlankFrameAfterReopening()
    {
        QFETCH(bool, throughLostLink);
        std::unique_ptr<TarsierCamera> camera = hostCamera(spec.key);
        QVERIFY(camera->CameraOpen());
        std::vector<unsigned char> pixels(size_t(spec.width) * size_t(spec.height));
        deliverFrame(*camera, pixels);

        if (throughLostLink) {
            QCOMPARE(TSR_Sim_Unplug(spec.key.constData()), TSR_OK);
            camera->CameraLost();
            QCOMPARE(TSR_Sim_Plug(spec.key.constData()), TSR_OK);
            QVERIFY(camera->CameraRestart());
        } else {
            camera->CameraClose();
            QVERIFY(camera->CameraOpen());
        }

        // Reopened without a start, no frame can have arrived; restarted,
        // only a real frame of the new stream may be handed out.
        std::vector<unsigned char> image(pixels.size());
        const bool fetched = camera->GetImage(image.data());
        if (!throughLostLink) QVERIFY(!fetched);
        if (fetched) QVERIFY(framepattern::isWhole(image.data(), spec.width, spec.height));
        camera->CameraStop();
        camera->CameraClose();
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }
};

QTEST_GUILESS_MAIN(SoakRegressions)
#include "tst_soakregressions.moc"
