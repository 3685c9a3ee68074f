// camhost stream and camhost watch: the same streaming, watch also recovers from link loss.
#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "options.h"
#include "settingoptions.h"
#include "streammonitor.h"

namespace {

class StreamCommand : public Command {
public:
    explicit StreamCommand(StreamMonitor::LinkLoss linkLoss) : linkLoss(linkLoss) {}

    void describe(QCommandLineParser& parser) override
    {
        if (linkLoss == StreamMonitor::LinkLoss::Recover)
            parser.setApplicationDescription(QStringLiteral(
                "Streams like 'stream'. When the camera's link is lost it prints the event\n"
                "with a timestamp, stops and closes the camera, then tries to restart it\n"
                "once a second until it is back, and streams on. A camera that is not back\n"
                "when watch ends (after -s, or at a stop signal) ends it with status 2.\n\n"
                "Examples:\n  camhost watch\n  camhost watch -c TSR-GC1280M-A0001 -s 60"));
        else
            parser.setApplicationDescription(QStringLiteral(
                "Opens and starts the camera, fetches every frame and once a second shows\n"
                "the frames received so far and the frames per second that the plugin\n"
                "counted. On a terminal the line is redrawn in place, elsewhere it is a\n"
                "line per second. A stream that got no frame at all ends with status 2,\n"
                "also when a stop signal ends it.\n\n"
                "--settings and --set are applied after the open and before the start; a\n"
                "setting that is refused ends the command with status 3 before it starts.\n\n"
                "Examples:\n  camhost stream\n  camhost stream -c 1 -s 10\n"
                "  camhost stream --set speed=4 --set exposure=5"));
        parser.addOption(cameraOpt);
        parser.addOption(durationOpt);
        if (linkLoss == StreamMonitor::LinkLoss::Ignore) settingOptions.describe(parser);
    }

    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        if (parser.isSet(durationOpt)) {
            const QString fault =
                parseSeconds(QStringLiteral("-s"), parser.value(durationOpt), seconds);
            if (!fault.isEmpty()) return fault;
        }
        if (linkLoss == StreamMonitor::LinkLoss::Ignore) {
            const QString fault = settingOptions.accept(parser);
            if (!fault.isEmpty()) return fault;
        }
        return checkArgumentCount(parser, 0);
    }

    int run(CameraInterface& factory) override
    {
        CameraSession session(factory);
        Frame frame;
        if (!session.open(camera) || !session.allocateFrame(frame)) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        const int settingsStatus = applySettings(session, settingOptions.request());
        if (settingsStatus != ExitCode::Success) return settingsStatus;
        if (!session.start()) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        StreamMonitor monitor(session, frame, linkLoss);
        monitor.run(seconds);
        if (!monitor.failure().isEmpty()) {
            printError(monitor.failure());
            return ExitCode::CameraFailure;
        }
        if (monitor.framesReceived() == 0) {
            printError(QStringLiteral("camera %1 delivered no frame").arg(session.key()));
            return ExitCode::CameraFailure;
        }
        printLine(QStringLiteral("received %1 frames").arg(monitor.framesReceived()));
        if (monitor.linkLost()) {
            printError(QStringLiteral("camera %1 was not back at the end").arg(session.key()));
            return ExitCode::CameraFailure;
        }
        return ExitCode::Success;
    }

private:
    const StreamMonitor::LinkLoss linkLoss;
    const QCommandLineOption cameraOpt = cameraOption();
    const QCommandLineOption durationOpt = durationOption();
    SettingOptions settingOptions;
    QString camera;
    double seconds = 0;
};

}  // namespace

std::unique_ptr<Command> makeStreamCommand()
{
    return std::make_unique<StreamCommand>(StreamMonitor::LinkLoss::Ignore);
}

std::unique_ptr<Command> makeWatchCommand()
{
    return std::make_unique<StreamCommand>(StreamMonitor::LinkLoss::Recover);
}
