// The frame pattern that the acquisition, soak and GigE tests check frames
// against: it must tell a whole frame in each mirroring, with its number,
// from a torn or damaged one.
#include <QtTest>

#include "framepattern.h"

// Images are made by frame(), altered where a test needs it, and judged by the readers, so the two
// halves of the pattern check each other.
class FramePatternTest : public QObject {
    Q_OBJECT

private slots:
    void wholeFramesAreReadInEachMirroring_data()
    {
        QTest::addColumn<bool>("mirroredX");
        QTest::addColumn<bool>("mirroredY");
        QTest::newRow("as sent") << false << false;
        QTest::newRow("mirrored horizontally") << true << false;
        QTest::newRow("mirrored vertically") << false << true;
        QTest::newRow("mirrored both ways") << true << true;
    }
    void wholeFramesAreReadInEachMirroring()
    {
        QFETCH(bool, mirroredX);
        QFETCH(bool, mirroredY);
        // Wider than 256, so that the values wrap within a row.
        const QByteArray image = framepattern::frame(300, 7, 250, mirroredX, mirroredY);
        // Unmirrored, the first row starts at 250 and wraps to 0 at column 6. Mirrored in x, it
        // starts at (250 + 299) & 0xff = 37 and counts down, and the number must still come back
        // as 250.
        const framepattern::Reading reading =
            framepattern::read(reinterpret_cast<const unsigned char*>(image.constData()), 300, 7);
        QVERIFY(reading.whole);
        QCOMPARE(reading.n, 250);
        QCOMPARE(reading.mirroredX, mirroredX);
        QCOMPARE(reading.mirroredY, mirroredY);
        // The -1 shows whether isFrame() wrote: a mirrored image is whole but refused, and must
        // leave n alone.
        int n = -1;
        QCOMPARE(framepattern::isFrame(image, 300, 7, &n), !mirroredX && !mirroredY);
        QCOMPARE(n, mirroredX || mirroredY ? -1 : 250);
    }

    void damagedFramesAreNotWhole_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("rowStep");
        QTest::addColumn<bool>("whole");
        QTest::newRow("torn between two frames") << "torn" << 1 << false;
        QTest::newRow("one byte off in the last row") << "byte" << 1 << false;
        // The damage sits in row 3 of 4. A step of 2 looks at rows 0 and 2 and misses it; a step
        // of 3 looks at rows 0 and 3 and finds it.
        QTest::newRow("one byte off in a skipped row") << "byte" << 2 << true;
        QTest::newRow("one byte off in a checked row") << "byte" << 3 << false;
        QTest::newRow("all zero") << "zero" << 1 << false;
    }
    void damagedFramesAreNotWhole()
    {
        QFETCH(QString, damage);
        QFETCH(int, rowStep);
        QFETCH(bool, whole);
        const int width = 16;
        const int height = 4;
        QByteArray image = framepattern::frame(width, height, 3);
        if (damage == "torn") {
            // Rows 2 and 3 now come from frame 4, so row 2 starts with 6 where frame 3 has 5. The
            // first two rows still give valid steps, so it is the comparison of later rows that
            // must notice.
            image.replace(2 * width, 2 * width,
                          framepattern::frame(width, height, 4).mid(2 * width));
        } else if (damage == "byte") {
            // This pixel is 3 + 5 + 3 = 11 and becomes 12.
            image[(height - 1) * width + 5] = char(image[(height - 1) * width + 5] + 1);
        } else {
            // Equal neighbours give a step of 0, neither 1 nor 255, so the image is refused before
            // its rows are compared.
            image.fill('\0');
        }
        QCOMPARE(framepattern::isWhole(reinterpret_cast<const unsigned char*>(image.constData()),
                                       width, height, rowStep),
                 whole);
        // isFrame() checks every row whatever rowStep says, so it refuses even the damage that
        // isWhole() skipped.
        QVERIFY(!framepattern::isFrame(image, width, height));
    }

    void sizesThatDisagreeAreRefused()
    {
        // The image has 64 bytes: 16 x 5 would need 80, and 60 bytes are too few for 16 x 4. The
        // size check must refuse both before a pixel is read.
        const QByteArray image = framepattern::frame(16, 4, 0);
        QVERIFY(framepattern::isFrame(image, 16, 4));
        QVERIFY(!framepattern::isFrame(image, 16, 5));
        QVERIFY(!framepattern::isFrame(image.left(60), 16, 4));
        QVERIFY(!framepattern::isWhole(nullptr, 16, 4));
    }
};

QTEST_GUILESS_MAIN(FramePatternTest)
#include "tst_framepattern.moc"
