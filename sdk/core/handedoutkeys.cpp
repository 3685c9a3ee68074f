/*
 * Rewrites the texts of device records in place and keeps a map from each altered key back to the
 * device's own. handOut builds the new map without the lock and swaps it in at the end, so
 * deviceKey sees either the old list's keys or the new one's, never a mixture.
 */
#include "handedoutkeys.h"

#include <cstring>

#include "utf8text.h"

namespace tssdk {

namespace {

// The field's text up to its first NUL, or all of it when it has none.
template <size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

template <size_t N>
void makeFieldUtf8(char (&field)[N])
{
    // The limit of N - 1 leaves the last byte zero after the memset; the memcpy relies on
    // utf8Escaped keeping to it.
    const std::string text = utf8Escaped(fieldText(field), N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
}

}  // namespace

void makeRecordUtf8(_TSR_DeviceInfo& record)
{
    makeFieldUtf8(record.key);
    makeFieldUtf8(record.vendorName);
    makeFieldUtf8(record.modelName);
    makeFieldUtf8(record.serialNumber);
    makeFieldUtf8(record.deviceVersion);
    makeFieldUtf8(record.manufacturerInfo);
    makeFieldUtf8(record.gige.mac);
    makeFieldUtf8(record.gige.ip);
    makeFieldUtf8(record.gige.subnetMask);
    makeFieldUtf8(record.gige.gateway);
    makeFieldUtf8(record.gige.ipConfigValidity);
    makeFieldUtf8(record.gige.interfaceIp);
    makeFieldUtf8(record.gige.interfaceSubnetMask);
    makeFieldUtf8(record.gige.interfaceGateway);
}

void HandedOutKeys::handOut(std::vector<_TSR_DeviceInfo>& records)
{
    std::map<std::string, std::string> changed;
    for (_TSR_DeviceInfo& record : records) {
        // Has to be copied before makeRecordUtf8 overwrites the key.
        const std::string own = fieldText(record.key);
        makeRecordUtf8(record);
        const std::string handedOut = fieldText(record.key);
        if (handedOut != own) {
            // If two keys become the same text, emplace keeps the first record's.
            changed.emplace(handedOut, own);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.swap(changed);
}

std::string HandedOutKeys::deviceKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = changed_.find(key);
    return it != changed_.end() ? it->second : key;
}

}  // namespace tssdk
