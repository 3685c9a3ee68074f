// The "sim" backend: every call served by the process-wide simulator.
#include "backend.h"
#include "lasterror.h"
#include "simulator.h"

namespace tssdk {

namespace {

// Holds no state of its own, so several instances would share the same cameras and injected
// failures through Simulator::instance().
class SimBackend : public Backend {
public:
    const char* name() const override { return "sim"; }

    int enumerate(std::vector<_TSR_DeviceInfo>& out) override
    {
        out = sim::Simulator::instance().visibleDevices();
        return TSR_OK;
    }

    int createDevice(const std::string& key, std::unique_ptr<Device>& out) override
    {
        return sim::Simulator::instance().createDevice(key, out);
    }

    // Asks the simulator whether this call has to fail; a status other than TSR_OK gets its error
    // text here and is passed on unchanged.
    int beforeCall(const CallRecord& call) override
    {
        const int status = sim::Simulator::instance().beforeCall(call);
        if (status != TSR_OK) {
            setLastError("failure injected by the simulator");
        }
        return status;
    }
};

}  // namespace

std::unique_ptr<Backend> makeSimBackend() { return std::make_unique<SimBackend>(); }

}  // namespace tssdk
