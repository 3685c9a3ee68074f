// tssdk-tool: the camera SDK's command-line tool (see tool.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "tool.h"

namespace {

// A raw string, so line breaks and the backslash in the stream example print as they stand, and
// fputs needs no doubled percent signs. The options and exit statuses described here are kept by
// hand in step with parseOptions and ExitCode: change them together.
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
  stream -c KEY [-s SECONDS] [--packet-size BYTES] [--socket-buffer BYTES]
                              grabs until -s SECONDS have passed, Ctrl-C
                              (SIGINT) or SIGTERM comes or the reader of its
                              output goes away, and prints a line a second:
                              frames delivered, failed and lost for want of a
                              buffer (underruns), as the SDK counts them since
                              the start, and the MiB/s of the last second; at
                              the end the same after the stop, with the average
                              rate. --packet-size writes the camera's
                              GevSCPSPacketSize (the bytes of each stream
                              packet, headers included, which must fit the
                              network's MTU) before the start; --socket-buffer
                              sets the bytes of packets the host's kernel may
                              hold for the stream (4 MiB unless set; Linux
                              grants at most net.core.rmem_max)

Examples:
  tssdk-tool devices
  tssdk-tool features -c TSR-GC1280M-A0001
  tssdk-tool get -c TSR-GC1280M-A0001 Width ExposureTime
  tssdk-tool set -c TSR-GC1280M-A0001 ExposureTime=5000 ReverseX=true
  tssdk-tool stream -c TSR-GC1280M-A0001 -s 10 --packet-size 8192 \
      --socket-buffer 8388608

Values set here last until the device is opened again through the host's
plugin (which loads its defaults) or powered off.

Exit status: 0 success (stream: also when a stop signal ends it); 1 bad usage
(unknown command or option, a value that does not read as the feature's type or
the option's number); 2 a device that cannot be found or opened, or a call the
SDK refused (its reason is printed), such as a packet size the device does not
have or take, or a stream whose device went away; 3 stream: not a single frame
arrived.
)";

}  // namespace

// Picks the command by the first word and returns that command's result as the exit status. For
// "tssdk-tool stream -c KEY -s 10" the command is "stream" and the arguments are -c, KEY, -s and
// 10; each command parses its own.
int main(int argc, char* argv[])
{
    // Must come first: without a command there is no argv[1] to make a string of, and argv + 2
    // would lie beyond argv + argc. The help goes to standard error here because its absence of a
    // command is a usage error.
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return tool::kUsage;
    }
    const std::string command = argv[1];
    // With a command alone, argc is 2 and both ends are equal, which gives an empty list.
    const tool::Arguments arguments(argv + 2, argv + argc);
    // Help that was asked for goes to standard output with status 0, so it can be piped. It is
    // recognised only as the first word: "stream --help" reaches the stream command, which finds
    // no -c and answers with its usage line and status 1.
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
    if (command == "stream") {
        return tool::streamCommand(arguments);
    }
    return tool::fail(tool::kUsage, "unknown command '" + command + "'; see tssdk-tool --help");
}
