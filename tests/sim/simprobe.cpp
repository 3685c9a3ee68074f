// A program that enumerates twice and prints what it sees, for tests that
// need a fresh process with its own TSSDK_ environment.
#include <cstdio>

#include "TSSDK.h"

int main()
{
    for (int round = 0; round < 2; ++round) {
        _TSR_DeviceList list{};
        const int status = TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
        std::printf("status %d count %u\n", status, list.count);
        for (uint32_t i = 0; i < list.count; ++i) {
            std::printf("%s\n", list.devices[i].key);
        }
    }
    TSR_HANDLE handle = nullptr;
    std::printf("create %d\n", TSR_CreateHandle(&handle, TSR_CREATE_BY_KEY, "TSR-GC1280M-A0001"));
    return 0;
}
