// watch brings the camera back after its link is lost, and fails when it is
// not back at the end; Ctrl-C and SIGTERM end every long-running command in
// order, with exit 0, or 4 before the frames asked for were saved.
#include <QRegularExpression>
#include <QtTest>
#include <csignal>

#include "camhostrun.h"

namespace {

// Runs the command as a child process on a simulated one-camera scene and judges it by its exit
// code, standard output and standard error. The two link-loss tests let watch run for a fixed time
// while scene events unplug the camera, then read the collected output. The signal test starts a
// command, waits until it catches the signal and, for streaming commands, has printed a frames
// line, and only then stops it. Every test builds its own runner and scene, so they share nothing
// but this key, which the event texts repeat literally.
const QString key = QStringLiteral("TSR-TEST-0001");

}  // namespace

class CamhostWatch : public QObject {
    Q_OBJECT

private slots:
    void recoversFromAnUnplugAndPlug()
    {
        CamhostRun runner;
        // The loss comes well after start-up, and the camera is back a second later.
        runner.useScene(sceneOf({sceneCamera(key, 32, 24)},
                                R"("events": [{"after": 2.5, "unplug": "TSR-TEST-0001"}, )"
                                R"({"after": 3.5, "plug": "TSR-TEST-0001"}])"));
        // Eight seconds leave about 4.5 after the plug at 3.5, time for a retry, the restart and
        // some more frames lines.
        const CamhostResult result = runner.run({"watch", "-s", "8"});
        QVERIFY2(result.exitCode == 0 && !result.crashed, describe(result));

        // Dropping empty parts removes the piece after the final newline, so last() is a real
        // line.
        const QStringList output = result.out.split('\n', Qt::SkipEmptyParts);
        const QString timestamp =
            QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
        // The key goes into the pattern unescaped, which works because letters, digits and hyphens
        // stand for themselves there.
        const QRegularExpression lost('^' + timestamp + "camera " + key + " lost$");
        const QRegularExpression restarted('^' + timestamp + "camera " + key + " restarted$");
        const QRegularExpression retry('^' + timestamp + "camera " + key +
                                       " not back yet; retrying in 1 s$");
        // Captures the running frame count and the current rate.
        const QRegularExpression live(QStringLiteral("^frames (\\d+) fps (\\d+)$"));

        const int lostAt = output.indexOf(lost);
        const int restartedAt = output.indexOf(restarted);
        QVERIFY2(lostAt >= 0, describe(result));
        QVERIFY2(restartedAt > lostAt, describe(result));
        // One unplug has to be reported once, so the first and the last match are the same line.
        QCOMPARE(output.lastIndexOf(lost), lostAt);
        // Between loss and restart nothing but retry notices and frames lines may appear.
        for (int i = lostAt + 1; i < restartedAt; ++i)
            QVERIFY2(retry.match(output.at(i)).hasMatch() || live.match(output.at(i)).hasMatch(),
                     qPrintable(output.at(i)));

        // Frames flow before the loss and again after the restart.
        auto framesAt = [&](int line) {
            // A line of another kind captures nothing and reads as 0.
            return live.match(output.at(line)).captured(1).toLongLong();
        };
        // The line just before the loss need not be a frames line, so this walks back to the
        // nearest one; -1 means there was none, and the check below stops before using it as an
        // index.
        int beforeLoss = lostAt - 1;
        while (beforeLoss >= 0 && !live.match(output.at(beforeLoss)).hasMatch()) --beforeLoss;
        QVERIFY2(beforeLoss >= 0 && framesAt(beforeLoss) > 0, describe(result));
        bool flowingAgain = false;
        // A higher count alone proves little: if the last line before the loss said 40, three
        // frames arriving just before the unplug would make it 43 without any new flow. A rate
        // above 0 on the same line is therefore required as well.
        for (int i = restartedAt + 1; i < output.size(); ++i) {
            const QRegularExpressionMatch match = live.match(output.at(i));
            if (match.hasMatch() && match.captured(1).toLongLong() > framesAt(beforeLoss) &&
                match.captured(2).toInt() > 0)
                flowingAgain = true;
        }
        QVERIFY2(flowingAgain, describe(result));
        QVERIFY2(output.last().startsWith(QStringLiteral("received ")), describe(result));
    }

    void watchFailsWhenTheCameraIsNotBack()
    {
        CamhostRun runner;
        // No plug event follows, so the camera is still away when the four seconds end.
        runner.useScene(sceneOf({sceneCamera(key, 32, 24)},
                                R"("events": [{"after": 1.5, "unplug": "TSR-TEST-0001"}])"));
        const CamhostResult result = runner.run({"watch", "-s", "4"});
        QVERIFY2(result.exitCode == 2 && !result.crashed, describe(result));
        QVERIFY2(result.out.contains(QStringLiteral("camera %1 lost\n").arg(key)),
                 describe(result));
        // Only the end of the error output is fixed; other messages may come before it.
        QVERIFY2(result.err.endsWith(
                     QStringLiteral("camhost: camera %1 was not back at the end\n").arg(key)),
                 describe(result));
    }

    void stopSignalEndsTheCommand_data()
    {
        QTest::addColumn<QByteArray>("cameraExtra");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signal");
        // An empty waitFor sends the signal without waiting for output. An empty lastOut or
        // lastErr is stricter than it looks: that stream must then be completely empty.
        QTest::addColumn<QString>("waitFor");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastOut");
        QTest::addColumn<QString>("lastErr");
        // Cameras that never deliver keep grab and trigger waiting until the signal.
        const QByteArray noFreeRun = R"("features": {"TriggerMode": {"value": "On"}})";
        // Triggering by software fails with -101, so the trigger command never gets its first
        // frame.
        const QByteArray noSoftwareTrigger =
            R"("failures": [{"function": "TSR_ExecuteCommandFeature", "status": -101, "count": -1}])";
        // Before the save that was asked for: status 4, and said so.
        QTest::newRow("grab, Ctrl-C")
            << noFreeRun << QStringList{"grab", "-t", "60"} << SIGINT << QString() << 4 << QString()
            << "camhost: interrupted after 0 of 5 frames; nothing saved";
        QTest::newRow("trigger, SIGTERM")
            << noSoftwareTrigger << QStringList{"trigger", "-n", "3", "-t", "60"} << SIGTERM
            << QString() << 4 << QString() << "camhost: interrupted after 0 of 3 triggers";
        // The prefix "frames " fits any counter line, and the stream has to end with its summary
        // and exit 0.
        QTest::newRow("stream, Ctrl-C") << QByteArray() << QStringList{"stream"} << SIGINT
                                        << "frames " << 0 << "received" << QString();
        QTest::newRow("watch, SIGTERM") << QByteArray() << QStringList{"watch"} << SIGTERM
                                        << "frames " << 0 << "received" << QString();
        // A stream that got nothing is a failure, however it ends.
        QTest::newRow("stream without frames, Ctrl-C")
            << noFreeRun << QStringList{"stream"} << SIGINT << "frames 0" << 2 << "frames 0"
            << "camhost: camera " + key + " delivered no frame";
    }

    void stopSignalEndsTheCommand()
    {
        QFETCH(QByteArray, cameraExtra);
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        QFETCH(QString, waitFor);
        QFETCH(int, exitCode);
        QFETCH(QString, lastOut);
        QFETCH(QString, lastErr);
        CamhostRun runner;
        runner.useScene(sceneOf({sceneCamera(key, 32, 24, cameraExtra)}));
        QProcess process;
        runner.start(process, arguments);

        // A signal sent before the handler is in place would end the process by default, and the
        // test would report a crash instead of the command's own exit.
        QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(process.processId(), signal), 30000);
        // Streaming commands show they are streaming before they are stopped.
        QByteArray shown;
        if (!waitFor.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(
                (shown += process.readAllStandardOutput()).contains(waitFor.toUtf8()), 30000);
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);

        CamhostResult result = CamhostRun::finish(process);
        // The wait already took this part out of the pipe, so it goes back in front for the
        // last-line check.
        result.out.prepend(QString::fromLocal8Bit(shown));
        QVERIFY2(result.exitCode == exitCode && !result.crashed, describe(result));
        const QStringList output = result.out.split('\n', Qt::SkipEmptyParts);
        if (lastOut.isEmpty())
            QVERIFY2(output.isEmpty(), describe(result));
        else
            QVERIFY2(!output.isEmpty() && output.last().startsWith(lastOut), describe(result));
        if (lastErr.isEmpty())
            QCOMPARE(result.err, QString());
        else
            QVERIFY2(result.err.endsWith(lastErr + '\n'), describe(result));
    }
};

// Needs no window system, since the commands run as separate processes.
QTEST_GUILESS_MAIN(CamhostWatch)
#include "tst_camhostwatch.moc"
