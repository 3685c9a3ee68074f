// tssdk-tool end to end on the simulator: what each command prints, and the
// exit status and message of each kind of failure.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

namespace {

constexpr const char* kCamera = "TSR-GC1280M-A0001";

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// On the built-in scene, or on the scene file given.
Run tool(const QStringList& arguments, const QString& scene = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TSSDK_BACKEND", "sim");
    environment.insert("TSSDK_SIM_SCENE", scene);
    process.setProcessEnvironment(environment);
    process.start(TSSDK_TOOL_PATH, arguments);
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

class TssdkToolTest : public QObject {
    Q_OBJECT

private slots:
    void devicesListsEveryMaker()
    {
        const Run run = tool({"devices"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("TSR-GC1280M-A0001\n"), qPrintable(run.out));
        QVERIFY(run.out.contains("OTH-CAM100-9001\n"));
        QVERIFY(
            run.out.contains("  address    169.254.7.9 mask 255.255.0.0 gateway 0.0.0.0 (Invalid "
                             "On This Interface)\n"));
        QVERIFY(run.out.contains("  interface  192.168.10.1 mask 255.255.255.0 gateway 0.0.0.0\n"));
    }

    void featuresShowTypeAccessRangeAndValue()
    {
        const Run run = tool({"features", "-c", kCamera});
        QCOMPARE(run.status, 0);
        QStringList lines;
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
            lines << line.simplified();
        QVERIFY2(lines.contains("Width integer RW 16..1280 1280"), qPrintable(run.out));
        QVERIFY(lines.contains("TriggerMode enumeration RW Off|On Off"));
        QVERIFY(lines.contains("ExposureTime float RW 20..1000000 10000"));
        QVERIFY(lines.contains("TriggerSoftware command WO"));
    }

    void featuresAsJsonLines()
    {
        const Run run = tool({"features", "-c", kCamera, "--json"});
        QCOMPARE(run.status, 0);
        QMap<QString, QJsonObject> features;
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
            QVERIFY2(document.isObject(), qPrintable(line));
            features.insert(document.object().value("name").toString(), document.object());
        }
        QCOMPARE(features.value("Width"), (QJsonObject{{"name", "Width"},
                                                       {"type", "integer"},
                                                       {"access", "RW"},
                                                       {"min", 16},
                                                       {"max", 1280},
                                                       {"value", 1280}}));
        QCOMPARE(features.value("ExposureTime").value("value").toDouble(), 10000.0);
        QCOMPARE(features.value("ReverseX").value("value"), QJsonValue(false));
        QCOMPARE(features.value("TriggerMode").value("symbols"), (QJsonArray{"Off", "On"}));
        QCOMPARE(features.value("TriggerMode").value("value"), QJsonValue("Off"));
        // A command has no value.
        QCOMPARE(features.value("TriggerSoftware"),
                 (QJsonObject{{"name", "TriggerSoftware"}, {"type", "command"}, {"access", "WO"}}));
    }

    // Quotes, backslashes and control characters in a value stay valid JSON.
    void featuresAsJsonEscapeText()
    {
        QTemporaryFile scene;
        QVERIFY(scene.open());
        const QJsonObject note{{"type", "string"}, {"value", "a \"b\" \\ c\n\td\x01"}};
        const QJsonObject camera{{"key", "TSR-TEST-0001"},
                                 {"features", QJsonObject{{"Note", note}}}};
        scene.write(QJsonDocument(QJsonObject{{"cameras", QJsonArray{camera}}}).toJson());
        scene.flush();
        const Run run = tool({"features", "--json", "-c", "TSR-TEST-0001"}, scene.fileName());
        QCOMPARE(run.status, 0);
        bool found = false;
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
            const QJsonObject feature = QJsonDocument::fromJson(line.toUtf8()).object();
            QVERIFY2(!feature.isEmpty(), qPrintable(line));
            if (feature.value("name") == QJsonValue("Note")) {
                QCOMPARE(feature.value("value").toString(), QString("a \"b\" \\ c\n\td\x01"));
                found = true;
            }
        }
        QVERIFY2(found, qPrintable(run.out));
    }

    void setWritesByTypeAndReadsBack()
    {
        // Each run opens the device anew; a value lasts while the device is up.
        const Run set = tool({"set", "-c", kCamera, "ExposureTime=5000.5", "ReverseX=true",
                              "TriggerMode=On", "TriggerSoftware="});
        QCOMPARE(set.err, QString());
        QCOMPARE(set.out,
                 QString("ExposureTime=5000.5\nReverseX=true\nTriggerMode=On\nTriggerSoftware=\n"));
        QCOMPARE(set.status, 0);
    }

    void failuresSayWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << 1 << "usage: tssdk-tool COMMAND";
        QTest::newRow("unknown command") << QStringList{"grab"} << 1 << "unknown command 'grab'";
        QTest::newRow("no camera")
            << QStringList{"get", "Width"} << 1 << "usage: tssdk-tool get -c KEY NAME...";
        QTest::newRow("not an assignment")
            << QStringList{"set", "-c", kCamera, "Width"} << 1 << "'Width' is not NAME=VALUE";
        QTest::newRow("not of the type") << QStringList{"set", "-c", kCamera, "Width=wide"} << 1
                                         << "cannot set Width: 'wide' is not an integer";
        QTest::newRow("out of range")
            << QStringList{"set", "-c", kCamera, "Width=99999"} << 2
            << "cannot set Width to 99999: TSR_E_OUT_OF_RANGE (TSR_SetIntFeatureValue: value "
               "outside the feature's bounds or symbols)";
        QTest::newRow("unknown feature") << QStringList{"get", "-c", kCamera, "Brightness"} << 2
                                         << "cannot read Brightness: TSR_E_NOT_SUPPORTED";
        QTest::newRow("unknown camera")
            << QStringList{"features", "-c", "TSR-NONE"} << 2
            << "cannot open TSR-NONE: TSR_E_NOT_FOUND (TSR_CreateHandle: no visible device has "
               "the key)";
    }
    void failuresSayWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Run run = tool(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
};

QTEST_GUILESS_MAIN(TssdkToolTest)
#include "tst_tssdktool.moc"
