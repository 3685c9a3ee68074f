/*
 * Turns a failed Aravis call into one TSR_ status and passes its message on as the last error.
 * takeStatus picks a table by the error's domain, since a GError code has a meaning only within
 * its domain. A code or domain without a case of its own ends as TSR_E_ERROR, so a set error is
 * not mistaken for success.
 */
#include "aravisstatus.h"

#include <arv.h>

#include "TSSDK.h"
#include "lasterror.h"

namespace tssdk {
namespace gige {

namespace {

// Takes codes of the ARV_DEVICE_ERROR domain alone. A missing feature counts as unsupported, while
// TSR_E_NOT_FOUND is kept for ARV_DEVICE_ERROR_NOT_FOUND.
int deviceErrorStatus(int code)
{
    switch (code) {
        case ARV_DEVICE_ERROR_WRONG_FEATURE:
        case ARV_DEVICE_ERROR_INVALID_PARAMETER:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_INVALID_PARAMETER:
            return TSR_E_INVALID_PARAMETER;
        case ARV_DEVICE_ERROR_FEATURE_NOT_FOUND:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_NOT_IMPLEMENTED:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_INVALID_ADDRESS:
        case ARV_DEVICE_ERROR_NO_STREAM_CHANNEL:
            return TSR_E_NOT_SUPPORTED;
        case ARV_DEVICE_ERROR_NOT_CONNECTED:
            return TSR_E_NOT_CONNECTED;
        case ARV_DEVICE_ERROR_TIMEOUT:
            return TSR_E_TIMEOUT;
        case ARV_DEVICE_ERROR_NOT_FOUND:
            return TSR_E_NOT_FOUND;
        case ARV_DEVICE_ERROR_NOT_CONTROLLER:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_WRITE_PROTECT:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_ACCESS_DENIED:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_BUSY:
            return TSR_E_ACCESS_DENIED;
        default:
            return TSR_E_ERROR;
    }
}

// An unknown enumeration entry is grouped with out-of-range numbers: in both cases the feature
// exists and only the value is refused.
int genicamErrorStatus(int code)
{
    switch (code) {
        case ARV_GC_ERROR_OUT_OF_RANGE:
        case ARV_GC_ERROR_ENUM_ENTRY_NOT_FOUND:
            return TSR_E_OUT_OF_RANGE;
        case ARV_GC_ERROR_NODE_NOT_FOUND:
            return TSR_E_NOT_SUPPORTED;
        case ARV_GC_ERROR_READ_ONLY:
            return TSR_E_ACCESS_DENIED;
        case ARV_GC_ERROR_INVALID_LENGTH:
        case ARV_GC_ERROR_SET_FROM_STRING_UNDEFINED:
        case ARV_GC_ERROR_GET_AS_STRING_UNDEFINED:
            return TSR_E_INVALID_PARAMETER;
        default:
            return TSR_E_ERROR;
    }
}

}  // namespace

int takeStatus(GError*& error)
{
    // On success the last error text is left as it was.
    if (error == nullptr) {
        return TSR_OK;
    }
    int status = TSR_E_ERROR;
    if (error->domain == ARV_DEVICE_ERROR) {
        status = deviceErrorStatus(error->code);
    } else if (error->domain == ARV_GC_ERROR) {
        status = genicamErrorStatus(error->code);
    } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_TIMED_OUT) {
        status = TSR_E_TIMEOUT;
    }
    // Has to come before g_clear_error, which frees the message.
    if (error->message != nullptr) {
        setLastError(error->message);
    }
    g_clear_error(&error);
    return status;
}

}  // namespace gige
}  // namespace tssdk
