// Device records as the SDK hands them out: every text valid UTF-8, whatever
// bytes a device (a scene or an answer from the network) gave, so that a host
// can show a key, keep it as text and give it back. Each key that had to
// change is remembered, so that the key handed out still finds its device.
#ifndef TSSDK_CORE_HANDEDOUTKEYS_H
#define TSSDK_CORE_HANDEDOUTKEYS_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "TSSDK.h"

namespace tssdk {

// Every text field of the record as UTF-8: bytes that are not written \xNN,
// cut at a character so that the field keeps its NUL.
void makeRecordUtf8(_TSR_DeviceInfo& record);

class HandedOutKeys {
public:
    // Makes the records UTF-8 and remembers, for each key that changed, the
    // device's own key. What an earlier enumeration remembered is replaced.
    void handOut(std::vector<_TSR_DeviceInfo>& records);

    // The device's own key for a key handed out changed; any other as given.
    std::string deviceKey(const std::string& key) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> changed_;  // as handed out -> the device's own
};

}  // namespace tssdk

#endif  // TSSDK_CORE_HANDEDOUTKEYS_H
