// Finding and loading the plugin: next to the program (built and installed
// layouts), through CAMHOST_PLUGIN or --plugin, and the refusal of anything
// that is not a loadable camera plugin.
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QtTest>

#include "camhostrun.h"

namespace {

// Runs the real camhost as a separate process and judges it by exit code, standard output and
// standard error. Tests that should succeed expect exit 0 and this list, one "index key" line for
// each camera; tests of a plugin that is refused or not found expect exit 2 and one exact message.
// Each test builds its own CamhostRun, so an environment variable set for one run does not reach
// the next. The refusal texts come partly from Qt, so the expected ones are made at run time by
// loading the same path here.
const QString builtInList = QStringLiteral("0 TSR-GC1280M-A0001\n1 TSR-GC640M-A0002\n");

// Qt's own reason for refusing the file.
QString qtReason(const QString& path)
{
    // The text depends on the system's loader and on the path, so it cannot be a constant. The
    // result of load() is ignored because only the message it leaves behind matters.
    QPluginLoader loader(path);
    loader.load();
    return loader.errorString();
}

}  // namespace

class CamhostPlugin : public QObject {
    Q_OBJECT

private slots:
    void foundNextToTheBuiltProgram()
    {
        CamhostRun runner;
        const CamhostResult result = runner.run({QStringLiteral("list")});
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.out, builtInList);
    }

    void namedByTheEnvironment()
    {
        CamhostRun runner;
        runner.environment().insert(QStringLiteral("CAMHOST_PLUGIN"), builtPlugin());
        const CamhostResult result = runner.run({QStringLiteral("list")});
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.out, builtInList);
    }

    void optionWinsOverTheEnvironment()
    {
        CamhostRun runner;
        // Nothing here creates absent.so, so a run that preferred the variable would fail to load
        // it. A printed list therefore proves that the option was used.
        runner.environment().insert(QStringLiteral("CAMHOST_PLUGIN"), runner.path("absent.so"));
        const CamhostResult result = runner.runWithPlugin({QStringLiteral("list")});
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.out, builtInList);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<bool>("fromEnvironment");
        QTest::addColumn<QString>("fault");
        // Lends only a path. The object is gone before refused() runs with a runner of its own,
        // and the file it names is not created.
        CamhostRun paths;
        const QString missing = paths.path("missing/libCameraTarsier.so");
        const QString notCamera = QStringLiteral(CAMHOST_NOT_CAMERA_PLUGIN);
        const QString sdk = QStringLiteral(TSSDK_LIBRARY);
        const QString program = camhostProgram();
        QTest::newRow("missing file")
            << missing << false << "cannot load plugin " + missing + ": " + qtReason(missing);
        QTest::newRow("missing file from CAMHOST_PLUGIN")
            << missing << true << "cannot load plugin " + missing + ": " + qtReason(missing);
        QTest::newRow("a program")
            << program << false << "cannot load plugin " + program + ": " + qtReason(program);
        QTest::newRow("a library that is no Qt plugin")
            << sdk << true << "cannot load plugin " + sdk + ": " + qtReason(sdk);
        // This file does load as a Qt plugin, so there is no reason from Qt to quote: the refusal
        // comes from the later check of the interface.
        QTest::newRow("a Qt plugin of another interface")
            << notCamera << false
            << notCamera +
                   " is not a camera plugin: its NotACameraPlugin does not implement "
                   "com.qor.northwindcell.camerainterface";
    }

    void refused()
    {
        QFETCH(QString, plugin);
        QFETCH(bool, fromEnvironment);
        QFETCH(QString, fault);
        CamhostRun runner;
        CamhostResult result;
        if (fromEnvironment) {
            runner.environment().insert(QStringLiteral("CAMHOST_PLUGIN"), plugin);
            result = runner.run({QStringLiteral("list")});
        } else {
            result = runner.run({QStringLiteral("--plugin"), plugin, QStringLiteral("list")});
        }
        // The exit code of a crashed process means nothing, so the crash is ruled out as well.
        QVERIFY2(result.exitCode == 2 && !result.crashed, describe(result));
        QCOMPARE(result.err, QStringLiteral("camhost: ") + fault + '\n');
        QCOMPARE(result.out, QString());
    }

    void notFoundNextToACopiedProgram()
    {
        CamhostRun runner;
        // QFile::copy does not create directories, but it does carry over the permissions, so the
        // copy can be executed.
        QVERIFY(QDir().mkpath(runner.path("bin")));
        const QString copy = runner.path("bin/camhost");
        QVERIFY(QFile::copy(camhostProgram(), copy));
        QProcess process;
        process.setProcessEnvironment(runner.environment());
        process.start(copy, {QStringLiteral("list")});
        const CamhostResult result = CamhostRun::finish(process);
        QVERIFY2(result.exitCode == 2, describe(result));
        // Both candidates are relative to the program's directory: from bin/ they are ../plugins
        // and ../lib/camera-plugins. The message must name them in this order and without any ".."
        // left in, hence cleanPath.
        const QString built = QDir::cleanPath(runner.path("plugins/libCameraTarsier.so"));
        const QString installed =
            QDir::cleanPath(runner.path("lib/camera-plugins/libCameraTarsier.so"));
        QCOMPARE(result.err,
                 QStringLiteral("camhost: no plugin found at %1 or %2; name one with --plugin "
                                "PATH or CAMHOST_PLUGIN\n")
                     .arg(built, installed));
    }

    // cmake --install lays out bin/, lib/ and lib/camera-plugins/; the
    // installed camhost finds the installed plugin by itself.
    void installedLayout()
    {
        CamhostRun runner;
        const QString prefix = runner.path("prefix");
        QProcess install;
        install.start(QStringLiteral(CAMHOST_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(CAMHOST_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix});
        // Two minutes, in milliseconds; the default of 30 seconds could be short for an install on
        // a busy machine.
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

        // Checked before the run, so that a file left out of the install is reported by its name
        // and not as a failed start.
        for (const char* file :
             {"bin/camhost", "lib/libTSSDK.so", "lib/camera-plugins/libCameraTarsier.so",
              "include/tssdk/TSSDK.h", "include/tssdk/TSSDK_Sim.h"})
            QVERIFY2(QFile::exists(prefix + '/' + QLatin1String(file)), file);

        QProcess process;
        process.setProcessEnvironment(runner.environment());
        process.start(prefix + QStringLiteral("/bin/camhost"), {QStringLiteral("list")});
        const CamhostResult result = CamhostRun::finish(process);
        QVERIFY2(result.exitCode == 0, describe(result));
        QCOMPARE(result.out, builtInList);
    }
};

// Gives the tests a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(CamhostPlugin)
#include "tst_camhostplugin.moc"
