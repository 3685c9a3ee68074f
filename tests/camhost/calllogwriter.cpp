// Preloaded into camhost by the tests: after each TSR_DestroyHandle, the last
// call of closing a camera, the simulator's call log is written to the file
// that CAMHOST_TEST_CALL_LOG names. A camhost that ends without closing its
// camera leaves a log without that close.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "TSSDK.h"
#include "TSSDK_Sim.h"

namespace {

void writeCallLog()
{
    const char* path = std::getenv("CAMHOST_TEST_CALL_LOG");
    if (!path) return;
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return;
    const char* log = TSR_Sim_CallLog();
    size_t left = std::strlen(log);
    while (left > 0) {
        const ssize_t written = ::write(descriptor, log, left);
        if (written <= 0) break;
        log += written;
        left -= size_t(written);
    }
    ::close(descriptor);
}

}  // namespace

extern "C" TSR_API int TSR_DestroyHandle(TSR_HANDLE handle)
{
    using DestroyHandle = int (*)(TSR_HANDLE);
    static const auto destroy =
        reinterpret_cast<DestroyHandle>(dlsym(RTLD_NEXT, "TSR_DestroyHandle"));
    const int status = destroy(handle);
    writeCallLog();
    return status;
}
