// The simulated camera's features: types, bounds, refusals, and user sets.
#include <QMap>
#include <QtTest>
#include <cmath>
#include <vector>

#include "simtest.h"

using namespace simtest;

// Exercises the feature calls of the simulated camera: reads, bounds, listing, checked writes and
// the user set. Writes go through a handle, and the result is often read back by camera key with
// feature(), a path independent of that handle. Statuses are part of what is tested: wrong type,
// unknown name and value out of range are told apart.
class SimFeaturesTest : public QObject {
    Q_OBJECT

private slots:
    // Reloads the scene before each test and data row, so a row that writes a feature leaves the
    // defaults intact for the next.
    void init() { QVERIFY(loadScene(nullptr)); }

    void numericFeaturesHaveTheirDefaultsAndBounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("ExposureTime") << "ExposureTime" << 10000.0 << 20.0 << 1000000.0;
        QTest::newRow("GainRaw") << "GainRaw" << 0.0 << 0.0 << 32.0;
        QTest::newRow("Gamma") << "Gamma" << 1.0 << 0.0 << 4.0;
        QTest::newRow("AcquisitionFrameRate") << "AcquisitionFrameRate" << 60.0 << 1.0 << 60.0;
        // Int features read through the double getters, converted.
        QTest::newRow("Sharpness") << "Sharpness" << 0.0 << 0.0 << 255.0;
        // The maxima of Width and Height are also their defaults: the camera starts with its full
        // image.
        QTest::newRow("Width") << "Width" << 1280.0 << 16.0 << 1280.0;
        QTest::newRow("Height") << "Height" << 1024.0 << 16.0 << 1024.0;
        QTest::newRow("GevHeartbeatTimeout") << "GevHeartbeatTimeout" << 3000.0 << 500.0 << 60000.0;
    }
    void numericFeaturesHaveTheirDefaultsAndBounds()
    {
        QFETCH(QString, name);
        QFETCH(double, value);
        QFETCH(double, min);
        QFETCH(double, max);
        const QByteArray n = name.toUtf8();
        Handle h(kCamera1);
        // No row expects -1, so a getter that reports success without writing its result is
        // caught.
        double read[3] = {-1, -1, -1};
        QCOMPARE(TSR_GetDoubleFeatureValue(h, n, &read[0]), TSR_OK);
        QCOMPARE(TSR_GetDoubleFeatureMin(h, n, &read[1]), TSR_OK);
        QCOMPARE(TSR_GetDoubleFeatureMax(h, n, &read[2]), TSR_OK);
        // QCOMPARE allows doubles a small relative difference; against an expected 0 this leaves
        // room for an exact 0 alone.
        QCOMPARE(read[0], value);
        QCOMPARE(read[1], min);
        QCOMPARE(read[2], max);
    }

    void intGettersReadNumbersOnly()
    {
        Handle h(kCamera1);
        // 42 is neither of the expected bounds, so both results must really have been written.
        int64_t bounds[2] = {42, 42};
        QCOMPARE(TSR_GetIntFeatureMin(h, "Sharpness", &bounds[0]), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureMax(h, "Sharpness", &bounds[1]), TSR_OK);
        QCOMPARE(bounds[0], int64_t(0));
        QCOMPARE(bounds[1], int64_t(255));
        // A refused read leaves the caller's variable as it was.
        int64_t preset = 42;
        // A feature that exists but holds no number gives TSR_E_INVALID_PARAMETER, while an
        // unknown name gives TSR_E_NOT_SUPPORTED.
        QCOMPARE(TSR_GetIntFeatureValue(h, "ReverseX", &preset), TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_GetIntFeatureMax(h, "NoSuchFeature", &preset), TSR_E_NOT_SUPPORTED);
        // One check covers both refused calls above, as they share the variable.
        QCOMPARE(preset, int64_t(42));
        double presetDouble = 4.5;
        // An enumeration has no maximum to convert, so the double getter refuses it just as the
        // integer getter refuses a boolean.
        QCOMPARE(TSR_GetDoubleFeatureMax(h, "TriggerMode", &presetDouble), TSR_E_INVALID_PARAMETER);
        QCOMPARE(presetDouble, 4.5);
    }

    void numbersReadAcrossKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("read");  // the value, the minimum, the maximum
        // Floats read as integers: the value to the nearest, halves away from
        // zero; the bounds inward, so that both can be written back.
        QTest::newRow("float, half up") << "Up"
                                        << "int 3 1 60";
        // -2.5 is rounded away from zero to -3. The maximum -0.6 goes down to -1, because 0 would
        // lie above it and could not be written back; -10 is whole already.
        QTest::newRow("float, half down") << "Down"
                                          << "int -3 -10 -1";
        // 1e300 is far beyond the 64-bit maximum of about 9.2e18. The -105 in the expected text is
        // the value the test puts in beforehand, left untouched by the refused reads.
        QTest::newRow("float beyond 64 bits") << "Huge"
                                              << "int -105 -105 -105";
        // Integers read as doubles.
        QTest::newRow("integer") << "Count"
                                 << "double 123456 -5 1000000";
    }
    void numbersReadAcrossKinds()
    {
        QFETCH(QString, name);
        QFETCH(QString, read);
        // For "Up", the value 2.5 becomes 3, the minimum 0.5 goes up to 1 and the maximum 60.7
        // goes down to 60, so both integer bounds lie within the float range.
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-KINDS-0001", "features": {
            "Up": {"type": "float", "min": 0.5, "max": 60.7, "value": 2.5},
            "Down": {"type": "float", "min": -10, "max": -0.6, "value": -2.5},
            "Huge": {"type": "float", "min": 1e300, "max": 1e301, "value": 1e300},
            "Count": {"type": "int", "min": -5, "max": 1000000, "value": 123456}}}]})"));
        Handle h("TSR-KINDS-0001");
        const QByteArray n = name.toUtf8();
        QStringList got;
        // The first word of the expected text picks the getters; the results are then joined into
        // the same form and compared in one go.
        if (read.startsWith("int")) {
            int64_t values[3] = {-105, -105, -105};
            const int statuses[3] = {TSR_GetIntFeatureValue(h, n, &values[0]),
                                     TSR_GetIntFeatureMin(h, n, &values[1]),
                                     TSR_GetIntFeatureMax(h, n, &values[2])};
            got << "int";
            for (int i = 0; i < 3; ++i) {
                // For "Huge" the value and both bounds are out of reach, so all three reads must
                // fail; the other integer rows must succeed.
                QCOMPARE(statuses[i], name == "Huge" ? TSR_E_OUT_OF_RANGE : TSR_OK);
                got << QString::number(values[i]);
            }
        } else {
            double values[3] = {};
            QCOMPARE(TSR_GetDoubleFeatureValue(h, n, &values[0]), TSR_OK);
            QCOMPARE(TSR_GetDoubleFeatureMin(h, n, &values[1]), TSR_OK);
            QCOMPARE(TSR_GetDoubleFeatureMax(h, n, &values[2]), TSR_OK);
            got << "double";
            // Fixed notation without decimals is needed because the default format would turn
            // 1000000 into 1e+06.
            for (double value : values) got << QString::number(value, 'f', 0);
        }
        QCOMPARE(got.join(' '), read);
    }

    void listingDescribesEveryFeature()
    {
        Handle h(kCamera1);
        uint32_t count = 0;
        // A null array with capacity 0 asks for the number of features, which then sizes the array
        // for the real call.
        QCOMPARE(TSR_ListFeatures(h, nullptr, 0, &count), TSR_OK);
        // A lower limit keeps the comparisons below from passing on an empty or nearly empty list.
        QVERIFY(count > 20);
        // One record more than needed, so that a call returning the capacity instead of the number
        // of features would be noticed.
        std::vector<_TSR_FeatureInfo> infos(count + 1);
        uint32_t listed = 0;
        QCOMPARE(TSR_ListFeatures(h, infos.data(), uint32_t(infos.size()), &listed), TSR_OK);
        QCOMPARE(listed, count);
        QMap<QString, _TSR_FeatureInfo> byName;
        for (uint32_t i = 0; i < listed; ++i) byName.insert(infos[i].name, infos[i]);
        // Inserting a name twice keeps one entry, so equal sizes prove that no two features share
        // a name.
        QCOMPARE(uint32_t(byName.size()), count);

        const _TSR_FeatureInfo width = byName.value("Width");
        QCOMPARE(width.type, TSR_FEATURE_INTEGER);
        QCOMPARE(width.access, TSR_FEATURE_READ_WRITE);
        // Compared as a whole, so no flag besides the range may be set.
        QCOMPARE(width.flags, TSR_FEATURE_HAS_RANGE);
        QCOMPARE(width.intMin, int64_t(16));
        QCOMPARE(width.intMax, int64_t(1280));
        const _TSR_FeatureInfo gain = byName.value("GainRaw");
        QCOMPARE(gain.type, TSR_FEATURE_FLOAT);
        // Float features carry their bounds in the float fields, integer features such as Width in
        // the integer fields.
        QCOMPARE(gain.floatMax, 32.0);
        QCOMPARE(byName.value("UserSetLoad").type, TSR_FEATURE_COMMAND);
        // A command can be run but has no value to read, hence write-only.
        QCOMPARE(byName.value("UserSetLoad").access, TSR_FEATURE_WRITE_ONLY);
        QCOMPARE(byName.value("ReverseX").type, TSR_FEATURE_BOOLEAN);
        QCOMPARE(byName.value("GevPersistentIPAddress").type, TSR_FEATURE_STRING);

        const _TSR_FeatureInfo mode = byName.value("TriggerMode");
        QCOMPARE(mode.type, TSR_FEATURE_ENUMERATION);
        QStringList symbols;
        char symbol[32];
        // The listing's symbolCount gives the valid indexes, here 0 and 1; index 2 below is the
        // first one past the end.
        for (uint32_t i = 0; i < mode.symbolCount; ++i) {
            QCOMPARE(TSR_GetEnumFeatureSymbolAt(h, "TriggerMode", i, symbol, sizeof symbol),
                     TSR_OK);
            symbols << symbol;
        }
        QCOMPARE(symbols, (QStringList{"Off", "On"}));
        QCOMPARE(TSR_GetEnumFeatureSymbolAt(h, "TriggerMode", 2, symbol, sizeof symbol),
                 TSR_E_OUT_OF_RANGE);
        // A feature without symbols is refused for its type, not for the index, although 0 would
        // be the first index of an enumeration.
        QCOMPARE(TSR_GetEnumFeatureSymbolAt(h, "Width", 0, symbol, sizeof symbol),
                 TSR_E_INVALID_PARAMETER);

        // A short array takes the first records; the count is still the whole.
        _TSR_FeatureInfo first[2];
        QCOMPARE(TSR_ListFeatures(h, first, 2, &listed), TSR_OK);
        QCOMPARE(listed, count);
        // The second record matches that of the full listing, so the order does not depend on the
        // capacity.
        QCOMPARE(QString(first[1].name), QString(infos[1].name));
        // A null array is accepted with capacity 0 alone; with room promised it is an error, and
        // so is a missing count in the next call.
        QCOMPARE(TSR_ListFeatures(h, nullptr, 2, &listed), TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_ListFeatures(h, first, 2, nullptr), TSR_E_INVALID_PARAMETER);
    }

    void writesAreCheckedLikeACamera_data()
    {
        // Selects the setter that the test calls; the value is kept as text and converted to suit
        // that setter.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("after");  // the feature's value afterwards
        QTest::newRow("float in range") << "double"
                                        << "ExposureTime"
                                        << "5000" << TSR_OK << "5000";
        // The bounds belong to the range: exactly 20 is accepted.
        QTest::newRow("float at min") << "double"
                                      << "ExposureTime"
                                      << "20" << TSR_OK << "20";
        // A value out of range is refused, not clamped: the exposure stays at its default 10000
        // and does not become 20.
        QTest::newRow("float below min") << "double"
                                         << "ExposureTime"
                                         << "19.5" << TSR_E_OUT_OF_RANGE << "10000";
        QTest::newRow("float above max") << "double"
                                         << "GainRaw"
                                         << "32.01" << TSR_E_OUT_OF_RANGE << "0";
        // NaN compares false with both bounds, so a plain test for "below min or above max" would
        // let it through.
        QTest::newRow("float not a number") << "double"
                                            << "Gamma"
                                            << "nan" << TSR_E_OUT_OF_RANGE << "1";
        QTest::newRow("rate above the camera's") << "double"
                                                 << "AcquisitionFrameRate"
                                                 << "61" << TSR_E_OUT_OF_RANGE << "60";
        // Follows the same rule as reading a float as an integer: halves go away from zero, so 3.5
        // becomes 4.
        QTest::newRow("double to an int: rounded") << "double"
                                                   << "Sharpness"
                                                   << "3.5" << TSR_OK << "4";
        // 255.5 would round to 256, one past the maximum, and must not end up as 255.
        QTest::newRow("double to an int: beyond its maximum")
            << "double"
            << "Sharpness"
            << "255.5" << TSR_E_OUT_OF_RANGE << "0";
        QTest::newRow("double to an int: not a number") << "double"
                                                        << "Sharpness"
                                                        << "nan" << TSR_E_OUT_OF_RANGE << "0";
        QTest::newRow("int in range") << "int"
                                      << "Sharpness"
                                      << "255" << TSR_OK << "255";
        QTest::newRow("int above max") << "int"
                                       << "Sharpness"
                                       << "256" << TSR_E_OUT_OF_RANGE << "0";
        QTest::newRow("int below min") << "int"
                                       << "GevHeartbeatTimeout"
                                       << "499" << TSR_E_OUT_OF_RANGE << "3000";
        QTest::newRow("width smaller") << "int"
                                       << "Width"
                                       << "640" << TSR_OK << "640";
        // One pixel more than the camera's 1280.
        QTest::newRow("width beyond the sensor") << "int"
                                                 << "Width"
                                                 << "1281" << TSR_E_OUT_OF_RANGE << "1280";
        // Integers are converted for a float feature and then held to its range: 3 fits into 0 to
        // 32, while 33 in the next row does not.
        QTest::newRow("int to a float") << "int"
                                        << "GainRaw"
                                        << "3" << TSR_OK << "3";
        QTest::newRow("int to a float: beyond its maximum") << "int"
                                                            << "GainRaw"
                                                            << "33" << TSR_E_OUT_OF_RANGE << "0";
        QTest::newRow("bool") << "bool"
                              << "ReverseY"
                              << "true" << TSR_OK << "true";
        // Although the enumeration has the symbols Off and On, true is not translated to On.
        QTest::newRow("bool to an enum") << "bool"
                                         << "TriggerMode"
                                         << "true" << TSR_E_INVALID_PARAMETER << "Off";
        QTest::newRow("symbol") << "symbol"
                                << "TriggerSource"
                                << "Software" << TSR_OK << "Software";
        QTest::newRow("unknown symbol") << "symbol"
                                        << "TriggerSource"
                                        << "Line2" << TSR_E_OUT_OF_RANGE << "Line1";
        // Symbols are matched with their case, so "on" counts as unknown.
        QTest::newRow("symbol case differs") << "symbol"
                                             << "TriggerMode"
                                             << "on" << TSR_E_OUT_OF_RANGE << "Off";
        // The feature exists and holds text, but the symbol setter does not serve string features.
        QTest::newRow("symbol to a string") << "symbol"
                                            << "GevPersistentIPAddress"
                                            << "On" << TSR_E_INVALID_PARAMETER << "0.0.0.0";
        // Written by number, read back by symbol: 1 is On for this feature.
        QTest::newRow("enum value") << "enumvalue"
                                    << "SharpnessEnabled"
                                    << "1" << TSR_OK << "On";
        QTest::newRow("enum value unknown") << "enumvalue"
                                            << "SharpnessEnabled"
                                            << "2" << TSR_E_OUT_OF_RANGE << "Off";
        QTest::newRow("enum value source") << "enumvalue"
                                           << "TriggerSource"
                                           << "7" << TSR_OK << "Software";
        // The expected text is again a symbol: the number 17301505 reads back as Mono8.
        QTest::newRow("pixel format") << "enumvalue"
                                      << "PixelFormat"
                                      << "17301505" << TSR_OK << "Mono8";
        QTest::newRow("enum value to an int") << "enumvalue"
                                              << "Width"
                                              << "1" << TSR_E_INVALID_PARAMETER << "1280";
        QTest::newRow("address") << "string"
                                 << "GevPersistentIPAddress"
                                 << "192.168.10.5" << TSR_OK << "192.168.10.5";
        // Address features check the form of their text. A bad one gives TSR_E_INVALID_PARAMETER,
        // unlike an unknown symbol, which gives TSR_E_OUT_OF_RANGE.
        QTest::newRow("address with a fifth part")
            << "string"
            << "GevPersistentSubnetMask"
            << "255.255.255.0.0" << TSR_E_INVALID_PARAMETER << "0.0.0.0";
        QTest::newRow("address with a name") << "string"
                                             << "GevPersistentDefaultGateway"
                                             << "router" << TSR_E_INVALID_PARAMETER << "0.0.0.0";
        // Where no value can be read, feature() returns the status as text; -104 is what an
        // unknown name gives.
        QTest::newRow("unknown feature") << "double"
                                         << "Brightness"
                                         << "1" << TSR_E_NOT_SUPPORTED << "<status -104>";
        // The command succeeds, yet reading it afterwards fails with -103, since a command holds
        // no value.
        QTest::newRow("command") << "command"
                                 << "TriggerSoftware"
                                 << "" << TSR_OK << "<status -103>";
        QTest::newRow("command on a value") << "command"
                                            << "GainRaw"
                                            << "" << TSR_E_INVALID_PARAMETER << "0";
        QTest::newRow("unknown command") << "command"
                                         << "Reboot"
                                         << "" << TSR_E_NOT_SUPPORTED << "<status -104>";
    }
    void writesAreCheckedLikeACamera()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, status);
        QFETCH(QString, after);
        const QByteArray n = name.toUtf8();
        const QByteArray v = value.toUtf8();
        Handle h(kCamera1);
        // No row expects TSR_E_ERROR, so a misspelt kind that matches none of the branches below
        // makes the test fail instead of passing unnoticed.
        int written = TSR_E_ERROR;
        if (kind == "double")
            written =
                TSR_SetDoubleFeatureValue(h, n, value == "nan" ? std::nan("") : value.toDouble());
        if (kind == "int") written = TSR_SetIntFeatureValue(h, n, value.toLongLong());
        if (kind == "bool") written = TSR_SetBoolFeatureValue(h, n, value == "true");
        if (kind == "symbol") written = TSR_SetEnumFeatureSymbol(h, n, v);
        if (kind == "enumvalue") written = TSR_SetEnumFeatureValue(h, n, value.toUInt());
        if (kind == "string") written = TSR_SetStringFeatureValue(h, n, v);
        if (kind == "command") written = TSR_ExecuteCommandFeature(h, n);
        QCOMPARE(written, status);
        // Checked after refusals too, where the expected text is the old value: a refused write
        // must leave the feature unchanged.
        QCOMPARE(feature(kCamera1, n), after);
    }

    void readsPerTypeRoundTrip()
    {
        Handle h(kCamera1);
        // Written once by symbol and then read both ways, as the text Software and as its number
        // 7, the number the write table uses for it.
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "TriggerSource", "Software"), TSR_OK);
        char symbol[16] = {};
        unsigned value = 0;
        QCOMPARE(TSR_GetEnumFeatureSymbol(h, "TriggerSource", symbol, sizeof symbol), TSR_OK);
        QCOMPARE(QString(symbol), QString("Software"));
        QCOMPARE(TSR_GetEnumFeatureValue(h, "TriggerSource", &value), TSR_OK);
        QCOMPARE(value, 7u);
        // Starts as the opposite of the expected value, so the getter has to write it.
        bool flag = true;
        QCOMPARE(TSR_GetBoolFeatureValue(h, "AcquisitionFrameRateEnable", &flag), TSR_OK);
        QCOMPARE(flag, false);
        char address[32] = {};
        QCOMPARE(TSR_SetStringFeatureValue(h, "GevPersistentIPAddress", "10.0.0.9"), TSR_OK);
        QCOMPARE(TSR_GetStringFeatureValue(h, "GevPersistentIPAddress", address, sizeof address),
                 TSR_OK);
        QCOMPARE(QString(address), QString("10.0.0.9"));
    }

    void shortBuffersAreRefusedUntouched()
    {
        Handle h(kCamera1);
        char small[8];
        // A known fill pattern makes a partial write visible, even one that stops at the given
        // size.
        memset(small, 'x', sizeof small);
        // "Line1" needs 5 characters and a terminating zero, so a size of 5 is one byte short.
        QCOMPARE(TSR_GetEnumFeatureSymbol(h, "TriggerSource", small, 5), TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_GetStringFeatureValue(h, "GevPersistentIPAddress", small, 7),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_Sim_GetFeature(kCamera1, "ExposureTime", small, 5), TSR_E_INVALID_PARAMETER);
        // The size is passed along because the buffer holds no terminating zero at this point.
        QCOMPARE(QByteArray(small, sizeof small), QByteArray(8, 'x'));
        // 6 bytes are exactly enough, which shows that the refusals above came from the terminator
        // alone.
        QCOMPARE(TSR_GetEnumFeatureSymbol(h, "TriggerSource", small, 6), TSR_OK);
        QCOMPARE(QString(small), QString("Line1"));
    }

    void userSetLoadRestoresTheSceneFactoryValues()
    {
        // The scene gives GainRaw a factory value of 4, so a load that went back to the general
        // default 0 would be noticed.
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-SET-0001",
            "features": {"GainRaw": {"min": 1, "max": 16, "value": 4}}}]})"));
        Handle h("TSR-SET-0001");
        // The values written from here on differ from those expected for the image settings after
        // the load: 9 against 4, 500 against 10000, true against false and 320 against 640.
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "GainRaw", 9.0), TSR_OK);
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "ExposureTime", 500.0), TSR_OK);
        QCOMPARE(TSR_SetBoolFeatureValue(h, "ReverseX", true), TSR_OK);
        QCOMPARE(TSR_SetIntFeatureValue(h, "Width", 320), TSR_OK);
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "UserSetSelector", "UserSet1"), TSR_OK);
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "UserSetDefault", "UserSet1"), TSR_OK);
        QCOMPARE(TSR_SetBoolFeatureValue(h, "GevCurrentIPConfigurationPersistentIP", true), TSR_OK);
        QCOMPARE(TSR_SetStringFeatureValue(h, "GevPersistentIPAddress", "192.168.10.40"), TSR_OK);
        // UserSet1 is selected at this moment and nothing has been saved to it; the load brings
        // back the scene's factory values.
        QCOMPARE(TSR_ExecuteCommandFeature(h, "UserSetLoad"), TSR_OK);
        // The order matters: the values are joined in this order and compared with one string.
        const QStringList names{"GainRaw",
                                "ExposureTime",
                                "ReverseX",
                                "Width",
                                "UserSetSelector",
                                "UserSetDefault",
                                "GevCurrentIPConfigurationPersistentIP",
                                "GevPersistentIPAddress"};
        QStringList values;
        for (const QString& name : names) {
            // The temporary byte array lives until the end of the statement, so the pointer is
            // good for the whole call.
            values << feature("TSR-SET-0001", name.toUtf8().constData());
        }
        // The image settings return; the selector, the power-up set and the
        // persistent address live outside the user set.
        QCOMPARE(values.join(' '),
                 QString("4 10000 false 640 UserSet1 UserSet1 true 192.168.10.40"));
    }

    void simGetFeatureReportsItsFailures()
    {
        char text[32];
        // An unknown camera and an unknown feature have different statuses, and the error text
        // names the key that was asked for.
        QCOMPARE(TSR_Sim_GetFeature("TSR-NOPE", "Width", text, sizeof text), TSR_E_NOT_FOUND);
        QCOMPARE(QString(TSR_Sim_LastError()),
                 QString("no simulated camera has the key \"TSR-NOPE\""));
        QCOMPARE(TSR_Sim_GetFeature(kCamera1, "Nope", text, sizeof text), TSR_E_NOT_SUPPORTED);
        // The feature exists, but a command has no value to report, so this differs from the
        // unknown name above.
        QCOMPARE(TSR_Sim_GetFeature(kCamera1, "UserSetLoad", text, sizeof text),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_Sim_GetFeature(kCamera1, nullptr, text, sizeof text), TSR_E_INVALID_PARAMETER);
        // A good call still works after the failures, and the whole number 1.0 is written as "1",
        // without decimals.
        QCOMPARE(TSR_Sim_GetFeature(kCamera1, "Gamma", text, sizeof text), TSR_OK);
        QCOMPARE(QString(text), QString("1"));
    }
};

QTEST_GUILESS_MAIN(SimFeaturesTest)
#include "tst_simfeatures.moc"
