// The host contract as a host sees it without loading the module: the plugin
// entry, type queries, the default record and camera objects made from records.
#include <QPointer>
#include <QtTest>
#include <cstring>
#include <memory>

#include "tarsiercamera.h"

// Exercises the plugin's classes directly, with Qt's generated plugin entry declared by hand
// because no header offers it. The tests go through what a host relies on: casting by name, the
// single live root object, default values, and new cameras made by handing a filled record to a
// factory object. Helpers build records, compare them byte for byte and pick range getters, and
// each test makes its own objects. The root object is the exception, being held by the entry until
// someone deletes it.
extern "C" QObject* qt_plugin_instance();

namespace {

// Where the pointer from a type query should lie: at the start of the object, at a base inside it,
// or nowhere.
enum class Answer { Object, BasePart, Null };
enum class Range { Exposure, Gain, Sharpness, Contrast, Gamma };

// The host's view: a range getter of the interface.
void readRange(CameraInterface& camera, Range range, int& low, int& high)
{
    // Gain is read through GetAdjustPlusRange. There is no default case, so a new enumerator needs
    // its own case or both variables stay as they were.
    switch (range) {
        case Range::Exposure:
            camera.GetExposeTimeRange(low, high);
            break;
        case Range::Gain:
            camera.GetAdjustPlusRange(low, high);
            break;
        case Range::Sharpness:
            camera.GetSharpRange(low, high);
            break;
        case Range::Contrast:
            camera.GetContrastRange(low, high);
            break;
        case Range::Gamma:
            camera.GetGammaRange(low, high);
            break;
    }
}

// The record starts zero-filled, so a shorter key ends in NUL. A key of 256 bytes fills the field
// and leaves no terminator.
_cameraInfo recordWithKey(const QByteArray& key)
{
    _cameraInfo info;
    std::memcpy(info.cameraKey, key.constData(), size_t(qMin(key.size(), 256)));
    return info;
}

// The factory is destroyed on return, so the new camera must not depend on it. Ownership passes to
// the caller.
std::unique_ptr<CameraInterface> cameraFrom(const _cameraInfo& info)
{
    TarsierCamera factory;
    return std::unique_ptr<CameraInterface>(factory.CreateNewCamera(info));
}

bool sameRecord(const _cameraInfo& a, const _cameraInfo& b)
{
    // Compares field by field, because the string and the JSON object have to be compared by
    // content. The two byte arrays are compared at full length, so bytes after the key's NUL count
    // too.
    return a.cameraIndex == b.cameraIndex && a.pluginIID == b.pluginIID &&
           std::memcmp(a.cameraKey, b.cameraKey, sizeof a.cameraKey) == 0 &&
           std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0 && a.setting == b.setting;
}

}  // namespace

// Qt needs both enums registered before they can serve as test data columns, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Range)

class HostContractTest : public QObject {
    Q_OBJECT

private slots:
    void typeQuery_data()
    {
        QTest::addColumn<QByteArray>("name");
        // A null QByteArray still returns a valid pointer to an empty string, so the null name
        // needs a flag of its own.
        QTest::addColumn<bool>("nullName");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("class") << QByteArray("TarsierCamera") << false << Answer::Object;
        QTest::newRow("ranges") << QByteArray("CameraBase") << false << Answer::BasePart;
        QTest::newRow("interface id")
            << QByteArray("com.qor.northwindcell.camerainterface") << false << Answer::Object;
        QTest::newRow("interface class")
            << QByteArray("CameraInterface") << false << Answer::Object;
        QTest::newRow("QObject") << QByteArray("QObject") << false << Answer::Object;
        // The plugin's id is not the interface's id; only the latter names something the object
        // can be cast to.
        QTest::newRow("plugin id") << QByteArray(TarsierCamera_iid) << false << Answer::Null;
        QTest::newRow("empty") << QByteArray("") << false << Answer::Null;
        QTest::newRow("other") << QByteArray("QWidget") << false << Answer::Null;
        QTest::newRow("null") << QByteArray() << true << Answer::Null;
    }

    void typeQuery()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, nullName);
        QFETCH(Answer, answer);
        TarsierCamera camera;
        void* result = camera.qt_metacast(nullName ? nullptr : name.constData());
        switch (answer) {
            case Answer::Object:
                QCOMPARE(result, static_cast<void*>(&camera));
                break;
            case Answer::BasePart:
                // The second base: a part of the object, not its start.
                QVERIFY(result);
                // Returning the object's start for this name would make a host read the fields at
                // the wrong place.
                QVERIFY(result != static_cast<void*>(&camera));
                break;
            case Answer::Null:
                QCOMPARE(result, nullptr);
                break;
        }
    }

    void rangesReadThroughTheBasePart()
    {
        TarsierCamera camera;
        // The cast from void* is valid only because the query returns the address of the
        // CameraBase part itself.
        auto* base = static_cast<CameraBase*>(camera.qt_metacast("CameraBase"));
        QVERIFY(base);
        // Minimum and maximum alternate, in the order of the expected list. The last pair, 0 to
        // 99, has no row in the getter test below.
        const QVector<int> fields{base->exposeTimeMin, base->exposeTimeMax, base->adjustPlusMin,
                                  base->adjustPlusMax, base->gammaMin,      base->gammaMax,
                                  base->sharpMin,      base->sharpMax,      base->contrastMin,
                                  base->contrastMax,   base->extraMin,      base->extraMax};
        QCOMPARE(fields, (QVector<int>{1, 100, 0, 64, 0, 250, 0, 100, 0, 200, 0, 99}));
    }

    void instanceEntryKeepsOneLiveObject()
    {
        QObject* first = qt_plugin_instance();
        QVERIFY(first);
        QCOMPARE(qt_plugin_instance(), first);
        QCOMPARE(first->metaObject()->className(), "TarsierCamera");

        // QPointer turns null when its object dies, which shows the delete took effect.
        QPointer<QObject> watch(first);
        delete first;
        QVERIFY(watch.isNull());
        // The entry has to notice the deletion and build a new object. The two addresses are not
        // compared, since the new object may land where the old one was.
        QObject* second = qt_plugin_instance();
        QVERIFY(second);
        QCOMPARE(second->metaObject()->className(), "TarsierCamera");
        QCOMPARE(qt_plugin_instance(), second);
        QVERIFY(qobject_cast<CameraInterface*>(second));
        delete second;
    }

    void defaultRecordAndObject()
    {
        const _cameraInfo record;
        QCOMPARE(record.cameraIndex, -1);
        QVERIFY(record.pluginIID.isEmpty());
        // The explicit length matters: without it the comparison would stop at the first NUL and
        // not cover the 256 bytes.
        QCOMPARE(QByteArray(record.cameraKey, 256), QByteArray(256, '\0'));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.reserved), 32),
                 QByteArray(32, '\0'));
        QVERIFY(record.setting.isEmpty());

        TarsierCamera factory;
        QVERIFY(sameRecord(factory.getCameraInfo(), record));
        QCOMPARE(factory.GetSN(), QString());
        QCOMPARE(factory.IsCameraConnect(), true);
        QCOMPARE(factory.GetCameraType(), 1);
        QCOMPARE(factory.IsUseFaceRecongnize(), false);
        QCOMPARE(factory.GetIID(),
                 QStringLiteral("com.qor.northwindcell.camerainterface.CameraTarsier"));
        // The prefix has 37 characters and ".CameraTarsier" 14, which makes 51.
        QCOMPARE(factory.GetIID().size(), 51);
        int width = 0;
        int height = 0;
        factory.GetImageResolution(width, height);
        QCOMPARE(width, 1920);
        QCOMPARE(height, 1080);
    }

    // Never opened: no buffer, so frames find no room and nothing is handed out.
    void unopenedObjectAnswersFrameCalls()
    {
        TarsierCamera camera;
        // The frame's bytes differ from the filler of the image below, so a copied frame would
        // show.
        const QByteArray bytes(64, '\x5a');
        _TSR_Frame frame{};
        frame.data = reinterpret_cast<const unsigned char*>(bytes.constData());
        frame.size = uint32_t(bytes.size());
        // The second argument is how the static callback finds its camera object.
        TarsierCamera::FrameCallback(&frame, &camera);

        QByteArray image(16, '\xee');
        QCOMPARE(camera.GetImage(reinterpret_cast<unsigned char*>(image.data())), false);
        QCOMPARE(image, QByteArray(16, '\xee'));
        int fps = -1;
        QCOMPARE(camera.CheckFPS(fps), false);
        // The call fails, yet still sets the output to 0 in place of the -1.
        QCOMPARE(fps, 0);
    }

    void rangeGetters_data()
    {
        QTest::addColumn<Range>("range");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("exposure") << Range::Exposure << 1 << 100;
        QTest::newRow("gain") << Range::Gain << 0 << 64;
        QTest::newRow("sharpness") << Range::Sharpness << 0 << 100;
        QTest::newRow("contrast") << Range::Contrast << 0 << 200;
        QTest::newRow("gamma") << Range::Gamma << 0 << 250;
    }

    void rangeGetters()
    {
        QFETCH(Range, range);
        QFETCH(int, min);
        QFETCH(int, max);
        TarsierCamera camera;
        // -7 is not an expected end of any range, so a value the getter did not write cannot pass.
        int low = -7;
        int high = -7;
        readRange(camera, range, low, high);
        QCOMPARE(low, min);
        QCOMPARE(high, max);
        // One variable for both ends keeps the upper bound, written last.
        int both = -7;
        // For exposure the variable first becomes 1 and then 100. Writing the ends in the other
        // order would leave 1.
        readRange(camera, range, both, both);
        QCOMPARE(both, max);
    }

    void newCameraCopiesTheRecord()
    {
        _cameraInfo info = recordWithKey("ABC");
        info.cameraIndex = 3;
        info.pluginIID = QStringLiteral("some.other.plugin");
        // Gives the bytes 0xA0 to 0xBF, each different and none zero, so a short or shifted copy
        // is noticed.
        for (int i = 0; i < 32; ++i) info.reserved[i] = static_cast<unsigned char>(0xA0 + i);
        info.cameraKey[200] = 'Z';  // after the NUL: not part of the key, still copied
        info.setting = QJsonObject{{"exposure", 5}, {"name", "left"}};

        TarsierCamera factory;
        std::unique_ptr<CameraInterface> camera(factory.CreateNewCamera(info));
        QVERIFY(camera);
        // The serial number stops at the NUL after ABC, although the record still carries the Z
        // further on.
        QCOMPARE(camera->GetSN(), QStringLiteral("ABC"));
        QVERIFY(sameRecord(camera->getCameraInfo(), info));
        QCOMPARE(camera->IsCameraConnect(), true);
        // With a parent, the object could be deleted both by that parent and by the unique_ptr.
        QCOMPARE(camera->parent(), nullptr);
        // The object asked is left as it was.
        QVERIFY(sameRecord(factory.getCameraInfo(), _cameraInfo()));
        QCOMPARE(factory.GetSN(), QString());

        // The same record gives a second, separate object, not the first one again.
        std::unique_ptr<CameraInterface> twin(factory.CreateNewCamera(info));
        QVERIFY(twin.get() != camera.get());
        QVERIFY(sameRecord(twin->getCameraInfo(), info));
    }

    void keyDecoding_data()
    {
        QTest::addColumn<QByteArray>("keyBytes");
        QTest::addColumn<QString>("key");
        QTest::newRow("three letters") << QByteArray("XYZ") << QStringLiteral("XYZ");
        // With no terminator, reading has to stop at the end of the 256-byte field.
        QTest::newRow("no NUL at all") << QByteArray(256, 'k') << QString(256, QLatin1Char('k'));
        // The 11 bytes decode to 10 characters, as the two bytes c3 a9 form one.
        QTest::newRow("two-byte UTF-8")
            << QByteArray("CAM-\xc3\xa9-0001") << QString::fromUtf8("CAM-\xc3\xa9-0001");
        // The length 5 is given because the constructor would otherwise stop at the NUL and drop
        // CD.
        QTest::newRow("ends before the first NUL")
            << QByteArray("AB\0CD", 5) << QStringLiteral("AB");
        // The expected text is decoded by the same Qt function, so the invalid byte has to be
        // replaced just as Qt replaces it.
        QTest::newRow("not UTF-8") << QByteArray("A\xff") << QString::fromUtf8("A\xff");
    }

    void keyDecoding()
    {
        QFETCH(QByteArray, keyBytes);
        QFETCH(QString, key);
        const std::unique_ptr<CameraInterface> camera = cameraFrom(recordWithKey(keyBytes));
        QCOMPARE(camera->GetSN(), key);
    }
};

// The objects are used without a window, so a plain core application is enough.
QTEST_GUILESS_MAIN(HostContractTest)
#include "tst_hostcontract.moc"
