// The C entry points of TSSDK_Sim.h. They act on the simulator directly and
// are not logged; each catches everything.
#include <string>

#include "TSSDK_Sim.h"
#include "sdkcore.h"
#include "simulator.h"
#include "tsrfunctions.h"

using tssdk::sim::Simulator;

namespace {

// One text per thread, so a failure in one thread never replaces the reason another is about to
// read. A successful call leaves the old text in place, so it means something only after a failed
// status.
thread_local std::string lastError;
// Holds the characters behind the pointer that TSR_Sim_CallLog returns. That pointer stays good
// until the same thread asks for the log again.
thread_local std::string callLogSnapshot;

// Returns the status it was given, so that a caller can record the reason and leave in one return
// statement.
int failWith(int status, const std::string& why)
{
    lastError = why;
    return status;
}

// Runs an entry point's body and turns an exception into TSR_E_ERROR with its text recorded, since
// none may cross into a C caller.
template <typename Body>
int guarded(Body body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        return failWith(TSR_E_ERROR, e.what());
    } catch (...) {
        return failWith(TSR_E_ERROR, "internal error");
    }
}

// The camera for a control call, or a status with the reason recorded.
int findCamera(const char* key, std::shared_ptr<tssdk::sim::SimCamera>& out)
{
    // Must come before the lookup, which builds a std::string from the key; that is undefined for
    // a null pointer.
    if (key == nullptr) {
        return failWith(TSR_E_INVALID_PARAMETER, "no key given");
    }
    // Finds unplugged cameras too, which TSR_Sim_Plug depends on. The shared pointer keeps the
    // camera alive for the rest of the call even if another thread loads a new scene.
    out = Simulator::instance().camera(key);
    if (!out) {
        return failWith(TSR_E_NOT_FOUND,
                        std::string("no simulated camera has the key \"") + key + "\"");
    }
    return TSR_OK;
}

// Puts a camera's bare status into words, for example: unplugging "A" failed with status 7. The
// key must not be null, which holds because callers come here only after findCamera succeeded.
int explained(int status, const char* key, const char* what)
{
    if (status == TSR_OK) {
        return status;
    }
    return failWith(status, std::string(what) + " \"" + key + "\" failed with status " +
                                std::to_string(status));
}

// Checks and records a failure for TSR_Sim_FailCall and
// TSR_Sim_FailFeatureCall; an empty feature covers the whole function.
int injectFailure(const char* key, const char* function, const std::string& feature, int status,
                  int count)
{
    // The key is not looked up in the scene, so a failure can be set for a key that no camera has.
    if (key == nullptr || function == nullptr) {
        return failWith(TSR_E_INVALID_PARAMETER, "no key or no function given");
    }
    if (!tssdk::sim::isTsrFunction(function)) {
        return failWith(TSR_E_INVALID_PARAMETER,
                        std::string("\"") + function + "\" is not a TSR_ function");
    }
    // Comes after the name check, because takesFeature also answers false for an unknown name, and
    // the reason given would then mislead.
    if (!feature.empty() && !tssdk::sim::takesFeature(function)) {
        return failWith(TSR_E_INVALID_PARAMETER,
                        std::string("\"") + function + "\" takes no feature");
    }
    if (count < -1) {
        return failWith(TSR_E_INVALID_PARAMETER, "count must be -1, 0 or positive");
    }
    // A count of 0 may come with any status, but a count of 3 with TSR_OK is refused, as the
    // injected result would look like success.
    if (count != 0 && status == TSR_OK) {
        return failWith(TSR_E_INVALID_PARAMETER, "an injected failure needs a nonzero status");
    }
    Simulator::instance().faults().set(key, function, feature, status, count);
    return TSR_OK;
}

}  // namespace

extern "C" {

// Null selects the built-in scene, while an empty string is parsed like any other text. Loading
// also drops every injected failure, even when the parse fails, so failures have to be set after
// the scene is loaded.
TSR_API int TSR_Sim_LoadScene(const char* json)
{
    return guarded([&] {
        std::string error;
        const int status = Simulator::instance().loadScene(
            json != nullptr ? json : tssdk::sim::builtinSceneJson(), error);
        return status == TSR_OK ? status : failWith(status, error);
    });
}

// The pointer is into this thread's text and may dangle once another call on the thread fails;
// copy the text to keep it.
TSR_API const char* TSR_Sim_LastError(void) { return lastError.c_str(); }

TSR_API int TSR_Sim_Unplug(const char* key)
{
    return guarded([&] {
        std::shared_ptr<tssdk::sim::SimCamera> camera;
        const int status = findCamera(key, camera);
        // The camera is touched only when the lookup succeeded; otherwise the pointer is null and
        // the status already has its reason.
        return status != TSR_OK ? status : explained(camera->unplug(), key, "unplugging");
    });
}

TSR_API int TSR_Sim_Plug(const char* key)
{
    return guarded([&] {
        std::shared_ptr<tssdk::sim::SimCamera> camera;
        const int status = findCamera(key, camera);
        return status != TSR_OK ? status : explained(camera->plug(), key, "plugging");
    });
}

TSR_API int TSR_Sim_PushFrame(const char* key, const unsigned char* data, unsigned int size)
{
    return guarded([&] {
        std::shared_ptr<tssdk::sim::SimCamera> camera;
        const int status = findCamera(key, camera);
        return status != TSR_OK
                   ? status
                   : explained(camera->pushFrame(data, size), key, "pushing a frame to");
    });
}

TSR_API int TSR_Sim_PulseLine(const char* key, int line)
{
    return guarded([&] {
        std::shared_ptr<tssdk::sim::SimCamera> camera;
        const int status = findCamera(key, camera);
        return status != TSR_OK ? status
                                : explained(camera->pulseLine(line), key, "pulsing a line of");
    });
}

TSR_API int TSR_Sim_FailCall(const char* key, const char* function, int status, int count)
{
    return guarded([&] { return injectFailure(key, function, std::string(), status, count); });
}

TSR_API int TSR_Sim_FailFeatureCall(const char* key, const char* function, const char* feature,
                                    int status, int count)
{
    return guarded([&] {
        // Empty is refused here because injectFailure reads it as the whole function: a failure
        // meant for one feature would then hit the function's calls for all of them.
        if (feature == nullptr || *feature == '\0') {
            return failWith(TSR_E_INVALID_PARAMETER, "no feature given");
        }
        return injectFailure(key, function, feature, status, count);
    });
}

TSR_API const char* TSR_Sim_CallLog(void)
{
    try {
        // Copied into the thread's own string, so that logging or clearing by other threads cannot
        // change what the caller is reading.
        callLogSnapshot = Simulator::instance().callLog().snapshot();
    } catch (...) {
        // A failed snapshot reads as an empty log instead of the previous one; no reason is
        // recorded.
        callLogSnapshot.clear();
    }
    return callLogSnapshot.c_str();
}

TSR_API void TSR_Sim_ClearCallLog(void)
{
    try {
        Simulator::instance().callLog().clear();
    } catch (...) {
        // Nothing to report through a void function; the log stays as it was.
    }
}

TSR_API int TSR_Sim_GetFeature(const char* key, const char* feature, char* out, unsigned int size)
{
    return guarded([&] {
        if (feature == nullptr || out == nullptr) {
            return failWith(TSR_E_INVALID_PARAMETER, "no feature name or no output given");
        }
        std::shared_ptr<tssdk::sim::SimCamera> camera;
        int status = findCamera(key, camera);
        if (status != TSR_OK) {
            return status;
        }
        std::string text;
        status = camera->featureText(feature, text);
        if (status != TSR_OK) {
            return failWith(status, std::string("feature \"") + feature + "\" of \"" + key +
                                        "\" has no readable value (status " +
                                        std::to_string(status) + ")");
        }
        // The size counts the terminating zero: "1920" needs 5 bytes, and a size of 4 is refused.
        // Nothing is written to the output on failure, and the value is never cut short.
        if (text.size() + 1 > size) {
            return failWith(TSR_E_INVALID_PARAMETER,
                            "the output buffer is too small for \"" + text + "\"");
        }
        // std::string::copy adds no terminator, so the next line has to.
        text.copy(out, text.size());
        out[text.size()] = '\0';
        return TSR_OK;
    });
}

TSR_API int TSR_Sim_MisreportIntFeature(const char* key, const char* feature, int64_t value)
{
    return guarded([&] {
        if (feature == nullptr) {
            return failWith(TSR_E_INVALID_PARAMETER, "no feature name given");
        }
        std::shared_ptr<tssdk::sim::SimCamera> camera;
        const int status = findCamera(key, camera);
        return status != TSR_OK
                   ? status
                   : explained(camera->misreport(feature, value), key, "misreporting a feature of");
    });
}

TSR_API int TSR_Sim_OpenHandleCount(void)
{
    // Yields the count itself on success, and TSR_E_ERROR in its place if the body throws.
    return guarded([] { return tssdk::Core::instance().openHandleCount(); });
}

}  // extern "C"
