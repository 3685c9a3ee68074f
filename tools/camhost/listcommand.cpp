// camhost list
#include <QJsonObject>
#include <QVector>

#include "camerainterface.h"
#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "jsonlines.h"
#include "options.h"

namespace {

// Unlike the commands that work on one camera, this one opens no session: run asks the factory for
// the cameras and prints what discovery returned.
class ListCommand : public Command {
public:
    void describe(QCommandLineParser& parser) override
    {
        parser.setApplicationDescription(QStringLiteral(
            "Lists the cameras that the plugin finds, one line each: the index and the\n"
            "key, either of which -c of the other commands accepts.\n\n"
            "Discovery first gives every camera whose address is invalid or taken a new\n"
            "persistent one; each change is reported on standard error.\n\n"
            "With --json each camera is a line {\"index\": 0, \"key\": \"...\"}.\n\n"
            "Examples:\n  camhost list\n  camhost list --json"));
        parser.addOption(jsonOpt);
    }

    // Must follow describe, which registers the option that is looked up here.
    QString accept(const QCommandLineParser& parser) override
    {
        json = parser.isSet(jsonOpt);
        return checkArgumentCount(parser, 0);
    }

    // An empty list counts as a failure, with a message and the exit code CameraFailure, so a
    // script can tell it from a successful listing without reading the output.
    int run(CameraInterface& factory) override
    {
        const QVector<_cameraInfo> cameras = factory.FindCameras();
        if (cameras.isEmpty()) {
            printError(QStringLiteral("no camera found"));
            return ExitCode::CameraFailure;
        }
        // The index printed is the one stored in the camera's entry, not a count kept by this
        // loop. Each camera gets its own line, in the order that discovery returned them.
        for (const _cameraInfo& info : cameras) {
            if (json)
                printJsonLine(QJsonObject{{"index", info.cameraIndex}, {"key", cameraKeyOf(info)}});
            else
                printLine(QStringLiteral("%1 %2").arg(info.cameraIndex).arg(cameraKeyOf(info)));
        }
        return ExitCode::Success;
    }

private:
    const QCommandLineOption jsonOpt = jsonOption();
    bool json = false;
};

}  // namespace

std::unique_ptr<Command> makeListCommand() { return std::make_unique<ListCommand>(); }
