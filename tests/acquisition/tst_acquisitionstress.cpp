// The host polls and flips trigger modes while the simulator delivers frames
// at its full rate: every image handed out is one whole frame.
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include "TSSDK_Sim.h"
#include "framepattern.h"
#include "hostcamera.h"
#include "scenebuilder.h"
#include "simhost.h"

namespace {

const QByteArray kKey = "TSR-FAST-0001";
constexpr int kWidth = 64;
constexpr int kHeight = 16;

}  // namespace

class AcquisitionStressTest : public QObject {
    Q_OBJECT

private slots:
    void pollingWhileFramesArrive()
    {
        QVERIFY2(simscene::load(simscene::of({simscene::camera(kKey, kWidth, kHeight, 1000.0)})),
                 TSR_Sim_LastError());
        // With the rate limit never switched on the camera runs at its maximum.
        QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_SetBoolFeatureValue", TSR_E_ERROR, -1), TSR_OK);
        auto camera = hostCamera(kKey);
        QVERIFY(camera->CameraOpen());
        // The refused write did not fail the open; this confirms the limit really is off before
        // the rate is relied on.
        QCOMPARE(simhost::feature(kKey, "AcquisitionFrameRateEnable"), QStringLiteral("false"));
        QVERIFY(camera->CameraStart());

        QByteArray image(kWidth * kHeight, '\0');
        int fetched = 0;
        int counted = 0;
        int torn = 0;
        QElapsedTimer running;
        running.start();
        // Runs for at least 1.5 s and on until 20 frames were fetched, so a slow machine gets more
        // time, up to the 60 s limit below.
        for (int poll = 0; running.elapsed() < 1500 || fetched < 20; ++poll) {
            if (camera->GetImage(reinterpret_cast<unsigned char*>(image.data()))) {
                ++fetched;
                // Counted instead of checked here, so the run goes on and the final comparison
                // shows how many were torn.
                if (!framepattern::isFrame(image, kWidth, kHeight)) ++torn;
            }
            int fps = 0;
            camera->CheckFPS(fps);
            counted += fps;
            // Of every 400 polls, 100 run on the software trigger, 100 on the hardware trigger and
            // 200 with the trigger off.
            switch (poll % 400) {
                case 100:
                    camera->CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
                    camera->SoftWareTrig();
                    break;
                case 200:
                    camera->CameraChangeTrig(CAMERA_TRIG_HARDWARE);
                    QCOMPARE(TSR_Sim_PulseLine(kKey, 1), TSR_OK);
                    break;
                case 300:
                    camera->CameraChangeTrig(CAMERA_TRIG_OFF);
                    break;
            }
            QThread::usleep(200);
            QVERIFY2(running.elapsed() < 60000, "too few frames arrived");
        }
        camera->CameraStop();
        camera->CameraClose();
        QCOMPARE(torn, 0);
        QVERIFY(fetched >= 20);
        // A frame overwritten or dropped before a poll is still counted, so the count may exceed
        // the fetches but never fall below them.
        QVERIFY(counted >= fetched);
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }
};

QTEST_GUILESS_MAIN(AcquisitionStressTest)
#include "tst_acquisitionstress.moc"
