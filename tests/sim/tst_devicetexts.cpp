// Texts from devices as the SDK core hands them out: valid UTF-8 whatever
// bytes the device gave, and the key handed out leading back to the device's
// own key.
#include <QtTest>
#include <cstring>
#include <vector>

#include "handedoutkeys.h"
#include "utf8text.h"

Q_DECLARE_METATYPE(std::string)

class DeviceTextsTest : public QObject {
    Q_OBJECT

private slots:
    void textsBecomeUtf8_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("handedOut");
        QTest::newRow("ASCII as it is")
            << QByteArray("TSR-GC1280M-A0001") << QByteArray("TSR-GC1280M-A0001");
        QTest::newRow("UTF-8 as it is") << QByteArray("M\xc3\xbcller \xf0\x9f\x93\xb7")
                                        << QByteArray("M\xc3\xbcller \xf0\x9f\x93\xb7");
        // 0xfc cannot occur in UTF-8, so it is written out as four plain characters: backslash, x,
        // f, c.
        QTest::newRow("Latin-1 byte") << QByteArray("M\xfcller") << QByteArray("M\\xfcller");
        QTest::newRow("bytes 0xff 0xfe") << QByteArray("K\xff\xfe") << QByteArray("K\\xff\\xfe");
        // 0xe2 announces three bytes but only two are there; both are escaped one by one rather
        // than dropped.
        QTest::newRow("cut sequence at the end")
            << QByteArray("A\xe2\x82") << QByteArray("A\\xe2\\x82");
        // The two bytes would decode to "/", which has a one-byte form, so UTF-8 forbids them.
        QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
        // These bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
        // allow.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QByteArray("\\xed\\xa0\\x80");
    }
    void textsBecomeUtf8()
    {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, handedOut);
        // The limit of 255 is far above the length of the rows, so nothing is cut here.
        const std::string text = tssdk::utf8Escaped(given.toStdString(), 255);
        QCOMPARE(QByteArray::fromStdString(text), handedOut);
        QVERIFY(tssdk::isUtf8(text));
        // What a host makes of it (Qt's UTF-8) gives the same bytes back.
        QCOMPARE(QString::fromUtf8(handedOut).toUtf8(), handedOut);
    }

    void fullFieldsAreCutAtACharacter()
    {
        _TSR_DeviceInfo record{};
        // No NUL in the field, and an escape that no longer fits at its end.
        std::memset(record.key, 'k', sizeof record.key);
        // The escape needs four characters, so it is left out whole instead of being split. The
        // k's behind it go too, which leaves the 252 in front.
        record.key[252] = '\xff';
        std::memset(record.vendorName, 'v', sizeof record.vendorName);
        // The two bytes of the complete character stay after 61 v's, making 63. The lone 0xc3
        // behind them would grow to four characters and is dropped.
        std::memcpy(record.vendorName + 61, "\xc3\xbc\xc3", 3);
        tssdk::makeRecordUtf8(record);
        QCOMPARE(QByteArray(record.key), QByteArray(252, 'k'));
        QCOMPARE(QByteArray(record.vendorName), QByteArray(61, 'v') + "\xc3\xbc");
    }

    void handedOutKeysLeadBackToTheirDevices()
    {
        std::vector<_TSR_DeviceInfo> records(3);
        std::strcpy(records[0].key, "TSR-\xff\xfe");
        std::strcpy(records[1].key, "TSR-PLAIN");
        std::strcpy(records[2].key, "TSR-\xfe\xff");
        std::strcpy(records[2].vendorName, "M\xfcller");
        tssdk::HandedOutKeys keys;
        // The records are rewritten in place, so the raw keys are afterwards known only to keys.
        keys.handOut(records);
        QCOMPARE(QByteArray(records[0].key), QByteArray("TSR-\\xff\\xfe"));
        QCOMPARE(QByteArray(records[2].key), QByteArray("TSR-\\xfe\\xff"));
        QCOMPARE(QByteArray(records[2].vendorName), QByteArray("M\\xfcller"));
        QCOMPARE(keys.deviceKey(records[0].key), std::string("TSR-\xff\xfe"));
        QCOMPARE(keys.deviceKey(records[1].key), std::string("TSR-PLAIN"));
        QCOMPARE(keys.deviceKey(records[2].key), std::string("TSR-\xfe\xff"));
        // A later enumeration without the device forgets its key.
        records.erase(records.begin());
        keys.handOut(records);
        // A key that is not in the latest enumeration comes back as it was given, here still in
        // its escaped form.
        QCOMPARE(keys.deviceKey("TSR-\\xff\\xfe"), std::string("TSR-\\xff\\xfe"));
    }

    void excerptsArePrintableAndShort_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("Width") << QByteArray("Width");
        QTest::newRow("controls") << QByteArray("a\x01\x1b[2J\x7f", 7)
                                  << QByteArray("a\\x01\\x1b[2J\\x7f");
        // The explicit length is needed, since a QByteArray made from a plain literal ends at the
        // first NUL.
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
        QTest::newRow("not UTF-8") << QByteArray("\xff") << QByteArray("\\xff");
        QTest::newRow("32 characters kept") << QByteArray(32, 'x') << QByteArray(32, 'x');
        QTest::newRow("33 cut") << QByteArray(33, 'x') << QByteArray(32, 'x') + "...";
        // Forty two-byte characters are 80 bytes; 32 of them, 64 bytes, stay in front of the dots.
        QTest::newRow("cut counts characters, not bytes")
            << QByteArray("\xc3\xbc").repeated(40) << QByteArray("\xc3\xbc").repeated(32) + "...";
    }
    void excerptsArePrintableAndShort()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(tssdk::excerpt(text.toStdString())), shown);
    }
};

// This main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(DeviceTextsTest)
#include "tst_devicetexts.moc"
