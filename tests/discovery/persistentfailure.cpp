/*
 * Intercepts the string feature writes at link time: each call reaches the wrapper, which either
 * returns the stored status or forwards to the real function. The name and status live for the
 * process, so a failure set by one test lasts until failWrites() replaces it.
 */
#include "persistentfailure.h"

#include "TSSDK.h"

namespace {

QByteArray failingFeature;
int failingStatus = TSR_OK;

}  // namespace

namespace persistentfailure {

void failWrites(const QByteArray& feature, int status)
{
    failingFeature = feature;
    failingStatus = status;
}

}  // namespace persistentfailure

// The names are the linker's convention for a wrapped function.
extern "C" int __real_TSR_SetStringFeatureValue(TSR_HANDLE handle, const char* name,
                                                const char* value);

extern "C" int __wrap_TSR_SetStringFeatureValue(TSR_HANDLE handle, const char* name,
                                                const char* value)
{
    // The match is on the name alone, so the write fails whichever handle it comes through.
    if (!failingFeature.isEmpty() && name && failingFeature == name)
        return failingStatus;
    return __real_TSR_SetStringFeatureValue(handle, name, value);
}
