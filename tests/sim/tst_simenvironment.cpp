// TSSDK_BACKEND and TSSDK_SIM_SCENE, read by a fresh process at first use.
#include <sys/stat.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test chooses the two variables, lets probe() run a helper program with them, and compares
// its complete output and error text. The helper prints two device listings and then the status of
// a create call, so one run shows both a repeated listing and how often a message appears. A
// separate process is needed because the variables are read at first use.
class SimEnvironmentTest : public QObject {
    Q_OBJECT

    struct Run {
        QString out;
        QString err;
    };

    // Runs the helper to its end and returns what it wrote on both channels.
    Run probe(const QString& backend, const QString& scene)
    {
        QProcess process;
        // The child keeps the rest of this process's environment; the two inserts override values
        // the test run itself may have inherited.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TSSDK_BACKEND", backend);
        env.insert("TSSDK_SIM_SCENE", scene);
        process.setProcessEnvironment(env);
        process.start(SIMPROBE_PATH, QStringList());
        // Also false when the program cannot be started. QVERIFY cannot be used in a function that
        // returns a value, so this warns and the caller's comparison fails on the missing output.
        if (!process.waitForFinished(30000)) {
            qWarning("simprobe did not finish");
        }
        return {QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString writeScene(const QByteArray& json)
    {
        // The counter is raised first, so the names run scene1.json, scene2.json and so on, and no
        // row overwrites an earlier file.
        const QString path = dir.filePath(QString("scene%1.json").arg(++scenes));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(json);
        }
        // The file is flushed and closed as it goes out of scope, before a caller can start the
        // helper on it.
        return path;
    }

    // Shared by all tests of the class and deleted with its contents when the test object goes.
    QTemporaryDir dir;
    int scenes = 0;

private slots:
    void emptyVariablesMeanTheBuiltinSimulator()
    {
        // Both variables are set but empty, which must act like the default and not like an
        // unknown backend or an unreadable file.
        const Run run = probe("", "");
        QCOMPARE(run.out, QString("status 0 count 3\nTSR-GC1280M-A0001\nTSR-GC640M-A0002\n"
                                  "OTH-CAM100-9001\nstatus 0 count 3\nTSR-GC1280M-A0001\n"
                                  "TSR-GC640M-A0002\nOTH-CAM100-9001\ncreate 0\n"));
        QCOMPARE(run.err, QString());
    }

    void sceneFileServesItsDevices()
    {
        const QString path = writeScene(R"({"cameras": [{"key": "TSR-FILE-0001"}]})");
        const Run run = probe("sim", path);
        // The file replaces the built-in cameras instead of adding to them. The helper's create
        // call, which gives 0 with the built-in scene, gives -111 here.
        QCOMPARE(run.out, QString("status 0 count 1\nTSR-FILE-0001\nstatus 0 count 1\n"
                                  "TSR-FILE-0001\ncreate -111\n"));
        QCOMPARE(run.err, QString());
    }

    void badSceneFilesListNoDeviceAndSayWhy_data()
    {
        QTest::addColumn<QByteArray>("json");  // null: the file does not exist
        QTest::addColumn<QString>("problem");
        QTest::newRow("malformed") << QByteArray(R"({"cameras": [{"key": 5}]})")
                                   << "cameras[0].key: expected a string, found a number";
        QTest::newRow("not json") << QByteArray("cameras")
                                  << "line 1, column 1: unexpected character 'c'";
        QTest::newRow("missing file") << QByteArray() << "No such file or directory";
    }
    void badSceneFilesListNoDeviceAndSayWhy()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        // A null text writes nothing, so the path names a file that does not exist.
        const QString path = json.isNull() ? dir.filePath("absent.json") : writeScene(json);
        const Run run = probe("sim", path);
        // A bad scene is not an enumeration error: the status stays 0 with no device listed.
        QCOMPARE(run.out, QString("status 0 count 0\nstatus 0 count 0\ncreate -111\n"));
        // The message tells a file that could not be read from one that was read but whose content
        // was rejected.
        const QString verb = json.isNull() ? "cannot read" : "refused";
        QCOMPARE(run.err, QString("libTSSDK: %1 scene file %2: %3; the simulator lists no device\n")
                              .arg(verb, path, problem));
    }

    // Only a regular file of bounded size is read: nothing else can block
    // the first SDK call or fill the memory.
    void sceneFileMustBeARegularFileOfBoundedSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("directory") << "directory"
                                   << "a directory, not a scene file";
        QTest::newRow("FIFO without a writer") << "fifo"
                                               << "a FIFO, not a scene file";
        QTest::newRow("device") << "device"
                                << "a device, not a scene file";
        // The limit is 16 * 1024 * 1024 = 16777216 bytes, so this is the smallest size that is
        // refused.
        QTest::newRow("one byte too large")
            << "oversized"
            << "16777217 bytes is more than a scene file may have (16777216)";
    }
    void sceneFileMustBeARegularFileOfBoundedSize()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        QString path;
        if (kind == "directory") {
            path = dir.path();
        } else if (kind == "fifo") {
            path = dir.filePath("scene.fifo");
            // Opening a FIFO for reading normally waits for a writer, so without the check on the
            // file type the helper would hang until probe() gives up after 30 seconds.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "device") {
            path = "/dev/null";
        } else {
            // Blanks are no valid scene either, but the expected message is about the size, so the
            // size must be checked before the content is parsed.
            path = writeScene(QByteArray(16 * 1024 * 1024 + 1, ' '));
        }
        const Run run = probe("sim", path);
        QCOMPARE(run.out, QString("status 0 count 0\nstatus 0 count 0\ncreate -111\n"));
        QCOMPARE(run.err,
                 QString("libTSSDK: cannot read scene file %1: %2; the simulator lists no device\n")
                     .arg(path, problem));
    }

    void unknownBackendRefusesEveryCallAndSaysSoOnce()
    {
        const Run run = probe("frobcam", "");
        QCOMPARE(run.out, QString("status -104 count 0\nstatus -104 count 0\ncreate -104\n"));
        // Three calls fail with -104, yet the whole error text is this single line.
        QCOMPARE(run.err, QString("libTSSDK: unknown backend \"frobcam\" in TSSDK_BACKEND (known: "
                                  "sim, gige); every TSR_ call fails with TSR_E_NOT_SUPPORTED\n"));
    }
};

QTEST_GUILESS_MAIN(SimEnvironmentTest)
#include "tst_simenvironment.moc"
