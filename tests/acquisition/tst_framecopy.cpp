// The frame copy gives the source's bytes, and nothing beyond them, for every
// size and placement the benchmarks measure, with each copier this CPU runs;
// the plugin copies with it in and out at any host-buffer placement.
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "TSSDK_Sim.h"
#include "framecopy.h"
#include "framepattern.h"
#include "framesizes.h"
#include "hostcamera.h"
#include "scenebuilder.h"

namespace {

constexpr unsigned char kGuard = 0xee;
constexpr std::size_t kGuardBytes = 64;
constexpr std::size_t kPage = 4096;
// The copiers' thresholds: below two blocks the vector copier leaves the copy
// to the library, from 8 MiB on both copiers stream.
constexpr std::size_t kSmall = 256;
constexpr std::size_t kStreamed = std::size_t(8) << 20;

// Bytes without a period that a misplaced copy could hide behind.
void fillScrambled(unsigned char* at, std::size_t bytes, uint32_t seed)
{
    uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < bytes; ++i) {
        x = x * 1664525u + 1013904223u;
        at[i] = static_cast<unsigned char>(x >> 24);
    }
}

bool isGuard(const unsigned char* at, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        if (at[i] != kGuard) return false;
    }
    return true;
}

// The offsets from a page start that the benchmarks place buffers at fall in
// these classes modulo the copier's 32-byte vectors; the odd ones stand for
// hosts that align nothing. Modulo a page the destination lies less than
// 1 KiB past the source (copied backward) and farther or level with it
// (forward), so that both directions are checked.
const std::size_t kDestinationOffsets[] = {0, 16, 32, 48, 112, 4080, 1, 31, 2048, 2096, 3001};
const std::size_t kSourceOffsets[] = {0, 16, 48, 7};

}  // namespace

class FrameCopyTest : public QObject {
    Q_OBJECT

private slots:
    void copiesExactlyTheSourceBytes_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        for (const FrameSize& size : frameSizes)
            QTest::newRow(size.name) << qulonglong(size.bytes());
        const std::pair<const char*, std::size_t> edges[] = {
            {"empty", 0},
            {"one byte", 1},
            {"one vector less one", 31},
            {"just below the vector copy", kSmall - 1},
            {"smallest vector copy", kSmall},
            {"vector copy with a ragged tail", kSmall + 33},
            {"one page less one", kPage - 1},
            {"just below streaming", kStreamed - 1},
            {"smallest streamed copy", kStreamed},
            {"streamed with a ragged tail", kStreamed + 97},
        };
        for (const auto& edge : edges) QTest::newRow(edge.first) << qulonglong(edge.second);
    }

    // Each copier, each placement of source and destination: the destination
    // holds the source's bytes and the guards on both sides are untouched.
    void copiesExactlyTheSourceBytes()
    {
        QFETCH(qulonglong, bytes);
        const std::size_t n = bytes;
        const std::size_t room = kGuardBytes + kPage + n + kGuardBytes;
        PageBuffer source = allocatePageBuffer(kPage + n);
        PageBuffer target = allocatePageBuffer(room);
        uint32_t seed = 0;
        for (const std::size_t from : kSourceOffsets) {
            const unsigned char* src = source.get() + from;
            fillScrambled(source.get() + from, n, ++seed);
            for (const FrameCopier& copier : frameCopiers()) {
                for (const std::size_t to : kDestinationOffsets) {
                    unsigned char* dst = target.get() + kGuardBytes + to;
                    std::memset(target.get(), kGuard, room);
                    copier.copy(dst, src, n);
                    const QByteArray where = QByteArray(copier.name) + ", source at page offset " +
                                             QByteArray::number(qulonglong(from)) +
                                             ", destination at " +
                                             QByteArray::number(qulonglong(to));
                    QVERIFY2(std::memcmp(dst, src, n) == 0, where.constData());
                    QVERIFY2(isGuard(target.get(), kGuardBytes + to), where.constData());
                    QVERIFY2(isGuard(dst + n, room - (kGuardBytes + to + n)), where.constData());
                }
            }
        }
    }

    void pageBufferStartsOnAPageAndIsZero_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::newRow("empty") << qulonglong(0);
        QTest::newRow("part of a page") << qulonglong(100);
        QTest::newRow("one page") << qulonglong(kPage);
        QTest::newRow("1080p frame") << qulonglong(frameSizes[1].bytes());
    }

    void pageBufferStartsOnAPageAndIsZero()
    {
        QFETCH(qulonglong, bytes);
        const PageBuffer buffer = allocatePageBuffer(bytes);
        QVERIFY(buffer);
        QCOMPARE(reinterpret_cast<std::uintptr_t>(buffer.get()) % kPage, std::uintptr_t(0));
        QVERIFY(std::all_of(buffer.get(), buffer.get() + bytes,
                            [](unsigned char b) { return b == 0; }));
    }

    void frameCrossesThePluginAtAnyHostPlacement_data()
    {
        QTest::addColumn<int>("sourceOffset");
        QTest::addColumn<int>("hostOffset");
        QTest::newRow("both on a page") << 0 << 0;
        QTest::newRow("host buffer 16 bytes into a page") << 0 << 16;
        QTest::newRow("host buffer at the page's last 16 bytes") << 0 << 4080;
        QTest::newRow("odd source, odd host buffer") << 7 << 33;
    }

    // A 1080p frame takes the vector path both ways; a frame of the simulator's
    // pattern comes out whole, and the host's bytes around it stay untouched.
    void frameCrossesThePluginAtAnyHostPlacement()
    {
        QFETCH(int, sourceOffset);
        QFETCH(int, hostOffset);
        const FrameSize& size = frameSizes[1];
        const QByteArray key = "TSR-FRAMECOPY-0001";
        QVERIFY2(simscene::load(simscene::of({simscene::camera(key, size.width, size.height)})),
                 TSR_Sim_LastError());
        const std::unique_ptr<TarsierCamera> camera = hostCamera(key);
        QVERIFY(camera->CameraOpen());

        const QByteArray pattern = framepattern::frame(size.width, size.height, 5);
        PageBuffer source = allocatePageBuffer(kPage + pattern.size());
        std::memcpy(source.get() + sourceOffset, pattern.constData(), pattern.size());
        _TSR_Frame frame{};
        frame.data = source.get() + sourceOffset;
        frame.size = uint32_t(pattern.size());
        TarsierCamera::FrameCallback(&frame, camera.get());

        const std::size_t room = kPage + pattern.size() + kGuardBytes;
        PageBuffer host = allocatePageBuffer(room);
        std::memset(host.get(), kGuard, room);
        unsigned char* dst = host.get() + hostOffset;
        QVERIFY(camera->GetImage(dst));
        QVERIFY(std::memcmp(dst, pattern.constData(), pattern.size()) == 0);
        QVERIFY(isGuard(host.get(), hostOffset));
        QVERIFY(isGuard(dst + pattern.size(), room - hostOffset - pattern.size()));
        camera->CameraClose();
    }
};

QTEST_GUILESS_MAIN(FrameCopyTest)
#include "tst_framecopy.moc"
