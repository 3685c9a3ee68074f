// A camhost command: its options, their checks, and what it does with the plugin.
#ifndef CAMHOST_COMMAND_H
#define CAMHOST_COMMAND_H

#include <QCommandLineParser>
#include <QString>
#include <memory>
#include <vector>

class CameraInterface;

class Command {
public:
    virtual ~Command() = default;

    // Adds the command's description (with examples), options and arguments.
    virtual void describe(QCommandLineParser& parser) = 0;
    // Reads and checks the parsed options before the plugin is loaded; an
    // empty result when they are usable, otherwise the usage error.
    virtual QString accept(const QCommandLineParser& parser) = 0;
    // Runs on the plugin's factory instance; returns the exit status.
    virtual int run(CameraInterface& factory) = 0;
    // A command that shows a window runs under a QApplication.
    virtual bool showsWindow() const { return false; }
};

struct CommandEntry {
    const char* name;
    const char* usage;  // what follows "camhost [--plugin PATH] "
    const char* summary;
    std::unique_ptr<Command> (*make)();
};

// Every command, in the order the program's help lists them.
const std::vector<CommandEntry>& commandTable();

std::unique_ptr<Command> makeListCommand();
std::unique_ptr<Command> makeInfoCommand();
std::unique_ptr<Command> makeGrabCommand();
std::unique_ptr<Command> makeStreamCommand();
std::unique_ptr<Command> makeSetCommand();
std::unique_ptr<Command> makeSettingsCommand();
std::unique_ptr<Command> makeTriggerCommand();
std::unique_ptr<Command> makeWatchCommand();
std::unique_ptr<Command> makeViewCommand();

#endif  // CAMHOST_COMMAND_H
