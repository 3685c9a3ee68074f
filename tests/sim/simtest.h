// Helpers shared by the SDK and simulator tests.
#ifndef SIMTEST_H
#define SIMTEST_H

#include <QString>

#include "TSSDK.h"
#include "TSSDK_Sim.h"

namespace simtest {

// The built-in scene's devices.
constexpr const char* kCamera1 = "TSR-GC1280M-A0001";
constexpr const char* kCamera2 = "TSR-GC640M-A0002";
constexpr const char* kOther = "OTH-CAM100-9001";

QString callLog();
QString feature(const char* key, const char* name);  // "<status N>" on failure
// Loads the scene and fails the test when it is refused.
bool loadScene(const char* json);

// A handle created by key and opened (unless told not to); closed and
// destroyed when it goes out of scope.
class Handle {
public:
    explicit Handle(const char* key, bool open = true);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    TSR_HANDLE get() const { return handle_; }
    operator TSR_HANDLE() const { return handle_; }
    int createStatus() const { return createStatus_; }
    int openStatus() const { return openStatus_; }
    // Destroys it now; the (stale) value stays readable through get().
    void destroy();

private:
    TSR_HANDLE handle_ = nullptr;
    int createStatus_ = TSR_OK;
    int openStatus_ = TSR_OK;
    bool destroyed_ = false;
};

}  // namespace simtest

#endif  // SIMTEST_H
