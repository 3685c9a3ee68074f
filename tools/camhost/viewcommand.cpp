// camhost view
#include <QApplication>

#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "liveview.h"
#include "options.h"
#include "windowsystem.h"

namespace {

// Shows the camera in a LiveView window. accept refuses to go on when the running application
// cannot show widgets, so run may create the window without checking again. run prepares the
// session, gives it to the window and stays in the application's event loop until that ends; the
// window's failure text then decides the exit code.
class ViewCommand : public Command {
public:
    void describe(QCommandLineParser& parser) override
    {
        parser.setApplicationDescription(QStringLiteral(
            "Opens and starts the camera and shows its latest frame in a window, scaled\n"
            "to the window with its aspect kept, with the frames per second, the frames\n"
            "received, the resolution, the link's state and the value of the pixel under\n"
            "the mouse. A lost link is shown as 'lost, waiting' and the camera is\n"
            "restarted once a second until it is back, as 'watch' does.\n\n"
            "Keys: 1 free run, 2 software trigger mode, 3 line trigger mode, Space fire\n"
            "a software trigger, S save the frame (frame-0001.png, ... in the current\n"
            "folder), H and V mirror, Z 1:1 or fit, Q or Esc quit. The sliders write\n"
            "exposure, gain, gamma, sharpness and speed through the plugin; a write the\n"
            "plugin refuses is shown in the status line.\n\n"
            "Needs a display (DISPLAY or WAYLAND_DISPLAY); QT_QPA_PLATFORM=offscreen\n"
            "runs it without one.\n\n"
            "Examples:\n  camhost view\n  camhost view -c TSR-GC1280M-A0001 --colour"));
        parser.addOption(cameraOpt);
        parser.addOption(colourOpt);
    }

    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        colour = parser.isSet(colourOpt);
        // Checked before the display, so a stray argument is reported even where no window could
        // open.
        const QString fault = checkArgumentCount(parser, 0);
        if (!fault.isEmpty()) return fault;
        // Without a display the program runs without a window system; say why.
        if (!windowsAvailable()) return missingDisplay();
        return {};
    }

    int run(CameraInterface& factory) override
    {
        CameraSession session(factory);
        // Set before the frame is allocated, because colour takes four bytes a pixel: 1280 x 1024
        // then needs 5242880 bytes.
        session.useColour(colour);
        Frame frame;
        // The || stops at the first step that fails, so a camera that did not open is neither
        // given a frame nor started, and session.error() is read right after the failing call.
        if (!session.open(camera) || !session.allocateFrame(frame) || !session.start()) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        // Declared after the session and the frame it is given, so it is destroyed before them.
        LiveView window(session, frame);
        window.show();
        printLine(QStringLiteral("showing camera %1 (%2 x %3); Q in the window ends")
                      .arg(session.key())
                      .arg(frame.width)
                      .arg(frame.height));
        // The event loop's own return value is not used; window.failure() tells whether the view
        // ended badly. Unlike stream, a view that received no frame still succeeds.
        QApplication::exec();
        if (!window.failure().isEmpty()) {
            printError(window.failure());
            return ExitCode::CameraFailure;
        }
        printLine(QStringLiteral("received %1 frames").arg(window.framesReceived()));
        return ExitCode::Success;
    }

    // run creates a widget, which needs a QApplication and not just a QCoreApplication.
    bool showsWindow() const override { return true; }

private:
    const QCommandLineOption cameraOpt = cameraOption();
    const QCommandLineOption colourOpt{
        QStringLiteral("colour"),
        QStringLiteral("Ask the plugin for colour images (SetColor), four bytes a pixel.")};
    QString camera;
    bool colour = false;
};

}  // namespace

std::unique_ptr<Command> makeViewCommand() { return std::make_unique<ViewCommand>(); }
