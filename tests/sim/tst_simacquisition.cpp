// Frames from the simulator's acquisition thread: content, rate, triggers,
// pushed frames, and the promise that stop, close and destroy return only
// once no callback runs.
#include <QtTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "framecollector.h"
#include "framepattern.h"
#include "simtest.h"

using namespace simtest;
using Clock = std::chrono::steady_clock;

namespace {

// These keys must match the ones in kScene; the tests use them to open a camera and to name it in
// the TSR_Sim_ calls.
constexpr const char* kSmall = "TSR-SMALL-0001";
constexpr const char* kSecond = "TSR-SMALL-0002";

// The tests lean on these numbers: 300 by 20 pixels for the frame size checks, 200 frames per
// second as the expected rate when the rate setting is off, and 64 as the width read back from the
// second camera. Change them together with those tests.
const char* kScene = R"({"cameras": [
    {"key": "TSR-SMALL-0001", "width": 300, "height": 20, "maxFrameRate": 200},
    {"key": "TSR-SMALL-0002", "width": 64, "height": 16, "maxFrameRate": 100}]})";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Clock is the steady clock, so an adjustment of the system time during a test cannot bend the
// rate limits computed from this.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first pixel that differs from frame blockId - 1 of the pattern, or -1.
int firstMismatch(const CollectedFrame& f, bool reverseX, bool reverseY)
{
    // Block ids count from 1 and pattern frames from 0, and the pattern repeats after 256 frames:
    // block 1 gives index 0, block 256 gives 255, block 257 gives 0 again.
    const QByteArray expected = framepattern::frame(int(f.width), int(f.height),
                                                    int((f.blockId - 1) % 256), reverseX, reverseY);
    // The loop runs over the expected bytes, so a frame that is too short reports the index of its
    // first missing byte instead of being read past its end.
    for (int i = 0; i < expected.size(); ++i) {
        if (size_t(i) >= f.data.size() || f.data[size_t(i)] != uchar(expected[i])) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that use a FrameCollector and a Handle declare the collector first:
// locals are destroyed in reverse order, so the handle goes before the collector whose address was
// attached to it, also when a failed check returns early.
class SimAcquisitionTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each data row, and skips the test if it
    // fails. A test that needs another scene loads it in its own body, after this one.
    void init() { QVERIFY(loadScene(kScene)); }

    void framesCarryThePattern_data()
    {
        QTest::addColumn<bool>("reverseX");
        QTest::addColumn<bool>("reverseY");
        QTest::addColumn<int>("width");
        QTest::newRow("plain") << false << false << 300;
        QTest::newRow("mirrored left to right") << true << false << 300;
        QTest::newRow("mirrored top to bottom") << false << true << 300;
        QTest::newRow("both, narrower") << true << true << 257;
    }
    void framesCarryThePattern()
    {
        QFETCH(bool, reverseX);
        QFETCH(bool, reverseY);
        QFETCH(int, width);
        FrameCollector frames(4);
        Handle h(kSmall);
        QCOMPARE(TSR_SetBoolFeatureValue(h, "ReverseX", reverseX), TSR_OK);
        QCOMPARE(TSR_SetBoolFeatureValue(h, "ReverseY", reverseY), TSR_OK);
        // The width has to be set before the start, because it is refused while the camera is
        // grabbing (see imageFormatIsFixedWhileGrabbing).
        QCOMPARE(TSR_SetIntFeatureValue(h, "Width", width), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(frames.waitFor(4));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
        const auto kept = frames.kept();
        for (size_t i = 0; i < kept.size(); ++i) {
            const CollectedFrame& f = kept[i];
            // The kept frames must be the first ones of the stream, in order and without a gap:
            // index 0 holds block 1, index 3 holds block 4.
            QCOMPARE(f.blockId, uint64_t(i + 1));
            QCOMPARE(f.width, uint32_t(width));
            QCOMPARE(f.height, 20u);
            // Mono8 takes one byte per pixel and rows carry no padding: 300 * 20 is 6000 bytes,
            // and the odd width 257 gives 5140.
            QCOMPARE(f.size, uint32_t(width * 20));
            QCOMPARE(f.pixelFormat, TSR_PIXEL_MONO8);
            QCOMPARE(firstMismatch(f, reverseX, reverseY), -1);
            // The first frame has no predecessor to compare with; after it, timestamps must rise
            // strictly, so equal ones fail too.
            if (i > 0) {
                QVERIFY(f.timestamp > kept[i - 1].timestamp);
            }
        }
    }

    void blockIdsCountFromOneAtEachStart()
    {
        // One collector for each run keeps the frames of the first stream out of the checks on the
        // second.
        FrameCollector first(2), second(2);
        Handle h(kSmall);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &first), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(first.waitFor(2));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &second), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(second.waitFor(2));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
        QCOMPARE(second.kept()[0].blockId, uint64_t(1));
        // firstMismatch derives the expected picture from the block id, so this checks that the
        // content restarted along with the count.
        QCOMPARE(firstMismatch(second.kept()[1], false, false), -1);
    }

    void freeRunningFollowsTheRate_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("expected");  // frames per second
        QTest::newRow("configured rate") << true << 40.0 << 40.0;
        // The rate of 5 is set but not enabled, so it must have no effect; 200 is the maxFrameRate
        // of this camera in kScene.
        QTest::newRow("rate off: the camera's maximum") << false << 5.0 << 200.0;
    }
    void freeRunningFollowsTheRate()
    {
        QFETCH(bool, enable);
        QFETCH(double, rate);
        QFETCH(double, expected);
        FrameCollector frames;
        Handle h(kSmall);
        QCOMPARE(TSR_SetBoolFeatureValue(h, "AcquisitionFrameRateEnable", enable), TSR_OK);
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "AcquisitionFrameRate", rate), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        // The clock is read before the start and again after the stop, so the measured time covers
        // the whole stream. A shorter span would make the upper bound too tight.
        const auto start = Clock::now();
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        sleepMs(1500);
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
        const double elapsed = secondsSince(start);
        // A slow machine loses frames but never gains any: the schedule is
        // fixed to the clock, so the upper bound is firm, the lower generous.
        const double delivered = double(frames.count());
        // The first frame comes at the start rather than after one period, which accounts for one
        // of the two extra frames; the other is slack. At 40 per second over 1.5 seconds the limit
        // is 62.
        QVERIFY2(delivered <= expected * elapsed + 2, qPrintable(QString::number(delivered)));
        // A quarter of the nominal number is enough: 15 frames at 40 per second, 75 at 200. It
        // uses the planned 1.5 seconds, so a slow stop does not raise the demand.
        QVERIFY2(delivered >= expected * 1.5 * 0.25, qPrintable(QString::number(delivered)));
        _TSR_StreamStatistics stats{};
        // The statistics are read after the stop, when neither they nor the collector's count can
        // still move, so the two must agree exactly.
        QCOMPARE(TSR_GetStreamStatistics(h, &stats), TSR_OK);
        QCOMPARE(stats.delivered, frames.count());
    }

    void extremeRateBoundsStaySound()
    {
        // A scene may allow any rate; a tiny one yields no frame soon, a huge
        // one frames as fast as the callback takes them.
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-SMALL-0001", "width": 16, "height": 16,
            "features": {"AcquisitionFrameRate": {"min": 1e-300, "max": 1e300}}}]})"));
        FrameCollector frames(0);
        Handle h(kSmall);
        QCOMPARE(TSR_SetBoolFeatureValue(h, "AcquisitionFrameRateEnable", true), TSR_OK);
        // The period here is 1e300 seconds, far more than an integer clock duration can hold, so
        // the schedule has to cope with a due time it cannot represent. At 1e300 frames per second
        // the period rounds down to nothing instead.
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "AcquisitionFrameRate", 1e-300), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(frames.waitFor(1));  // the first frame comes at the start
        sleepMs(100);
        QCOMPARE(frames.count(), uint64_t(1));
        // The next frame is practically never due at this point, so the wait below succeeds only
        // if a new rate also ends a wait already under way.
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "AcquisitionFrameRate", 1e300), TSR_OK);
        QVERIFY(frames.waitFor(100));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
    }

    void rateChangesTakeEffectWhileRunning()
    {
        FrameCollector frames;
        Handle h(kSmall);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(frames.waitFor(10));
        // The rate is set first and enabled second, so the stream goes straight to 4 per second
        // without passing through whatever value the feature held before.
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "AcquisitionFrameRate", 4.0), TSR_OK);
        QCOMPARE(TSR_SetBoolFeatureValue(h, "AcquisitionFrameRateEnable", true), TSR_OK);
        // Counting starts after the change, which leaves out the frames of the faster stream.
        // About 6 are then allowed in one second, where the camera's maximum would bring about
        // 200.
        const uint64_t before = frames.count();
        const auto start = Clock::now();
        sleepMs(1000);
        const uint64_t slow = frames.count() - before;
        QVERIFY2(double(slow) <= 4.0 * secondsSince(start) + 2, qPrintable(QString::number(slow)));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
    }

    void triggersDeliverOneFrameEach_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("bySoftware");  // else by a pulse on Line1
        QTest::newRow("software") << "Software" << true;
        QTest::newRow("line") << "Line1" << false;
    }
    void triggersDeliverOneFrameEach()
    {
        QFETCH(QString, source);
        QFETCH(bool, bySoftware);
        FrameCollector frames;
        Handle h(kSmall);
        // Trigger mode is on before the start, so no free-running frame can slip into the exact
        // counts below.
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "TriggerMode", "On"), TSR_OK);
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "TriggerSource", source.toUtf8().constData()), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        auto fire = [&](bool software) {
            return software ? TSR_ExecuteCommandFeature(h, "TriggerSoftware")
                            : TSR_Sim_PulseLine(kSmall, 1);
        };
        // Each frame is awaited before the next trigger is fired, so a trigger never meets one
        // that is still being served and the count must reach exactly i.
        for (uint64_t i = 1; i <= 3; ++i) {
            QCOMPARE(fire(bySoftware), TSR_OK);
            QVERIFY(frames.waitFor(i));
        }
        // The other source's trigger, and waiting, bring nothing more.
        QCOMPARE(fire(!bySoftware), TSR_OK);
        // The call for the source that is not selected also answers TSR_OK, so only the unchanged
        // count shows that it was ignored. At up to 200 frames per second, 200 ms would leave room
        // for about 40 stray frames.
        sleepMs(200);
        QCOMPARE(frames.count(), uint64_t(3));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
        QCOMPARE(frames.kept()[2].blockId, uint64_t(3));
        QCOMPARE(firstMismatch(frames.kept()[2], false, false), -1);
    }

    void triggersWithoutAStreamAreLost()
    {
        FrameCollector frames;
        Handle h(kSmall);
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "TriggerMode", "On"), TSR_OK);
        // A pulse on a valid line succeeds even with no stream running, but it must not be stored:
        // after the start below, the count has to stay 0.
        QCOMPARE(TSR_Sim_PulseLine(kSmall, 1), TSR_OK);
        QCOMPARE(TSR_Sim_PulseLine(kSmall, 2), TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_Sim_PulseLine("TSR-NOPE", 1), TSR_E_NOT_FOUND);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        sleepMs(200);
        QCOMPARE(frames.count(), uint64_t(0));
        // Back to free running: frames flow again.
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "TriggerMode", "Off"), TSR_OK);
        // The running stream has to pick up the change of mode by itself; there is no stop and
        // start in between.
        QVERIFY(frames.waitFor(3));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
    }

    void pushedFramesAreDeliveredBeforePushReturns()
    {
        FrameCollector frames;
        Handle h(kSmall);
        // With triggers on and none fired, the pushed frames are the only ones, so counts and
        // block ids can be compared exactly.
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "TriggerMode", "On"), TSR_OK);
        // A push needs a running stream; before the start it is refused and uses up no block id,
        // as the first pushed frame below is still block 1.
        QCOMPARE(TSR_Sim_PushFrame(kSmall, nullptr, 0), TSR_E_WRONG_STATE);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        // Five bytes are far fewer than the 6000 of a full image. The pushed size reaches the
        // callback as it is, while the frame still reports the camera's width of 300.
        const unsigned char bytes[5] = {9, 8, 7, 6, 5};
        QCOMPARE(TSR_Sim_PushFrame(kSmall, bytes, sizeof bytes), TSR_OK);
        // There is deliberately no waitFor here: the callback must have finished when the push
        // returns.
        QCOMPARE(frames.count(), uint64_t(1));
        // A null pointer with a size is passed through to the callback, so a host can be tested
        // against a frame that claims 12 bytes but has no data.
        QCOMPARE(TSR_Sim_PushFrame(kSmall, nullptr, 12), TSR_OK);
        QCOMPARE(TSR_Sim_PushFrame("TSR-NOPE", bytes, 1), TSR_E_NOT_FOUND);
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
        const auto kept = frames.kept();
        QCOMPARE(kept.size(), size_t(2));
        QCOMPARE(kept[0].data, std::vector<unsigned char>(bytes, bytes + 5));
        QCOMPARE(kept[0].blockId, uint64_t(1));
        QCOMPARE(kept[0].width, 300u);
        QCOMPARE(kept[1].nullData, true);
        QCOMPARE(kept[1].size, 12u);
        QCOMPARE(kept[1].blockId, uint64_t(2));
    }

    void teardownWaitsForARunningCallback_data()
    {
        QTest::addColumn<QString>("teardown");
        QTest::newRow("stop") << "stop";
        QTest::newRow("close") << "close";
        QTest::newRow("destroy") << "destroy";
    }
    void teardownWaitsForARunningCallback()
    {
        QFETCH(QString, teardown);
        // The two counters differ exactly while a callback is inside its sleep, so equal values
        // after the teardown mean that none was cut short or is still running.
        std::atomic<int> entered{0};
        std::atomic<int> finished{0};
        FrameCollector frames;
        Handle h(kSmall);
        frames.onFrame = [&](const _TSR_Frame&) {
            ++entered;
            // 150 ms is 30 times the 5 ms frame period of this camera, so the teardown is all but
            // certain to arrive during a callback.
            sleepMs(150);
            ++finished;
        };
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(frames.waitFor(1));
        int status = TSR_E_ERROR;
        if (teardown == "stop") status = TSR_StopGrabbing(h);
        if (teardown == "close") status = TSR_Close(h);
        if (teardown == "destroy") status = TSR_DestroyHandle(h);
        QCOMPARE(status, TSR_OK);
        const int done = finished.load();
        QCOMPARE(entered.load(), done);
        // This is longer than one callback, so a frame delivered after the teardown would show up
        // as a higher entered count.
        sleepMs(200);
        QCOMPARE(entered.load(), done);
        if (teardown == "destroy") {
            h.destroy();
        }
    }

    void callbacksMayCallBackForTheirOwnHandle_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("stop") << "stop";
        QTest::newRow("close") << "close";
        QTest::newRow("destroy") << "destroy";
    }
    void callbacksMayCallBackForTheirOwnHandle()
    {
        QFETCH(QString, call);
        // This is a plain handle because the callback itself may destroy it; the test then decides
        // below whether it still has to be destroyed.
        TSR_HANDLE h = nullptr;
        QCOMPARE(TSR_CreateHandle(&h, TSR_CREATE_BY_KEY, kSmall), TSR_OK);
        QCOMPARE(TSR_Open(h), TSR_OK);
        // It starts as an error, so the comparison below can succeed only after the call inside
        // the callback has returned TSR_OK.
        std::atomic<int> inner{TSR_E_ERROR};
        std::atomic<int64_t> width{0};
        FrameCollector frames;
        frames.onFrame = [&](const _TSR_Frame& frame) {
            // Only the second frame acts: the first shows that the stream runs, and a third would
            // show that it went on after the call.
            if (frame.blockId != 2) {
                return;
            }
            int64_t w = 0;
            // Reading a feature from inside the callback must not deadlock on anything the
            // acquisition thread holds while it delivers a frame.
            TSR_GetIntFeatureValue(h, "Width", &w);
            width = w;
            if (call == "stop") inner = TSR_StopGrabbing(h);
            if (call == "close") inner = TSR_Close(h);
            if (call == "destroy") inner = TSR_DestroyHandle(h);
        };
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(frames.waitFor(2));
        // waitFor(2) may return while the second callback is still in its call, so the result is
        // polled instead of compared once.
        QTRY_COMPARE(inner.load(), TSR_OK);
        sleepMs(100);
        QCOMPARE(frames.count(), uint64_t(2));
        QCOMPARE(width.load(), int64_t(300));
        // After a stop or a close the handle still exists and has to be released here; after a
        // destroy it must not be touched again.
        if (call != "destroy") {
            QCOMPARE(TSR_DestroyHandle(h), TSR_OK);
        }
        // The camera is free again.
        Handle again(kSmall);
        QCOMPARE(again.openStatus(), TSR_OK);
    }

    // No exception leaves the acquisition thread: a frame whose callback
    // throws is counted as failed, and the next frames still come.
    void throwingCallbacksCountAsFailedAndFramesGoOn()
    {
        FrameCollector frames;
        frames.onFrame = [](const _TSR_Frame& frame) {
            if (frame.blockId == 1) {
                throw std::runtime_error("the host's callback failed");
            }
        };
        Handle h(kSmall);
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "TriggerMode", "On"), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        const unsigned char byte = 7;
        for (int i = 0; i < 3; ++i) {
            // The push answers TSR_OK for the throwing callback too; the failure appears only in
            // the statistics.
            QCOMPARE(TSR_Sim_PushFrame(kSmall, &byte, 1), TSR_OK);
        }
        _TSR_StreamStatistics stats{};
        QCOMPARE(TSR_GetStreamStatistics(h, &stats), TSR_OK);
        // The collector counts the throwing call as well, so its 3 equals 1 failed plus 2
        // delivered. The stream is still running, but each push has returned only after its
        // callback, so the numbers are settled.
        QCOMPARE(frames.count(), uint64_t(3));
        QCOMPARE(stats.failed, uint64_t(1));
        QCOMPARE(stats.delivered, uint64_t(2));
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
    }

    void imageFormatIsFixedWhileGrabbing()
    {
        Handle h(kSmall);
        QCOMPARE(TSR_SetIntFeatureValue(h, "Width", 100), TSR_OK);
        // No callback is attached here; a stream starts without one.
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QCOMPARE(TSR_SetIntFeatureValue(h, "Width", 64), TSR_E_ACCESS_DENIED);
        QCOMPARE(TSR_SetIntFeatureValue(h, "Height", 16), TSR_E_ACCESS_DENIED);
        // Writing a fixed feature is refused even if the value would not change, and loading a
        // user set is refused as a whole. Exposure time is not part of the image format and stays
        // writable.
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "PixelFormat", "Mono8"), TSR_E_ACCESS_DENIED);
        QCOMPARE(TSR_ExecuteCommandFeature(h, "UserSetLoad"), TSR_E_ACCESS_DENIED);
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "ExposureTime", 3000.0), TSR_OK);
        QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
        QCOMPARE(TSR_SetIntFeatureValue(h, "Width", 64), TSR_OK);
        QCOMPARE(feature(kSmall, "Width"), QString("64"));
    }

    void camerasStreamSideBySide()
    {
        FrameCollector framesA(2), framesB(2);
        Handle a(kSmall), b(kSecond);
        QCOMPARE(TSR_AttachGrabbing(a, FrameCollector::callback, &framesA), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(b, FrameCollector::callback, &framesB), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(a), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(b), TSR_OK);
        QVERIFY(framesA.waitFor(20));
        QVERIFY(framesB.waitFor(20));
        QCOMPARE(TSR_StopGrabbing(a), TSR_OK);
        QCOMPARE(TSR_StopGrabbing(b), TSR_OK);
        // The cameras differ in size, 6000 bytes against 1024, so a frame that reached the wrong
        // collector would be noticed.
        QCOMPARE(framesA.kept()[1].size, 300u * 20u);
        QCOMPARE(framesB.kept()[1].size, 64u * 16u);
    }

    void concurrentCallsOnOneCameraStaySound()
    {
        // Start/stop from one thread while others read features, push frames
        // and fire triggers: every call answers a status, nothing hangs.
        FrameCollector frames(0);
        Handle h(kSecond);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        std::atomic<bool> done{false};
        std::atomic<int> unexpected{0};
        // Problems in the threads are counted, not checked with QCOMPARE. A failed QCOMPARE
        // returns from the function it stands in, and leaving this test with a thread not yet
        // joined would end the whole program.
        std::thread reader([&] {
            while (!done) {
                int64_t v = 0;
                if (TSR_GetIntFeatureValue(h, "Width", &v) != TSR_OK || v != 64) ++unexpected;
                TSR_SetDoubleFeatureValue(h, "ExposureTime", 1000.0);
            }
        });
        std::thread pusher([&] {
            const unsigned char byte = 1;
            while (!done) {
                const int s = TSR_Sim_PushFrame(kSecond, &byte, 1);
                // The wrong-state answer is expected here, since a push often falls between a stop
                // and the next start.
                if (s != TSR_OK && s != TSR_E_WRONG_STATE) ++unexpected;
                TSR_ExecuteCommandFeature(h, "TriggerSoftware");
            }
        });
        for (int i = 0; i < 100; ++i) {
            if (TSR_StartGrabbing(h) != TSR_OK) ++unexpected;
            if (TSR_StopGrabbing(h) != TSR_OK) ++unexpected;
        }
        // The flag must be set before the joins, as both threads loop until they see it.
        done = true;
        reader.join();
        pusher.join();
        QCOMPARE(unexpected.load(), 0);
    }
};

// The tests need no display, so this main creates only a core application. The moc include below
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(SimAcquisitionTest)
#include "tst_simacquisition.moc"
