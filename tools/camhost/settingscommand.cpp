// camhost settings apply FILE.json | restore [-o FILE.json]
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "argumenttext.h"
#include "camerasession.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"
#include "options.h"
#include "settingoptions.h"
#include "settingsfile.h"

namespace {

// accept settles what can be judged without a camera: the action, the use of -o and, for apply,
// the file's content. The restore flag it sets then decides in run between applyFile and
// restoreDefaults, which share the opening of the camera and its error path.
class SettingsCommand : public Command {
public:
    void describe(QCommandLineParser& parser) override
    {
        parser.setApplicationDescription(QStringLiteral(
            "apply: reads a settings document (a JSON object) and hands it to the\n"
            "camera (InitSetting). A file that is not a JSON object is refused, with\n"
            "the line and column of a parse error, before the camera is touched; so\n"
            "is anything but a regular file of at most 16 MiB, and a key that the\n"
            "plugin reads holding a type it would turn into 0 or false (exit 1).\n"
            "Keys that nothing reads are named on standard error. A number outside\n"
            "the host's scale that the camera reports is refused before anything is\n"
            "applied, and a write that the plugin reports as failed is an error; both\n"
            "exit with status 3. The keys read: sysUsage, gain, exposetime, contrast,\n"
            "sharp, gammma, WDR, speed, HMirror, VMirror.\n"
            "restore: restores the camera's defaults (RestoreDefaultSettings) and\n"
            "writes the resulting document to FILE.json, or to standard output\n"
            "without -o.\n\n"
            "Examples:\n  camhost settings apply bright.json\n"
            "  camhost settings restore -o defaults.json"));
        parser.addOption(cameraOpt);
        parser.addOption(outputOpt);
        parser.addPositionalArgument(QStringLiteral("action"),
                                     QStringLiteral("apply FILE.json, or restore."),
                                     QStringLiteral("apply FILE.json | restore"));
    }

    QString accept(const QCommandLineParser& parser) override
    {
        camera = parser.value(cameraOpt);
        output = parser.value(outputOpt);
        const QStringList arguments = parser.positionalArguments();
        // value(0) gives an empty string when there is no argument, where at(0) would be out of
        // bounds; the empty action gets its own message at the end.
        const QString action = arguments.value(0);
        if (action == QLatin1String("apply")) {
            restore = false;
            // Has to precede the at(1) below, which requires a second argument.
            if (arguments.size() < 2) return QStringLiteral("settings apply needs a FILE.json");
            if (parser.isSet(outputOpt)) return QStringLiteral("-o belongs to settings restore");
            // The file is read before the arguments are counted, so for 'apply broken.json extra'
            // the fault in the file is the one reported. The count of 2 includes the action
            // itself.
            const QString fault = readSettingsDocument(arguments.at(1), settings);
            if (!fault.isEmpty()) return fault;
            return checkArgumentCount(parser, 2);
        }
        if (action == QLatin1String("restore")) {
            restore = true;
            // isSet tells an -o with an empty name from no -o at all; output is empty in both
            // cases.
            if (parser.isSet(outputOpt)) {
                const QString fault = checkOutputName(QStringLiteral("-o"), output);
                if (!fault.isEmpty()) return fault;
            }
            return checkArgumentCount(parser, 1);
        }
        if (action.isEmpty()) return QStringLiteral("settings needs apply or restore");
        return QStringLiteral("unknown settings action '%1'; use apply or restore").arg(action);
    }

    int run(CameraInterface& factory) override
    {
        CameraSession session(factory);
        if (!session.open(camera)) {
            printError(session.error());
            return ExitCode::CameraFailure;
        }
        return restore ? restoreDefaults(session) : applyFile(session);
    }

private:
    int applyFile(CameraSession& session)
    {
        // Relies on accept having taken the apply branch: settings then holds a named document and
        // no assignments. No callback is passed, so success is reported once, by the line below.
        const int status = applySettings(session, settings);
        if (status != ExitCode::Success) return status;
        printLine(QStringLiteral("applied %1 to camera %2")
                      .arg(printableArgument(settings.documentName), session.key()));
        return ExitCode::Success;
    }

    int restoreDefaults(CameraSession& session)
    {
        QJsonObject defaults;
        // The camera is reset here, before any output is attempted. If the file then cannot be
        // written, the command fails but the defaults stay restored.
        session.camera().RestoreDefaultSettings(defaults, 0);
        if (output.isEmpty()) {
            // The document is printed alone, without a closing line, so that redirected output is
            // still valid JSON.
            printBytes(QJsonDocument(defaults).toJson(QJsonDocument::Indented));
            return ExitCode::Success;
        }
        QString fault;
        if (!writeSettingsFile(output, defaults, fault)) {
            printError(fault);
            // An unwritable output file is reported with the status for wrong usage, because the
            // camera itself did what was asked.
            return ExitCode::Usage;
        }
        printLine(QStringLiteral("restored the defaults of camera %1 and wrote them to %2")
                      .arg(session.key(), printableArgument(output)));
        return ExitCode::Success;
    }

    const QCommandLineOption cameraOpt = cameraOption();
    // Registered for both actions, since the parser knows no actions; accept is what refuses it
    // for apply.
    const QCommandLineOption outputOpt{
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("restore: the file to write the document to."),
        QStringLiteral("FILE.json")};
    QString camera;
    QString output;
    SettingsRequest settings;
    // Both valid actions assign it in accept; for any other action accept returns an error
    // instead.
    bool restore = false;
};

}  // namespace

std::unique_ptr<Command> makeSettingsCommand() { return std::make_unique<SettingsCommand>(); }
