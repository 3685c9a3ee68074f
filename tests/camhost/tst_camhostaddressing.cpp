// What camhost tells of discovery's changes to camera addresses, and that a
// camera chosen by key is opened without discovery.
#include <QtTest>

#include "camhostrun.h"

namespace {

const QString validKey = QStringLiteral("TSR-GC1280M-A0001");
// The built-in scene's camera at 169.254.7.9, which discovery re-addresses.
const QString invalidKey = QStringLiteral("TSR-GC640M-A0002");
// Holds the whole line with its newline, so it serves both for an exact comparison of standard
// error and for a search within longer output.
const QString builtInReport = QStringLiteral(
    "camhost: re-addressed camera TSR-GC640M-A0002 from 169.254.7.9 to 192.168.10.253\n");

// One vendor's camera at an address outside its interface's subnet.
QByteArray misaddressed(const QByteArray& interface, const QByteArray& extra = {})
{
    // The interface is pasted in as raw JSON and must be a complete object. Extra members go into
    // the camera, not to the top level of the scene.
    QByteArray camera =
        R"({"key": "TSR-ADDR-0001", "ip": "169.254.3.3", "subnetMask": "255.255.0.0", )"
        R"("interface": )" +
        interface + R"(, "width": 32, "height": 32)";
    if (!extra.isEmpty()) camera += ", " + extra;
    return sceneOf({camera + '}'});
}

}  // namespace

class CamhostAddressing : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each data row, so every row has its own folder and environment and
    // no setting carries over.
    void init() { runner.reset(new CamhostRun); }

    void reportsOnStandardError_data()
    {
        QTest::addColumn<QByteArray>("scene");
        QTest::addColumn<QString>("reported");
        const QByteArray slash24 = R"({"ip": "192.168.10.1", "subnetMask": "255.255.255.0"})";
        // An empty scene selects the built-in one.
        QTest::newRow("invalid address") << QByteArray() << builtInReport;
        // sceneCamera gives both the address 192.168.10.21. The first keeps it and the second is
        // expected to move.
        QTest::newRow("two cameras at one address")
            << sceneOf({sceneCamera("TSR-SAME-0001", 32, 32), sceneCamera("TSR-SAME-0002", 32, 32)})
            << "camhost: re-addressed camera TSR-SAME-0002 from 192.168.10.21 to 192.168.10.253\n";
        // The forced failure concerns only the persistent mask, so the move is still reported,
        // followed by a second line that carries the status -103.
        QTest::newRow("persistent mask not written")
            << misaddressed(slash24, R"("failures": [{"function": "TSR_SetStringFeatureValue",
                                       "feature": "GevPersistentSubnetMask", "status": -103}])")
            << "camhost: re-addressed camera TSR-ADDR-0001 from 169.254.3.3 to 192.168.10.253\n"
               "camhost: address assignment: Set GevPersistentSubnetMask failed! ErrorCode[-103]\n";
        QTest::newRow("no free address")
            << misaddressed(R"({"ip": "10.0.5.1", "subnetMask": "255.255.255.255"})")
            << "camhost: address assignment: No free address left in the subnet of [10.0.5.1]; "
               "address left as it is\n";
    }

    // One line per change or failure; the plugin's other debug lines stay hidden.
    void reportsOnStandardError()
    {
        QFETCH(QByteArray, scene);
        QFETCH(QString, reported);
        runner->useScene(scene);
        const CamhostResult result = runner->run({"list"});
        QVERIFY2(result.exitCode == 0, describe(result));
        // Compares the complete standard error, so one unexpected line is enough to fail.
        QCOMPARE(result.err, reported);
    }

    void debugLinesOnRequest()
    {
        // Messages logged without a category belong to the category named default, which this rule
        // switches on.
        runner->environment().insert(QStringLiteral("QT_LOGGING_RULES"),
                                     QStringLiteral("default.debug=true"));
        const CamhostResult result = runner->run({"list"});
        QVERIFY2(result.exitCode == 0, describe(result));
        QVERIFY2(result.err.contains(builtInReport), describe(result));
        QVERIFY2(result.err.contains(QStringLiteral("New device ip address:[192.168.10.253]")),
                 describe(result));
    }

    void onlyAnIndexDiscovers_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reported");
        QTest::newRow("by key") << QStringList{"-c", validKey} << validKey << QString();
        // Opened where it is, at an address discovery would change.
        QTest::newRow("by key, invalid address")
            << QStringList{"-c", invalidKey} << invalidKey << QString();
        // An index has a meaning only in a discovered list, so discovery runs and its report
        // appears. Index 1 is the second camera listed.
        QTest::newRow("by index") << QStringList{"-c", "1"} << invalidKey << builtInReport;
        // With no selection the first camera is opened, yet the report concerns the other one,
        // because discovery covers all cameras and not just the chosen one.
        QTest::newRow("first listed") << QStringList() << validKey << builtInReport;
    }

    void onlyAnIndexDiscovers()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, key);
        QFETCH(QString, reported);
        // The plugin's every step shows, so a discovery could not pass unseen.
        runner->environment().insert(QStringLiteral("QT_LOGGING_RULES"),
                                     QStringLiteral("default.debug=true"));
        const CamhostResult result = runner->run(QStringList{"set", "gain=1"} + selection);
        QVERIFY2(result.exitCode == 0, describe(result));
        QVERIFY2(result.out.startsWith(key + QStringLiteral(": gain=1\n")), describe(result));
        // Checked in both directions: the lines must be there when a report is expected and absent
        // when the column is empty.
        QCOMPARE(result.err.contains(QStringLiteral("New device ip address")), !reported.isEmpty());
        QCOMPARE(result.err.contains(builtInReport), !reported.isEmpty());
    }

    void keyOpenedAsGiven_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fault");
        QTest::newRow("unknown key")
            << "TSR-NONE"
            << "camera TSR-NONE could not be opened; 'camhost list' shows the cameras' keys";
        // 256 characters is one more than the limit of 255 bytes, the shortest key that must be
        // refused.
        QTest::newRow("longer than the record holds")
            << QString(256, QLatin1Char('K'))
            << "camera key '" + QString(256, QLatin1Char('K')) + "' is longer than 255 bytes";
    }

    void keyOpenedAsGiven()
    {
        QFETCH(QString, key);
        QFETCH(QString, fault);
        const CamhostResult result = runner->run({"grab", "-c", key});
        // A killed process can also carry a number as its exit code, so the crash flag is checked
        // along with it.
        QVERIFY2(result.exitCode == 2 && !result.crashed, describe(result));
        QCOMPARE(result.err, QStringLiteral("camhost: ") + fault + '\n');
        QCOMPARE(result.out, QString());
    }

private:
    QScopedPointer<CamhostRun> runner;
};

QTEST_GUILESS_MAIN(CamhostAddressing)
#include "tst_camhostaddressing.moc"
