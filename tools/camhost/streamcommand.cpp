// camhost stream and camhost watch: the same streaming, watch also recovers from link loss.
#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "options.h"
#include "stopsignal.h"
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
                "once a second until it is back, and streams on.\n\n"
                "Examples:\n  camhost watch\n  camhost watch -c TSR-GC1280M-A0001 -s 60"));
        else
            parser.setApplicationDescription(QStringLiteral(
                "Opens and starts the camera, fetches every frame and once a second shows\n"
                "the frames received so far and the frames per second that the plugin\n"
                "counted. On a terminal the line is redrawn in place, elsewhere it is a\n"
                "line per second.\n\n"
                "Examples:\n  camhost stream\n  camhost stream -c 1 -s 10"));
        parser.addOption(cameraOpt);
        parser.addOption(durationOpt);
    }

    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        if (parser.isSet(durationOpt)) {
            const QString fault =
                parseSeconds(QStringLiteral("-s"), parser.value(durationOpt), seconds);
            if (!fault.isEmpty()) return fault;
        }
        return checkArgumentCount(parser, 0);
    }

    int run(CameraInterface& factory) override
    {
        CameraSession session(factory);
        Frame frame;
        if (!session.open(camera) || !session.allocateFrame(frame) || !session.start()) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        StreamMonitor monitor(session, frame, linkLoss);
        monitor.run(seconds);
        if (!monitor.failure().isEmpty()) {
            printError(monitor.failure());
            return ExitCode::CameraFailure;
        }
        if (monitor.framesReceived() == 0 && !stopRequested()) {
            printError(QStringLiteral("camera %1 delivered no frame").arg(session.key()));
            return ExitCode::CameraFailure;
        }
        printLine(QStringLiteral("received %1 frames").arg(monitor.framesReceived()));
        return ExitCode::Success;
    }

private:
    const StreamMonitor::LinkLoss linkLoss;
    const QCommandLineOption cameraOpt = cameraOption();
    const QCommandLineOption durationOpt = durationOption();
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
