// --json: list, info, stream and watch write JSON Lines, one object per line,
// that hold what their text lines say.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include "camhostrun.h"

namespace {

const QString key = QStringLiteral("TSR-TEST-0001");

// Every line of the text as a JSON object; a line that is not one fails the test.
QList<QJsonObject> jsonLines(const QString& text)
{
    // One bad line discards the whole list, including the objects before it. The tests notice
    // through their checks on the number of records, so a new caller needs such a check too.
    QList<QJsonObject> objects;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        // An array is valid JSON and parses without error, so the document's kind is checked as
        // well.
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning("not a JSON object: %s", qPrintable(line));
            return {};
        }
        objects << document.object();
    }
    return objects;
}

QStringList eventsOf(const QList<QJsonObject>& records)
{
    QStringList events;
    // A record without an "event" string adds an empty one, which ratesThenEnd counts as neither
    // kind and so refuses.
    for (const QJsonObject& record : records) events << record.value("event").toString();
    return events;
}

// One "rate" record a second, however many seconds a loaded machine fits in, then "end".
bool ratesThenEnd(const QStringList& events)
{
    // With "end" last and all the others "rate", nothing else can be among them. The events rate,
    // rate, end pass with 2 of 3; a lone "end" fails on the size.
    return events.size() >= 2 && events.last() == QLatin1String("end") &&
           events.count(QStringLiteral("rate")) == events.size() - 1;
}

// The keys every stream record has, with the camera's key and a local timestamp.
bool isStreamRecord(const QJsonObject& record)
{
    // The anchors also refuse a zone suffix after the milliseconds. Being static, the expression
    // is built once for all records.
    static const QRegularExpression timestamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    return record.value("camera").toString() == key &&
           timestamp.match(record.value("time").toString()).hasMatch();
}

}  // namespace

// Fixed answers are compared as whole objects. Streams depend on timing, so their tests check the
// order of events and the form of each record instead of exact counts.
class CamhostJson : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        runner.reset(new CamhostRun);
        runner->useScene(sceneOf({sceneCamera(key, 32, 24)}));
    }

    void listsCamerasAsJsonLines()
    {
        // This replaces the scene from init, so the camera TSR-TEST-0001 is not among those
        // expected below.
        runner->useScene(QByteArray());
        const CamhostResult result = runner->run({"list", "--json"});
        QVERIFY2(result.exitCode == 0, describe(result));
        const QList<QJsonObject> cameras = jsonLines(result.out);
        QCOMPARE(cameras.size(), 2);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments. Objects compare by content, whatever the order of their keys in the text.
        QCOMPARE(cameras.at(0), (QJsonObject{{"index", 0}, {"key", "TSR-GC1280M-A0001"}}));
        QCOMPARE(cameras.at(1), (QJsonObject{{"index", 1}, {"key", "TSR-GC640M-A0002"}}));
    }

    // The plugin prints some failures itself; they go to standard error, never
    // among the results.
    void pluginPrintsStayOffTheResults()
    {
        // The adjacent raw strings join into one camera description, whose failures entry makes
        // TSR_GIGE_ForceIpAddress return -103.
        runner->useScene(sceneOf(
            {R"({"key": "TSR-ADDR-0001", "ip": "169.254.3.3", "subnetMask": "255.255.0.0", )"
             R"("width": 32, "height": 32, "failures": )"
             R"([{"function": "TSR_GIGE_ForceIpAddress", "status": -103}]})"}));
        const CamhostResult result = runner->run({"list", "--json"});
        QVERIFY2(result.exitCode == 0, describe(result));
        // The text itself is compared, so one extra line on standard output fails the test. The
        // camera is still listed and the exit code is 0 although setting its address failed.
        QCOMPARE(result.out, QStringLiteral("{\"index\":0,\"key\":\"TSR-ADDR-0001\"}\n"));
        QCOMPARE(result.err, QStringLiteral("Set device ip failed! ErrorCode[-103]\n"));
    }

    void infoAsOneObject()
    {
        const CamhostResult result = runner->run({"info", "--json"});
        QVERIFY2(result.exitCode == 0, describe(result));
        const QList<QJsonObject> objects = jsonLines(result.out);
        QCOMPARE(objects.size(), 1);
        auto range = [](int min, int max) { return QJsonObject{{"min", min}, {"max", max}}; };
        // The comparison covers the whole object, so a key that is added or missing fails as much
        // as a wrong value; a new field in the info output has to be added here.
        const QJsonObject expected{{"key", key},
                                   {"serial", key},
                                   {"width", 32},
                                   {"height", 24},
                                   {"cameraType", 1},
                                   {"connected", true},
                                   {"ranges", QJsonObject{{"exposure", range(1, 100)},
                                                          {"gain", range(0, 64)},
                                                          {"sharpness", range(0, 100)},
                                                          {"contrast", range(0, 200)},
                                                          {"gamma", range(0, 250)}}}};
        QCOMPARE(objects.first(), expected);
    }

    void streamRecordsEachSecond()
    {
        const CamhostResult result = runner->run({"stream", "-s", "2.5", "--json"});
        QVERIFY2(result.exitCode == 0, describe(result));
        const QList<QJsonObject> records = jsonLines(result.out);
        QVERIFY2(ratesThenEnd(eventsOf(records)), describe(result));
        // The "frames" value is a running total, so it may stay equal from one record to the next
        // but not fall. A record without the key reads as 0 and fails once frames have been
        // counted.
        qint64 frames = 0;
        for (const QJsonObject& record : records) {
            QVERIFY2(isStreamRecord(record), QJsonDocument(record).toJson());
            QVERIFY(record.value("frames").toInt() >= frames);
            frames = record.value("frames").toInt();
        }
        // The check by ratesThenEnd has already shown that the first record is a "rate", the kind
        // expected to carry "fps".
        QVERIFY(records.first().value("fps").toInt() > 0);
        QVERIFY(frames > 0);
    }

    void watchEventsAsJsonLines()
    {
        // The camera is gone from 1.5 to 2.5 seconds, and a watch of 7 seconds leaves 4.5 more for
        // the connection to come back.
        runner->useScene(sceneOf({sceneCamera(key, 32, 24)},
                                 R"("events": [{"after": 1.5, "unplug": "TSR-TEST-0001"}, )"
                                 R"({"after": 2.5, "plug": "TSR-TEST-0001"}])"));
        const CamhostResult result = runner->run({"watch", "-s", "7", "--json"});
        QVERIFY2(result.exitCode == 0, describe(result));
        const QList<QJsonObject> records = jsonLines(result.out);
        QVERIFY2(!records.isEmpty(), describe(result));
        for (const QJsonObject& record : records)
            QVERIFY2(isStreamRecord(record), QJsonDocument(record).toJson());
        QStringList links = eventsOf(records);
        // How many rates and retries there are depends on the machine's speed, so both are removed
        // before comparing. The events rate, lost, retry, retry, restarted, rate, end become lost,
        // restarted, end.
        links.removeAll(QStringLiteral("rate"));
        links.removeAll(QStringLiteral("retry"));
        QCOMPARE(links, (QStringList{"lost", "restarted", "end"}));
    }

    // With the frames on standard output, the records go to standard error.
    void rawStreamRecordsOnStandardError()
    {
        QProcess process;
        runner->start(process, {"stream", "-s", "1.5", "--raw", "--json"});
        const CamhostResult result = CamhostRun::finish(process);
        QVERIFY2(result.exitCode == 0, describe(result));
        QStringList errors = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The announcement of the raw frames stays plain text even with --json. It has to be
        // removed before parsing, since jsonLines would return an empty list because of it.
        QVERIFY2(errors.first().startsWith(QStringLiteral("camhost: raw frames")),
                 describe(result));
        errors.removeFirst();
        const QList<QJsonObject> records = jsonLines(errors.join(QLatin1Char('\n')));
        // The records keep the form they have on standard output: rates, then one end.
        QVERIFY2(ratesThenEnd(eventsOf(records)), describe(result));
    }

private:
    // Each reset in init deletes the previous runner, and the last one goes with the test object.
    QScopedPointer<CamhostRun> runner;
};

QTEST_GUILESS_MAIN(CamhostJson)
#include "tst_camhostjson.moc"
