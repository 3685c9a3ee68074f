// Every C API call that takes a handle, by its name, with harmless
// arguments: features that the simulated cameras and the test peer's camera
// both have, values within their bounds.
#ifndef TARSIER_TESTS_HANDLECALLS_H
#define TARSIER_TESTS_HANDLECALLS_H

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

#include "TSSDK.h"

namespace handlecalls {

using Call = std::function<int(TSR_HANDLE)>;

// What TSR_GIGE_ForceIpAddress forces: a device's own address leaves it
// where it is.
struct Address {
    QByteArray ip = "192.168.10.21";
    QByteArray subnetMask = "255.255.255.0";
    QByteArray gateway = "0.0.0.0";
};

std::map<QString, Call> everyCall(const Address& forced = Address());

}  // namespace handlecalls

#endif  // TARSIER_TESTS_HANDLECALLS_H
