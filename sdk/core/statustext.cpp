// Names and explanations of the TSR_ statuses, for messages and test output.
#include "TSSDK.h"

namespace {

// The pointers refer to string literals, so the C functions can hand them out without any question
// of ownership.
struct StatusEntry {
    int status;
    const char* name;
    const char* text;
};

// The explanations are those beside the codes in TSSDK.h.
constexpr StatusEntry statuses[] = {
    {TSR_OK, "TSR_OK", "success"},
    {TSR_E_ERROR, "TSR_E_ERROR", "unspecified failure"},
    {TSR_E_INVALID_HANDLE, "TSR_E_INVALID_HANDLE", "null, unknown or destroyed handle"},
    {TSR_E_INVALID_PARAMETER, "TSR_E_INVALID_PARAMETER",
     "null pointer, bad text or wrong feature type"},
    {TSR_E_NOT_SUPPORTED, "TSR_E_NOT_SUPPORTED", "no such feature or operation"},
    {TSR_E_OUT_OF_RANGE, "TSR_E_OUT_OF_RANGE", "value outside the feature's bounds or symbols"},
    {TSR_E_ACCESS_DENIED, "TSR_E_ACCESS_DENIED",
     "device held by another handle, or read-only feature"},
    {TSR_E_NO_DATA, "TSR_E_NO_DATA", "nothing to deliver"},
    {TSR_E_TIMEOUT, "TSR_E_TIMEOUT", "the device did not answer in time"},
    {TSR_E_WRONG_STATE, "TSR_E_WRONG_STATE", "call not allowed in the handle's state"},
    {TSR_E_NOT_CONNECTED, "TSR_E_NOT_CONNECTED", "the device went off the network"},
    {TSR_E_NOT_FOUND, "TSR_E_NOT_FOUND", "no visible device has the key"},
};

// Returns null for a status without a row; both callers must replace that with a text, as they
// promise a usable string.
const StatusEntry* find(int status)
{
    for (const StatusEntry& entry : statuses) {
        if (entry.status == status) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

// The string lasts as long as the library is loaded and must not be freed. An unknown status gets
// a name too, never null.
TSR_API const char* TSR_StatusName(int status)
{
    const StatusEntry* entry = find(status);
    return entry != nullptr ? entry->name : "TSR_E_UNKNOWN";
}

// A new status needs a row in the table, or it reads as "unknown status" here and as
// "TSR_E_UNKNOWN" above.
TSR_API const char* TSR_StatusText(int status)
{
    const StatusEntry* entry = find(status);
    return entry != nullptr ? entry->text : "unknown status";
}

}  // extern "C"
