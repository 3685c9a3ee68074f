/*
 * Ties each command's name to its usage text, its summary and the function that creates it. The
 * entries hold function pointers, so building the list creates no command; a caller picks an entry
 * and calls its make to get an object it then owns. A new command needs a row here and its make
 * function declared in command.h.
 */
#include "command.h"

const std::vector<CommandEntry>& commandTable()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<CommandEntry> table = {
        {"list", "list [--json]", "list the cameras, one line each: index and key",
         makeListCommand},
        {"info", "info [-c KEY|INDEX] [--json]",
         "show the camera's serial, resolution, type and host-scale ranges", makeInfoCommand},
        {"grab",
         "grab [-c KEY|INDEX] [-n FRAMES] [-o FILE] [--set NAME=VALUE]... [--settings FILE]",
         "wait for some frames, save the last as PNG or PGM, print the frame rate",
         makeGrabCommand},
        {"stream",
         "stream [-c KEY|INDEX] [-s SECONDS] [--json] [--raw] [--set NAME=VALUE]... "
         "[--settings FILE]",
         "stream and show frames received and frames per second", makeStreamCommand},
        {"set", "set [-c KEY|INDEX] NAME=VALUE...", "change exposure, gain, mirroring, trigger...",
         makeSetCommand},
        {"settings", "settings [-c KEY|INDEX] apply FILE.json | restore [-o FILE.json]",
         "apply a settings document, or restore the defaults and write them out",
         makeSettingsCommand},
        {"trigger",
         "trigger [-c KEY|INDEX] -n N [-o PATTERN] [--set NAME=VALUE]... [--settings FILE]",
         "software-trigger N frames and save each", makeTriggerCommand},
        {"watch", "watch [-c KEY|INDEX] [-s SECONDS] [--json]",
         "stream, and bring the camera back whenever its link is lost", makeWatchCommand},
        {"view", "view [-c KEY|INDEX] [--colour]",
         "show the live picture in a window, with the camera's controls", makeViewCommand},
    };
    return table;
}
