/*
 * Reads the command line in two stages and runs the chosen command on the loaded plugin. The first
 * parser takes the program's own options and stops at the command's name; the second, filled in by
 * the command, takes everything from that name on. runCamhost answers help, version and usage
 * faults before it loads the plugin, so these work without one. commandShowsWindow goes through
 * the same two stages, but only to tell its caller whether the command shows a window.
 */
#include "camhost.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include "cameraplugin.h"
#include "command.h"
#include "console.h"
#include "exitcode.h"

namespace {

// Ends with a space because the command's own usage is appended directly.
const QString programUsage = QStringLiteral("camhost [--plugin PATH] ");

QString programDescription()
{
    QString text = QStringLiteral(
        "Loads the CameraTarsier plugin the way a host application does and drives\n"
        "a camera through it.\n\nCommands:\n");
    // These rows come from the table that findCommand searches, so a new entry there appears in
    // the help by itself. The width -9 pads on the right: "grab" gets five spaces, which keeps the
    // summaries in one column.
    for (const CommandEntry& entry : commandTable())
        text += QStringLiteral("  %1 %2\n")
                    .arg(QLatin1String(entry.name), -9)
                    .arg(QLatin1String(entry.summary));
    text += QStringLiteral(
        "\nRun 'camhost COMMAND --help' for the options of a command.\n\n"
        "The plugin is looked for next to the program unless --plugin or\n"
        "CAMHOST_PLUGIN names it.\n\n"
        "Examples:\n"
        "  camhost list\n"
        "  camhost grab -o frame.png\n"
        "  camhost --plugin ~/tarsier/lib/camera-plugins/libCameraTarsier.so stream -s 10\n\n"
        "Ctrl-C or SIGTERM stops a command in order: the camera is stopped and\n"
        "closed. A second one, while camhost still waits for a camera that does\n"
        "not answer, ends it at once. Standard output that closes (a reader such\n"
        "as 'head' that has read enough) ends a command the same way.\n\n"
        "Exit status:\n"
        "  0    success, also when a stop signal or a closed standard output ends\n"
        "       stream, watch or view\n"
        "  1    bad usage, or a file or standard output that cannot be read or\n"
        "       written\n"
        "  2    plugin or camera not found, not opened, not started or not read:\n"
        "       no frame within the timeout, a stream without any frame, a camera\n"
        "       that watch did not get back by its end\n"
        "  3    a setting refused: outside the host's scale, or a write that the\n"
        "       plugin reported as failed\n"
        "  4    stopped (signal or closed standard output) before grab or trigger\n"
        "       saved the frames asked for\n"
        "  130, 143  a second Ctrl-C or SIGTERM");
    return text;
}

// Qt's help with our own usage line, which names the command.
void printHelp(const QCommandLineParser& parser, const QString& usage)
{
    const QString text = parser.helpText();
    // Drops Qt's first line, up to and including its newline. Without a newline indexOf gives -1,
    // and mid(0) keeps the whole text.
    const QString rest = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    printBytes(QStringLiteral("Usage: %1\n%2").arg(usage, rest).toLocal8Bit());
}

// Returns the exit status so that a caller can report and leave in one statement.
int usageError(const QString& fault, const QString& helpCommand)
{
    printError(fault);
    printError(QStringLiteral("run '%1' for usage").arg(helpCommand));
    return ExitCode::Usage;
}

// -h, --help, or Qt's --help-all, which adds nothing for camhost.
bool helpAsked(const QCommandLineParser& parser, const QCommandLineOption& helpOption)
{
    return parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"));
}

const CommandEntry* findCommand(const QString& name)
{
    for (const CommandEntry& entry : commandTable()) {
        if (name == QLatin1String(entry.name)) return &entry;
    }
    return nullptr;
}

// The program's own options; everything from the command on is left to the command.
struct ProgramParser {
    ProgramParser()
    {
        parser.setApplicationDescription(programDescription());
        parser.addOption(pluginOption);
        parser.addPositionalArgument(QStringLiteral("command"),
                                     QStringLiteral("The command to run, followed by its options."),
                                     QStringLiteral("COMMAND [options]"));
        // Without this mode the parser would claim the command's options as its own and fail on
        // "grab -o frame.png" with -o unknown. With it, positionalArguments holds "grab", "-o" and
        // "frame.png", ready for the second parser.
        parser.setOptionsAfterPositionalArgumentsMode(
            QCommandLineParser::ParseAsPositionalArguments);
    }

    // Must stay the first member: members are initialised in the order of declaration, and
    // helpOption and versionOption come from calls on the parser.
    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption pluginOption{QStringLiteral("plugin"),
                                          QStringLiteral("The camera plugin to load."),
                                          QStringLiteral("PATH")};
};

}  // namespace

bool commandShowsWindow(const QStringList& arguments)
{
    ProgramParser program;
    // Faults only give false here; runCamhost parses the same arguments itself and prints the
    // message.
    if (!program.parser.parse(arguments) || helpAsked(program.parser, program.helpOption) ||
        program.parser.isSet(program.versionOption))
        return false;
    const QStringList commandArguments = program.parser.positionalArguments();
    // value(0) gives an empty name when there is no command, where first() would need a list that
    // is not empty.
    const CommandEntry* entry = findCommand(commandArguments.value(0));
    if (!entry) return false;
    std::unique_ptr<Command> command = entry->make();
    QCommandLineParser commandParser;
    const QCommandLineOption commandHelpOption = commandParser.addHelpOption();
    command->describe(commandParser);
    // accept has not run at this point, so showsWindow must answer from the description and
    // defaults alone, not from anything accept stores. Arguments that parse but that accept would
    // refuse still reach showsWindow.
    return commandParser.parse(commandArguments) && !helpAsked(commandParser, commandHelpOption) &&
           command->showsWindow();
}

int runCamhost(const QStringList& arguments)
{
    ProgramParser program;
    QCommandLineParser& parser = program.parser;
    const QCommandLineOption& helpOption = program.helpOption;
    const QCommandLineOption& versionOption = program.versionOption;
    const QCommandLineOption& pluginOption = program.pluginOption;

    const QString programHelp = QStringLiteral("camhost --help");
    // parse, unlike QCommandLineParser::process, neither prints nor exits, which leaves the
    // messages and the exit status to this function.
    if (!parser.parse(arguments)) return usageError(parser.errorText(), programHelp);
    // Comes before the check for a missing command, so "camhost --help" is not a usage fault. Help
    // also wins over --version when both are given.
    if (helpAsked(parser, helpOption)) {
        printHelp(parser, programUsage + QStringLiteral("COMMAND [options]"));
        return ExitCode::Success;
    }
    if (parser.isSet(versionOption)) {
        printLine(QStringLiteral("camhost ") + QCoreApplication::applicationVersion());
        return ExitCode::Success;
    }
    // An empty value, as in "--plugin=", would look to pluginCandidates like no option at all, and
    // another plugin could be loaded without notice.
    if (parser.isSet(pluginOption) && parser.value(pluginOption).isEmpty())
        return usageError(QStringLiteral("--plugin needs a path"), programHelp);

    const QStringList commandArguments = parser.positionalArguments();
    if (commandArguments.isEmpty())
        return usageError(QStringLiteral("no command given"), programHelp);
    const CommandEntry* entry = findCommand(commandArguments.first());
    if (!entry)
        return usageError(QStringLiteral("unknown command '%1'").arg(commandArguments.first()),
                          programHelp);

    std::unique_ptr<Command> command = entry->make();
    QCommandLineParser commandParser;
    const QCommandLineOption commandHelpOption = commandParser.addHelpOption();
    command->describe(commandParser);
    const QString commandHelp = QStringLiteral("camhost %1 --help").arg(QLatin1String(entry->name));
    // The command's name stands where a parser expects the program's.
    if (!commandParser.parse(commandArguments))
        return usageError(commandParser.errorText(), commandHelp);
    // Asked before accept, so help is shown even when the command would refuse its other
    // arguments.
    if (helpAsked(commandParser, commandHelpOption)) {
        printHelp(commandParser, programUsage + QLatin1String(entry->usage));
        return ExitCode::Success;
    }
    const QString fault = command->accept(commandParser);
    if (!fault.isEmpty()) return usageError(fault, commandHelp);

    // Lives until run has returned, which keeps the factory reference valid for the whole command.
    // It is declared after command and therefore destroyed before it, taking the factory along, so
    // a command's destructor must not use the factory.
    CameraPlugin plugin;
    if (!plugin.load(pluginCandidates(parser.value(pluginOption)))) {
        printError(plugin.error());
        return ExitCode::CameraFailure;
    }
    return command->run(plugin.factory());
}
