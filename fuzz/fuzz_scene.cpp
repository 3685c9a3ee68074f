// Arbitrary scene texts through the simulator's scene loader, and every
// camera of a scene that loads through enumeration, open, a few feature reads
// and close.
//
// Input: the scene's JSON text (any bytes; the loader sees them up to the
// first NUL, as a C caller would pass them).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TSSDK.h"
#include "TSSDK_Sim.h"

namespace {

[[noreturn]] void failRun(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void exerciseDevice(const _TSR_DeviceInfo& device)
{
    const std::string key(device.key, strnlen(device.key, sizeof device.key));
    TSR_HANDLE handle = nullptr;
    if (TSR_CreateHandle(&handle, TSR_CREATE_BY_KEY, key.c_str()) != TSR_OK) return;
    if (TSR_OpenEx(handle, TSR_ACCESS_EXCLUSIVE) == TSR_OK) {
        _TSR_DeviceInfo info{};
        TSR_GetDeviceInfo(handle, &info);
        int64_t value = 0;
        TSR_GetIntFeatureValue(handle, "Width", &value);
        TSR_GetIntFeatureValue(handle, "Height", &value);
        double rate = 0;
        TSR_GetDoubleFeatureValue(handle, "AcquisitionFrameRate", &rate);
        TSR_ExecuteCommandFeature(handle, "UserSetLoad");
        TSR_Close(handle);
    }
    // A scene may inject failures into TSR_DestroyHandle itself; once those
    // are cleared the handle must go.
    if (TSR_DestroyHandle(handle) != TSR_OK) {
        TSR_Sim_FailCall(key.c_str(), "TSR_DestroyHandle", TSR_E_ERROR, 0);
        if (TSR_DestroyHandle(handle) != TSR_OK) failRun("a handle cannot be destroyed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (TSR_Sim_LoadScene(text.c_str()) != TSR_OK) {
        // A refused scene says why and leaves no device.
        if (!TSR_Sim_LastError() || !*TSR_Sim_LastError())
            failRun("a refused scene gave no reason");
        _TSR_DeviceList list{};
        if (TSR_EnumDevices(&list, TSR_INTERFACE_ALL) == TSR_OK && list.count != 0)
            failRun("a refused scene left devices behind");
        return 0;
    }

    _TSR_DeviceList list{};
    if (TSR_EnumDevices(&list, TSR_INTERFACE_ALL) == TSR_OK) {
        // Copied first: the list lives only until the next enumeration.
        const std::vector<_TSR_DeviceInfo> devices(list.devices, list.devices + list.count);
        for (const _TSR_DeviceInfo& device : devices) exerciseDevice(device);
    }
    if (TSR_Sim_OpenHandleCount() != 0) failRun("a handle outlived its TSR_DestroyHandle");
    return 0;
}
