/*
 * Builds a table that maps each function's name to a callable which makes that one C API call on
 * the handle it is given and returns the call's int result. Whoever holds the table can run the
 * same check over all its entries without knowing their parameters. Arguments are fixed inside the
 * lambdas, apart from the forced address, which comes from the caller. Results written to out
 * variables are dropped, so the returned int is what a test can compare.
 */
#include "handlecalls.h"

namespace handlecalls {

namespace {

// Empty callbacks give the registering calls a real function pointer. With a null user pointer
// there is no object that would have to outlive the registration.
void frameSink(_TSR_Frame*, void*) {}
void linkSink(const _TSR_SConnectArg*, void*) {}

}  // namespace

// A std::map walks its keys in sorted order, not in the order written here: TSR_AttachGrabbing,
// TSR_Close, TSR_DestroyHandle and so on. A caller that runs the whole table on one live handle
// therefore destroys it at the third entry, and needs a new handle per entry if each call is to
// meet an open one. Names must stay unique, as a second entry under the same name would be dropped
// silently.
std::map<QString, Call> everyCall(const Address& forced)
{
    return {
        {"TSR_DestroyHandle", [](TSR_HANDLE h) { return TSR_DestroyHandle(h); }},
        {"TSR_Open", [](TSR_HANDLE h) { return TSR_Open(h); }},
        {"TSR_OpenEx", [](TSR_HANDLE h) { return TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE); }},
        {"TSR_Close", [](TSR_HANDLE h) { return TSR_Close(h); }},
        {"TSR_GetDeviceInfo",
         [](TSR_HANDLE h) {
             // The local exists just to give the call a valid place to write; it dies with the
             // lambda, here and in the getters below.
             _TSR_DeviceInfo info;
             return TSR_GetDeviceInfo(h, &info);
         }},
        {"TSR_AttachGrabbing",
         [](TSR_HANDLE h) { return TSR_AttachGrabbing(h, frameSink, nullptr); }},
        {"TSR_SubscribeConnectArg",
         [](TSR_HANDLE h) { return TSR_SubscribeConnectArg(h, linkSink, nullptr); }},
        {"TSR_StartGrabbing", [](TSR_HANDLE h) { return TSR_StartGrabbing(h); }},
        {"TSR_StopGrabbing", [](TSR_HANDLE h) { return TSR_StopGrabbing(h); }},
        {"TSR_GetStreamStatistics",
         [](TSR_HANDLE h) {
             _TSR_StreamStatistics s;
             return TSR_GetStreamStatistics(h, &s);
         }},
        {"TSR_SetStreamSocketBuffer",
         [](TSR_HANDLE h) { return TSR_SetStreamSocketBuffer(h, 1u << 20); }},
        {"TSR_GetStreamSocketBuffer",
         [](TSR_HANDLE h) {
             uint32_t bytes;
             return TSR_GetStreamSocketBuffer(h, &bytes);
         }},
        {"TSR_ExecuteCommandFeature",
         [](TSR_HANDLE h) { return TSR_ExecuteCommandFeature(h, "TriggerSoftware"); }},
        {"TSR_SetBoolFeatureValue",
         [](TSR_HANDLE h) { return TSR_SetBoolFeatureValue(h, "ReverseX", true); }},
        {"TSR_GetBoolFeatureValue",
         [](TSR_HANDLE h) {
             bool v;
             return TSR_GetBoolFeatureValue(h, "ReverseX", &v);
         }},
        {"TSR_SetEnumFeatureSymbol",
         [](TSR_HANDLE h) { return TSR_SetEnumFeatureSymbol(h, "TriggerMode", "Off"); }},
        {"TSR_GetEnumFeatureSymbol",
         [](TSR_HANDLE h) {
             // The size passed is that of the array itself, so changing the array's length keeps
             // the two in step.
             char s[32];
             return TSR_GetEnumFeatureSymbol(h, "TriggerMode", s, sizeof s);
         }},
        {"TSR_SetEnumFeatureValue",
         [](TSR_HANDLE h) { return TSR_SetEnumFeatureValue(h, "TriggerMode", 0); }},
        {"TSR_GetEnumFeatureValue",
         [](TSR_HANDLE h) {
             unsigned v;
             return TSR_GetEnumFeatureValue(h, "TriggerMode", &v);
         }},
        {"TSR_SetIntFeatureValue",
         [](TSR_HANDLE h) { return TSR_SetIntFeatureValue(h, "Sharpness", 1); }},
        {"TSR_GetIntFeatureValue",
         [](TSR_HANDLE h) {
             // The four integer entries share Sharpness and the four double entries share Gamma,
             // so a device used with this table needs both features, of those types.
             int64_t v;
             return TSR_GetIntFeatureValue(h, "Sharpness", &v);
         }},
        {"TSR_GetIntFeatureMin",
         [](TSR_HANDLE h) {
             int64_t v;
             return TSR_GetIntFeatureMin(h, "Sharpness", &v);
         }},
        {"TSR_GetIntFeatureMax",
         [](TSR_HANDLE h) {
             int64_t v;
             return TSR_GetIntFeatureMax(h, "Sharpness", &v);
         }},
        {"TSR_SetDoubleFeatureValue",
         [](TSR_HANDLE h) { return TSR_SetDoubleFeatureValue(h, "Gamma", 1.0); }},
        {"TSR_GetDoubleFeatureValue",
         [](TSR_HANDLE h) {
             double v;
             return TSR_GetDoubleFeatureValue(h, "Gamma", &v);
         }},
        {"TSR_GetDoubleFeatureMin",
         [](TSR_HANDLE h) {
             double v;
             return TSR_GetDoubleFeatureMin(h, "Gamma", &v);
         }},
        {"TSR_GetDoubleFeatureMax",
         [](TSR_HANDLE h) {
             double v;
             return TSR_GetDoubleFeatureMax(h, "Gamma", &v);
         }},
        {"TSR_SetStringFeatureValue",
         [](TSR_HANDLE h) {
             return TSR_SetStringFeatureValue(h, "GevPersistentIPAddress", "192.168.10.50");
         }},
        {"TSR_GetStringFeatureValue",
         [](TSR_HANDLE h) {
             char s[32];
             return TSR_GetStringFeatureValue(h, "GevPersistentIPAddress", s, sizeof s);
         }},
        {"TSR_ListFeatures",
         [](TSR_HANDLE h) {
             // With a null pointer and 0 in the middle, count is the one place the call is given
             // for a result.
             uint32_t count = 0;
             return TSR_ListFeatures(h, nullptr, 0, &count);
         }},
        {"TSR_GetEnumFeatureSymbolAt",
         [](TSR_HANDLE h) {
             char s[32];
             return TSR_GetEnumFeatureSymbolAt(h, "TriggerMode", 0, s, sizeof s);
         }},
        {"TSR_GIGE_ForceIpAddress",
         [forced](TSR_HANDLE h) {
             // The address is captured by value, since the default argument is a temporary that is
             // gone once everyCall() returns. Each copy of the Call holds its own strings, so the
             // pointers stay valid during the call.
             return TSR_GIGE_ForceIpAddress(h, forced.ip.constData(), forced.subnetMask.constData(),
                                            forced.gateway.constData());
         }},
    };
}

}  // namespace handlecalls
