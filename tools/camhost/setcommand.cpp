// camhost set
#include <QVector>

#include "assignments.h"
#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "options.h"
#include "settingoptions.h"

namespace {

// accept stores the camera selector and the parsed assignments in members and run reads them, so
// accept has to come first. What accept returns is the usage error, empty when the arguments can
// be used. The range checks wait for run, because the limits come from the opened camera.
class SetCommand : public Command {
public:
    void describe(QCommandLineParser& parser) override
    {
        parser.setApplicationDescription(QStringLiteral(
            "Opens the camera, applies each NAME=VALUE in order through the camera\n"
            "interface and closes it. Every setting is checked before any is applied:\n"
            "a value outside the host's scale that the camera reports (Get*Range; for\n"
            "speed the plugin's steps) is refused and nothing is applied. A write that\n"
            "the plugin reports as failed ends the command; the settings after it are\n"
            "not applied. Both exit with status 3.\n\n"
            "The settings hold only until the camera is opened again: every open, by\n"
            "any command, restores the camera's defaults. To grab or stream with them,\n"
            "give them to that command: 'camhost grab --set exposure=10'.\n\n"
            "Settings (on the host's scales):\n"
            "  exposure=MS     exposure time, 1..100 ms\n"
            "  gain=LEVEL      0..64\n"
            "  sharp=LEVEL     sharpness, 0..100\n"
            "  gamma=LEVEL     0..250\n"
            "  speed=STEP      frame rate step, 0 (slowest) .. 4 (fastest)\n"
            "  hmirror=0|1     horizontal mirroring\n"
            "  vmirror=0|1     vertical mirroring\n"
            "  trigger=off|software|hardware\n\n"
            "Example:\n  camhost set exposure=10 gain=8 hmirror=1 trigger=off"));
        parser.addOption(cameraOpt);
        parser.addPositionalArgument(QStringLiteral("settings"),
                                     QStringLiteral("The settings to apply."),
                                     QStringLiteral("NAME=VALUE..."));
    }

    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        return parseAssignments(parser.positionalArguments(), assignments);
    }

    int run(CameraInterface& factory) override
    {
        CameraSession session(factory);
        if (!session.open(camera)) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        // documentName stays empty, so applySettings skips its document steps and works through
        // the assignments alone.
        SettingsRequest request;
        request.assignments = assignments;
        // Called after each write that the plugin took, not at the end. With exposure=10 gain=8
        // and the gain refused, the line for exposure has already been printed when the command
        // ends with SettingRefused.
        const int status = applySettings(session, request, [&](const Assignment& assignment) {
            printLine(QStringLiteral("%1: %2").arg(session.key(), assignment.text));
        });
        // applySettings has already printed the reason, so only the status is passed on; the hint
        // below would mislead after a refusal.
        if (status != ExitCode::Success) return status;
        printLine(
            QStringLiteral("until the next open, which restores the defaults; "
                           "grab, stream and trigger take --set"));
        return ExitCode::Success;
    }

private:
    // A member, because describe registers this option and accept looks up its value through the
    // same object.
    const QCommandLineOption cameraOpt = cameraOption();
    QString camera;
    QVector<Assignment> assignments;
};

}  // namespace

std::unique_ptr<Command> makeSetCommand() { return std::make_unique<SetCommand>(); }
