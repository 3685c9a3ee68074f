// The C entry points of TSSDK.h. Each one hands the call to the core and
// catches everything, so that no exception crosses the C interface.
#include <limits>
#include <string>
#include <vector>

#include "TSSDK.h"
#include "featureaccess.h"
#include "lasterror.h"
#include "sdkcore.h"
#include "valuetext.h"

using tssdk::clearLastError;
using tssdk::Core;
using tssdk::FeatureNode;
using tssdk::FeatureUse;
using tssdk::finishCall;
using tssdk::setLastError;
namespace features = tssdk::features;

namespace {

// Runs the call's body for the named function with a fresh last error.
template <typename Body>
int guarded(const char* function, Body body) noexcept
{
    // finishCall runs inside the try as well, so a throw from it also ends in the handler. The
    // handler itself has no such net: the function is noexcept, and an exception leaving it would
    // end the process through std::terminate.
    try {
        // Cleared before the body runs, so that text left by an earlier call is not taken for this
        // one's.
        clearLastError();
        return finishCall(function, body());
    } catch (...) {
        setLastError("unexpected failure inside the SDK");
        return finishCall(function, TSR_E_ERROR);
    }
}

// Copies text with its NUL into a caller's buffer; refuses a buffer too small.
int copyText(const std::string& text, char* out, uint32_t size)
{
    // The size has to count the NUL: "open" needs 5 bytes, and a size of 0 is refused even for
    // empty text. The test comes before any write, so a refused buffer keeps its content.
    if (text.size() + 1 > size) {
        return TSR_E_INVALID_PARAMETER;
    }
    // std::string::copy writes no terminator, hence the separate store after it.
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return TSR_OK;
}

// The getters share one shape: read into a local, store on success.
template <typename T, typename Read>
int readInto(const char* function, TSR_HANDLE handle, const char* name, T* value, Read read)
{
    return guarded(function, [&] {
        // The empty text stands for the written value, which a read does not have. A null result
        // pointer is passed on as a flag; the lambda dereferences value without a test of its own,
        // so it must not run when that flag is set.
        return Core::instance().feature(function, handle, name, "", value == nullptr,
                                        FeatureUse::Read, [&](FeatureNode& node) {
                                            T got{};
                                            const int s = read(node, got);
                                            // A failed read leaves the caller's variable as it
                                            // was. CameraOpen in the plugin depends on this: it
                                            // presets width and height with the previous size and
                                            // ignores the status.
                                            if (s == TSR_OK) {
                                                *value = got;
                                            }
                                            return s;
                                        });
    });
}

// Text getters: the read text copied into the caller's buffer.
template <typename Read>
int readText(const char* function, TSR_HANDLE handle, const char* name, char* out, uint32_t size,
             Read read)
{
    return guarded(function, [&] {
        return Core::instance().feature(function, handle, name, "", out == nullptr,
                                        FeatureUse::Read, [&](FeatureNode& node) {
                                            std::string got;
                                            const int s = read(node, got);
                                            // A read that succeeds can still end in
                                            // TSR_E_INVALID_PARAMETER here, when the text does not
                                            // fit the caller's buffer.
                                            return s == TSR_OK ? copyText(got, out, size) : s;
                                        });
    });
}

// Setters and commands: value is the written value as logged.
template <typename Write>
int write(const char* function, TSR_HANDLE handle, const char* name, const std::string& value,
          bool valueMissing, FeatureUse use, Write write)
{
    return guarded(function, [&] {
        // The callables passed in capture the entry point's parameters by reference, so the core
        // has to run them before this call returns and must not keep them.
        return Core::instance().feature(function, handle, name, value, valueMissing, use, write);
    });
}

}  // namespace

extern "C" {

TSR_API int TSR_EnumDevices(_TSR_DeviceList* list, uint32_t interfaceType)
{
    return guarded("TSR_EnumDevices",
                   [&] { return Core::instance().enumDevices(list, interfaceType); });
}

TSR_API int TSR_CreateHandle(TSR_HANDLE* handle, int mode, const void* identifier)
{
    // What identifier points to depends on mode: with TSR_CREATE_BY_KEY the plugin passes the
    // device key as NUL-terminated UTF-8.
    return guarded("TSR_CreateHandle",
                   [&] { return Core::instance().createHandle(handle, mode, identifier); });
}

TSR_API int TSR_DestroyHandle(TSR_HANDLE handle)
{
    // The destroy rule admits every state and a lost device too, so a handle can be torn down
    // after a failed open.
    return guarded("TSR_DestroyHandle", [&] { return Core::instance().destroyHandle(handle); });
}

TSR_API int TSR_Open(TSR_HANDLE handle)
{
    // Same core method as TSR_OpenEx, with the access fixed to exclusive. The name is passed along
    // so that the core can tell the two calls apart.
    return guarded("TSR_Open",
                   [&] { return Core::instance().open("TSR_Open", handle, TSR_ACCESS_EXCLUSIVE); });
}

TSR_API int TSR_OpenEx(TSR_HANDLE handle, int access)
{
    return guarded("TSR_OpenEx",
                   [&] { return Core::instance().open("TSR_OpenEx", handle, access); });
}

TSR_API int TSR_Close(TSR_HANDLE handle)
{
    // Close is admitted for a lost device as well, but not for a handle that was created and never
    // opened.
    return guarded("TSR_Close", [&] { return Core::instance().close(handle); });
}

TSR_API int TSR_GetDeviceInfo(TSR_HANDLE handle, _TSR_DeviceInfo* info)
{
    return guarded("TSR_GetDeviceInfo", [&] { return Core::instance().deviceInfo(handle, info); });
}

TSR_API int TSR_AttachGrabbing(TSR_HANDLE handle, TSR_FrameCallback callback, void* user)
{
    // The attach rule admits an open handle that is not yet grabbing, so the callback has to be
    // attached before TSR_StartGrabbing.
    return guarded("TSR_AttachGrabbing",
                   [&] { return Core::instance().attachGrabbing(handle, callback, user); });
}

TSR_API int TSR_SubscribeConnectArg(TSR_HANDLE handle, TSR_ConnectCallback callback, void* user)
{
    // Unlike attaching, subscribing is also admitted while the handle is grabbing.
    return guarded("TSR_SubscribeConnectArg",
                   [&] { return Core::instance().subscribeConnect(handle, callback, user); });
}

TSR_API int TSR_StartGrabbing(TSR_HANDLE handle)
{
    return guarded("TSR_StartGrabbing", [&] { return Core::instance().startGrabbing(handle); });
}

TSR_API int TSR_StopGrabbing(TSR_HANDLE handle)
{
    // After a link loss a grabbing handle may still be stopped, which lets the host stop first and
    // then close.
    return guarded("TSR_StopGrabbing", [&] { return Core::instance().stopGrabbing(handle); });
}

TSR_API int TSR_GetStreamStatistics(TSR_HANDLE handle, _TSR_StreamStatistics* stats)
{
    return guarded("TSR_GetStreamStatistics",
                   [&] { return Core::instance().streamStatistics(handle, stats); });
}

TSR_API int TSR_SetStreamSocketBuffer(TSR_HANDLE handle, uint32_t bytes)
{
    // Refused while grabbing, because the size takes effect with the next stream. Opening the
    // device brings back the default, so a caller sets it between open and start.
    return guarded("TSR_SetStreamSocketBuffer",
                   [&] { return Core::instance().setStreamSocketBuffer(handle, bytes); });
}

TSR_API int TSR_GetStreamSocketBuffer(TSR_HANDLE handle, uint32_t* bytes)
{
    return guarded("TSR_GetStreamSocketBuffer",
                   [&] { return Core::instance().streamSocketBuffer(handle, bytes); });
}

TSR_API int TSR_ExecuteCommandFeature(TSR_HANDLE handle, const char* name)
{
    // A command carries no value, so the text is empty and nothing can be reported as missing.
    return write("TSR_ExecuteCommandFeature", handle, name, "", false, FeatureUse::Execute,
                 [](FeatureNode& node) { return node.execute(); });
}

TSR_API int TSR_SetBoolFeatureValue(TSR_HANDLE handle, const char* name, bool value)
{
    return write("TSR_SetBoolFeatureValue", handle, name, tssdk::boolText(value), false,
                 FeatureUse::Write, [&](FeatureNode& node) { return node.setBool(value); });
}

TSR_API int TSR_GetBoolFeatureValue(TSR_HANDLE handle, const char* name, bool* value)
{
    return readInto("TSR_GetBoolFeatureValue", handle, name, value,
                    [](FeatureNode& node, bool& v) { return node.boolValue(v); });
}

TSR_API int TSR_SetEnumFeatureSymbol(TSR_HANDLE handle, const char* name, const char* symbol)
{
    // A std::string must not be built from a null pointer, so "-" takes its place in the record.
    // The flag, not the text, marks the symbol as missing: a caller who really passes "-" has the
    // flag false.
    return write("TSR_SetEnumFeatureSymbol", handle, name, symbol != nullptr ? symbol : "-",
                 symbol == nullptr, FeatureUse::Write,
                 [&](FeatureNode& node) { return node.setSymbol(symbol); });
}

TSR_API int TSR_GetEnumFeatureSymbol(TSR_HANDLE handle, const char* name, char* symbol,
                                     uint32_t size)
{
    return readText("TSR_GetEnumFeatureSymbol", handle, name, symbol, size,
                    [](FeatureNode& node, std::string& v) { return node.symbol(v); });
}

TSR_API int TSR_SetEnumFeatureValue(TSR_HANDLE handle, const char* name, unsigned int value)
{
    // Widening to 64 bits keeps each unsigned int value as it is; the node receives the original
    // value.
    return write("TSR_SetEnumFeatureValue", handle, name,
                 tssdk::numberText(static_cast<uint64_t>(value)), false, FeatureUse::Write,
                 [&](FeatureNode& node) { return node.setEnumValue(value); });
}

TSR_API int TSR_GetEnumFeatureValue(TSR_HANDLE handle, const char* name, unsigned int* value)
{
    return readInto("TSR_GetEnumFeatureValue", handle, name, value,
                    [](FeatureNode& node, unsigned int& v) {
                        // The node delivers a signed 64-bit value, wider than the caller's type,
                        // so it is read into a local and checked before it is narrowed.
                        int64_t read = 0;
                        const int s = node.enumValue(read);
                        if (s != TSR_OK) {
                            return s;
                        }
                        // Without this test the cast would wrap: -1 would come out as 4294967295
                        // and 4294967296 as 0, where unsigned int has 32 bits.
                        if (read < 0 || read > std::numeric_limits<unsigned int>::max()) {
                            return TSR_E_OUT_OF_RANGE;
                        }
                        v = static_cast<unsigned int>(read);
                        return TSR_OK;
                    });
}

TSR_API int TSR_SetIntFeatureValue(TSR_HANDLE handle, const char* name, int64_t value)
{
    return write("TSR_SetIntFeatureValue", handle, name, tssdk::numberText(value), false,
                 FeatureUse::Write,
                 [&](FeatureNode& node) { return features::setInt(node, value); });
}

TSR_API int TSR_GetIntFeatureValue(TSR_HANDLE handle, const char* name, int64_t* value)
{
    // T follows from the type of value, so the local in readInto is an int64_t, as
    // features::getInt expects.
    return readInto("TSR_GetIntFeatureValue", handle, name, value, features::getInt);
}

TSR_API int TSR_GetIntFeatureMin(TSR_HANDLE handle, const char* name, int64_t* value)
{
    return readInto("TSR_GetIntFeatureMin", handle, name, value, features::getIntMin);
}

TSR_API int TSR_GetIntFeatureMax(TSR_HANDLE handle, const char* name, int64_t* value)
{
    return readInto("TSR_GetIntFeatureMax", handle, name, value, features::getIntMax);
}

TSR_API int TSR_SetDoubleFeatureValue(TSR_HANDLE handle, const char* name, double value)
{
    // The text serves the call record only; setDouble gets the double itself, so the formatting
    // cannot cost precision.
    return write("TSR_SetDoubleFeatureValue", handle, name, tssdk::numberText(value), false,
                 FeatureUse::Write,
                 [&](FeatureNode& node) { return features::setDouble(node, value); });
}

TSR_API int TSR_GetDoubleFeatureValue(TSR_HANDLE handle, const char* name, double* value)
{
    return readInto("TSR_GetDoubleFeatureValue", handle, name, value, features::getDouble);
}

TSR_API int TSR_GetDoubleFeatureMin(TSR_HANDLE handle, const char* name, double* value)
{
    return readInto("TSR_GetDoubleFeatureMin", handle, name, value, features::getDoubleMin);
}

TSR_API int TSR_GetDoubleFeatureMax(TSR_HANDLE handle, const char* name, double* value)
{
    // CameraSetSpeed in the plugin presets its maximum to 1.0 and ignores the status, so a failed
    // call must leave *value alone, as readInto does.
    return readInto("TSR_GetDoubleFeatureMax", handle, name, value, features::getDoubleMax);
}

TSR_API int TSR_SetStringFeatureValue(TSR_HANDLE handle, const char* name, const char* value)
{
    // Null is handled as in TSR_SetEnumFeatureSymbol. An empty string is not null and goes on to
    // setString as a value.
    return write("TSR_SetStringFeatureValue", handle, name, value != nullptr ? value : "-",
                 value == nullptr, FeatureUse::Write,
                 [&](FeatureNode& node) { return features::setString(node, value); });
}

TSR_API int TSR_GetStringFeatureValue(TSR_HANDLE handle, const char* name, char* value,
                                      uint32_t size)
{
    return readText("TSR_GetStringFeatureValue", handle, name, value, size, features::getString);
}

TSR_API int TSR_ListFeatures(TSR_HANDLE handle, _TSR_FeatureInfo* infos, uint32_t capacity,
                             uint32_t* count)
{
    // Has no single feature to name, so it goes to a core method of its own and not through
    // feature().
    return guarded("TSR_ListFeatures",
                   [&] { return Core::instance().listFeatures(handle, infos, capacity, count); });
}

TSR_API int TSR_GetEnumFeatureSymbolAt(TSR_HANDLE handle, const char* name, uint32_t index,
                                       char* symbol, uint32_t size)
{
    return readText("TSR_GetEnumFeatureSymbolAt", handle, name, symbol, size,
                    [index](FeatureNode& node, std::string& out) {
                        // The list is fetched anew on each call, so an index is only meaningful as
                        // long as the feature's symbols stay the same.
                        std::vector<std::string> symbols;
                        const int s = node.symbols(symbols);
                        if (s != TSR_OK) {
                            return s;
                        }
                        // Indexes start at 0: with three symbols 0 to 2 are valid and 3 gives
                        // TSR_E_OUT_OF_RANGE, so a caller can count upward until that status comes
                        // back.
                        if (index >= symbols.size()) {
                            return TSR_E_OUT_OF_RANGE;
                        }
                        out = symbols[index];
                        return TSR_OK;
                    });
}

// Not run through guarded, which would clear the very text the caller is asking for.
TSR_API const char* TSR_LastErrorText(void) { return tssdk::lastErrorText(); }

TSR_API int TSR_GIGE_ForceIpAddress(TSR_HANDLE handle, const char* ip, const char* subnetMask,
                                    const char* gateway)
{
    // The rule admits any state, so a handle that was only created will do, unless its device is
    // lost.
    return guarded("TSR_GIGE_ForceIpAddress",
                   [&] { return Core::instance().forceIp(handle, ip, subnetMask, gateway); });
}

}  // extern "C"
