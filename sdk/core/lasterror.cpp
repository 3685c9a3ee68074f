#include "lasterror.h"

#include "TSSDK.h"
#include "diagnostics.h"

namespace tssdk {

namespace {

thread_local std::string reason;  // of the running call, until it ends
thread_local std::string text;    // "FUNCTION: reason" of the last failed call

}  // namespace

void clearLastError()
{
    reason.clear();
    text.clear();
}

void setLastError(const std::string& why)
{
    if (reason.empty()) {
        reason = why;
    }
}

int finishCall(const char* function, int status)
{
    if (status != TSR_OK) {
        text = std::string(function) + ": " + (reason.empty() ? TSR_StatusText(status) : reason);
        diagnose("core", text + " (" + TSR_StatusName(status) + ")");
    }
    reason.clear();
    return status;
}

const char* lastErrorText() { return text.c_str(); }

}  // namespace tssdk
