// Loading the built plugin module through Qt's loader, as the host does.
#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QtTest>

#include "camerainterface.h"

class PluginLoadingTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAsACameraPlugin()
    {
        QPluginLoader loader(QStringLiteral(TARSIER_PLUGIN_FILE));
        // Qt reads the metadata from the file without loading the library, so these checks pass or
        // fail before any plugin code runs.
        const QJsonObject metaData = loader.metaData();
        QCOMPARE(metaData.value("IID").toString(),
                 QStringLiteral("com.qor.northwindcell.camerainterface.CameraTarsier"));
        QCOMPARE(metaData.value("className").toString(), QStringLiteral("TarsierCamera"));
        // Qt fills "MetaData" from the JSON file named in the plugin's metadata macro, so a plugin
        // that names none has an empty object here.
        QVERIFY(metaData.value("MetaData").toObject().isEmpty());

        QObject* root = loader.instance();
        QVERIFY2(root, qPrintable(loader.errorString()));
        // The loader creates the root object once; a second call has to hand back the same
        // pointer.
        QCOMPARE(loader.instance(), root);
        auto* camera = qobject_cast<CameraInterface*>(root);
        QVERIFY(camera);
        QCOMPARE(camera->GetIID(), metaData.value("IID").toString());
        QCOMPARE(camera->GetCameraType(), 1);
        QCOMPARE(camera->GetSN(), QString());
        // Unloading deletes the root object, so root and camera dangle from here on and must not
        // be used after it.
        QVERIFY(loader.unload());
    }

    void badLoads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("missing file")
            << QStringLiteral("no-such-plugin.so") << QStringLiteral("not found");
        QTest::newRow("text file")
            << QStringLiteral("notes.so") << QStringLiteral("is not an ELF object");
        // A real library gets past the ELF check and fails one step later, for want of plugin
        // metadata.
        QTest::newRow("library without metadata")
            << QStringLiteral(TARSIER_SDK_LIBRARY_FILE)
            << QStringLiteral("Failed to extract plugin meta data");
    }

    void badLoads()
    {
        QFETCH(QString, file);
        QFETCH(QString, errorPart);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile notes(dir.filePath("notes.so"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("camera notes, not a library\n");
        notes.close();

        // An absolute path is used as it stands; a bare name such as "notes.so" resolves inside
        // the temporary directory, where that is the one file present.
        const QString path = QFileInfo(file).isAbsolute() ? file : dir.filePath(file);
        QPluginLoader loader(path);
        QCOMPARE(loader.instance(), nullptr);
        QVERIFY2(loader.errorString().contains(errorPart), qPrintable(loader.errorString()));
        QVERIFY(!loader.isLoaded());
    }
};

QTEST_GUILESS_MAIN(PluginLoadingTest)
#include "tst_pluginloading.moc"
