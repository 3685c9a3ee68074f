// Help and bad usage: exit 1 with the fault on standard error, and all of it
// decided before the plugin is loaded.
#include <sys/stat.h>

#include <QtTest>

#include "camhostrun.h"

// Checks that camhost settles help, command lines and settings files by itself, before it touches
// a plugin. init() points CAMHOST_PLUGIN at a file that does not exist, so a run that got as far
// as loading would end in exit 2, where help must give 0 and bad usage 1. The data functions
// supply command lines or file contents with the exact fault, and the test of the same name runs
// camhost and compares the whole message. One test turns this round: there exit 2 proves that the
// settings file was accepted.
class CamhostUsage : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh runner for each test and each row, so that a file such as bad.json or
        // settings.json does not meet one left by the row before.
        runner.reset(new CamhostRun);
        // Usage must be judged without a plugin: a load would end in exit 2.
        runner->environment().insert(QStringLiteral("CAMHOST_PLUGIN"), runner->path("absent.so"));
    }

    void helpOfTheProgram_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
        QTest::newRow("--help-all") << "--help-all";
    }

    void helpOfTheProgram()
    {
        QFETCH(QString, option);
        const CamhostResult result = runner->run({option});
        QVERIFY2(result.exitCode == 0, describe(result));
        QVERIFY(result.out.startsWith(
            QStringLiteral("Usage: camhost [--plugin PATH] COMMAND [options]\n")));
        for (const char* command :
             {"list", "info", "grab", "stream", "set", "settings", "trigger", "watch"})
            QVERIFY2(result.out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(command))),
                     command);
        QCOMPARE(result.err, QString());
    }

    void helpOfEachCommand_data()
    {
        // The usage column holds what follows the common "Usage: camhost [--plugin PATH] " and is
        // compared up to the end of its line, so an option added to a command's usage must be
        // added here too.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("usage");
        QTest::newRow("list") << "list"
                              << "list [--json]";
        QTest::newRow("info") << "info"
                              << "info [-c KEY|INDEX] [--json]";
        QTest::newRow("grab") << "grab"
                              << "grab [-c KEY|INDEX] [-n FRAMES] [-o FILE] [--set NAME=VALUE]... "
                                 "[--settings FILE]";
        QTest::newRow("stream") << "stream"
                                << "stream [-c KEY|INDEX] [-s SECONDS] [--json] [--raw] "
                                   "[--set NAME=VALUE]... [--settings FILE]";
        QTest::newRow("set") << "set"
                             << "set [-c KEY|INDEX] NAME=VALUE...";
        QTest::newRow("settings")
            << "settings"
            << "settings [-c KEY|INDEX] apply FILE.json | restore [-o FILE.json]";
        QTest::newRow("trigger")
            << "trigger"
            << "trigger [-c KEY|INDEX] -n N [-o PATTERN] [--set NAME=VALUE]... "
               "[--settings FILE]";
        QTest::newRow("watch") << "watch"
                               << "watch [-c KEY|INDEX] [-s SECONDS] [--json]";
    }

    void helpOfEachCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, usage);
        // --help-all as well: it must not run the command.
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--help-all")}) {
            // The option follows the command, so this asks for the command's own help and not the
            // program's.
            const CamhostResult result = runner->run({command, option});
            QVERIFY2(result.exitCode == 0, describe(result));
            QVERIFY2(result.out.startsWith(QStringLiteral("Usage: camhost [--plugin PATH] ") +
                                           usage + '\n'),
                     describe(result));
            QVERIFY2(result.out.contains(QStringLiteral("Example")), describe(result));
        }
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fault");
        // The help that the second line of the error points to: the program's as long as no valid
        // command has been recognised, and the command's own after that.
        QTest::addColumn<QString>("helpCommand");
        const QString program = QStringLiteral("camhost --help");
        QTest::newRow("no command") << QStringList{} << "no command given" << program;
        QTest::newRow("unknown command")
            << QStringList{"frobnicate"} << "unknown command 'frobnicate'" << program;
        // This wording, with its full stop, is that of QCommandLineParser, as is "Missing value
        // after"; the faults without a full stop are camhost's own.
        QTest::newRow("unknown program option")
            << QStringList{"--bogus", "list"} << "Unknown option 'bogus'." << program;
        QTest::newRow("plugin without path")
            << QStringList{"--plugin"} << "Missing value after '--plugin'." << program;
        // An empty argument does count as a value for the parser, so it takes a check of its own,
        // unlike the row above where the value is missing altogether.
        QTest::newRow("plugin with empty path")
            << QStringList{"--plugin", "", "list"} << "--plugin needs a path" << program;
        QTest::newRow("unknown command option")
            << QStringList{"grab", "--colour"} << "Unknown option 'colour'."
            << "camhost grab --help";
        QTest::newRow("list with an argument")
            << QStringList{"list", "extra"} << "unexpected argument 'extra'"
            << "camhost list --help";
        QTest::newRow("grab no frames")
            << QStringList{"grab", "-n", "0"} << "-n '0': expected a whole number of at least 1"
            << "camhost grab --help";
        QTest::newRow("grab frames not a number")
            << QStringList{"grab", "-n", "many"}
            << "-n 'many': expected a whole number of at least 1"
            << "camhost grab --help";
        // The type is judged by the file name alone, before there is a frame to save.
        QTest::newRow("grab unknown image type")
            << QStringList{"grab", "-o", "frame.jpg"}
            << "'frame.jpg': unknown image type; use .png or .pgm"
            << "camhost grab --help";
        QTest::newRow("grab zero timeout")
            << QStringList{"grab", "-t", "0"}
            << "-t '0': expected a number of seconds from 0.001 to 86400"
            << "camhost grab --help";
        // 0.0005 seconds is half a millisecond: more than zero, yet under the lower limit of
        // 0.001. Together with the row for 0 it shows that the limit is not merely "above zero".
        QTest::newRow("grab timeout below a millisecond")
            << QStringList{"grab", "-t", "0.0005"}
            << "-t '0.0005': expected a number of seconds from 0.001 to 86400"
            << "camhost grab --help";
        QTest::newRow("stream seconds below a millisecond")
            << QStringList{"stream", "-s", "0.0009"}
            << "-s '0.0009': expected a number of seconds from 0.001 to 86400"
            << "camhost stream --help";
        QTest::newRow("grab empty file name")
            << QStringList{"grab", "-o", ""} << "-o needs a file name"
            << "camhost grab --help";
        QTest::newRow("trigger empty pattern")
            << QStringList{"trigger", "-n", "2", "-o", ""} << "-o needs a file name"
            << "camhost trigger --help";
        QTest::newRow("settings restore empty file name")
            << QStringList{"settings", "restore", "-o", ""} << "-o needs a file name"
            << "camhost settings --help";
        QTest::newRow("stream seconds not a number")
            << QStringList{"stream", "-s", "never"}
            << "-s 'never': expected a number of seconds from 0.001 to 86400"
            << "camhost stream --help";
        // Qt's conversion to double accepts "inf" as a number, so it has to be caught by the range
        // and not as text that fails to parse.
        QTest::newRow("watch seconds infinite")
            << QStringList{"watch", "-s", "inf"}
            << "-s 'inf': expected a number of seconds from 0.001 to 86400"
            << "camhost watch --help";
        QTest::newRow("set nothing") << QStringList{"set"} << "set needs at least one NAME=VALUE"
                                     << "camhost set --help";
        QTest::newRow("set without value")
            << QStringList{"set", "exposure"} << "'exposure': expected NAME=VALUE"
            << "camhost set --help";
        // A valid setting goes first, so this also shows that one bad name makes the whole command
        // bad usage. An unknown name or a malformed value gives exit 1; a well-formed number
        // outside its scale is a different refusal, with exit 3.
        QTest::newRow("set unknown name") << QStringList{"set", "exposure=10", "brightness=3"}
                                          << "'brightness=3': unknown setting; the settings are "
                                             "exposure, gain, sharp, gamma, speed, "
                                             "hmirror, vmirror, trigger"
                                          << "camhost set --help";
        QTest::newRow("set value not a number")
            << QStringList{"set", "exposure=10", "gain=lots"} << "'gain=lots': not a whole number"
            << "camhost set --help";
        QTest::newRow("set fraction")
            << QStringList{"set", "sharp=1.5"} << "'sharp=1.5': not a whole number"
            << "camhost set --help";
        // The equals sign is there, so the form NAME=VALUE is met and the fault lies with the
        // empty value. Without the sign, as in "set without value", the form itself is at fault.
        QTest::newRow("set empty value")
            << QStringList{"set", "gamma="} << "'gamma=': not a whole number"
            << "camhost set --help";
        QTest::newRow("set mirror not a switch")
            << QStringList{"set", "hmirror=2"} << "'hmirror=2': use 0 or 1"
            << "camhost set --help";
        QTest::newRow("set unknown trigger mode")
            << QStringList{"set", "trigger=sometimes"}
            << "'trigger=sometimes': use off, software or hardware"
            << "camhost set --help";
        // The same fault as for the set command, but led by --set to tell which option it came
        // from.
        QTest::newRow("grab --set unknown name")
            << QStringList{"grab", "--set", "brightness=3"}
            << "--set 'brightness=3': unknown setting; the settings are exposure, gain, sharp, "
               "gamma, speed, hmirror, vmirror, trigger"
            << "camhost grab --help";
        QTest::newRow("stream --set without value")
            << QStringList{"stream", "--set", "gain"} << "--set 'gain': expected NAME=VALUE"
            << "camhost stream --help";
        // Neither file exists, and the fault is still the number of files: the options are judged
        // before a document is opened. --set, by contrast, may be repeated.
        QTest::newRow("grab two settings files")
            << QStringList{"grab", "--settings", "a.json", "--settings", "b.json"}
            << "--settings takes one file"
            << "camhost grab --help";
        QTest::newRow("grab empty settings file name")
            << QStringList{"grab", "--settings", ""} << "--settings needs a file name"
            << "camhost grab --help";
        // trigger=off is a valid setting for the set command; it is refused here because this
        // command chooses the trigger mode itself.
        QTest::newRow("trigger --set trigger")
            << QStringList{"trigger", "-n", "1", "--set", "trigger=off"}
            << "--set trigger: trigger switches to software triggering itself"
            << "camhost trigger --help";
        QTest::newRow("settings without action")
            << QStringList{"settings"} << "settings needs apply or restore"
            << "camhost settings --help";
        QTest::newRow("settings unknown action")
            << QStringList{"settings", "reset"}
            << "unknown settings action 'reset'; use apply or restore"
            << "camhost settings --help";
        QTest::newRow("settings apply without file")
            << QStringList{"settings", "apply"} << "settings apply needs a FILE.json"
            << "camhost settings --help";
        // The option is known to the settings command as a whole, so the parser accepts it;
        // whether it suits the action can only be decided once apply or restore is known.
        QTest::newRow("settings apply with -o")
            << QStringList{"settings", "apply", "in.json", "-o", "out.json"}
            << "-o belongs to settings restore"
            << "camhost settings --help";
        QTest::newRow("settings restore with a file")
            << QStringList{"settings", "restore", "out.json"} << "unexpected argument 'out.json'"
            << "camhost settings --help";
        QTest::newRow("trigger without count") << QStringList{"trigger"} << "trigger needs -n N"
                                               << "camhost trigger --help";
        // Each of the N frames needs a file of its own, and the # is where its number goes. The
        // next row has the # and is refused for its suffix instead.
        QTest::newRow("trigger pattern without number")
            << QStringList{"trigger", "-n", "2", "-o", "shot.png"}
            << "-o 'shot.png': the pattern needs a # where the number goes"
            << "camhost trigger --help";
        QTest::newRow("trigger unknown image type")
            << QStringList{"trigger", "-n", "2", "-o", "shot-#.tif"}
            << "'shot-#.tif': unknown image type; use .png or .pgm"
            << "camhost trigger --help";
    }

    void badUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fault);
        QFETCH(QString, helpCommand);
        const CamhostResult result = runner->run(arguments);
        QVERIFY2(result.exitCode == 1 && !result.crashed, describe(result));
        // The two-argument form of arg() fills both places in one pass, so a percent sign inside
        // the fault would not be taken for a placeholder.
        QCOMPARE(
            result.err,
            QStringLiteral("camhost: %1\ncamhost: run '%2' for usage\n").arg(fault, helpCommand));
        QCOMPARE(result.out, QString());
    }

    void badSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Syntax faults give the file, the line and the column, both counted from 1. Faults of
        // content give the file and the key, because the JSON itself is well formed.
        QTest::addColumn<QString>("fault");
        // The text is 11 characters long, so column 12 is just past its end, where the parser ran
        // out of input.
        QTest::newRow("unterminated")
            << QByteArray(R"({"gain": 5,)") << "bad.json:1:12: unterminated object";
        QTest::newRow("missing comma on line 3")
            << QByteArray("{\n  \"gain\": 5\n  \"sharp\": 3\n}\n")
            << "bad.json:3:4: unterminated object";
        QTest::newRow("bad literal")
            << QByteArray("{\n\t\"speed\": tru\n}") << "bad.json:3:1: illegal value";
        // The object closes in column 11 and a space follows, so column 13 is the stray x. White
        // space after the document would be allowed.
        QTest::newRow("trailing text") << QByteArray(R"({"gain": 5} x)")
                                       << "bad.json:1:13: garbage at the end of the document";
        QTest::newRow("empty") << QByteArray() << "bad.json:1:1: illegal value";
        QTest::newRow("array") << QByteArray(R"([{"gain": 5}])")
                               << "bad.json: not a JSON object (the document is an array)";
        // Types the plugin would turn into 0 or false.
        QTest::newRow("gain as text")
            << QByteArray(R"({"gain": "12"})")
            << "bad.json: \"gain\" holds a string, not a number; the plugin would apply it as 0";
        // gain is correct here, so the fault must name sysUsage alone. A 1 is not accepted in
        // place of true.
        QTest::newRow("trigger switch as a number")
            << QByteArray(R"({"gain": 5, "sysUsage": 1})")
            << "bad.json: \"sysUsage\" holds a number, not true or false; the plugin would "
               "apply it as false";
        QTest::newRow("mirror as null")
            << QByteArray(R"({"HMirror": null})")
            << "bad.json: \"HMirror\" holds null, not true or false; the plugin would apply "
               "it as false";
    }

    void badSettingsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        runner->writeFile(QStringLiteral("bad.json"), content);
        const CamhostResult result = runner->run({"settings", "apply", "bad.json"});
        // Exit 1 and not 2 shows that the document was parsed and its types checked before the
        // plugin was looked for.
        QVERIFY2(result.exitCode == 1 && !result.crashed, describe(result));
        QCOMPARE(result.err,
                 QStringLiteral("camhost: %1\ncamhost: run 'camhost settings --help' for usage\n")
                     .arg(fault));
    }

    // Refused before anything is read, so that nothing waits for a FIFO's writer
    // or reads a device without end.
    void settingsFileThatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::newRow("directory") << "directory"
                                   << "it is a directory, not a regular file";
        QTest::newRow("FIFO") << "FIFO"
                              << "it is a FIFO, not a regular file";
        QTest::newRow("device") << "device"
                                << "it is a device, not a regular file";
        // "large" has no branch of its own in the test; it is the case left for the final else.
        QTest::newRow("over 16 MiB") << "large"
                                     << "it is larger than 16 MiB";
    }

    void settingsFileThatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        QString path = QStringLiteral("settings.json");
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir(runner->path(QString())).mkdir(path));
        } else if (kind == QLatin1String("FIFO")) {
            // No writer ever opens this FIFO, so a camhost that opened it in the usual way for
            // reading would wait without end. mkfifo returns 0 on success.
            QCOMPARE(mkfifo(QFile::encodeName(runner->path(path)).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // An absolute path outside the runner's files; it replaces the name in both the
            // command and the expected message. Reading it never reaches an end.
            path = QStringLiteral("/dev/zero");
        } else {
            QFile file(runner->writeFile(path, "{}"));
            // 16777217 bytes, one more than the limit. Growing the file with resize() avoids
            // building its content in memory.
            QVERIFY(file.resize(16 * 1024 * 1024 + 1));
        }
        const CamhostResult result = runner->run({"settings", "apply", path});
        QVERIFY2(result.exitCode == 1 && !result.crashed, describe(result));
        QCOMPARE(result.err, QStringLiteral("camhost: cannot read %1: %2\n"
                                            "camhost: run 'camhost settings --help' for usage\n")
                                 .arg(path, fault));
    }

    // A document of exactly the limit is read; the absent plugin then ends the run.
    void settingsFileOfTheLimitIsRead()
    {
        // Two bytes of object and 16777214 spaces make 16777216, exactly 16 MiB. JSON allows white
        // space after the document, so it is still a valid, empty object.
        runner->writeFile("large.json", "{}" + QByteArray(16 * 1024 * 1024 - 2, ' '));
        const CamhostResult result = runner->run({"settings", "apply", "large.json"});
        // Exit 2 is the good result here: the file passed the size and syntax checks, and the run
        // ended only at the plugin. The reason after the prefix comes from the loader, so just the
        // beginning is compared.
        QVERIFY2(result.exitCode == 2, describe(result));
        QVERIFY2(result.err.startsWith(QStringLiteral("camhost: cannot load plugin ")),
                 describe(result));
    }

    void unreadableSettingsFile()
    {
        const CamhostResult result = runner->run({"settings", "apply", "missing.json"});
        QVERIFY2(result.exitCode == 1, describe(result));
        // The rest of the line is the reason for the failed read, so only the part that names the
        // file is fixed.
        QVERIFY2(result.err.startsWith(QStringLiteral("camhost: cannot read missing.json: ")),
                 describe(result));
    }

private:
    QScopedPointer<CamhostRun> runner;
};

// No GUI application is created, so the tests also run where there is no display.
QTEST_GUILESS_MAIN(CamhostUsage)
#include "tst_camhostusage.moc"
