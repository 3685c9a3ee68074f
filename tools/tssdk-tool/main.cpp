// tssdk-tool: the camera SDK's command-line tool (see tool.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "tool.h"

namespace {

const char* const kHelp = R"(usage: tssdk-tool COMMAND [options]

The camera SDK's own tool: it speaks libTSSDK directly, not the host's plugin,
and never changes a camera's address. TSSDK_BACKEND picks the backend (sim by
default), as for every program on libTSSDK.

Commands:
  devices                     every device the SDK sees, any maker: key, maker,
                              address, mask, gateway, validity, interface
  features -c KEY [--json]    the device's features: name, type, access, range
                              or symbols, value; with --json one JSON object a
                              feature, a line each
  get -c KEY NAME...          features' values, as NAME=VALUE
  set -c KEY NAME=VALUE...    writes each feature by its own type, then reads it
                              back; a command runs with NAME= (nothing after =)

Examples:
  tssdk-tool devices
  tssdk-tool features -c TSR-GC1280M-A0001
  tssdk-tool get -c TSR-GC1280M-A0001 Width ExposureTime
  tssdk-tool set -c TSR-GC1280M-A0001 ExposureTime=5000 ReverseX=true

Values set here last until the device is opened again through the host's
plugin (which loads its defaults) or powered off.

Exit status: 0 success; 1 bad usage (unknown command or option, a value that
does not read as the feature's type); 2 a device that cannot be found or opened,
or a call the SDK refused (its reason is printed).
)";

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return tool::kUsage;
    }
    const std::string command = argv[1];
    const tool::Arguments arguments(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return tool::kSuccess;
    }
    if (command == "devices") {
        return tool::devicesCommand(arguments);
    }
    if (command == "features") {
        return tool::featuresCommand(arguments);
    }
    if (command == "get") {
        return tool::getCommand(arguments);
    }
    if (command == "set") {
        return tool::setCommand(arguments);
    }
    return tool::fail(tool::kUsage, "unknown command '" + command + "'; see tssdk-tool --help");
}
