/*
 * Keeps the entries by id under one mutex and gives them out as shared pointers, so an entry that
 * one thread has found outlives its removal by another.
 */
#include "handletable.h"

namespace tssdk {

HandleEntry::HandleEntry(uint64_t id_, std::string key_, std::unique_ptr<Device> device_)
    : id(id_), key(std::move(key_)), device(std::move(device_))
{
}

HandleEntry::~HandleEntry() = default;

std::shared_ptr<HandleEntry> HandleTable::find(TSR_HANDLE handle) const
{
    // The handle's bits are the id itself; null becomes 0, which is not given out because the
    // counter starts at 1.
    return findById(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)));
}

std::shared_ptr<HandleEntry> HandleTable::findById(uint64_t id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(id);
    return it != entries_.end() ? it->second : nullptr;
}

std::shared_ptr<HandleEntry> HandleTable::remove(uint64_t id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(id);
    if (it == entries_.end()) {
        return nullptr;
    }
    // Moved out before the erase, so the entry is not destroyed here under the table's lock.
    auto entry = std::move(it->second);
    entries_.erase(it);
    return entry;
}

int HandleTable::size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(entries_.size());
}

TSR_HANDLE HandleTable::toHandle(uint64_t id)
{
    return reinterpret_cast<TSR_HANDLE>(static_cast<uintptr_t>(id));
}

}  // namespace tssdk
