#include "threadname.h"

#include <pthread.h>

#include <cstring>

namespace tssdk {

void nameThisThread(const char* name)
{
    constexpr std::size_t kLongestName = 15;
    char cut[kLongestName + 1] = {};
    std::strncpy(cut, name, kLongestName);
    // A thread without its name still works; nothing to report.
    pthread_setname_np(pthread_self(), cut);
}

}  // namespace tssdk
