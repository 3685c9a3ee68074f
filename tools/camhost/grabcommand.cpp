// camhost grab
#include <QElapsedTimer>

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

// Grabs frames in three steps that share the fields at the end of the class: describe registers
// the options, accept stores their checked values, and run uses them on the plugin. run relies on
// accept having succeeded, since frames and timeoutSeconds are 0 until then and a count of 0 would
// skip the loop.
class GrabCommand : public Command {
public:
    void describe(QCommandLineParser& parser) override
    {
        parser.setApplicationDescription(QStringLiteral(
            "Opens the camera, starts it, waits for FRAMES new frames and saves the last\n"
            "one as PNG or PGM (by the file's extension); prints where the file is and\n"
            "the frame rate measured between the first and the last frame.\n\n"
            "With a '#' in FILE every frame is kept: the first run of '#' becomes the\n"
            "frame's number, zero-padded to the run's length, and each frame is saved\n"
            "as it arrives (frames that come while one is saved are not kept; .pgm\n"
            "saves fastest). Without a '#' only the last frame is saved.\n\n"
            "--settings and --set are applied after the open and before the start; a\n"
            "setting that is refused ends the command with status 3 before it starts.\n"
            "A stop signal before the last frame is saved exits with status 4 (frames\n"
            "already saved with a '#' pattern are kept).\n\n"
            "Examples:\n  camhost grab -o frame.png\n  camhost grab -c 1 -n 20 -o last.pgm\n"
            "  camhost grab -n 10 -o 'frame-###.pgm'   (frame-001.pgm ... frame-010.pgm)\n"
            "  camhost grab --set exposure=10 --set gain=8 -o bright.png"));
        parser.addOption(cameraOpt);
        parser.addOption(framesOpt);
        parser.addOption(outputOpt);
        parser.addOption(timeoutOpt);
        settingOptions.describe(parser);
    }

    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        output = parser.value(outputOpt);
        // Each later check runs only while fault is empty, so the first problem found is the one
        // returned, and fields parsed after it keep their old values.
        QString fault = parseCount(QStringLiteral("-n"), parser.value(framesOpt), frames);
        if (fault.isEmpty())
            fault = parseSeconds(QStringLiteral("-t"), parser.value(timeoutOpt), timeoutSeconds);
        if (fault.isEmpty()) fault = checkOutputName(QStringLiteral("-o"), output);
        if (fault.isEmpty()) fault = checkImageName(output);
        if (fault.isEmpty()) fault = checkArgumentCount(parser, 0);
        if (fault.isEmpty()) fault = settingOptions.accept(parser);
        return fault;
    }

    int run(CameraInterface& factory) override
    {
        CameraSession session(factory);
        Frame frame;
        // Settings go in here, between open and start, so a refused one returns its status before
        // the camera is started.
        const int opened = settingOptions.openCamera(session, camera, frame);
        if (opened != ExitCode::Success) return opened;
        if (!session.start()) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }

        ConsoleLine console;
        QElapsedTimer clock;
        // Stays 0 until a second frame arrives, which is how the end of run knows whether there is
        // a rate to print.
        qint64 lastFrameNs = 0;  // since the first frame
        const bool everyFrame = output.contains(QLatin1Char('#'));
        int saved = 0;
        // The count advances in the body, only once a frame has arrived. The timeout starts afresh
        // for each wait, so 3 frames with a 5 s timeout may take nearly 15 s in all. A stop is
        // noticed only while waiting; one that comes after the last wait leaves the status a
        // success.
        for (int received = 0; received < frames;) {
            switch (waitForFrame(session.camera(), frame, int(timeoutSeconds * 1000))) {
                // A failed write to standard output also requests a stop, so a reader that closes
                // the pipe early ends the command here as well.
                case FrameWait::Stopped:
                    console.end();
                    printError(QStringLiteral("interrupted after %1 of %2 frames; %3")
                                   .arg(received)
                                   .arg(frames)
                                   .arg(saved == 0 ? QStringLiteral("nothing saved")
                                                   : QStringLiteral("%1 saved").arg(saved)));
                    return ExitCode::Interrupted;
                case FrameWait::TimedOut:
                    console.end();
                    printError(QStringLiteral("camera %1 delivered no frame within %2 s")
                                   .arg(session.key())
                                   .arg(timeoutSeconds));
                    return ExitCode::CameraFailure;
                case FrameWait::Received:
                    break;
            }
            // The clock starts at the first frame, so the time the camera takes to open and
            // deliver it does not lower the rate.
            if (++received == 1)
                clock.start();
            else
                lastFrameNs = clock.nsecsElapsed();
            console.progress(QStringLiteral("frame %1 of %2").arg(received).arg(frames));
            // With a '#' each frame is saved before the next wait; otherwise only the last one is,
            // and earlier frames are overwritten in the same buffer.
            if (everyFrame || received == frames) {
                // received was already raised above, so numbering starts at 1.
                const QString name = numberedName(output, received);
                const QString fault = saveImage(name, frame);
                if (!fault.isEmpty()) {
                    console.end();
                    printError(fault);
                    // Stops at the first file that cannot be written; files saved before it stay.
                    return ExitCode::Usage;
                }
                ++saved;
                console.line(QStringLiteral("saved frame %1 (%2 x %3) of camera %4 to %5")
                                 .arg(received)
                                 .arg(frame.width)
                                 .arg(frame.height)
                                 .arg(session.key(), printableAbsolutePath(name)));
            }
        }
        // N frames span N - 1 intervals: 5 frames with the last 200 ms after the first give 4 *
        // 1e9 / 2e8 = 20.0 fps. A single frame prints no rate. With a '#' the time spent saving
        // earlier frames lies within the span, so the rate can be lower than the camera's own.
        if (lastFrameNs > 0)
            console.line(QStringLiteral("frame rate: %1 fps")
                             .arg((frames - 1) * 1e9 / double(lastFrameNs), 0, 'f', 1));
        return ExitCode::Success;
    }

private:
    const QCommandLineOption cameraOpt = cameraOption();
    const QCommandLineOption timeoutOpt = frameTimeoutOption();
    // The default is text like a typed value, so it goes through the same parsing in accept.
    const QCommandLineOption framesOpt{
        {QStringLiteral("n"), QStringLiteral("frames")},
        QStringLiteral("How many new frames to wait for (default: 5)."),
        QStringLiteral("FRAMES"),
        QStringLiteral("5")};
    const QCommandLineOption outputOpt{
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The image file, .png or .pgm (default: frame.png); a # in it "
                       "keeps every frame, numbered."),
        QStringLiteral("FILE"),
        QStringLiteral("frame.png")};
    SettingOptions settingOptions;
    QString camera;
    QString output;
    int frames = 0;
    double timeoutSeconds = 0;
};

}  // namespace

std::unique_ptr<Command> makeGrabCommand() { return std::make_unique<GrabCommand>(); }
