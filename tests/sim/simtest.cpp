/*
 * Wraps simulator and SDK calls for tests: texts become QStrings, a refused scene is reported, and
 * a handle is destroyed once at the latest when its owner goes.
 */
#include "simtest.h"

#include <QtTest>

namespace simtest {

QString callLog() { return QString::fromUtf8(TSR_Sim_CallLog()); }

QString feature(const char* key, const char* name)
{
    char text[256] = {};
    const int status = TSR_Sim_GetFeature(key, name, text, sizeof text);
    return status == TSR_OK ? QString::fromUtf8(text) : QStringLiteral("<status %1>").arg(status);
}

bool loadScene(const char* json)
{
    const int status = TSR_Sim_LoadScene(json);
    if (status != TSR_OK) {
        qWarning("scene refused: %s", TSR_Sim_LastError());
    }
    return status == TSR_OK;
}

Handle::Handle(const char* key, bool open)
{
    createStatus_ = TSR_CreateHandle(&handle_, TSR_CREATE_BY_KEY, key);
    if (createStatus_ == TSR_OK && open) {
        openStatus_ = TSR_OpenEx(handle_, TSR_ACCESS_EXCLUSIVE);
    }
}

Handle::~Handle() { destroy(); }

void Handle::destroy()
{
    // The flag makes a second call do nothing, such as the destructor's after an explicit
    // destroy(), because handle_ keeps its old value.
    if (!destroyed_ && handle_ != nullptr) {
        TSR_DestroyHandle(handle_);
    }
    destroyed_ = true;
}

}  // namespace simtest
