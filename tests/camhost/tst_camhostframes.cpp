// Every frame kept: grab with a numbered pattern saves each frame it waits
// for, and stream --raw writes every frame's bytes to standard output.
#include <QRegularExpression>
#include <QtTest>
#include <csignal>

#include "camhostrun.h"
#include "framepattern.h"

namespace {

const QString key = QStringLiteral("TSR-TEST-0001");
// The scene's camera and the slicing of the raw stream share these sizes, so a frame is 32 x 24 =
// 768 bytes of 8-bit grey.
constexpr int width = 32;
constexpr int height = 24;

// Skipping empty parts drops the piece after the final newline, so "a\nb\n" gives two entries and
// the size is the number of lines.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// The frames of a raw stream, each as an image that shares the bytes.
QList<QImage> rawFrames(const QByteArray& bytes)
{
    QList<QImage> frames;
    const int frameBytes = width * height;
    // The images point into the caller's byte array, which must outlive them unchanged, and the
    // stride equals the width because raw rows have no padding. The bound admits whole frames
    // only: 1600 bytes give frames at 0 and 768 and leave 64 bytes out, so a caller has to compare
    // sizes to notice a remainder.
    for (int at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
        frames << QImage(reinterpret_cast<const uchar*>(bytes.constData()) + at, width, height,
                         width, QImage::Format_Grayscale8);
    return frames;
}

}  // namespace

// Each test runs camhost as a child process and judges it by its exit code, its two output
// streams, the files it leaves or the recorded camera calls.
class CamhostFrames : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees the runner or
    // scene of the one before.
    void init()
    {
        runner.reset(new CamhostRun);
        runner->useScene(sceneOf({sceneCamera(key, width, height)}));
    }

    void grabKeepsEveryFrame_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QStringList>("files");
        // Three marks pad the number to three digits, and numbering starts at 1.
        QTest::newRow("###, png") << "frame-###.png" << 3
                                  << QStringList{"frame-001.png", "frame-002.png", "frame-003.png"};
        // A number wider than the run is written in full.
        QTest::newRow("#, pgm, past 9")
            << "f#.pgm" << 11
            << QStringList{"f1.pgm", "f2.pgm", "f3.pgm", "f4.pgm",  "f5.pgm", "f6.pgm",
                           "f7.pgm", "f8.pgm", "f9.pgm", "f10.pgm", "f11.pgm"};
    }

    void grabKeepsEveryFrame()
    {
        QFETCH(QString, pattern);
        QFETCH(int, frames);
        QFETCH(QStringList, files);
        const CamhostResult result =
            runner->run({"grab", "-n", QString::number(frames), "-o", pattern});
        QVERIFY2(result.exitCode == 0, describe(result));

        const QStringList output = lines(result.out);
        // One line per saved file, then the frame rate: 3 frames make 4 lines.
        QCOMPARE(output.size(), files.size() + 1);
        QVERIFY2(output.last().startsWith(QStringLiteral("frame rate: ")), describe(result));
        QSet<int> offsets;
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(output.at(i), QStringLiteral("saved frame %1 (%2 x %3) of camera %4 to %5")
                                       .arg(i + 1)
                                       .arg(width)
                                       .arg(height)
                                       .arg(key, runner->path(files.at(i))));
            const int offset = patternOffset(QImage(runner->path(files.at(i))));
            QVERIFY2(offset >= 0, qPrintable(files.at(i)));
            // Equal offsets collapse in the set, so one frame saved under two names would leave it
            // smaller than the list of files.
            offsets << offset;
        }
        // Each file holds a frame of its own.
        QCOMPARE(offsets.size(), files.size());
    }

    // Stopped part-way, the frames saved so far stay and are counted.
    void grabStoppedKeepsTheFramesSaved()
    {
        QProcess process;
        // The count is far larger than the test needs, so the grab is still running when the
        // signal arrives.
        runner->start(process, {"grab", "-n", "100000", "-o", "f-#####.pgm"});
        // Before camhost has its handler in place, SIGINT would kill it by default and the result
        // would count as a crash.
        QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(process.processId(), SIGINT), 30000);
        QByteArray shown;
        // The expression is evaluated again on each retry, and each read takes bytes out of the
        // process's buffer. They are collected here and put back in front of the rest below, or
        // the count of lines would come out short.
        QTRY_VERIFY_WITH_TIMEOUT((shown += process.readAllStandardOutput()).contains("\n"), 30000);
        QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
        CamhostResult result = CamhostRun::finish(process);
        result.out.prepend(QString::fromLocal8Bit(shown));
        QVERIFY2(result.exitCode == 4 && !result.crashed, describe(result));
        // The pattern starts at the beginning of standard error, so a warning printed before the
        // message fails the match.
        const QRegularExpressionMatch stopped =
            QRegularExpression(
                QStringLiteral(
                    "^camhost: interrupted after (\\d+) of 100000 frames; (\\d+) saved\n$"))
                .match(result.err);
        QVERIFY2(stopped.hasMatch(), describe(result));
        const int saved = stopped.captured(2).toInt();
        // The first number counts frames received and the second those saved; they must agree, as
        // no frame may be dropped.
        QCOMPARE(stopped.captured(1).toInt(), saved);
        // An interrupted grab prints no frame rate, so the lines equal the frames saved, without
        // the extra one of a complete run.
        QCOMPARE(lines(result.out).size(), saved);
        // Five marks pad to five digits, so frame 7 is f-00007.pgm.
        for (int number = 1; number <= saved; ++number)
            QVERIFY(QFile::exists(
                runner->path(QStringLiteral("f-%1.pgm").arg(number, 5, 10, QLatin1Char('0')))));
    }

    void streamWritesRawFrames()
    {
        QProcess process;
        runner->start(process, {"stream", "-s", "1.5", "--raw"});
        // The process has to end before the read, so that the bytes hold the whole stream.
        QVERIFY(process.waitForFinished(60000));
        // Read as bytes: the result's text would re-encode them.
        const QByteArray bytes = process.readAllStandardOutput();
        const CamhostResult result = CamhostRun::finish(process);
        QVERIFY2(result.exitCode == 0, describe(result));
        const QList<QImage> frames = rawFrames(bytes);
        QVERIFY2(!frames.isEmpty(), describe(result));
        // This catches a partial last frame, which rawFrames leaves out: two frames must be
        // exactly 1536 bytes.
        QCOMPARE(bytes.size(), frames.size() * width * height);
        // A stray byte of text among the frames would shift all the pixels after it, which the
        // pattern check can detect.
        for (const QImage& frame : frames) QVERIFY(patternOffset(frame) >= 0);

        // The reports go to standard error, the frames received matching the bytes.
        const QStringList reports = lines(result.err);
        QCOMPARE(reports.first(),
                 QStringLiteral("camhost: raw frames of camera %1 on standard output: %2 x %3, "
                                "8-bit grey, %4 bytes each")
                     .arg(key)
                     .arg(width)
                     .arg(height)
                     .arg(width * height));
        QCOMPARE(reports.last(), QStringLiteral("received %1 frames").arg(frames.size()));
    }

    // A viewer that quits ends the stream in order, as for any reader of standard output.
    void rawStreamIntoAViewerThatQuits()
    {
        runner->recordCalls();
        QProcess camhost;
        QProcess viewer;
        // The pipe between the two is set up before either starts, since it takes effect at the
        // start.
        camhost.setStandardOutputProcess(&viewer);
        // 1000 bytes are one frame of 768 and 232 bytes of the next, so the viewer leaves in the
        // middle of a frame.
        viewer.start(QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("1000")});
        QVERIFY(viewer.waitForStarted());
        runner->start(camhost, {"stream", "--raw"});
        const CamhostResult result = CamhostRun::finish(camhost);
        QVERIFY2(!result.crashed && result.exitCode == 0, describe(result));
        QVERIFY(viewer.waitForFinished());
        QCOMPARE(viewer.readAllStandardOutput().size(), 1000);
        QVERIFY2(lines(result.err).last().startsWith(QStringLiteral("received ")),
                 describe(result));
        // Only the end of the log is compared: grabbing stops first, then the camera closes, then
        // its handle goes.
        QVERIFY2(runner->callLog().endsWith(
                     QStringLiteral("TSR_StopGrabbing %1\nTSR_Close %1\nTSR_DestroyHandle %1\n")
                         .arg(key)
                         .toUtf8()),
                 runner->callLog());
    }

    // Binary frames would garble a terminal; script(1) gives camhost one.
    void rawStreamRefusesATerminal()
    {
        if (!CamhostRun::canRunOnTerminal()) QSKIP("script(1) is not installed");
        // The terminal turns each newline into a carriage return and a newline, hence the \r\n
        // expected in the message.
        const CamhostResult result = runner->runOnTerminal(QStringLiteral("stream --raw"));
        QVERIFY2(result.exitCode == 1, describe(result));
        QVERIFY2(result.out.startsWith(QStringLiteral("camhost: --raw writes binary frames; send "
                                                      "standard output to a pipe or a file\r\n")),
                 describe(result));
    }

private:
    QScopedPointer<CamhostRun> runner;
};

// A core application is enough here, as QImage needs no window system.
QTEST_GUILESS_MAIN(CamhostFrames)
#include "tst_camhostframes.moc"
