// tssdk-tool end to end on the simulator: what each command prints, and the
// exit status and message of each kind of failure.
#include <signal.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// Part of the built-in scene. The tests below count on its features and limits, such as a Width of
// 16 to 1280, and on frames of 1280 x 1024 bytes.
constexpr const char* kCamera = "TSR-GC1280M-A0001";

// A status of -1 stands for a run that crashed or hung, so a comparison with any expected exit
// status fails for those too.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The simulator on the built-in scene, or on the scene file given.
void onSimulator(QProcess& process, const QString& scene = QString())
{
    // Starts from the test's own environment, so the tool keeps whatever else it needs from there,
    // such as search paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TSSDK_BACKEND", "sim");
    // Inserted whether or not a scene was given, which replaces a value inherited from the test's
    // environment.
    environment.insert("TSSDK_SIM_SCENE", scene);
    process.setProcessEnvironment(environment);
}

// The exit status; -1 when the process did not end normally in time.
int exitStatus(QProcess& process)
{
    // The exit code has a meaning just after a normal exit, so a crash and a run past 30 seconds
    // are both mapped to -1.
    const bool ended = process.waitForFinished(30000);
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Runs the tool to its end and returns both streams apart. QProcess gathers the output while it
// waits, so a long listing does not stall the tool on a full pipe. A run that hangs is killed when
// the QProcess is destroyed.
Run tool(const QStringList& arguments, const QString& scene = QString())
{
    QProcess process;
    onSimulator(process, scene);
    process.start(TSSDK_TOOL_PATH, arguments);
    const int status = exitStatus(process);
    return {status, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A scene of the one camera and its link events, in file.
bool writeScene(QTemporaryFile& file, const QJsonObject& camera, const QJsonArray& events = {})
{
    // The file gets its name when it is opened and is deleted with the object, so the caller must
    // keep the object until the tool has run.
    if (!file.open()) {
        return false;
    }
    QJsonObject scene{{"cameras", QJsonArray{camera}}};
    if (!events.isEmpty()) {
        scene.insert("events", events);
    }
    file.write(QJsonDocument(scene).toJson());
    // Without the flush the bytes could still sit in this process's buffer when the tool opens the
    // file.
    return file.flush();
}

// "1.0 s: delivered 60, failed 0, underruns 0, 75.00 MiB/s", the end's line
// begins "stopped after " and ends " on average".
const QRegularExpression kCountsLine(
    "^(stopped after )?(\\d+\\.\\d) s: delivered (\\d+), failed (\\d+), underruns (\\d+), "
    "(\\d+\\.\\d\\d) MiB/s( on average)?$");

// What the tests use of one matched line. end is set for the closing line, whose figures cover the
// whole stream; the failed and underrun counts are matched but not kept.
struct Counts {
    bool end = false;
    double seconds = 0.0;
    qulonglong delivered = 0;
    double mibPerSecond = 0.0;
};

// The stream's lines after its header, each checked against the format.
QList<Counts> countLines(const QString& out)
{
    QList<Counts> counts;
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // The first line is the header with the packet size and socket buffer, which the tests compare
    // themselves.
    for (const QString& line : lines.mid(1)) {
        const QRegularExpressionMatch match = kCountsLine.match(line);
        // The pattern takes the opening and closing words as optional independently. A line must
        // have both or neither, so "stopped after 2.0 s: ..." without "on average" is refused
        // here.
        if (!match.hasMatch() || match.captured(1).isEmpty() != match.captured(7).isEmpty()) {
            qWarning("not a stream line: %s", qPrintable(line));
            // One bad line empties the whole result, so callers must check the size before they
            // use the last element.
            return {};
        }
        counts.append({!match.captured(1).isEmpty(), match.captured(2).toDouble(),
                       match.captured(3).toULongLong(), match.captured(6).toDouble()});
    }
    return counts;
}

// Sends the signal to a stream once it reported its first second.
Run stoppedStream(int signal)
{
    QProcess process;
    onSimulator(process);
    process.start(TSSDK_TOOL_PATH, {"stream", "-c", kCamera});
    QByteArray out;
    // The output is gathered because a read may end in the middle of a line. The loop ends at the
    // first report, or when nothing more comes for 10 seconds or the tool has ended. Waiting for
    // the report means the signal meets a running stream, not a tool still starting up.
    while (!out.contains(" s: delivered ") && process.waitForReadyRead(10000)) {
        out += process.readAllStandardOutput();
    }
    ::kill(pid_t(process.processId()), signal);
    const int status = exitStatus(process);
    // The closing line is printed after the signal, so the rest of the output is joined to what
    // the loop has already taken.
    out += process.readAllStandardOutput();
    return {status, QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

// Each test starts its own tool processes and judges them by exit status and the two output
// streams. The statuses expected here are 0 for success, 1 for a command line the tool cannot use,
// 2 for a failure at the device or SDK, and 3 for a stream that brought no frame.
class TssdkToolTest : public QObject {
    Q_OBJECT

private slots:
    void devicesListsEveryMaker()
    {
        const Run run = tool({"devices"});
        QCOMPARE(run.status, 0);
        // The newline after the key keeps a longer key with the same beginning from matching.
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
        // Runs of spaces become one, so the width of the columns is not part of the check.
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
            lines << line.simplified();
        QVERIFY2(lines.contains("Width integer RW 16..1280 1280"), qPrintable(run.out));
        // The symbols are joined by bars and the current value comes last, so this reads as Off or
        // On, now Off.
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
            // Each line must be a complete JSON object by itself, as a reader that takes the
            // output line by line needs.
            QVERIFY2(document.isObject(), qPrintable(line));
            features.insert(document.object().value("name").toString(), document.object());
        }
        // The whole object is compared, so a missing member, an extra one or a number written as a
        // string fails.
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
        // The value holds quotes, a backslash, a newline, a tab and the control character 1. It is
        // escaped once when the scene is written, and must be escaped again by the tool to come
        // back unchanged.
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
            // A raw newline in the value would split the line, and neither half would parse, which
            // leaves an empty object.
            QVERIFY2(!feature.isEmpty(), qPrintable(line));
            if (feature.value("name") == QJsonValue("Note")) {
                QCOMPARE(feature.value("value").toString(), QString("a \"b\" \\ c\n\td\x01"));
                found = true;
            }
        }
        // Without this check the test would pass if the feature were never listed, as the loop
        // would compare nothing.
        QVERIFY2(found, qPrintable(run.out));
    }

    void setWritesByTypeAndReadsBack()
    {
        // Each run opens the device anew; a value lasts while the device is up.
        const Run set = tool({"set", "-c", kCamera, "ExposureTime=5000.5", "ReverseX=true",
                              "TriggerMode=On", "TriggerSoftware="});
        // Compared before the output and status, so that a failure shows the tool's own message.
        QCOMPARE(set.err, QString());
        // One line comes back per assignment, in the order given; the command has no value, so
        // nothing follows its equals sign.
        QCOMPARE(set.out,
                 QString("ExposureTime=5000.5\nReverseX=true\nTriggerMode=On\nTriggerSoftware=\n"));
        QCOMPARE(set.status, 0);
    }

    // Counts that grow each second, and an average that matches the frames'
    // bytes (1280 x 1024 of Mono8 each) over the time.
    void streamReportsEachSecondAndTheEnd()
    {
        const Run run = tool({"stream", "-c", kCamera, "-s", "2", "--packet-size", "8000",
                              "--socket-buffer", "8388608"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.section('\n', 0, 0),
                 QString("%1: packet size 8000 bytes, socket buffer 8388608 bytes").arg(kCamera));
        const QList<Counts> counts = countLines(run.out);
        // At least one line for a second and the closing line; the steps below take the last
        // element without asking again.
        QVERIFY2(counts.size() >= 2, qPrintable(run.out));
        qulonglong delivered = 0;
        // The last entry is left out, as it is the closing line. Counts must rise strictly from
        // one second to the next, so a stream that stalls for a whole interval fails.
        for (const Counts& second : counts.mid(0, counts.size() - 1)) {
            QVERIFY2(!second.end && second.delivered > delivered, qPrintable(run.out));
            QVERIFY2(second.mibPerSecond > 0.0, qPrintable(run.out));
            delivered = second.delivered;
        }
        const Counts end = counts.last();
        // Equality is allowed here, since no further frame need arrive between the last report and
        // the stop.
        QVERIFY2(end.end && end.delivered >= delivered, qPrintable(run.out));
        QVERIFY(end.seconds >= 2.0);
        // One frame is 1.25 MiB, so 60 frames in 1.0 s make 75 MiB/s. The 5 percent covers the
        // printed time: rounded to a tenth, it may be off by 0.05 s, which is 2.5 percent of 2 s.
        const double expected = end.delivered * 1280.0 * 1024.0 / (1024.0 * 1024.0) / end.seconds;
        QVERIFY2(qAbs(end.mibPerSecond - expected) <= 0.05 * expected, qPrintable(run.out));
    }

    // Defaults where no option is given; a stop signal ends the stream in order, exit 0.
    void streamStopsOnASignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void streamStopsOnASignal()
    {
        QFETCH(int, signal);
        const Run run = stoppedStream(signal);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        // With no options given, the header shows the defaults: packets of 1500 bytes and a socket
        // buffer of 4 MiB.
        QCOMPARE(run.out.section('\n', 0, 0),
                 QString("%1: packet size 1500 bytes, socket buffer 4194304 bytes").arg(kCamera));
        const QList<Counts> counts = countLines(run.out);
        // The closing line must be there, so the tool has to finish its report after the signal
        // and not just exit with 0.
        QVERIFY2(!counts.isEmpty() && counts.last().end && counts.last().delivered > 0,
                 qPrintable(run.out));
    }

    // Its reader gone ("| head -n 2"), the stream stops as on Ctrl-C instead
    // of dying of SIGPIPE.
    void streamStopsWhenItsReaderGoesAway()
    {
        QProcess stream;
        QProcess head;
        onSimulator(stream);
        // The pipe between the two has to be set up before either process starts.
        stream.setStandardOutputProcess(&head);
        head.start("head", {"-n", "2"});
        stream.start(TSSDK_TOOL_PATH, {"stream", "-c", kCamera});
        // head ends by itself after the header and the first report, which closes the pipe. The
        // stream was given no duration, so its own end must come from noticing that.
        QCOMPARE(exitStatus(head), 0);
        QCOMPARE(head.readAllStandardOutput().count('\n'), 2);
        QCOMPARE(exitStatus(stream), 0);
        QCOMPARE(stream.readAllStandardError(), QByteArray());
    }

    void streamWithoutFramesFails()
    {
        QTemporaryFile scene;
        // With the trigger on and no one sending one, the camera streams no frames, though opening
        // and starting it succeed.
        const QJsonObject trigger{{"TriggerMode", QJsonObject{{"value", "On"}}}};
        QVERIFY(writeScene(scene, {{"key", "TSR-TEST-0001"}, {"features", trigger}}));
        const Run run = tool({"stream", "-c", "TSR-TEST-0001", "-s", "0.3"}, scene.fileName());
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err, QString("tssdk-tool: no frame arrived from TSR-TEST-0001\n"));
        // Only the end is compared, so the time shown may differ from 0.3 s. The closing line is
        // printed even though the run fails.
        QVERIFY2(run.out.endsWith("s: delivered 0, failed 0, underruns 0, 0.00 MiB/s on average\n"),
                 qPrintable(run.out));
    }

    void streamOfACameraThatGoesAwayFails()
    {
        QTemporaryFile scene;
        // The camera goes 0.2 s into a stream asked to last 5 s, so the loss ends the run long
        // before the time is up.
        const QJsonObject unplug{{"after", 0.2}, {"unplug", "TSR-TEST-0001"}};
        QVERIFY(writeScene(scene, {{"key", "TSR-TEST-0001"}}, {unplug}));
        const Run run = tool({"stream", "-c", "TSR-TEST-0001", "-s", "5"}, scene.fileName());
        QCOMPARE(run.status, 2);
        // The loss is reported through the statistics call. The text after its name is left open,
        // so rewording the SDK's explanation does not break the test.
        QVERIFY2(run.err.startsWith("tssdk-tool: the stream of TSR-TEST-0001 failed: "
                                    "TSR_E_NOT_CONNECTED (TSR_GetStreamStatistics: "),
                 qPrintable(run.err));
    }

    // A device without the feature streams; asked to set it, the tool says so.
    void packetSizeWhereTheDeviceHasNone()
    {
        QTemporaryFile scene;
        const int notSupported = -104;  // TSR_E_NOT_SUPPORTED
        // Both the write and the read of the feature are made to fail, as on a device that lacks
        // it: the first run meets the failing write, the second the failing read.
        const QJsonArray failures{QJsonObject{{"function", "TSR_SetIntFeatureValue"},
                                              {"feature", "GevSCPSPacketSize"},
                                              {"status", notSupported}},
                                  QJsonObject{{"function", "TSR_GetIntFeatureValue"},
                                              {"feature", "GevSCPSPacketSize"},
                                              {"status", notSupported}}};
        QVERIFY(writeScene(scene, {{"key", "TSR-TEST-0001"}, {"failures", failures}}));
        const Run set =
            tool({"stream", "-c", "TSR-TEST-0001", "--packet-size", "8000"}, scene.fileName());
        QCOMPARE(set.status, 2);
        QCOMPARE(set.err, QString("tssdk-tool: cannot set the packet size: not supported by this "
                                  "device (it has no GevSCPSPacketSize)\n"));
        // The size is set before the header is printed, so a refused one leaves standard output
        // empty.
        QCOMPARE(set.out, QString());
        // Without the option nothing asked for the feature, so its absence is noted in the header
        // and the stream goes on to exit with 0.
        const Run plain = tool({"stream", "-c", "TSR-TEST-0001", "-s", "0.3"}, scene.fileName());
        QCOMPARE(plain.status, 0);
        QVERIFY2(plain.out.startsWith("TSR-TEST-0001: packet size not supported by this device, "
                                      "socket buffer 4194304 bytes\n"),
                 qPrintable(plain.out));
    }

    // Each row gives a command line, its exit status and a part of the message. Rows with status 1
    // fail on the words of the command line; those with status 2 pass that stage and are refused
    // by the device or the SDK.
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
        // This fails as text, before any write, so the status is 1; 99999 in the next row is a
        // good integer beyond the limit of 1280, so the status is 2.
        QTest::newRow("not of the type") << QStringList{"set", "-c", kCamera, "Width=wide"} << 1
                                         << "cannot set Width: 'wide' is not an integer";
        QTest::newRow("out of range")
            << QStringList{"set", "-c", kCamera, "Width=99999"} << 2
            << "cannot set Width to 99999: TSR_E_OUT_OF_RANGE (TSR_SetIntFeatureValue: value "
               "outside the feature's bounds or symbols)";
        QTest::newRow("unknown feature") << QStringList{"get", "-c", kCamera, "Brightness"} << 2
                                         << "cannot read Brightness: TSR_E_NOT_SUPPORTED";
        QTest::newRow("stream without a camera")
            << QStringList{"stream", "-s", "1"} << 1 << "usage: tssdk-tool stream -c KEY";
        QTest::newRow("stream: unknown option") << QStringList{"stream", "-c", kCamera, "--fast"}
                                                << 1 << "stream: unknown argument '--fast'";
        QTest::newRow("stream: option without its value")
            << QStringList{"stream", "-c", kCamera, "--socket-buffer"} << 1
            << "stream: --socket-buffer needs a value";
        QTest::newRow("stream: no time") << QStringList{"stream", "-c", kCamera, "-s", "0"} << 1
                                         << "stream: -s takes a number of seconds above 0, not '0'";
        // Number parsers commonly accept "nan", yet no comparison with it holds, so a test for "0
        // or less" alone would let it through.
        QTest::newRow("stream: not a time")
            << QStringList{"stream", "-c", kCamera, "-s", "nan"} << 1
            << "stream: -s takes a number of seconds above 0, not 'nan'";
        QTest::newRow("stream: packet size not a number")
            << QStringList{"stream", "-c", kCamera, "--packet-size", "8k"} << 1
            << "stream: --packet-size takes a number of bytes, not '8k'";
        // This is 2 to the power 32, one more than an unsigned 32-bit number holds; cut to 32 bits
        // it would become 0.
        QTest::newRow("stream: socket buffer past 32 bits")
            << QStringList{"stream", "-c", kCamera, "--socket-buffer", "4294967296"} << 1
            << "stream: --socket-buffer takes a number of bytes up to 4294967295, not "
               "'4294967296'";
        QTest::newRow("stream: packet size the camera refuses")
            << QStringList{"stream", "-c", kCamera, "--packet-size", "100"} << 2
            << "cannot set the packet size to 100: TSR_E_OUT_OF_RANGE";
        // Zero is a well-formed number of bytes, so it passes the tool's reading of the option and
        // is refused by the SDK, with status 2 instead of 1.
        QTest::newRow("stream: socket buffer the SDK refuses")
            << QStringList{"stream", "-c", kCamera, "--socket-buffer", "0"} << 2
            << "cannot set the socket buffer to 0 bytes: TSR_E_INVALID_PARAMETER "
               "(TSR_SetStreamSocketBuffer: a socket buffer of 0 bytes; it takes 1 to "
               "2147483647)";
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
        // Looks for the message anywhere in the error text, so a prefix such as the tool's name,
        // or more usage lines, may surround it.
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failing command leaves standard output empty, so a script that reads it never takes an
        // error for a result.
        QCOMPARE(run.out, QString());
    }
};

QTEST_GUILESS_MAIN(TssdkToolTest)
#include "tst_tssdktool.moc"
