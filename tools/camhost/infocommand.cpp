// camhost info
#include <QJsonObject>

#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "hostscales.h"
#include "jsonlines.h"
#include "options.h"

namespace {

// describe must register the options before the parser is read in accept, and accept fills the
// members that run uses. run opens the camera for its own duration and prints either one JSON
// object or a table.
class InfoCommand : public Command {
public:
    void describe(QCommandLineParser& parser) override
    {
        parser.setApplicationDescription(QStringLiteral(
            "Opens the camera and shows what the host contract tells of it: the key it\n"
            "was opened by, the serial (GetSN), the resolution (GetImageResolution),\n"
            "the camera type (GetCameraType), the link (IsCameraConnect) and the\n"
            "range of every host scale (GetExposeTimeRange, GetAdjustPlusRange,\n"
            "GetSharpRange, GetContrastRange, GetGammaRange). Nothing is written to\n"
            "the camera beyond what opening it does.\n\n"
            "The SDK's own view of the device, every feature with its value, comes\n"
            "from 'tssdk-tool features' (and get, set, devices).\n\n"
            "Examples:\n  camhost info\n  camhost info -c TSR-GC1280M-A0001 --json"));
        parser.addOption(cameraOpt);
        parser.addOption(jsonOpt);
    }

    // Keeps the parsed values for run, since the parser is not passed on. The camera text is empty
    // without -c, because the option has no default value. The result is empty when the arguments
    // fit, otherwise the usage error.
    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        json = parser.isSet(jsonOpt);
        return checkArgumentCount(parser, 0);
    }

    // Reads the camera's values before choosing the form of output, so text and JSON show the same
    // facts. When the session cannot open, its error is printed and nothing goes out as a result.
    int run(CameraInterface& factory) override
    {
        CameraSession session(factory);
        if (!session.open(camera)) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        // Borrowed from the session, so it must not be used once the session is gone.
        CameraInterface& device = session.camera();
        int width = 0;
        int height = 0;
        device.GetImageResolution(width, height);
        const QString serial = device.GetSN();
        const int type = device.GetCameraType();
        const bool connected = device.IsCameraConnect();
        if (json) {
            QJsonObject ranges;
            // QJsonObject keeps its keys sorted, so the order of reportedScales shows only in the
            // text form, and two scales with one name would overwrite each other.
            for (const HostScale scale : reportedScales()) {
                const ScaleRange range = scaleRange(device, scale);
                ranges.insert(scaleName(scale),
                              QJsonObject{{"min", range.min}, {"max", range.max}});
            }
            printJsonLine(QJsonObject{{"key", session.key()},
                                      {"serial", serial},
                                      {"width", width},
                                      {"height", height},
                                      {"cameraType", type},
                                      {"connected", connected},
                                      {"ranges", ranges}});
            return ExitCode::Success;
        }
        printLine(QStringLiteral("camera       %1").arg(session.key()));
        printLine(QStringLiteral("serial       %1").arg(serial));
        printLine(QStringLiteral("resolution   %1 x %2").arg(width).arg(height));
        printLine(QStringLiteral("camera type  %1").arg(type));
        printLine(QStringLiteral("link         %1")
                      .arg(connected ? QStringLiteral("up") : QStringLiteral("down")));
        for (const HostScale scale : reportedScales()) {
            const ScaleRange range = scaleRange(device, scale);
            // The name is left-aligned in 12 characters and followed by a space, so ranges start
            // in the same column as the values above: "gain" gets eight spaces of padding plus
            // that one. The unit brings its own leading space, as in "1..100 ms".
            printLine(QStringLiteral("%1 %2..%3%4")
                          .arg(scaleName(scale), -12)
                          .arg(range.min)
                          .arg(range.max)
                          .arg(scaleUnit(scale)));
        }
        return ExitCode::Success;
    }

private:
    // Built once with the command, so describe registers the same option that accept later looks
    // up.
    const QCommandLineOption cameraOpt = cameraOption();
    const QCommandLineOption jsonOpt = jsonOption();
    QString camera;
    bool json = false;
};

}  // namespace

std::unique_ptr<Command> makeInfoCommand() { return std::make_unique<InfoCommand>(); }
