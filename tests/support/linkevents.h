// A link callback's user object for the C API's TSR_SubscribeConnectArg: the
// events in the order the SDK's event thread delivered them.
#ifndef TARSIER_TESTS_LINKEVENTS_H
#define TARSIER_TESTS_LINKEVENTS_H

#include <QList>
#include <condition_variable>
#include <mutex>

#include "TSSDK.h"

class LinkEvents {
public:
    static void callback(const _TSR_SConnectArg* arg, void* user);

    // Whether any event, or the given one, arrived within the timeout.
    bool waitForFirst(int timeoutMs);
    bool waitFor(int event, int timeoutMs);
    QList<int> received();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    QList<int> events_;
};

#endif  // TARSIER_TESTS_LINKEVENTS_H
