/*
 * Builds scene documents as JSON text and runs camhost as a child process under a prepared
 * environment. The setters only change the stored environment, so they must be called before the
 * run they are meant for; a process already started keeps its copy. Every run uses the same
 * temporary folder as its working directory, which lets tests pass bare file names. Both the plain
 * and the terminal run end in finish, which gathers exit state and output into one result.
 */
#include "camhostrun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Generous: sanitizer builds on a loaded machine are slow; a hung camhost still ends the test.
constexpr int runTimeoutMs = 60000;

QString scriptProgram() { return QStandardPaths::findExecutable(QStringLiteral("script")); }

}  // namespace

QString camhostProgram() { return QStringLiteral(CAMHOST_PROGRAM); }

QString builtPlugin() { return QStringLiteral(CAMHOST_PLUGIN_PATH); }

// Returns false as well when the status file can't be opened, for example because the process has
// already ended, so a caller polling this needs its own time limit.
bool catchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The mask is hexadecimal and signal n sits at bit n - 1. For signal 15 and the mask 4000,
        // shifting right by 14 leaves 1, so the signal is caught.
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

QByteArray describe(const CamhostResult& result)
{
    // Both outputs go into one arg call, so a text such as %4 inside the program's output is not
    // taken for a placeholder.
    return QStringLiteral("exit %1%2\n--- stdout:\n%3--- stderr:\n%4")
        .arg(result.exitCode)
        .arg(result.crashed ? QStringLiteral(" (crashed or killed)") : QString())
        .arg(result.out, result.err)
        .toLocal8Bit();
}

QByteArray sceneCamera(const QString& key, int width, int height, const QByteArray& extra)
{
    // The closing brace is left off until extra members are added. The key is inserted without
    // JSON escaping, so it must hold no quotes or backslashes.
    QByteArray camera =
        QStringLiteral(R"({"key": "%1", "manufacturerInfo": "Tarsier Technology", )"
                       R"("ip": "192.168.10.21", "subnetMask": "255.255.255.0", )"
                       R"("gateway": "192.168.10.1", "interface": {"ip": "192.168.10.1", )"
                       R"("subnetMask": "255.255.255.0", "gateway": "0.0.0.0"}, )"
                       R"("width": %2, "height": %3, "maxFrameRate": 60)")
            .arg(key)
            .arg(width)
            .arg(height)
            .toUtf8();
    if (!extra.isEmpty()) camera += ", " + extra;
    return camera + '}';
}

QByteArray sceneOf(const QList<QByteArray>& cameras, const QByteArray& extra)
{
    QByteArray scene = "{\"cameras\": [";
    // The separator goes before each camera but the first, so an empty list gives a valid empty
    // array.
    for (int i = 0; i < cameras.size(); ++i) scene += (i ? ", " : "") + cameras.at(i);
    scene += ']';
    if (!extra.isEmpty()) scene += ", " + extra;
    return scene + '}';
}

CamhostRun::CamhostRun() : env(QProcessEnvironment::systemEnvironment())
{
    env.insert(QStringLiteral("TSSDK_BACKEND"), QStringLiteral("sim"));
    env.insert(QStringLiteral("TSSDK_SIM_SCENE"), QString());
    env.remove(QStringLiteral("CAMHOST_PLUGIN"));
}

QString CamhostRun::path(const QString& name) const { return dir.filePath(name); }

QString CamhostRun::writeFile(const QString& name, const QByteArray& content) const
{
    QFile file(path(name));
    // A short write counts as a failure too. qFatal ends the whole test program, since a run on a
    // partial file would mislead.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test file %s", qPrintable(file.fileName()));
    return file.fileName();
}

void CamhostRun::useScene(const QByteArray& json)
{
    // The file name is fixed, so a second scene overwrites the first.
    env.insert(QStringLiteral("TSSDK_SIM_SCENE"),
               json.isEmpty() ? QString() : writeFile("scene.json", json));
}

QProcessEnvironment& CamhostRun::environment() { return env; }

void CamhostRun::recordCalls()
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CAMHOST_CALL_LOG_WRITER));
    env.insert(QStringLiteral("CAMHOST_TEST_CALL_LOG"), path(QStringLiteral("calls.log")));
    // AddressSanitizer wants its runtime first among the libraries; the writer is a test aid.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already set are kept and the new one is joined with a colon; with none set, no
    // leading colon is written.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
}

QByteArray CamhostRun::callLog() const
{
    QFile file(path(QStringLiteral("calls.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CamhostResult CamhostRun::run(const QStringList& arguments)
{
    QProcess process;
    start(process, arguments);
    return finish(process);
}

CamhostResult CamhostRun::runWithPlugin(const QStringList& arguments)
{
    return run(QStringList{QStringLiteral("--plugin"), builtPlugin()} + arguments);
}

bool CamhostRun::canRunOnTerminal() { return !scriptProgram().isEmpty(); }

CamhostResult CamhostRun::runOnTerminal(const QString& commandLine)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    // script hands the command to a shell, hence the quotes around the program path. With -e it
    // returns the command's exit code, and /dev/null takes its transcript.
    process.start(scriptProgram(),
                  {"-q", "-e", "-c", "'" + camhostProgram() + "' " + commandLine, "/dev/null"});
    return finish(process);
}

void CamhostRun::start(QProcess& process, const QStringList& arguments)
{
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(camhostProgram(), arguments);
    if (!process.waitForStarted(runTimeoutMs))
        qFatal("camhost did not start: %s", qPrintable(process.errorString()));
}

CamhostResult CamhostRun::finish(QProcess& process)
{
    CamhostResult result;
    // After a kill the second wait lets the process end, so that the exit status read below is
    // final. A run that timed out then shows as crashed.
    if (!process.waitForFinished(runTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}
