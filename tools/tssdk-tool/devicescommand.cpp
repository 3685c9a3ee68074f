// devices: every device the SDK enumerates, whatever its maker.
#include <cstdio>
#include <string>

#include "tool.h"

namespace tool {

namespace {

// A record field from the network may fill its array without a NUL.
std::string field(const char* text, size_t size)
{
    size_t length = 0;
    // The length is tested before the character, so an array of 16 characters without a NUL stops
    // at 16 and text[16] is not read.
    while (length < size && text[length] != '\0') {
        ++length;
    }
    return std::string(text, length);
}

// A macro because sizeof must see the member's array type; inside field the parameter is a
// pointer, and its size would be the pointer's. x therefore has to be an array, not a pointer.
#define FIELD(x) field((x), sizeof(x))

}  // namespace

int devicesCommand(const Arguments& arguments)
{
    if (!arguments.empty()) {
        return fail(kUsage, "devices takes no arguments: '" + arguments.front() + "'");
    }
    _TSR_DeviceList list{};
    const int status = TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    if (status != TSR_OK) {
        return failCall("cannot enumerate the devices", status);
    }
    // When no device is found the loop does not run: nothing is printed and the command still
    // succeeds.
    for (uint32_t i = 0; i < list.count; ++i) {
        const _TSR_DeviceInfo& device = list.devices[i];
        const _TSR_GigEInfo& gige = device.gige;
        // The temporary string lives until the end of the printf statement, so its c_str() stays
        // valid for the call.
        std::printf("%s\n", FIELD(device.key).c_str());
        std::printf("  maker      %s, %s %s, serial %s\n", FIELD(device.vendorName).c_str(),
                    FIELD(device.manufacturerInfo).c_str(), FIELD(device.modelName).c_str(),
                    FIELD(device.serialNumber).c_str());
        std::printf("  address    %s mask %s gateway %s (%s)\n", FIELD(gige.ip).c_str(),
                    FIELD(gige.subnetMask).c_str(), FIELD(gige.gateway).c_str(),
                    FIELD(gige.ipConfigValidity).c_str());
        std::printf("  MAC        %s\n", FIELD(gige.mac).c_str());
        std::printf("  interface  %s mask %s gateway %s\n", FIELD(gige.interfaceIp).c_str(),
                    FIELD(gige.interfaceSubnetMask).c_str(), FIELD(gige.interfaceGateway).c_str());
    }
    return kSuccess;
}

}  // namespace tool
