// Arbitrary device lists through FindCameras and autoSetCameraIP.
//
// Input: one byte that picks an SDK call of the re-addressing sequence to
// fail (or none), then raw _TSR_DeviceInfo records byte for byte: no field
// needs a NUL and the count is however many records the input holds, the
// last one completed with zero bytes.
//
// TSR_EnumDevices below is linked into this program ahead of libTSSDK's, so
// FindCameras runs unchanged on exactly the input's records. Every other SDK
// call reaches the simulator, whose scene has cameras under keys the seeds
// use, so an input can go all the way through forcing and persisting an address.
//
// usleep below counts autoSetCameraIP's 100 ms settle pause instead of
// sleeping: on one thread the pause orders nothing, and sleeping would hold
// the fuzzer to a few runs a second on the re-addressing path. The start-up
// check fails loudly if the pause stops going through usleep.
#include <unistd.h>

#include <QByteArray>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "TSSDK.h"
#include "TSSDK_Sim.h"
#include "fuzzsupport.h"
#include "tarsiercamera.h"

namespace {

static_assert(sizeof(_TSR_DeviceInfo) == 836,
              "the seeds (make-discovery-seeds.py) are laid out for this record");

constexpr std::size_t maxRecords = 16;
constexpr useconds_t settlePause = 100000;

// Two of the vendor's cameras on one interface; seeds carry these keys.
const char* const scene = R"({"cameras": [
  {"key": "TSR-FUZZ-CAM-0001", "manufacturerInfo": "Tarsier Technology",
   "ip": "192.168.10.21", "subnetMask": "255.255.255.0", "gateway": "192.168.10.1",
   "interface": {"ip": "192.168.10.1", "subnetMask": "255.255.255.0", "gateway": "0.0.0.0"},
   "width": 16, "height": 16},
  {"key": "TSR-FUZZ-CAM-0002", "manufacturerInfo": "Machine Vision Camera",
   "ip": "169.254.7.9", "subnetMask": "255.255.0.0", "gateway": "0.0.0.0",
   "interface": {"ip": "10.0.5.1", "subnetMask": "255.255.255.0", "gateway": "10.0.5.254"},
   "width": 16, "height": 16}
]})";

// The SDK calls of re-addressing, in the order autoSetCameraIP makes them.
// A refused TSR_DestroyHandle would leak by definition, so it is not among them.
const char* const failingCalls[] = {
    nullptr,    "TSR_CreateHandle",        "TSR_GIGE_ForceIpAddress",   "TSR_GetDeviceInfo",
    "TSR_Open", "TSR_SetBoolFeatureValue", "TSR_SetStringFeatureValue", "TSR_Close",
};

std::vector<_TSR_DeviceInfo> enumerated;
unsigned pausesRequested = 0;
useconds_t lastPause = 0;

void checkRecords(const QVector<_cameraInfo>& cameras)
{
    if (std::size_t(cameras.size()) > enumerated.size())
        failRun("more camera records than devices listed");
    // The records carry the listed keys in list order, indexed without gaps.
    std::size_t next = 0;
    for (int i = 0; i < cameras.size(); ++i) {
        const _cameraInfo& camera = cameras.at(i);
        if (camera.cameraIndex != i) failRun("camera records are not indexed 0, 1, 2...");
        if (camera.pluginIID != QStringLiteral(TarsierCamera_iid))
            failRun("a camera record names another plugin");
        while (next < enumerated.size() &&
               std::memcmp(enumerated[next].key, camera.cameraKey, sizeof camera.cameraKey) != 0)
            ++next;
        if (next == enumerated.size())
            failRun("a camera record's key is not a listed key, in list order");
        ++next;
    }
}

void checkAddressList()
{
    if (QSet<QString>(gTSIPList.begin(), gTSIPList.end()).size() != gTSIPList.size())
        failRun("gTSIPList holds an address twice");
}

// The pause must still be the harness's to count; otherwise each run sleeps.
void checkPauseGoesThroughUsleep()
{
    _TSR_DeviceInfo record{};
    std::strcpy(record.gige.ipConfigValidity, "Invalid");
    std::strcpy(record.gige.interfaceIp, "10.0.5");
    pausesRequested = 0;
    autoSetCameraIP(record);
    if (pausesRequested != 1 || lastPause != settlePause)
        failRun(
            "autoSetCameraIP's settle pause no longer goes through usleep: update this harness");
    gTSIPList.clear();
}

}  // namespace

extern "C" int usleep(useconds_t microseconds)
{
    ++pausesRequested;
    lastPause = microseconds;
    return 0;
}

extern "C" int TSR_EnumDevices(_TSR_DeviceList* list, uint32_t)
{
    if (!list) return TSR_E_INVALID_PARAMETER;
    list->count = uint32_t(enumerated.size());
    list->devices = enumerated.empty() ? nullptr : enumerated.data();
    return TSR_OK;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silencePluginOutput();
    loadSceneOrAbort(scene);
    checkPauseGoesThroughUsleep();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const char* failing = failingCalls[data[0] % std::size(failingCalls)];
    ++data;
    --size;

    const std::size_t count =
        std::min(maxRecords, (size + sizeof(_TSR_DeviceInfo) - 1) / sizeof(_TSR_DeviceInfo));
    enumerated.assign(count, _TSR_DeviceInfo{});
    if (count != 0)
        std::memcpy(enumerated.data(), data, std::min(size, count * sizeof(_TSR_DeviceInfo)));

    // Each run starts from a fresh scene and an empty list, so it depends on
    // its input alone.
    loadSceneOrAbort(scene);
    gTSIPList.clear();
    if (failing) TSR_Sim_FailCall("*", failing, TSR_E_ERROR, -1);

    TarsierCamera factory;
    const QVector<_cameraInfo> cameras = factory.FindCameras();

    if (failing) TSR_Sim_FailCall("*", failing, TSR_E_ERROR, 0);
    checkRecords(cameras);
    checkAddressList();
    if (TSR_Sim_OpenHandleCount() != 0) failRun("discovery left an SDK handle behind");
    return 0;
}
