// The reason of the calling thread's last failed C API call, for
// TSR_LastErrorText: a backend's own words (Aravis's message, the
// simulator's) or the core's, prefixed with the function's name.
#ifndef TSSDK_CORE_LASTERROR_H
#define TSSDK_CORE_LASTERROR_H

#include <string>

namespace tssdk {

// Called as a C API call starts: the text then belongs to this call.
void clearLastError();

// Why the running call fails, in words; the first reason given wins, as the
// deepest one comes first.
void setLastError(const std::string& reason);

// Ends a call that answered status: on failure without a reason, the status's
// text stands in. Returns status.
int finishCall(const char* function, int status);

const char* lastErrorText();

}  // namespace tssdk

#endif  // TSSDK_CORE_LASTERROR_H
