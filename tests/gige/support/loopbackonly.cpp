/*
 * Compares the name of each interface with "lo"; when the list cannot be read, the answer is
 * false.
 */
#include "loopbackonly.h"

#include <net/if.h>

#include <cstring>

bool onlyLoopbackNetwork()
{
    struct if_nameindex* interfaces = if_nameindex();
    if (interfaces == nullptr) {
        return false;
    }
    bool onlyLoopback = true;
    // An entry with index 0 ends the array.
    for (const struct if_nameindex* entry = interfaces; entry->if_index != 0; ++entry) {
        if (std::strcmp(entry->if_name, "lo") != 0) {
            onlyLoopback = false;
        }
    }
    if_freenameindex(interfaces);
    return onlyLoopback;
}
