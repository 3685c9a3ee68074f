// Scenes: the built-in one, good scenes with their defaults, malformed
// scenes with their messages, and replacing a scene at run time.
#include <QtTest>

#include "simtest.h"

using namespace simtest;

namespace {

// Returns a zeroed record if the key is not listed or the enumeration fails, so a missing device
// shows up in the callers as a mismatch of texts.
_TSR_DeviceInfo deviceInfo(const char* key)
{
    _TSR_DeviceInfo info{};
    _TSR_DeviceList list{};
    if (TSR_EnumDevices(&list, TSR_INTERFACE_ALL) == TSR_OK) {
        for (uint32_t i = 0; i < list.count; ++i) {
            if (qstrcmp(list.devices[i].key, key) == 0) {
                info = list.devices[i];
            }
        }
    }
    return info;
}

// The zeroed list gives 0 if the enumeration fills nothing in. The refusal tests use this to show
// that no device is left.
uint32_t deviceCount()
{
    _TSR_DeviceList list{};
    TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    return list.count;
}

// The fields of a record as one comparable text.
QString describe(const _TSR_DeviceInfo& d)
{
    // The order here is the order of the expected records in the tests, so a field added or moved
    // must be changed there as well. The MAC address and the device version are left out and are
    // checked separately by the built-in scene test.
    return QStringList{QString::number(d.cameraType),
                       d.key,
                       d.manufacturerInfo,
                       d.vendorName,
                       d.modelName,
                       d.serialNumber,
                       d.gige.ip,
                       d.gige.subnetMask,
                       d.gige.gateway,
                       d.gige.ipConfigValidity,
                       d.gige.interfaceIp,
                       d.gige.interfaceSubnetMask,
                       d.gige.interfaceGateway}
        .join('|');
}

}  // namespace

class SimSceneTest : public QObject {
    Q_OBJECT

private slots:
    // A null scene selects the built-in one. Running before each data row, this gives the refusal
    // tests devices that a failed load can visibly remove.
    void init() { QVERIFY(loadScene(nullptr)); }

    // The record column has the form produced by describe(), and the size column reads width x
    // height @ frame rate.
    void builtinSceneDescribesItsDevices_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("size");
        QTest::newRow("valid camera")
            << kCamera1
            << "0|TSR-GC1280M-A0001|Tarsier Technology|Tarsier|GC1280M|A0001|192.168.10.21|"
               "255.255.255.0|192.168.10.1|Valid|192.168.10.1|255.255.255.0|0.0.0.0"
            << "1280x1024@60";
        QTest::newRow("camera with an invalid address")
            << kCamera2
            << "0|TSR-GC640M-A0002|Machine Vision Camera|Tarsier|GC640M|A0002|169.254.7.9|"
               "255.255.0.0|0.0.0.0|Invalid On This Interface|192.168.10.1|255.255.255.0|0.0.0.0"
            << "640x480@120";
        QTest::newRow("another maker")
            << kOther
            << "0|OTH-CAM100-9001|Other Optics|Other|CAM100|9001|192.168.10.30|255.255.255.0|"
               "0.0.0.0|Valid|192.168.10.1|255.255.255.0|0.0.0.0"
            << "640x480@30";
    }
    void builtinSceneDescribesItsDevices()
    {
        QFETCH(QString, key);
        QFETCH(QString, record);
        QFETCH(QString, size);
        // Keeps the UTF-8 bytes alive for the pointers passed on below.
        const QByteArray k = key.toUtf8();
        const _TSR_DeviceInfo info = deviceInfo(k.constData());
        QCOMPARE(describe(info), record);
        // Only the form is fixed: six pairs of lower-case hex digits joined by colons.
        QVERIFY(
            QString(info.gige.mac).contains(QRegularExpression("^([0-9a-f]{2}:){5}[0-9a-f]{2}$")));
        QVERIFY(qstrlen(info.deviceVersion) > 0);
        // Reads the features of the device itself, so the sizes are checked apart from the
        // enumerated record.
        QCOMPARE(feature(k, "Width") + "x" + feature(k, "Height") + "@" +
                     feature(k, "AcquisitionFrameRate"),
                 size);
    }

    void handleInfoMatchesEnumeration()
    {
        Handle h(kCamera2, false);
        _TSR_DeviceInfo info{};
        QCOMPARE(TSR_GetDeviceInfo(h, &info), TSR_OK);
        // Comparing through describe() covers the fields it joins, so the two ways of asking must
        // agree on each of them.
        QCOMPARE(describe(info), describe(deviceInfo(kCamera2)));
    }

    void minimalCameraGetsDefaults()
    {
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-MIN-0001"}, {"key": "TSR-MIN-0002",
            "interface": {"ip": "10.1.2.1", "subnetMask": "255.255.255.0"}}]})"));
        QCOMPARE(describe(deviceInfo("TSR-MIN-0001")),
                 QString("0|TSR-MIN-0001|Tarsier Technology|Tarsier|SIM640M|SIM0001|192.168.10.100|"
                         "255.255.255.0|0.0.0.0|Valid|192.168.10.1|255.255.255.0|0.0.0.0"));
        QCOMPARE(describe(deviceInfo("TSR-MIN-0002")),
                 QString("0|TSR-MIN-0002|Tarsier Technology|Tarsier|SIM640M|SIM0002|10.1.2.101|"
                         "255.255.255.0|0.0.0.0|Valid|10.1.2.1|255.255.255.0|0.0.0.0"));
        // The size and rate also have defaults, which other tests rely on when they quote limits
        // of 640 and 480.
        QCOMPARE(feature("TSR-MIN-0001", "Width") + "x" + feature("TSR-MIN-0001", "Height") + "@" +
                     feature("TSR-MIN-0001", "AcquisitionFrameRate"),
                 QString("640x480@60"));
    }

    // The camera column holds raw JSON members that are spliced in after the key. An address is
    // valid if it and the interface's address are equal under the interface's mask, unless the
    // scene states the validity itself.
    void validityFollowsTheSubnetRuleUnlessGiven_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("validity");
        QTest::newRow("inside") << R"("ip": "192.168.10.200")"
                                << "Valid";
        QTest::newRow("other subnet") << R"("ip": "192.168.11.200")"
                                      << "Invalid On This Interface";
        QTest::newRow("wide interface mask")
            << R"("ip": "192.168.99.5", "interface": {"ip": "192.168.10.1", "subnetMask": "255.255.0.0"})"
            << "Valid";
        // The given text wins over the rule and is taken as it stands, even though it is not one
        // of the texts the rule produces.
        QTest::newRow("given text") << R"("ip": "192.168.11.200", "ipConfigValidity": "Vali")"
                                    << "Vali";
        QTest::newRow("given empty") << R"("ipConfigValidity": "")"
                                     << "";
    }
    void validityFollowsTheSubnetRuleUnlessGiven()
    {
        QFETCH(QString, camera);
        QFETCH(QString, validity);
        const QByteArray scene =
            QString(R"({"cameras": [{"key": "TSR-VAL-0001", %1}]})").arg(camera).toUtf8();
        QVERIFY(loadScene(scene.constData()));
        QCOMPARE(QString(deviceInfo("TSR-VAL-0001").gige.ipConfigValidity), validity);
    }

    void escapedTextsAreDecoded()
    {
        // Written escaped: \u00c9 twice, a surrogate pair, \\, \" and \/.
        QVERIFY(
            loadScene("{\"cameras\": [{\"key\": \"TSR-\\u00c9T\\u00c9-\\ud83d\\udcf7\", "
                      "\"modelName\": \"Back\\\\Slash\\\"Quote\\/\"}]}"));
        // The pair d83d dcf7 stands for one character: 0x10000 + 0x3d * 0x400 + 0xf7 = 0x1f4f7. It
        // must arrive as a single four-byte UTF-8 sequence, not as two encoded halves.
        const QByteArray key = QString::fromUtf8("TSR-\u00c9T\u00c9-\U0001F4F7").toUtf8();
        // The lookup compares bytes, so a key decoded wrongly already fails to be found here.
        const _TSR_DeviceInfo info = deviceInfo(key.constData());
        QCOMPARE(QByteArray(info.key), key);
        QCOMPARE(QString(info.modelName), QString("Back\\Slash\"Quote/"));
    }

    void cameraTypeIsReported()
    {
        // The number in the scene is passed through to the record. Cameras that do not give a type
        // report 0, as the records above show.
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-UND-0001", "cameraType": 255}]})"));
        QCOMPARE(deviceInfo("TSR-UND-0001").cameraType, TSR_CAMERA_TYPE_UNDEFINED);
    }

    // Syntax errors are located by line and column, while errors in the content are located by a
    // path such as cameras[0].width, with indexes counted from 0. The message need only be
    // contained in the error, so some rows leave out the position.
    void malformedScenesAreRefusedPrecisely_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        // One byte more than the 63 that a model name may have.
        const QString longName(64, 'n');
        // The text has 13 characters, so it ends unexpectedly at column 14. Columns count from 1.
        QTest::newRow("not json") << "{\"cameras\": ["
                                  << "line 1, column 14: unexpected end of text";
        // Columns start again on each line: on the second one, two spaces and the 12 characters up
        // to the bracket put the brace at column 15.
        QTest::newRow("syntax position") << "{\n  \"cameras\": [}\n}"
                                         << "line 2, column 15: unexpected character '}'";
        QTest::newRow("trailing text") << "{} x"
                                       << "line 1, column 4: unexpected text after the document";
        QTest::newRow("duplicate member") << R"({"cameras": [], "cameras": []})"
                                          << "duplicate member \"cameras\"";
        QTest::newRow("not an object") << "[]"
                                       << "scene: expected an object, found an array";
        QTest::newRow("unknown top field") << R"({"camera": []})"
                                           << "scene: unknown field \"camera\"";
        QTest::newRow("cameras not array") << R"({"cameras": {}})"
                                           << "cameras: expected an array, found an object";
        QTest::newRow("missing key") << R"({"cameras": [{"width": 640}]})"
                                     << "cameras[0].key: missing";
        QTest::newRow("empty key") << R"({"cameras": [{"key": ""}]})"
                                   << "cameras[0].key: empty";
        QTest::newRow("duplicate keys") << R"({"cameras": [{"key": "A"}, {"key": "A"}]})"
                                        << "cameras[1].key: duplicate key \"A\"";
        // 256 bytes is the first length above the limit, and the message gives both the length and
        // the limit.
        QTest::newRow("key too long")
            << QString(R"({"cameras": [{"key": "%1"}]})").arg(QString(256, 'k'))
            << "cameras[0].key: text of 256 bytes is too long (at most 255)";
        QTest::newRow("name too long")
            << QString(R"({"cameras": [{"key": "A", "modelName": "%1"}]})").arg(longName)
            << "cameras[0].modelName: text of 64 bytes is too long (at most 63)";
        // In the raw literal the backslash and the n are two characters, so the JSON itself is
        // well formed. The newline appears only once the escape is decoded, which is why the error
        // names the field and not a column.
        QTest::newRow("control character") << R"({"cameras": [{"key": "A\nB"}]})"
                                           << "cameras[0].key: text holds a control character";
        QTest::newRow("wrong type") << R"({"cameras": [{"key": "A", "width": "640"}]})"
                                    << "cameras[0].width: expected a number, found a string";
        QTest::newRow("fractional size") << R"({"cameras": [{"key": "A", "height": 480.5}]})"
                                         << "cameras[0].height: expected an integer, found 480.5";
        QTest::newRow("size out of range") << R"({"cameras": [{"key": "A", "width": 8}]})"
                                           << "cameras[0].width: 8 is outside 16..16384";
        QTest::newRow("bad rate") << R"({"cameras": [{"key": "A", "maxFrameRate": 0}]})"
                                  << "cameras[0].maxFrameRate: 0 is outside 1..1000";
        // Unknown names are refused rather than ignored, so a typing error cannot silently leave a
        // default in force.
        QTest::newRow("unknown camera field") << R"({"cameras": [{"key": "A", "witdh": 640}]})"
                                              << "cameras[0]: unknown field \"witdh\"";
        QTest::newRow("bad address") << R"({"cameras": [{"key": "A", "ip": "192.168.1"}]})"
                                     << "cameras[0].ip: \"192.168.1\" is not a dotted IPv4 address";
        QTest::newRow("octet too large")
            << R"({"cameras": [{"key": "A", "gateway": "10.0.0.256"}]})"
            << "cameras[0].gateway: \"10.0.0.256\" is not a dotted IPv4 address";
        QTest::newRow("bad interface address")
            << R"({"cameras": [{"key": "A", "interface": {"subnetMask": "255.255.255.x"}}]})"
            << "cameras[0].interface.subnetMask: \"255.255.255.x\" is not a dotted IPv4 address";
        QTest::newRow("bad mac")
            << R"({"cameras": [{"key": "A", "mac": "00-11-22-33-44-55"}]})"
            << "cameras[0].mac: \"00-11-22-33-44-55\" is not a MAC address like 02:54:53:00:00:01";
        QTest::newRow("unknown feature type")
            << R"({"cameras": [{"key": "A", "features": {"X": {"type": "double"}}}]})"
            << "cameras[0].features.X.type: unknown feature type \"double\" (float, int, bool, "
               "enum, command or string)";
        // A feature that the camera already has may be overridden without a type, but for an
        // unknown name there is nothing to take the type from.
        QTest::newRow("new feature without type")
            << R"({"cameras": [{"key": "A", "features": {"X": {"value": 1}}}]})"
            << "cameras[0].features.X: a new feature needs a \"type\"";
        QTest::newRow("type change")
            << R"({"cameras": [{"key": "A", "features": {"Width": {"type": "float"}}}]})"
            << "cameras[0].features.Width.type: \"float\" does not match the camera's type \"int\"";
        QTest::newRow("min above max")
            << R"({"cameras": [{"key": "A", "features": {"GainRaw": {"min": 5, "max": 2}}}]})"
            << "cameras[0].features.GainRaw: min 5 is greater than max 2";
        // A value given explicitly is refused if it is out of bounds, unlike a default, which is
        // moved into narrowed bounds (see featureOverridesAndAdditionsApply).
        QTest::newRow("value out of bounds")
            << R"({"cameras": [{"key": "A", "features": {"GainRaw": {"value": 40}}}]})"
            << "cameras[0].features.GainRaw.value: 40 is outside 0..32";
        QTest::newRow("int value out of bounds")
            << R"({"cameras": [{"key": "A", "features": {"Sharpness": {"value": 300}}}]})"
            << "cameras[0].features.Sharpness.value: 300 is outside 0..255";
        QTest::newRow("unknown symbol")
            << R"({"cameras": [{"key": "A", "features": {"TriggerMode": {"value": "Maybe"}}}]})"
            << "cameras[0].features.TriggerMode.value: \"Maybe\" is not one of the symbols";
        // The given symbols replace the old set, so the current value Mono8 is no longer among
        // them. No substitute is picked; the scene has to name a new value.
        QTest::newRow("symbols lose the value")
            << R"({"cameras": [{"key": "A", "features": {"PixelFormat": {"symbols": {"Mono16": 17825799}}}}]})"
            << "cameras[0].features.PixelFormat.symbols: the value \"Mono8\" is not among them; "
               "give a \"value\"";
        QTest::newRow("bounds on a bool")
            << R"({"cameras": [{"key": "A", "features": {"ReverseX": {"max": 1}}}]})"
            << "cameras[0].features.ReverseX: a bool feature has no min or max";
        QTest::newRow("value of a command")
            << R"({"cameras": [{"key": "A", "features": {"UserSetLoad": {"value": 1}}}]})"
            << "cameras[0].features.UserSetLoad.value: a command feature has no value";
        QTest::newRow("bad persistent address")
            << R"({"cameras": [{"key": "A", "features": {"GevPersistentIPAddress": {"value": "10.0.0"}}}]})"
            << "cameras[0].features.GevPersistentIPAddress.value: \"10.0.0\" is not a dotted IPv4 "
               "address";
        QTest::newRow("unknown failure function")
            << R"({"cameras": [{"key": "A", "failures": [{"function": "TSR_Nope", "status": -101}]}]})"
            << "cameras[0].failures[0].function: \"TSR_Nope\" is not a TSR_ function";
        QTest::newRow("zero failure status")
            << R"({"cameras": [{"key": "A", "failures": [{"function": "TSR_Open", "status": 0}]}]})"
            << "cameras[0].failures[0].status: a failure needs a nonzero status";
        // A failure can be narrowed to one feature only where the function takes a feature name,
        // as TSR_GetIntFeatureValue does in a row below.
        QTest::newRow("failure feature of a function without one")
            << R"({"cameras": [{"key": "A", "failures": [{"function": "TSR_Open", "feature": "Width", "status": -101}]}]})"
            << "cameras[0].failures[0].feature: \"TSR_Open\" takes no feature";
        QTest::newRow("empty failure feature")
            << R"({"cameras": [{"key": "A", "failures": [{"function": "TSR_Open", "feature": "", "status": -101}]}]})"
            << "cameras[0].failures[0].feature: an empty name matches no call";
        QTest::newRow("failure feature not a string")
            << R"({"cameras": [{"key": "A", "failures": [{"function": "TSR_GetIntFeatureValue", "feature": 7, "status": -101}]}]})"
            << "cameras[0].failures[0].feature: expected a string, found a number";
        QTest::newRow("event for unknown key")
            << R"({"cameras": [{"key": "A"}], "events": [{"after": 1, "unplug": "B"}]})"
            << "events[0].unplug: no camera has the key \"B\"";
        // Both actions at once would leave their order open, so an event carries one of them.
        QTest::newRow("event with both actions")
            << R"({"cameras": [{"key": "A"}], "events": [{"after": 1, "unplug": "A", "plug": "A"}]})"
            << "events[0]: needs exactly one of \"unplug\" and \"plug\"";
        // Times are in seconds from the moment the scene is loaded, so a negative one can never
        // come due.
        QTest::newRow("event in the past")
            << R"({"cameras": [{"key": "A"}], "events": [{"after": -1, "plug": "A"}]})"
            << "events[0].after: -1 seconds lies before the scene's load";
        // A high surrogate at the end of the text has no low half to form a character with.
        QTest::newRow("unpaired surrogate") << "{\"cameras\": [{\"key\": \"A\\ud800\"}]}"
                                            << "unpaired surrogate in a \\u escape";
        QTest::newRow("unknown escape") << "{\"cameras\": [{\"key\": \"A\\q\"}]}"
                                        << "unknown escape '\\q'";
        // The number is valid JSON but beyond the limit of 1e+07 seconds, so it is refused before
        // it can serve as a delay.
        QTest::newRow("event too far ahead")
            << R"({"cameras": [{"key": "A"}], "events": [{"after": 1e300, "plug": "A"}]})"
            << "events[0].after: 1e300 seconds is more than 1e+07";
        // The 200 brackets are never closed, yet the depth is reported and not the missing end, so
        // the parser gives up on the way down.
        QTest::newRow("deep nesting") << QString(200, '[') << "nested too deeply";
    }
    void malformedScenesAreRefusedPrecisely()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        QCOMPARE(TSR_Sim_LoadScene(json.toUtf8().constData()), TSR_E_INVALID_PARAMETER);
        // The second argument prints the actual error when the expected text is not in it.
        QVERIFY2(QString(TSR_Sim_LastError()).contains(message), TSR_Sim_LastError());
        // init() had loaded the built-in scene, so a count of 0 shows that a refused scene leaves
        // no devices and does not fall back to the previous ones.
        QCOMPARE(deviceCount(), 0u);
    }

    // The sensor's size bounds every frame, whatever a scene's features say.
    void sizeFeaturesStayWithinTheSensor_data()
    {
        // The camera gives no size, so the sensor has the default 640x480 and the limits in the
        // messages are 16..640 and 16..480.
        QTest::addColumn<QString>("features");
        QTest::addColumn<QString>("message");
        // All three numbers are wrong here, and the minimum is the one reported.
        QTest::newRow("negative width") << R"("Width": {"min": -5, "max": -1, "value": -3})"
                                        << "cameras[0].features.Width.min: -5 is outside 16..640, "
                                           "the sizes the sensor can give";
        QTest::newRow("wider than the sensor")
            << R"("Width": {"max": 100000, "value": 100000})"
            << "cameras[0].features.Width.max: 100000 is outside 16..640, the sizes the sensor "
               "can give";
        // 4294967312 is 2^32 + 16. Cut to 32 bits it would become 16, a permitted height, so the
        // check has to see the full number.
        QTest::newRow("past 32 bits")
            << R"("Height": {"max": 4294967312, "value": 4294967312})"
            << "cameras[0].features.Height.max: 4294967312 is outside 16..480, the sizes the "
               "sensor can give";
        // Only the lower bound is given, and 0 lies below the smallest side of 16.
        QTest::newRow("below the smallest side") << R"("Height": {"min": 0})"
                                                 << "cameras[0].features.Height.min: 0 is outside "
                                                    "16..480, the sizes the sensor can give";
    }
    void sizeFeaturesStayWithinTheSensor()
    {
        QFETCH(QString, features);
        QFETCH(QString, message);
        const QByteArray scene =
            QString(R"({"cameras": [{"key": "A", "features": {%1}}]})").arg(features).toUtf8();
        QCOMPARE(TSR_Sim_LoadScene(scene.constData()), TSR_E_INVALID_PARAMETER);
        // Unlike the malformed scenes above, the whole message is compared, so a position or extra
        // text would fail.
        QCOMPARE(QString(TSR_Sim_LastError()), message);
        QCOMPARE(deviceCount(), 0u);
    }

    // What a refusal quotes from the file is printable and short.
    void refusalsQuoteTheTextSafely_data()
    {
        // Bytes rather than text, because a lone 0xff would not survive the way through a QString.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The 12 characters before it put the byte at column 13. It is spelled out as an escape,
        // so the message stays printable.
        QTest::newRow("control byte outside a string")
            << QByteArray("{\"cameras\": \x01}")
            << "line 1, column 13: unexpected character '\\x01'";
        QTest::newRow("byte that is no UTF-8 outside a string")
            << QByteArray("{\"cameras\": \xff}")
            << "line 1, column 13: unexpected character '\\xff'";
        // The names are cut to 32 characters plus dots. The error is placed just after the second
        // name: its opening quote is at column 109, its letters fill 110 to 209 and the closing
        // quote is at 210, which gives 211.
        QTest::newRow("long member name cut")
            << "{\"" + QByteArray(100, 'n') + "\": 1, \"" + QByteArray(100, 'n') + "\": 2}"
            << "line 1, column 211: duplicate member \"" + QString(32, 'n') + "...\"";
        // The number has 101 digits. The quoted part is again 32 characters, the 1 and 31 zeros,
        // and is taken from the text as written.
        QTest::newRow("long number cut")
            << "{\"cameras\": [{\"key\": \"A\", \"width\": 1" + QByteArray(100, '0') + "}]}"
            << "cameras[0].width: expected an integer, found 1" + QString(31, '0') + "...";
        // 0x7f is a single ASCII byte and allowed in UTF-8, but it is not printable, so it is
        // escaped when quoted.
        QTest::newRow("delete character in a field name")
            << QByteArray("{\"cameras\": [{\"key\": \"A\", \"x\x7fy\": 1}]}")
            << "cameras[0]: unknown field \"x\\x7fy\"";
        // Well-formed multi-byte characters are quoted as they are, not escaped byte by byte.
        QTest::newRow("characters beyond ASCII kept")
            << QByteArray(
                   "{\"cameras\": [{\"key\": \"A\", \"Gr\xc3\xb6\xc3\x9f\xe2\x82\xac\": 1}]}")
            << QString::fromUtf8("cameras[0]: unknown field \"Gr\xc3\xb6\xc3\x9f\xe2\x82\xac\"");
    }
    void refusalsQuoteTheTextSafely()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QCOMPARE(TSR_Sim_LoadScene(json.constData()), TSR_E_INVALID_PARAMETER);
        // Decoded as UTF-8, since the last row expects characters beyond ASCII in the message.
        QCOMPARE(QString::fromUtf8(TSR_Sim_LastError()), message);
    }

    // Guards the speed of the duplicate check as well as its result: comparing each of 50000 names
    // with all earlier ones would take about 1.25 billion comparisons.
    void duplicatesAreFoundAmongManyMembers()
    {
        QByteArray features;
        for (int i = 0; i < 50000; ++i) {
            // Each entry ends with a comma, so both scenes below must add one more member to be
            // valid JSON.
            features += "\"F" + QByteArray::number(i) + "\": {\"type\": \"bool\"}, ";
        }
        // Repeats the name of the last generated feature, so the two equal names stand next to
        // each other at the very end.
        const QByteArray last = R"("F49999": {"type": "bool", "value": true})";
        QVERIFY(loadScene("{\"cameras\": [{\"key\": \"A\", \"features\": {" + features +
                          R"("Extra": {"type": "bool", "value": true}}}]})"));
        // A bool feature given without a value starts as false.
        QCOMPARE(feature("A", "F49999"), QString("false"));
        QCOMPARE(feature("A", "Extra"), QString("true"));
        QCOMPARE(TSR_Sim_LoadScene("{\"cameras\": [{\"key\": \"A\", \"features\": {" + features +
                                   last + "}}]}"),
                 TSR_E_INVALID_PARAMETER);
        // Only the end is compared, because the message begins with a position that depends on the
        // length of the generated text.
        QVERIFY2(QString(TSR_Sim_LastError()).endsWith(": duplicate member \"F49999\""),
                 TSR_Sim_LastError());
    }

    // Records hold UTF-8 only: texts that are not are refused where they stand.
    void textsMustBeUtf8_data()
    {
        // Passed as bytes, since these texts could not be held in a QString unchanged. The column
        // in each message is that of the first byte of the bad sequence.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The opening quote of the key is at column 22 and the four characters of TSR- fill 23 to
        // 26, so 0xff is at 27.
        QTest::newRow("key with bytes 0xff 0xfe")
            << QByteArray("{\"cameras\": [{\"key\": \"TSR-\xff\xfe\"}]}")
            << "line 1, column 27: byte \\xff in a string is not UTF-8";
        QTest::newRow("Latin-1 vendor name")
            << QByteArray("{\"cameras\": [{\"key\": \"A\", \"vendorName\": \"M\xfcller\"}]}")
            << "line 1, column 43: byte \\xfc in a string is not UTF-8";
        // 0xc3 starts a two-byte sequence, but the closing quote follows. The error points to the
        // starting byte, and member names are checked just like values.
        QTest::newRow("cut sequence in a feature name")
            << QByteArray("{\"cameras\": [{\"key\": \"A\", \"features\": {\"G\xc3\": {}}}]}")
            << "line 1, column 42: byte \\xc3 in a string is not UTF-8";
        // 0xc0 0xaf would be a slash stretched to two bytes. UTF-8 allows only the shortest form,
        // so the first byte is already wrong.
        QTest::newRow("overlong slash") << QByteArray("{\"cameras\": [{\"key\": \"A\xc0\xaf\"}]}")
                                        << "line 1, column 24: byte \\xc0 in a string is not UTF-8";
        // These three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
        // permit even though the bit pattern looks regular.
        QTest::newRow("encoded surrogate")
            << QByteArray("{\"cameras\": [{\"key\": \"A\xed\xa0\x80\"}]}")
            << "line 1, column 24: byte \\xed in a string is not UTF-8";
        // Decodes to 0x110000, the first number after the end of Unicode.
        QTest::newRow("past U+10FFFF")
            << QByteArray("{\"cameras\": [{\"key\": \"A\xf4\x90\x80\x80\"}]}")
            << "line 1, column 24: byte \\xf4 in a string is not UTF-8";
    }
    void textsMustBeUtf8()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QCOMPARE(TSR_Sim_LoadScene(json.constData()), TSR_E_INVALID_PARAMETER);
        QCOMPARE(QString(TSR_Sim_LastError()), message);
        QCOMPARE(deviceCount(), 0u);
    }

    void utf8TextsAreListedAndOpenAsGiven()
    {
        // Holds sequences of two, three and four bytes, so each length beyond ASCII is covered.
        const QByteArray key = "TSR-M\xc3\xbcller-\xe2\x82\xac-\xf0\x9f\x93\xb7";
        QVERIFY(loadScene("{\"cameras\": [{\"key\": \"" + key +
                          "\", \"vendorName\": \"M\xc3\xbcller\"}]}"));
        const _TSR_DeviceInfo info = deviceInfo(key.constData());
        QCOMPARE(QByteArray(info.key), key);
        QCOMPARE(QByteArray(info.vendorName), QByteArray("M\xc3\xbcller"));
        // The key from the listing must also work for creating and opening a handle, which needs
        // the same bytes on both paths.
        Handle h(key.constData());
        QCOMPARE(h.createStatus(), TSR_OK);
        QCOMPARE(h.openStatus(), TSR_OK);
    }

    // The features column is spliced into the camera's features object, and the value column is
    // the text that feature() returns for the named feature.
    void featureOverridesAndAdditionsApply_data()
    {
        QTest::addColumn<QString>("features");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("override value") << R"("ExposureTime": {"value": 5000})"
                                        << "ExposureTime"
                                        << "5000";
        // The default gain of 0 falls below the new minimum and is raised to 1. Since the scene
        // gives no value of its own, this is not an error.
        QTest::newRow("narrowed bounds clamp the default") << R"("GainRaw": {"min": 1, "max": 16})"
                                                           << "GainRaw"
                                                           << "1";
        QTest::newRow("new float")
            << R"("Brightness": {"type": "float", "min": -1, "max": 1, "value": 0.5})"
            << "Brightness"
            << "0.5";
        // The value is reported as the symbol's name, not as its number 3.
        QTest::newRow("new enum takes its first symbol")
            << R"("LightMode": {"type": "enum", "symbols": {"Day": 3, "Night": 4}})"
            << "LightMode"
            << "Day";
        QTest::newRow("new string") << R"("DeviceUserID": {"type": "string", "value": "line 4"})"
                                    << "DeviceUserID"
                                    << "line 4";
        QTest::newRow("new bool") << R"("Heater": {"type": "bool", "value": true})"
                                  << "Heater"
                                  << "true";
        // Bounds may shrink within the sensor's size: 32..160 fits into the 16..320 that this
        // scene's width allows.
        QTest::newRow("size narrowed within the sensor")
            << R"("Width": {"min": 32, "max": 160, "value": 64})"
            << "Width"
            << "64";
        QTest::newRow("size sets the bounds") << ""
                                              << "Width"
                                              << "320";
    }
    void featureOverridesAndAdditionsApply()
    {
        QFETCH(QString, features);
        QFETCH(QString, name);
        QFETCH(QString, value);
        // The width of 320 differs from the default 640, so the row without an override of Width
        // shows that the feature follows the camera's size.
        const QByteArray scene =
            QString(R"({"cameras": [{"key": "TSR-FEAT-0001", "width": 320, "features": {%1}}]})")
                .arg(features)
                .toUtf8();
        QVERIFY(loadScene(scene.constData()));
        // The temporary byte array lives until the whole comparison has been evaluated, so the
        // pointer into it stays valid for the call.
        QCOMPARE(feature("TSR-FEAT-0001", name.toUtf8().constData()), value);
    }

    void replacingTheSceneMakesOldHandlesStale()
    {
        Handle open(kCamera1);
        Handle created(kCamera2, false);
        // Uses the key of the first camera again, so that the old handle could be mistaken for one
        // to the new device. Staleness must follow the device the handle was made for and not the
        // key.
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-GC1280M-A0001"}]})"));
        int64_t width = 0;
        QCOMPARE(TSR_GetIntFeatureValue(open, "Width", &width), TSR_E_NOT_CONNECTED);
        _TSR_DeviceInfo info;
        QCOMPARE(TSR_GetDeviceInfo(created, &info), TSR_E_NOT_CONNECTED);
        // No stream was started on this handle, so there is nothing to stop and the call is
        // refused, while closing and destroying still work.
        QCOMPARE(TSR_StopGrabbing(open), TSR_E_NOT_CONNECTED);
        QCOMPARE(TSR_Close(open), TSR_OK);
        QCOMPARE(TSR_DestroyHandle(open), TSR_OK);
        QCOMPARE(TSR_DestroyHandle(created), TSR_OK);
        // The new scene's device with the same key serves new handles.
        Handle fresh(kCamera1);
        QCOMPARE(fresh.openStatus(), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureValue(fresh, "Width", &width), TSR_OK);
        // The new camera gives no width and has the default 640, while the built-in one with the
        // same key has 1280, so the value shows which device answers.
        QCOMPARE(width, int64_t(640));
    }
};

// No widgets or windows are used, so a QCoreApplication is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(SimSceneTest)
#include "tst_simscene.moc"
