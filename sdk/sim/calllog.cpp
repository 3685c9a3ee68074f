#include "calllog.h"

namespace tssdk::sim {

namespace {
// A process that runs for days must not grow without bound: past the limit
// the oldest lines go, down to half of it.
constexpr size_t kLimit = 8u << 20;
}  // namespace

std::string CallLog::line(const CallRecord& call)
{
    std::string out = call.function;
    out += ' ';
    out += call.key;
    if (!call.feature.empty()) {
        out += ' ';
        out += call.feature;
        if (!call.value.empty()) {
            out += ' ';
            out += call.value;
        }
    }
    out += '\n';
    return out;
}

void CallLog::record(const CallRecord& call)
{
    const std::string entry = line(call);
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += entry;
    if (text_.size() > kLimit) {
        const size_t cut = text_.find('\n', text_.size() - kLimit / 2);
        text_.erase(0, cut == std::string::npos ? text_.size() : cut + 1);
    }
}

std::string CallLog::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

void CallLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    text_.clear();
}

}  // namespace tssdk::sim
