// Every command's success path on a simulated scene, and the camera faults
// that end a command with exit 2.
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include "camhostrun.h"
#include "framepattern.h"

namespace {

// Both keys share a prefix and differ in the last digit, so a mix-up of the cameras shows in every
// expected text.
const QString firstKey = QStringLiteral("TSR-TEST-0001");
const QString secondKey = QStringLiteral("TSR-TEST-0002");

// Two cameras of the vendor, small so that every frame is cheap, and one of another maker.
QByteArray testScene(const QByteArray& firstCameraExtra = {})
{
    // The other maker's camera is placed between the two vendor cameras. If it were listed, the
    // second vendor camera would have index 2 instead of 1 and the index tests would fail.
    const QByteArray otherMaker =
        R"({"key": "OTH-TEST-0009", "manufacturerInfo": "Other Optics", )"
        R"("ip": "192.168.10.30", "subnetMask": "255.255.255.0", )"
        R"("interface": {"ip": "192.168.10.1", "subnetMask": "255.255.255.0"}, )"
        R"("width": 32, "height": 32})";
    // Extra members go to the first camera only. The two sizes differ, so a frame's size tells
    // which camera it came from.
    return sceneOf({sceneCamera(firstKey, 64, 48, firstCameraExtra), otherMaker,
                    sceneCamera(secondKey, 40, 30)});
}

// Output ends with a newline; skipping empty parts keeps that from adding an empty last line.
// Blank lines inside the output go unnoticed too.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

}  // namespace

class CamhostCommands : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        runner.reset(new CamhostRun);
        // Each test starts on the two-camera scene. Tests that need another call useScene again,
        // which replaces this one before camhost is started.
        runner->useScene(testScene());
    }

    void listsTheVendorsCameras_data()
    {
        QTest::addColumn<QByteArray>("scene");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("moved");
        // Both test cameras sit at one address: the second one moves.
        QTest::newRow("test scene")
            << testScene() << firstKey + "\n" + secondKey << secondKey + " from 192.168.10.21";
        // The built-in cameras have different addresses. The second moves because its own address
        // is invalid, not because it is shared.
        QTest::newRow("built-in scene") << QByteArray() << "TSR-GC1280M-A0001\nTSR-GC640M-A0002"
                                        << "TSR-GC640M-A0002 from 169.254.7.9";
    }

    void listsTheVendorsCameras()
    {
        QFETCH(QByteArray, scene);
        QFETCH(QString, listed);
        QFETCH(QString, moved);
        runner->useScene(scene);
        const CamhostResult result = runner->run({"list"});
        QVERIFY2(result.exitCode == 0, describe(result));
        // The expected text below takes exactly two keys, so each row must list two cameras
        // separated by a newline.
        const QStringList keys = listed.split('\n');
        // The whole output is compared, so a line for the other maker's camera would fail the
        // test.
        QCOMPARE(result.out, QStringLiteral("0 %1\n1 %2\n").arg(keys.at(0), keys.at(1)));
        // One line for the camera that was re-addressed; the plugin's other debug lines stay
        // hidden.
        QCOMPARE(result.err,
                 QStringLiteral("camhost: re-addressed camera %1 to 192.168.10.253\n").arg(moved));
    }

    void listWithoutCameras()
    {
        // The scene must be a document with an empty list. Empty text would select the built-in
        // scene, which has cameras.
        runner->useScene(R"({"cameras": []})");
        const CamhostResult result = runner->run({"list"});
        QVERIFY2(result.exitCode == 2, describe(result));
        QCOMPARE(result.err, QStringLiteral("camhost: no camera found\n"));
        QCOMPARE(result.out, QString());
    }

    void infoShowsWhatTheContractTells_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("resolution");
        // Without -c the command takes the first camera of the list.
        QTest::newRow("first listed") << QStringList{} << firstKey << "64 x 48";
        QTest::newRow("by key") << QStringList{"-c", secondKey} << secondKey << "40 x 30";
    }

    void infoShowsWhatTheContractTells()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, key);
        QFETCH(QString, resolution);
        const CamhostResult result = runner->run(QStringList{"info"} + selection);
        QVERIFY2(result.exitCode == 0, describe(result));
        // The key fills both %1 places, as camera name and as serial. Column spacing is part of
        // the comparison, so a change in alignment breaks this test.
        QCOMPARE(result.out, QStringLiteral("camera       %1\n"
                                            "serial       %1\n"
                                            "resolution   %2\n"
                                            "camera type  1\n"
                                            "link         up\n"
                                            "exposure     1..100 ms\n"
                                            "gain         0..64\n"
                                            "sharpness    0..100\n"
                                            "contrast     0..200\n"
                                            "gamma        0..250\n")
                                 .arg(key, resolution));
    }

    void grabSavesTheLastFrame_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QSize>("size");
        QTest::newRow("first listed, png")
            << QStringList{} << "frame.png" << firstKey << QSize(64, 48);
        // Index 1 counts only the vendor's cameras, so it must give the 40 x 30 camera and not the
        // 32 x 32 one that follows the first in the scene.
        QTest::newRow("by index, pgm")
            << QStringList{"-c", "1"} << "frame.pgm" << secondKey << QSize(40, 30);
        // The suffix must be recognised whatever its case, while the file keeps the name as given.
        QTest::newRow("by key, upper-case PNG")
            << QStringList{"-c", secondKey} << "FRAME.PNG" << secondKey << QSize(40, 30);
    }

    void grabSavesTheLastFrame()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QSize, size);
        const CamhostResult result =
            runner->run(QStringList{"grab", "-n", "3", "-o", file} + selection);
        QVERIFY2(result.exitCode == 0, describe(result));

        const QStringList output = lines(result.out);
        // Standard output is a pipe here, so no progress lines are expected, only the saved line
        // and the rate.
        QCOMPARE(output.size(), 2);
        // A bare file name is passed, but the message is expected to show the full path in the
        // run's folder.
        QCOMPARE(output.at(0), QStringLiteral("saved frame 3 (%1 x %2) of camera %3 to %4")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(key, runner->path(file)));
        // The rate depends on the machine, so only its form is fixed: digits, a point and one
        // decimal. Anchors at both ends refuse further text.
        const QRegularExpressionMatch rate =
            QRegularExpression(QStringLiteral("^frame rate: (\\d+\\.\\d) fps$"))
                .match(output.at(1));
        QVERIFY2(rate.hasMatch(), qPrintable(output.at(1)));
        QVERIFY(rate.captured(1).toDouble() > 0);

        const QImage image(runner->path(file));
        QCOMPARE(image.size(), size);
        // An unreadable file or an image that is not 8-bit grey also gives -1, so this covers the
        // file format as well as the pixel values.
        QVERIFY2(patternOffset(image) >= 0, "the saved pixels do not follow the frame pattern");
    }

    // On a terminal the progress and live lines are redrawn in place (carriage
    // return, erase line); script(1) gives camhost a terminal.
    void redrawsItsLineOnATerminal_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("redrawn");
        QTest::addColumn<QString>("lastLine");
        // An octal escape takes at most three digits, so \033 ends before the bracket. The
        // terminal turns the final newline into carriage return and newline, which is why \r\n
        // closes the text.
        QTest::newRow("grab progress")
            << "grab -n 3 -o frame.png"
            << "\r\033[Kframe 1 of 3\r\033[Kframe 2 of 3\r\033[Kframe 3 of 3\r\n"
            << "frame rate: ";
        // The numbers vary from run to run, so only the fixed start of the live line is expected.
        QTest::newRow("stream live line") << "stream -s 2.5"
                                          << "\r\033[Kframes "
                                          << "received ";
    }

    void redrawsItsLineOnATerminal()
    {
        QFETCH(QString, command);
        QFETCH(QString, redrawn);
        QFETCH(QString, lastLine);
        // Skipped rather than failed where the tool is missing, since then no terminal can be
        // provided.
        if (!CamhostRun::canRunOnTerminal()) QSKIP("script(1) is not installed");
        const CamhostResult result = runner->runOnTerminal(command);
        QVERIFY2(result.exitCode == 0, describe(result));
        QVERIFY2(result.out.contains(redrawn), describe(result));
        // Splitting at \r\n leaves redraws, which use a lone \r, together in one piece. The last
        // piece is then the command's closing line.
        const QStringList output = result.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY2(output.last().startsWith(lastLine), describe(result));
    }

    void cameraFaults_data()
    {
        QTest::addColumn<QByteArray>("cameraExtra");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fault");
        // Only the vendor's two cameras are named; the other maker's must not appear in the
        // message.
        const QString listed = QStringLiteral("; the cameras are: %1, %2").arg(firstKey, secondKey);
        // With trigger mode on and nothing firing, acquisition starts normally but no frame
        // arrives, which separates this case from a failed start.
        const QByteArray noFreeRun = R"("features": {"TriggerMode": {"value": "On"}})";
        const QByteArray noSoftwareTrigger =
            R"("failures": [{"function": "TSR_ExecuteCommandFeature", "status": -101, "count": -1}])";
        // The list holds indexes 0 and 1, so 2 is the first one out of range although the scene
        // has three cameras.
        QTest::newRow("index beyond the list")
            << QByteArray() << QStringList{"grab", "-c", "2"} << "no camera '2'" + listed;
        QTest::newRow("unknown key")
            << QByteArray() << QStringList{"stream", "-c", "TSR-NONE"}
            << "camera TSR-NONE could not be opened; 'camhost list' shows the cameras' keys";
        QTest::newRow("info of an unknown key")
            << QByteArray() << QStringList{"info", "-c", "TSR-NONE"}
            << "camera TSR-NONE could not be opened; 'camhost list' shows the cameras' keys";
        // The fault sits on the first camera, and grab without -c picks that camera. Selecting the
        // second would not meet it.
        QTest::newRow("open fails")
            << QByteArray(
                   R"("failures": [{"function": "TSR_OpenEx", "status": -106, "count": -1}])")
            << QStringList{"grab"} << "camera " + firstKey + " could not be opened";
        QTest::newRow("start fails")
            << QByteArray(
                   R"("failures": [{"function": "TSR_StartGrabbing", "status": -101, "count": -1}])")
            << QStringList{"stream", "-s", "1"}
            << "camera " + firstKey + " could not start acquisition";
        // The short limit keeps the test quick, and the message must repeat it as 0.5.
        QTest::newRow("no frame comes")
            << noFreeRun << QStringList{"grab", "-t", "0.5"}
            << "camera " + firstKey + " delivered no frame within 0.5 s";
        // No limit is given and the message names none; the missing frame is reported for the 1.5
        // s stream as a whole.
        QTest::newRow("no frame while streaming") << noFreeRun << QStringList{"stream", "-s", "1.5"}
                                                  << "camera " + firstKey + " delivered no frame";
        // The command that fires the trigger fails, so the first of the two triggers already goes
        // unanswered and the message names trigger 1.
        QTest::newRow("no frame for a trigger")
            << noSoftwareTrigger << QStringList{"trigger", "-n", "2", "-t", "0.5"}
            << "camera " + firstKey + " delivered no frame for trigger 1 within 0.5 s";
    }

    void cameraFaults()
    {
        QFETCH(QByteArray, cameraExtra);
        QFETCH(QStringList, arguments);
        QFETCH(QString, fault);
        runner->useScene(testScene(cameraExtra));
        const CamhostResult result = runner->run(arguments);
        QVERIFY2(result.exitCode == 2 && !result.crashed, describe(result));
        // Only the end is compared, because other lines can come first, such as the re-addressing
        // report when the camera is taken from the list. The fault must be the last line.
        QVERIFY2(result.err.endsWith(QStringLiteral("camhost: ") + fault + '\n'), describe(result));
    }

    void streamReportsOnceASecond()
    {
        const CamhostResult result = runner->run({"stream", "-s", "2.5"});
        QVERIFY2(result.exitCode == 0, describe(result));
        const QStringList output = lines(result.out);
        // A stream of 2.5 s has room for two live lines and the summary. Asking for just one live
        // line and the summary leaves room for a slow machine.
        QVERIFY2(output.size() >= 2, describe(result));
        const QRegularExpression live(QStringLiteral("^frames (\\d+) fps (\\d+)$"));
        // A single second may show 0 frames on a busy machine, so the best second is judged and
        // not each one.
        int highestFps = 0;
        // Leaves out the last line, the summary, which has another form.
        for (const QString& line : output.mid(0, output.size() - 1)) {
            const QRegularExpressionMatch match = live.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            highestFps = qMax(highestFps, match.captured(2).toInt());
        }
        QVERIFY2(highestFps > 0, describe(result));
        // The first digit must be 1 to 9, so a total of 0 does not match.
        QVERIFY2(QRegularExpression(QStringLiteral("^received [1-9]\\d* frames$"))
                     .match(output.last())
                     .hasMatch(),
                 describe(result));
    }

    void setAppliesEverySetting()
    {
        // The values are written just as camhost prints them back, because the same strings build
        // the expected output. Their order matters for the same reason.
        const QStringList settings{"exposure=10", "gain=8",    "sharp=50",  "gamma=100",
                                   "speed=2",     "hmirror=1", "vmirror=0", "trigger=software"};
        const CamhostResult result = runner->run(QStringList{"set", "-c", secondKey} + settings);
        QVERIFY2(result.exitCode == 0, describe(result));
        QString expected;
        for (const QString& setting : settings) expected += secondKey + ": " + setting + '\n';
        expected +=
            "until the next open, which restores the defaults; "
            "grab, stream and trigger take --set\n";
        QCOMPARE(result.out, expected);
        // The exit code and the printed lines alone would not show a setting that the plugin
        // logged as failed. The search is case-sensitive and finds both fail and failed.
        QVERIFY2(!result.err.contains(QStringLiteral("fail")), describe(result));
    }

    void settingsApplyHandsTheDocumentOver()
    {
        // The file is written to the run's folder, which is also camhost's working directory, so
        // the bare name below finds it.
        runner->writeFile("bright.json", R"({"exposetime": 20, "gain": 8, "HMirror": true})");
        const CamhostResult result = runner->run({"settings", "apply", "bright.json"});
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.out, QStringLiteral("applied bright.json to camera %1\n").arg(firstKey));
        QVERIFY2(!result.err.contains(QStringLiteral("fail")), describe(result));
    }

    void settingsRestoreWritesTheDefaults_data()
    {
        QTest::addColumn<QString>("output");
        // An empty name means that no -o is passed.
        QTest::newRow("to standard output") << QString();
        QTest::newRow("to a file") << "defaults.json";
    }

    void settingsRestoreWritesTheDefaults()
    {
        QFETCH(QString, output);
        QStringList arguments{"settings", "restore"};
        if (!output.isEmpty()) arguments << "-o" << output;
        const CamhostResult result = runner->run(arguments);
        QVERIFY2(result.exitCode == 0, describe(result));

        // Without -o the document itself is the whole standard output. With -o that holds only a
        // message, and the text is read from the file instead.
        QByteArray text = result.out.toUtf8();
        if (!output.isEmpty()) {
            QCOMPARE(result.out,
                     QStringLiteral("restored the defaults of camera %1 and wrote them to %2\n")
                         .arg(firstKey, output));
            QFile file(runner->path(output));
            QVERIFY(file.open(QIODevice::ReadOnly));
            text = file.readAll();
        }
        // Text that is not valid JSON gives an empty object, which then fails the comparison of
        // keys.
        const QJsonObject defaults = QJsonDocument::fromJson(text).object();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order in the text. A missing or an additional key fails.
        QCOMPARE(defaults.keys(), (QStringList{"adjustPlus", "exposeTime", "gamma", "sharp"}));
        // The simulated camera's factory exposure is 10000 us.
        QCOMPARE(defaults.value("exposeTime").toDouble(), 10.0);
    }

    void triggerSavesOneFramePerTrigger()
    {
        // The two # signs stand for a number of two digits, so trigger 1 is saved as shot-01.pgm.
        const CamhostResult result = runner->run({"trigger", "-n", "3", "-o", "shot-##.pgm"});
        QVERIFY2(result.exitCode == 0, describe(result));
        QStringList expected;
        for (int number = 1; number <= 3; ++number)
            expected << QStringLiteral("trigger %1: saved %2")
                            .arg(number)
                            .arg(runner->path(QStringLiteral("shot-0%1.pgm").arg(number)));
        QCOMPARE(lines(result.out), expected);

        // One frame per trigger, none lost and none extra: the pattern moves on by one.
        int previous = -1;
        // The first frame has no predecessor, so its offset is not compared with anything; -1
        // marks that state.
        for (int number = 1; number <= 3; ++number) {
            const QImage image(runner->path(QStringLiteral("shot-0%1.pgm").arg(number)));
            QCOMPARE(image.size(), QSize(64, 48));
            const int offset = patternOffset(image);
            QVERIFY2(offset >= 0,
                     qPrintable(QStringLiteral("frame %1 breaks the pattern").arg(number)));
            // The offset wraps, so 255 is followed by 0. A lost frame would give a step of 2 and a
            // repeated one a step of 0.
            if (previous >= 0) QCOMPARE(offset, (previous + 1) % 256);
            previous = offset;
        }
    }

private:
    // Resetting the pointer in init destroys the previous run and with it the temporary folder, so
    // files must be read within the test that made them.
    QScopedPointer<CamhostRun> runner;
};

// Runs with a QCoreApplication, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(CamhostCommands)
#include "tst_camhostcommands.moc"
