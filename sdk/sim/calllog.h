// The simulator's record of every TSR_ call, one line each:
// "FUNCTION KEY [FEATURE [VALUE]]\n".
#ifndef TSSDK_SIM_CALLLOG_H
#define TSSDK_SIM_CALLLOG_H

#include <mutex>
#include <string>

#include "backend.h"

namespace tssdk::sim {

class CallLog {
public:
    void record(const CallRecord& call);
    std::string snapshot() const;
    void clear();

    static std::string line(const CallRecord& call);

private:
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_CALLLOG_H
