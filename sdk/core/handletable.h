// The core's table of handles. A TSR_HANDLE is an id from a counter that is
// never reused, so a null, unknown or destroyed handle is found missing
// instead of being dereferenced.
//
// Handle states (each handle also carries a lost flag, set by an off-line
// link event; a lost handle answers TSR_E_NOT_CONNECTED until it is closed):
//
//   created --open--> open --start--> grabbing
//      ^               |  ^              |
//      +----close------+  +----stop------+
//      (close from grabbing stops first; destroy closes first)
#ifndef TSSDK_CORE_HANDLETABLE_H
#define TSSDK_CORE_HANDLETABLE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backend.h"
#include "framegate.h"

namespace tssdk {

enum class HandleState { Created, Open, Grabbing };

struct HandleEntry {
    HandleEntry(uint64_t id, std::string key, std::unique_ptr<Device> device);
    ~HandleEntry();

    const uint64_t id;
    const std::string key;
    const std::unique_ptr<Device> device;

    // Serialises the state changes of this handle (open, close, start, stop,
    // attach, subscribe, destroy). Never held while a user callback runs on
    // another thread that could need it: see Core::lockTransition.
    std::mutex transition;

    // Guards the fields below; held only for short reads and writes, never
    // across a backend or user call.
    std::mutex mutex;
    HandleState state = HandleState::Created;
    bool lost = false;
    TSR_FrameCallback frameCallback = nullptr;
    void* frameUser = nullptr;
    // The running stream's gate; its sink holds it too.
    std::shared_ptr<FrameGate> frameGate;
    TSR_ConnectCallback linkCallback = nullptr;
    void* linkUser = nullptr;
};

class HandleTable {
public:
    // Stores the entry made by make(id) under a fresh id and returns it.
    template <typename Make>
    std::shared_ptr<HandleEntry> add(Make make)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t id = nextId_++;
        auto entry = make(id);
        entries_.emplace(id, entry);
        return entry;
    }

    std::shared_ptr<HandleEntry> find(TSR_HANDLE handle) const;
    std::shared_ptr<HandleEntry> findById(uint64_t id) const;
    // Takes the entry out of the table; later lookups miss it.
    std::shared_ptr<HandleEntry> remove(uint64_t id);
    int size() const;

    static TSR_HANDLE toHandle(uint64_t id);

private:
    mutable std::mutex mutex_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, std::shared_ptr<HandleEntry>> entries_;
};

}  // namespace tssdk

#endif  // TSSDK_CORE_HANDLETABLE_H
