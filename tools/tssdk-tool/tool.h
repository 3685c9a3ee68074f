// tssdk-tool: the camera SDK's own command-line tool. It speaks libTSSDK's C
// API directly: it lists every device the SDK sees and shows and sets any
// feature by the camera's own name. It never re-addresses a camera.
#ifndef TSSDK_TOOL_H
#define TSSDK_TOOL_H

#include <string>
#include <vector>

#include "TSSDK.h"

namespace tool {

enum ExitCode {
    kSuccess = 0,
    kUsage = 1,    // unknown command or option, a malformed NAME=VALUE
    kDevice = 2,   // no such device, or the SDK refused a call
    kNoFrame = 3,  // stream: not a single frame arrived
};

// The arguments after the command name.
using Arguments = std::vector<std::string>;

int devicesCommand(const Arguments& arguments);
int featuresCommand(const Arguments& arguments);
int getCommand(const Arguments& arguments);
int setCommand(const Arguments& arguments);
int streamCommand(const Arguments& arguments);

// Writes "tssdk-tool: <message>" on standard error; returns code.
int fail(int code, const std::string& message);
// As fail, with the SDK's reason for the last failed call.
int failCall(const std::string& what, int status);

// An opened handle of the device with that key, closed and destroyed at the end.
class OpenDevice {
public:
    explicit OpenDevice(const std::string& key);
    ~OpenDevice();
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;

    // TSR_OK when the device is open.
    int status() const { return status_; }
    TSR_HANDLE handle() const { return handle_; }

private:
    TSR_HANDLE handle_ = nullptr;
    int status_ = TSR_OK;
    bool open_ = false;
};

// Takes "-c KEY" out of the arguments; false with a message when it is missing.
bool takeCamera(Arguments& arguments, std::string& key);

}  // namespace tool

#endif  // TSSDK_TOOL_H
