// camhost trigger

#include "argumenttext.h"
#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "framewait.h"
#include "imagefile.h"
#include "options.h"
#include "settingoptions.h"

namespace {

// Fires software triggers in lockstep with saving: a trigger goes out, its frame is awaited and
// written to a numbered file, and then the next one is fired. describe registers the options and
// accept validates them into members, so that run can use the count, pattern and timeout without
// checking them again. run opens the camera with the settings applied, switches the trigger mode,
// starts the stream and loops; the first failure or stop ends the loop with its own exit code.
class TriggerCommand : public Command {
public:
    void describe(QCommandLineParser& parser) override
    {
        parser.setApplicationDescription(QStringLiteral(
            "Switches the camera to software triggering, starts it, fires N software\n"
            "triggers one after the other and saves the frame of each. In PATTERN the\n"
            "first run of '#' is replaced by the trigger's number, zero-padded to the\n"
            "run's length; the extension (.png or .pgm) chooses the format.\n\n"
            "--settings and --set are applied after the open, before the switch to\n"
            "software triggering; a setting that is refused ends the command with\n"
            "status 3 before it starts. --set trigger=... is refused: this command\n"
            "sets the trigger mode itself. A stop signal before the last frame is saved\n"
            "exits with status 4; the frames saved so far are kept.\n\n"
            "Examples:\n  camhost trigger -n 3 -o shot-##.pgm   (shot-01.pgm ... shot-03.pgm)\n"
            "  camhost trigger -n 2 --set exposure=50"));
        parser.addOption(cameraOpt);
        parser.addOption(countOpt);
        parser.addOption(patternOpt);
        parser.addOption(timeoutOpt);
        settingOptions.describe(parser);
    }

    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        pattern = parser.value(patternOpt);
        // The count has no default, so a missing -n is refused before its value is parsed.
        if (!parser.isSet(countOpt)) return QStringLiteral("trigger needs -n N");
        // From here each check runs only while fault is still empty, so the user is told about the
        // first problem and later checks cannot overwrite it.
        QString fault = parseCount(QStringLiteral("-n"), parser.value(countOpt), triggers);
        // Unlike -n, the timeout is parsed whether or not it was given, so the option's default
        // passes through the same check.
        if (fault.isEmpty())
            fault = parseSeconds(QStringLiteral("-t"), parser.value(timeoutOpt), timeoutSeconds);
        if (fault.isEmpty()) fault = checkOutputName(QStringLiteral("-o"), pattern);
        // Without a # the frames of all triggers would go to the same file name.
        if (fault.isEmpty() && !pattern.contains(QLatin1Char('#')))
            fault = QStringLiteral("-o '%1': the pattern needs a # where the number goes")
                        .arg(printableArgument(pattern));
        if (fault.isEmpty()) fault = checkImageName(pattern);
        if (fault.isEmpty()) fault = checkArgumentCount(parser, 0);
        if (fault.isEmpty()) fault = settingOptions.accept(parser);
        // Comes after settingOptions.accept, which has to take in the --set arguments before sets
        // can be asked about them.
        if (fault.isEmpty() && settingOptions.sets(QStringLiteral("trigger")))
            fault = QStringLiteral("--set trigger: trigger switches to software triggering itself");
        return fault;
    }

    int run(CameraInterface& factory) override
    {
        // session is a local, so every return below, early or not, also destroys it.
        CameraSession session(factory);
        Frame frame;
        const int opened = settingOptions.openCamera(session, camera, frame);
        if (opened != ExitCode::Success) return opened;
        // After the settings, which may name a trigger mode, and before the start,
        // so that no free-running frame is taken for a triggered one.
        session.camera().CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
        if (!session.start()) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }

        // Counts from 1 because the number goes into file names and messages. The trigger being
        // waited for is not finished yet, so a stop during trigger 3 of 5 reports "interrupted
        // after 2 of 5".
        for (int number = 1; number <= triggers; ++number) {
            session.camera().SoftWareTrig();
            // The timeout starts afresh for each trigger: 0.5 s is passed as 500 ms every time, so
            // three triggers may wait up to 1.5 s in all.
            switch (waitForFrame(session.camera(), frame, int(timeoutSeconds * 1000))) {
                // A stop here is not a success, as it is for stream: fewer files exist than were
                // asked for, and the Interrupted status lets a script notice.
                case FrameWait::Stopped:
                    printError(QStringLiteral("interrupted after %1 of %2 triggers")
                                   .arg(number - 1)
                                   .arg(triggers));
                    return ExitCode::Interrupted;
                case FrameWait::TimedOut:
                    printError(
                        QStringLiteral("camera %1 delivered no frame for trigger %2 within %3 s")
                            .arg(session.key())
                            .arg(number)
                            .arg(timeoutSeconds));
                    return ExitCode::CameraFailure;
                // Leaves the switch, not the loop; saving goes on below.
                case FrameWait::Received:
                    break;
            }
            // With shot-##.pgm, trigger 7 is saved as shot-07.pgm.
            const QString name = numberedName(pattern, number);
            // The same frame object receives the next trigger's image, so it has to be saved
            // before the loop goes round.
            const QString fault = saveImage(name, frame);
            // A file that cannot be saved ends the command with the Usage status, which keeps it
            // apart from CameraFailure. Files from earlier triggers stay, since nothing here
            // removes them.
            if (!fault.isEmpty()) {
                printError(fault);
                return ExitCode::Usage;
            }
            printLine(QStringLiteral("trigger %1: saved %2")
                          .arg(number)
                          .arg(printableAbsolutePath(name)));
        }
        return ExitCode::Success;
    }

private:
    const QCommandLineOption cameraOpt = cameraOption();
    const QCommandLineOption timeoutOpt = frameTimeoutOption();
    const QCommandLineOption countOpt{{QStringLiteral("n"), QStringLiteral("triggers")},
                                      QStringLiteral("How many software triggers to fire."),
                                      QStringLiteral("N")};
    // The default pattern has three #, so trigger 12 goes to trigger-012.png when -o is not given.
    const QCommandLineOption patternOpt{
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The image files, # standing for the number (default: trigger-###.png)."),
        QStringLiteral("PATTERN"),
        QStringLiteral("trigger-###.png")};
    SettingOptions settingOptions;
    QString camera;
    QString pattern;
    int triggers = 0;
    double timeoutSeconds = 0;
};

}  // namespace

std::unique_ptr<Command> makeTriggerCommand() { return std::make_unique<TriggerCommand>(); }
