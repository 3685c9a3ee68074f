/*
 * Shared parts of the commands: error messages that double as exit statuses, an owner for the
 * device handle, and the parsing of -c KEY.
 */
#include "tool.h"

#include <cstdio>

namespace tool {

int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "tssdk-tool: %s\n", message.c_str());
    return code;
}

int failCall(const std::string& what, int status)
{
    // Call failCall before any further SDK call, or the reason may belong to another one.
    const std::string reason = TSR_LastErrorText();
    return fail(kDevice, what + ": " + TSR_StatusName(status) +
                             (reason.empty() ? std::string() : " (" + reason + ")"));
}

OpenDevice::OpenDevice(const std::string& key)
{
    status_ = TSR_CreateHandle(&handle_, TSR_CREATE_BY_KEY, key.c_str());
    if (status_ == TSR_OK) {
        status_ = TSR_OpenEx(handle_, TSR_ACCESS_EXCLUSIVE);
        // Kept apart from handle_: when the open fails, the created handle must be destroyed but
        // not closed.
        open_ = status_ == TSR_OK;
    }
}

OpenDevice::~OpenDevice()
{
    if (open_) {
        TSR_Close(handle_);
    }
    if (handle_ != nullptr) {
        TSR_DestroyHandle(handle_);
    }
}

bool takeCamera(Arguments& arguments, std::string& key)
{
    // A -c as the last word has no key and does not match; an empty key gives false as well.
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-c") {
            key = arguments[i + 1];
            arguments.erase(arguments.begin() + long(i), arguments.begin() + long(i) + 2);
            return !key.empty();
        }
    }
    return false;
}

}  // namespace tool
