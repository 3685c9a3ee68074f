// Settings with honest results: values outside the host's scales and writes
// the plugin reports as failed end a command with exit 3, and the settings
// that grab, stream and trigger take reach the camera before its start.
#include <QtTest>

#include "camhostrun.h"

namespace {

// Runs camhost against a scene with one 32 by 24 camera of this key and checks what each command
// says and what it writes to the camera. A test may first replace the scene with one whose
// exposure writes fail, write JSON documents and call recordCalls(); after the run it compares the
// messages or reads the call log. Two kinds of refusal are kept apart: a value outside the host's
// scale stops the command before it writes a setting, while a write the plugin reports as failed
// stops it midway. Both end in exit 3.
const QString key = QStringLiteral("TSR-TEST-0001");

// Every write of the camera's exposure fails, as a camera refusing it would.
const QByteArray exposureRefused =
    R"("failures": [{"function": "TSR_SetDoubleFeatureValue", "feature": "ExposureTime", )"
    R"("status": -105, "count": -1}])";

// Holds the level 5 and the status -105 of exposureRefused, so it fits only runs that set the
// exposure to 5, whether by exposure=5 or by low.json.
const QString exposureFailure = QStringLiteral("set ExposureTime value = 5 fail, ErrorCode[-105]");

// The feature writes of the call log from the open's last call to the start
// (or to the end without a start): what the command's settings did.
QStringList writesBeforeStart(const QByteArray& log)
{
    QStringList writes;
    bool opened = false;
    for (const QByteArray& line : log.split('\n')) {
        if (line.startsWith("TSR_SubscribeConnectArg ")) {
            // An open writes features too, so the list starts afresh at each of these calls and
            // keeps only what follows the last one. With the calls set A, subscribe, set B, start,
            // set C, the result is B alone.
            opened = true;
            writes.clear();
        } else if (line.startsWith("TSR_StartGrabbing ")) {
            break;
        } else if (opened && line.startsWith("TSR_Set")) {
            writes << QString::fromUtf8(line);
        }
    }
    return writes;
}

// The text ends in a newline, which would otherwise add an empty last entry and make the count one
// too high.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

}  // namespace

class CamhostSettings : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and each data row, so scenes, files and
        // logs do not carry over.
        runner.reset(new CamhostRun);
        runner->useScene(sceneOf({sceneCamera(key, 32, 24)}));
    }

    void refusedSettings_data()
    {
        QTest::addColumn<QByteArray>("cameraExtra");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fault");
        // Ends the messages of the scale rows only. A refusal by the plugin comes when writing has
        // begun, so those rows must not promise that nothing was applied.
        const QString nothing = QStringLiteral("; nothing applied to camera ") + key;
        QTest::newRow("set exposure below the scale")
            << QByteArray() << QStringList{"set", "exposure=0"}
            << "'exposure=0': outside the host's exposure scale, 1..100" + nothing;
        // The valid gain=8 comes first, and still nothing may be applied: all values are checked
        // before one is written.
        QTest::newRow("set gamma above the scale")
            << QByteArray() << QStringList{"set", "gain=8", "gamma=9999"}
            << "'gamma=9999': outside the host's gamma scale, 0..250" + nothing;
        QTest::newRow("set speed beyond the steps")
            << QByteArray() << QStringList{"set", "speed=9"}
            << "'speed=9': outside the host's speed scale, 0..4" + nothing;
        QTest::newRow("set negative speed")
            << QByteArray() << QStringList{"set", "speed=-1"}
            << "'speed=-1': outside the host's speed scale, 0..4" + nothing;
        QTest::newRow("set sharpness above the scale")
            << QByteArray() << QStringList{"set", "sharp=101"}
            << "'sharp=101': outside the host's sharpness scale, 0..100" + nothing;
        QTest::newRow("set refused by the plugin")
            << exposureRefused << QStringList{"set", "exposure=5"}
            << "camera " + key + " refused 'exposure=5': " + exposureFailure;
        QTest::newRow("settings apply outside the scale")
            << QByteArray() << QStringList{"settings", "apply", "doc.json"}
            << "doc.json: \"exposetime\": 2000 is outside the host's exposure scale, 1..100" +
                   nothing;
        QTest::newRow("settings apply refused by the plugin")
            << exposureRefused << QStringList{"settings", "apply", "low.json"}
            << "camera " + key + " refused a setting of low.json: " + exposureFailure;
        QTest::newRow("grab --set outside the scale")
            << QByteArray() << QStringList{"grab", "--set", "gain=65"}
            << "'gain=65': outside the host's gain scale, 0..64" + nothing;
        QTest::newRow("grab --settings outside the scale")
            << QByteArray() << QStringList{"grab", "--settings", "doc.json"}
            << "doc.json: \"exposetime\": 2000 is outside the host's exposure scale, 1..100" +
                   nothing;
        QTest::newRow("stream --set refused by the plugin")
            << exposureRefused << QStringList{"stream", "-s", "1", "--set", "exposure=5"}
            << "camera " + key + " refused 'exposure=5': " + exposureFailure;
        QTest::newRow("trigger --settings refused by the plugin")
            << exposureRefused << QStringList{"trigger", "-n", "1", "--settings", "low.json"}
            << "camera " + key + " refused a setting of low.json: " + exposureFailure;
    }

    void refusedSettings()
    {
        QFETCH(QByteArray, cameraExtra);
        QFETCH(QStringList, arguments);
        QFETCH(QString, fault);
        // Replaces the scene from init() so that the row's failures are part of the camera; in the
        // scale rows cameraExtra is empty and the camera behaves normally.
        runner->useScene(sceneOf({sceneCamera(key, 32, 24, cameraExtra)}));
        // The plugin truncates a fraction, so 2000.9 is applied as 2000.
        runner->writeFile("doc.json", R"({"gain": 8, "exposetime": 2000.9})");
        runner->writeFile("low.json", R"({"exposetime": 5})");
        // Must come before the run, since the log is read afterwards to show that the camera was
        // not started.
        runner->recordCalls();
        const CamhostResult result = runner->run(arguments);
        QVERIFY2(result.exitCode == 3 && !result.crashed, describe(result));
        QCOMPARE(result.err, QStringLiteral("camhost: ") + fault + '\n');
        // Nothing reported as done, and no command went on to start the camera.
        QCOMPARE(result.out, QString());
        QVERIFY2(!runner->callLog().contains("TSR_StartGrabbing"), runner->callLog());
    }

    // The plugin reports a refusal at info level; logging rules that hide
    // info messages must not hide the refusal.
    void refusalSeenWhereTheRulesHideInfo()
    {
        runner->useScene(sceneOf({sceneCamera(key, 32, 24, exposureRefused)}));
        // The rule switches off info messages in all logging categories, and the full reason must
        // still appear in the error.
        runner->environment().insert(QStringLiteral("QT_LOGGING_RULES"),
                                     QStringLiteral("*.info=false"));
        const CamhostResult result = runner->run({"set", "exposure=5"});
        QVERIFY2(result.exitCode == 3, describe(result));
        QCOMPARE(result.err,
                 "camhost: camera " + key + " refused 'exposure=5': " + exposureFailure + '\n');
    }

    // Values outside the scale are refused before the first write.
    void nothingAppliedOutsideTheScale()
    {
        // hmirror=1 is valid and stands first, so a command that applied settings as it read them
        // would leave a ReverseX write in the log.
        runner->recordCalls();
        const CamhostResult result = runner->run({"set", "hmirror=1", "exposure=101"});
        QVERIFY2(result.exitCode == 3, describe(result));
        QCOMPARE(writesBeforeStart(runner->callLog()), QStringList());
    }

    // A refused write ends the command; what came before it was applied and is said so.
    void setStopsAtTheRefusedWrite()
    {
        runner->useScene(sceneOf({sceneCamera(key, 32, 24, exposureRefused)}));
        runner->recordCalls();
        const CamhostResult result = runner->run({"set", "hmirror=1", "exposure=5", "vmirror=1"});
        QVERIFY2(result.exitCode == 3, describe(result));
        // Only the setting that was applied is reported. The closing note about the next open,
        // which a successful set prints, is absent.
        QCOMPARE(result.out, key + ": hmirror=1\n");
        const QStringList writes = writesBeforeStart(runner->callLog());
        // The refused write is logged as well, and it is the last one: level 5 reaches the camera
        // as 5000. ReverseY belongs to vmirror=1, which comes after the refusal and must not be
        // tried.
        QCOMPARE(writes.last(), "TSR_SetDoubleFeatureValue " + key + " ExposureTime 5000");
        QVERIFY2(!writes.join('\n').contains("ReverseY"), qPrintable(writes.join('\n')));
    }

    void setAcceptsTheEdgesOfTheScales()
    {
        const QStringList settings{"exposure=1", "exposure=100", "gain=0",    "gain=64", "sharp=0",
                                   "sharp=100",  "gamma=0",      "gamma=250", "speed=0", "speed=4"};
        const CamhostResult result = runner->run(QStringList{"set"} + settings);
        QVERIFY2(result.exitCode == 0, describe(result));
        // One line for each of the ten settings and one for the closing note about the next open,
        // so eleven in all.
        QCOMPARE(lines(result.out).size(), settings.size() + 1);
        QCOMPARE(result.err, QString());
    }

    void settingsApplyNamesTheKeysNothingReads()
    {
        // As 'settings restore' writes them: only "sharp" is also a key that is read.
        runner->writeFile("restored.json",
                          R"({"adjustPlus": 0, "exposeTime": 10, "gamma": 62.5, "sharp": 0})");
        const CamhostResult result = runner->run({"settings", "apply", "restored.json"});
        // Keys that nothing reads bring a warning, not a failure. Names must match exactly, case
        // included: exposeTime is not exposetime, and gamma is not gammma.
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.out, "applied restored.json to camera " + key + '\n');
        QCOMPARE(result.err,
                 QStringLiteral("camhost: restored.json: nothing reads adjustPlus, exposeTime, "
                                "gamma; the keys read are sysUsage, gain, exposetime, contrast, "
                                "sharp, gammma, WDR, speed, HMirror, VMirror\n"));
    }

    // The document first, then each --set in order, all before the start.
    void settingsReachTheCameraBeforeTheStart_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("grab") << QStringList{"grab", "-n", "2"};
        QTest::newRow("stream") << QStringList{"stream", "-s", "1"};
        QTest::newRow("trigger") << QStringList{"trigger", "-n", "1"};
    }

    void settingsReachTheCameraBeforeTheStart()
    {
        QFETCH(QStringList, command);
        runner->writeFile("doc.json", R"({"gain": 8, "HMirror": true})");
        runner->recordCalls();
        // The document stands between the two --set options on purpose. The expected order below
        // shows that its place on the command line does not matter, while the --set options keep
        // theirs.
        const CamhostResult result =
            runner->run(command + QStringList{"--set", "exposure=7", "--settings", "doc.json",
                                              "--set", "vmirror=1"});
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.err, QString());
        QStringList expected{
            // The simulated camera's gain runs 0..32: level 8 is 4.
            "TSR_SetDoubleFeatureValue " + key + " GainRaw 4",
            "TSR_SetBoolFeatureValue " + key + " ReverseX true",
            "TSR_SetDoubleFeatureValue " + key + " ExposureTime 7000",
            "TSR_SetBoolFeatureValue " + key + " ReverseY true",
        };
        QStringList writes = writesBeforeStart(runner->callLog());
        // trigger then switches to software triggering.
        if (command.first() == QLatin1String("trigger")) {
            // Makes sure there is an entry after the expected ones before at() reads it. The
            // trigger writes are then cut off, so the comparison below is the same for all three
            // commands; grab and stream may have no further writes.
            QVERIFY2(writes.size() > expected.size(), qPrintable(writes.join('\n')));
            QVERIFY(writes.at(expected.size()).contains("Trigger"));
            writes = writes.mid(0, expected.size());
        }
        QCOMPARE(writes, expected);
    }

    void setSaysTheNextOpenRestoresTheDefaults()
    {
        const CamhostResult result = runner->run({"set", "gain=8"});
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.out, key +
                                 ": gain=8\nuntil the next open, which restores the defaults; "
                                 "grab, stream and trigger take --set\n");
        const CamhostResult help = runner->run({"set", "--help"});
        // The line break is part of the text looked for, so wrapping the help differently means
        // changing this string too.
        QVERIFY2(help.out.contains("every open, by\nany command, restores the camera's defaults"),
                 describe(help));
    }

private:
    // Replaced by init() before each test or row, which also destroys the previous runner.
    QScopedPointer<CamhostRun> runner;
};

QTEST_GUILESS_MAIN(CamhostSettings)
#include "tst_camhostsettings.moc"
