// camhost stream and camhost watch: the same streaming, watch also recovers from link loss.
#include <unistd.h>

#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "jsonlines.h"
#include "options.h"
#include "settingoptions.h"
#include "streammonitor.h"

namespace {

// Serves both stream and watch: the LinkLoss value given by the factory function decides which
// options exist and how the frame poller treats a lost link. The calls build on one another:
// describe registers the options, accept copies the parsed values into members, and run reads
// those members. run opens and starts the session, hands it with the frame to a StreamMonitor that
// blocks until streaming ends, and then turns what the monitor recorded into an exit code.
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
                "With --json every report is a JSON object on a line of its own, with\n"
                "\"event\" (\"rate\", \"lost\", \"retry\", \"restarted\" or \"end\"), \"time\"\n"
                "and \"camera\", and for rate and end \"frames\" (and \"fps\").\n\n"
                "Examples:\n  camhost watch\n  camhost watch -c TSR-GC1280M-A0001 -s 60\n"
                "  camhost watch --json | jq -c 'select(.event != \"rate\")'"));
        else
            parser.setApplicationDescription(QStringLiteral(
                "Opens and starts the camera, fetches every frame and once a second shows\n"
                "the frames received so far and the frames per second that the plugin\n"
                "counted. On a terminal the line is redrawn in place, elsewhere it is a\n"
                "line per second. A stream that got no frame at all ends with status 2,\n"
                "also when a stop signal ends it.\n\n"
                "--settings and --set are applied after the open and before the start; a\n"
                "setting that is refused ends the command with status 3 before it starts.\n\n"
                "With --json each second is a line {\"event\": \"rate\", \"time\": ...,\n"
                "\"camera\": ..., \"frames\": N, \"fps\": F}, and the last one has \"event\":\n"
                "\"end\" and the frames received in all.\n\n"
                "With --raw every frame goes to standard output as it is, width x height\n"
                "bytes of 8-bit grey, rows without gaps ('camhost info' tells the size);\n"
                "the reports go to standard error. Standard output must not be a terminal.\n\n"
                "Examples:\n  camhost stream\n  camhost stream -c 1 -s 10 --json\n"
                "  camhost stream --set speed=4 --set exposure=5\n"
                "  camhost stream --raw -c TSR-GC1280M-A0001 |\n"
                "      ffplay -f rawvideo -pixel_format gray -video_size 1280x1024 -i -"));
        parser.addOption(cameraOpt);
        parser.addOption(durationOpt);
        parser.addOption(jsonOpt);
        // watch registers neither --raw nor the setting options. accept has to test the same
        // condition before it asks for them, because QCommandLineParser prints a warning when
        // asked about an option that was not added.
        if (linkLoss == StreamMonitor::LinkLoss::Ignore) {
            parser.addOption(rawOpt);
            settingOptions.describe(parser);
        }
    }

    // Returns the text of the first fault found, or an empty string when the command may run.
    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        output.json = parser.isSet(jsonOpt);
        // The test of linkLoss comes first, so the parser is not asked about --raw for watch,
        // where it was not registered; output.raw is then false.
        output.raw = linkLoss == StreamMonitor::LinkLoss::Ignore && parser.isSet(rawOpt);
        // isatty gives 1 just for a terminal; a pipe or a file gives 0 and passes.
        if (output.raw && isatty(STDOUT_FILENO) == 1)
            return QStringLiteral(
                "--raw writes binary frames; send standard output to a pipe or a file");
        // Without -s, seconds keeps its initial 0, which StreamMonitor::run takes as no deadline.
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
        // The session and the frame are declared before the monitor, which keeps references to
        // both. Locals are destroyed in reverse order, so the monitor goes first on every return
        // path; keep this order.
        CameraSession session(factory);
        Frame frame;
        // Also used for watch, where settingOptions.accept was not called and the options are as
        // constructed. The result is already an exit code and is passed on unchanged.
        const int opened = settingOptions.openCamera(session, camera, frame);
        if (opened != ExitCode::Success) return opened;
        if (!session.start()) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        // This line goes to standard error, since standard output carries the frame bytes. They
        // have no header, so a reader needs the size from here: 1280 x 1024 at one byte a pixel is
        // 1310720 bytes a frame.
        if (output.raw)
            printError(QStringLiteral("raw frames of camera %1 on standard output: %2 x %3, "
                                      "8-bit grey, %4 bytes each")
                           .arg(session.key())
                           .arg(frame.width)
                           .arg(frame.height)
                           .arg(frame.pixels.size()));
        StreamMonitor monitor(session, frame, linkLoss, output);
        monitor.run(seconds);
        // The order of these tests matters. A failure or a stream without frames returns before
        // reportEnd, so neither prints an "end" record.
        if (!monitor.failure().isEmpty()) {
            printError(monitor.failure());
            return ExitCode::CameraFailure;
        }
        if (monitor.framesReceived() == 0) {
            printError(QStringLiteral("camera %1 delivered no frame").arg(session.key()));
            return ExitCode::CameraFailure;
        }
        monitor.reportEnd();
        // Tested after the end report, so a watch that stops during an outage still tells how many
        // frames came in and then exits with CameraFailure.
        if (monitor.linkLost()) {
            printError(QStringLiteral("camera %1 was not back at the end").arg(session.key()));
            return ExitCode::CameraFailure;
        }
        return ExitCode::Success;
    }

private:
    // Set once by the factory functions below; describe, accept and run all depend on it staying
    // the same.
    const StreamMonitor::LinkLoss linkLoss;
    // The option objects are members because describe registers them and accept looks the values
    // up through the same objects.
    const QCommandLineOption cameraOpt = cameraOption();
    const QCommandLineOption durationOpt = durationOption();
    const QCommandLineOption jsonOpt = jsonOption();
    const QCommandLineOption rawOpt{
        QStringLiteral("raw"),
        QStringLiteral("Write every frame's bytes to standard output, the reports to "
                       "standard error.")};
    SettingOptions settingOptions;
    StreamOutput output;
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
