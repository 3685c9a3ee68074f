// Standard output that closes, fails or blocks ends a command in order, with
// the camera stopped and closed; file names are used byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QtTest>
#include <csignal>

#include "camhostrun.h"

namespace {

const QString key = QStringLiteral("TSR-TEST-0001");

// The calls that close the camera, as the simulator's call log ends with them.
const QByteArray closingCalls =
    QStringLiteral("TSR_StopGrabbing %1\nTSR_Close %1\nTSR_DestroyHandle %1\n").arg(key).toUtf8();

// Kills leaves SIGPIPE as the child gets it from QProcess, while Ignored makes a write to a closed
// pipe fail with an error instead of a signal.
enum class BrokenPipe { Kills, Ignored };
// FirstLineOnly is a head that quits after one line; FullDisk is /dev/full, where writes fail for
// lack of space.
enum class Reader { FirstLineOnly, FullDisk };

}  // namespace

// Test columns and QFETCH need the enums as metatypes. The macro must stand at global scope, so
// the unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(BrokenPipe)
Q_DECLARE_METATYPE(Reader)

namespace {

// camhost started with SIGPIPE ignored, as the GigE backend's libraries leave it.
class PipeIgnoringProcess : public QProcess {
public:
    explicit PipeIgnoringProcess(BrokenPipe brokenPipe) : brokenPipe(brokenPipe) {}

protected:
    // This runs in the child between fork and exec, so it must keep to calls allowed there. An
    // ignored signal stays ignored across exec, which is how the setting reaches camhost.
    void setupChildProcess() override
    {
        if (brokenPipe == BrokenPipe::Ignored) std::signal(SIGPIPE, SIG_IGN);
    }

private:
    const BrokenPipe brokenPipe;
};

// A FIFO whose reader never reads, filled up: a write to it blocks.
class FullPipe {
public:
    explicit FullPipe(const QString& path) : path(QFile::encodeName(path))
    {
        if (mkfifo(this->path.constData(), 0600) != 0) qFatal("cannot make the FIFO");
        // The read end has to be opened first: a non-blocking open for writing fails while a FIFO
        // has no reader.
        reader = ::open(this->path.constData(), O_RDONLY | O_NONBLOCK);
        const int writer = ::open(this->path.constData(), O_WRONLY | O_NONBLOCK);
        if (reader < 0 || writer < 0) qFatal("cannot open the FIFO");
        const QByteArray block(4096, 'x');
        // The non-blocking write fails once there is no room, which ends the loop; a pipe of 64
        // KiB takes 16 of these blocks. The bytes stay in the FIFO after the writer closes,
        // because the read end remains open.
        while (::write(writer, block.constData(), size_t(block.size())) > 0) {
        }
        ::close(writer);
    }
    // The read end stays open for the object's life. Closed earlier, it would turn a blocked write
    // into a broken pipe, so the object must outlive the process writing to it.
    ~FullPipe() { ::close(reader); }
    // A copy would close the same descriptor a second time.
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;

private:
    const QByteArray path;
    int reader = -1;
};

// True while the process's main thread is in a write to standard output.
bool blockedInOutputWrite(qint64 pid)
{
    // The file starts with the number of the system call and its arguments in hexadecimal, so
    // standard output shows as 0x1. The space after it keeps 0x10 and the like from matching. A
    // process that has ended has no such file, which gives false.
    QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
    return syscall.open(QIODevice::ReadOnly) &&
           syscall.readAll().startsWith(QByteArray::number(SYS_write) + " 0x1 ");
}

// A shell word that gives the bytes back exactly, whatever they are.
QByteArray shellWord(const QByteArray& bytes)
{
    QByteArray escaped;
    // The cast keeps bytes above 127 from becoming negative numbers: 0xff is written as \377. Each
    // byte is escaped, so a digit in the name cannot run into the code before it.
    for (const char byte : bytes) escaped += '\\' + QByteArray::number(uchar(byte), 8);
    return "\"$(printf '" + escaped + "')\"";
}

// Runs camhost with arguments given as bytes, which QProcess would re-encode.
CamhostResult runWithBytes(CamhostRun& runner, const QList<QByteArray>& arguments)
{
    // The program's path is passed after the script and becomes $0. With exec, camhost replaces
    // the shell, so the exit code and any crash seen are its own.
    QByteArray script = "exec \"$0\"";
    for (const QByteArray& argument : arguments) script += ' ' + shellWord(argument);
    QProcess process;
    process.setProcessEnvironment(runner.environment());
    process.setWorkingDirectory(runner.path(QString()));
    // After escaping, the script is plain ASCII, which QProcess passes on unchanged in any locale.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QString::fromLatin1(script), camhostProgram()});
    return CamhostRun::finish(process);
}

bool fileExists(const QByteArray& path)
{
    struct stat status = {};
    // An empty file counts as missing, so a name that was created but never written to fails the
    // test.
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

}  // namespace

// Each test brings camhost to an end in a different way, then checks the exit code together with
// either the closing calls or the files and the last line.
class CamhostOutput : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        runner.reset(new CamhostRun);
        runner->useScene(sceneOf({sceneCamera(key, 32, 24)}));
        runner->recordCalls();
    }

    void outputThatEndsEndsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<BrokenPipe>("brokenPipe");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QString fullDisk =
            QStringLiteral("camhost: cannot write to standard output: No space left on device\n");
        // A reader that leaves is a normal end, with exit code 0 and nothing on standard error,
        // whether or not SIGPIPE is ignored.
        QTest::newRow("stream | head -n1") << QStringList{"stream"} << Reader::FirstLineOnly
                                           << BrokenPipe::Kills << 0 << QString();
        QTest::newRow("stream | head -n1, SIGPIPE ignored")
            << QStringList{"stream"} << Reader::FirstLineOnly << BrokenPipe::Ignored << 0
            << QString();
        QTest::newRow("watch | head -n1, SIGPIPE ignored")
            << QStringList{"watch"} << Reader::FirstLineOnly << BrokenPipe::Ignored << 0
            << QString();
        // A write that fails for another reason is an error: exit code 1 and a message giving the
        // system's reason.
        QTest::newRow("stream > /dev/full")
            << QStringList{"stream"} << Reader::FullDisk << BrokenPipe::Kills << 1 << fullDisk;
        QTest::newRow("settings restore > /dev/full")
            << QStringList{"settings", "restore"} << Reader::FullDisk << BrokenPipe::Kills << 1
            << fullDisk;
    }

    void outputThatEndsEndsTheCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Reader, reader);
        QFETCH(BrokenPipe, brokenPipe);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        PipeIgnoringProcess process(brokenPipe);
        QProcess head;
        if (reader == Reader::FirstLineOnly) {
            process.setStandardOutputProcess(&head);
            // head runs before camhost starts, so the pipe has its reader from the first write.
            head.start(QStringLiteral("head"), {QStringLiteral("-n1")});
            QVERIFY(head.waitForStarted());
        } else {
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        }
        runner->start(process, arguments);
        const CamhostResult result = CamhostRun::finish(process);
        QVERIFY2(!result.crashed && result.exitCode == exitCode, describe(result));
        QCOMPARE(result.err, error);
        if (reader == Reader::FirstLineOnly) {
            QVERIFY(head.waitForFinished());
            QVERIFY(head.readAllStandardOutput().startsWith("frames "));
        }
        // The camera must be closed in full even when the command itself failed.
        QVERIFY2(runner->callLog().endsWith(closingCalls), runner->callLog());
    }

    void stopSignalEndsABlockedWrite_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signal");
        QTest::newRow("stream, Ctrl-C") << QStringList{"stream"} << SIGINT;
        QTest::newRow("raw stream, SIGTERM") << QStringList{"stream", "--raw"} << SIGTERM;
        QTest::newRow("settings restore, SIGTERM") << QStringList{"settings", "restore"} << SIGTERM;
    }

    void stopSignalEndsABlockedWrite()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        const QString fifo = runner->path(QStringLiteral("output"));
        // The FIFO is filled before camhost starts, and its open read end lets the process open it
        // for writing without waiting. Declared before the process, it is also destroyed after it.
        FullPipe pipe(fifo);
        QProcess process;
        process.setStandardOutputFile(fifo);
        runner->start(process, arguments);
        // The signal must arrive while the write is blocked; sent sooner, it would test an
        // ordinary stop.
        QTRY_VERIFY_WITH_TIMEOUT(blockedInOutputWrite(process.processId()), 30000);
        QVERIFY(catchesSignal(process.processId(), signal));
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);

        const CamhostResult result = CamhostRun::finish(process);
        // Nothing has drained the pipe, so camhost can only have ended by giving up the blocked
        // write.
        QVERIFY2(!result.crashed && result.exitCode == 0, describe(result));
        QVERIFY2(runner->callLog().endsWith(closingCalls), runner->callLog());
    }

    void fileNamesAreUsedAsGiven_data()
    {
        QTest::addColumn<QList<QList<QByteArray>>>("runs");
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QString>("lastLine");
        // Decoded as UTF-8, both bytes would become the same replacement character and the second
        // grab would overwrite the first file. In messages such a byte is shown as four
        // characters, like \xfe.
        QTest::newRow("grab, names that differ in a byte that is not UTF-8")
            << QList<QList<QByteArray>>{{"grab", "-n", "1", "-o", "a\xff.pgm"},
                                        {"grab", "-n", "1", "-o", "a\xfe.pgm"}}
            << QList<QByteArray>{"a\xff.pgm", "a\xfe.pgm"}
            << "saved frame 1 (32 x 24) of camera " + key + " to DIR/a\\xfe.pgm";
        QTest::newRow("trigger pattern")
            << QList<QList<QByteArray>>{{"trigger", "-n", "2", "-o", "s\xe9-#.png"}}
            << QList<QByteArray>{"s\xe9-1.png", "s\xe9-2.png"}
            << "trigger 2: saved DIR/s\\xe9-2.png";
        // The runs go in order, so apply reads the file that restore has just written.
        QTest::newRow("settings written, then applied")
            << QList<QList<QByteArray>>{{"settings", "restore", "-o", "d\xff.json"},
                                        {"settings", "apply", "d\xff.json"}}
            << QList<QByteArray>{"d\xff.json"} << "applied d\\xff.json to camera " + key;
    }

    void fileNamesAreUsedAsGiven()
    {
        QFETCH(QList<QList<QByteArray>>, runs);
        QFETCH(QList<QByteArray>, files);
        QFETCH(QString, lastLine);
        CamhostResult result;
        for (const QList<QByteArray>& arguments : runs) {
            // Each run overwrites the result, so the last line checked below is that of the final
            // run.
            result = runWithBytes(*runner, arguments);
            QVERIFY2(!result.crashed && result.exitCode == 0, describe(result));
        }
        // Taking the one-letter name off again leaves the folder with its closing slash, which
        // then stands in for DIR/ in the expected line.
        const QString folder = runner->path(QStringLiteral("f")).chopped(1);
        QList<QByteArray> missing;
        for (const QByteArray& file : files) {
            const QByteArray path = QFile::encodeName(folder) + file;
            // Missing names are collected and checked after the loop, because a failing check
            // returns at once and would leave the remaining files in place. Percent-encoding makes
            // them readable: 0xff shows as %FF.
            if (!fileExists(path)) missing << file.toPercentEncoding();
            // The temporary folder's own removal cannot name these files.
            ::unlink(path.constData());
        }
        QVERIFY2(missing.isEmpty(), missing.join(' '));
        QVERIFY2(result.out.endsWith(lastLine.replace(QStringLiteral("DIR/"), folder) + '\n'),
                 describe(result));
    }

private:
    QScopedPointer<CamhostRun> runner;
};

QTEST_GUILESS_MAIN(CamhostOutput)
#include "tst_camhostoutput.moc"
