// Runs the built camhost as a separate process on a simulated scene, as a
// user would, and keeps what it printed.
#ifndef CAMHOST_TEST_CAMHOSTRUN_H
#define CAMHOST_TEST_CAMHOSTRUN_H

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct CamhostResult {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// One camera of another key and size, for scenes written by the tests.
QByteArray sceneCamera(const QString& key, int width, int height, const QByteArray& extra = {});
// A scene document with the given cameras (each from sceneCamera) and top-level extras.
QByteArray sceneOf(const QList<QByteArray>& cameras, const QByteArray& extra = {});

class CamhostRun {
public:
    CamhostRun();

    // A file in the run's temporary folder.
    QString path(const QString& name) const;
    QString writeFile(const QString& name, const QByteArray& content) const;
    // The scene the next runs use; empty means the built-in scene.
    void useScene(const QByteArray& json);

    // The environment a run gets: the simulated backend, the scene, and no
    // CAMHOST_PLUGIN unless a test sets one.
    QProcessEnvironment& environment();

    // From now on camhost runs keep the simulator's call log as it stood when
    // a camera was last closed (destroyed); callLog() reads it.
    void recordCalls();
    QByteArray callLog() const;

    // Runs `camhost ARGS` in the temporary folder and waits for it to end.
    CamhostResult run(const QStringList& arguments);
    // As run, but passes the built plugin with --plugin first.
    CamhostResult runWithPlugin(const QStringList& arguments);

    // Whether runOnTerminal can run: it needs script(1).
    static bool canRunOnTerminal();
    // Runs `camhost COMMAND_LINE` with a terminal (from script(1)) for its
    // standard output; out holds what the terminal showed.
    CamhostResult runOnTerminal(const QString& commandLine);

    // Starts camhost without waiting, for tests that signal it.
    void start(QProcess& process, const QStringList& arguments);
    static CamhostResult finish(QProcess& process);

private:
    QTemporaryDir dir;
    QProcessEnvironment env;
};

// True once the process has a handler for the signal (SigCgt in /proc), so
// that a signal sent now reaches camhost's handler, not the default action.
bool catchesSignal(qint64 pid, int signal);

// Exit code and both outputs, for failure messages.
QByteArray describe(const CamhostResult& result);

// The built programs and libraries the tests drive.
QString camhostProgram();
QString builtPlugin();

#endif  // CAMHOST_TEST_CAMHOSTRUN_H
