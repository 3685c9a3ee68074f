// Device records for the discovery tests: crafted ones, and the ones the
// simulated SDK enumerates.
#ifndef DISCOVERYRECORDS_H
#define DISCOVERYRECORDS_H

#include <QByteArray>
#include <QStringList>
#include <cstring>

#include "TSSDK.h"

namespace discoveryrecords {

// Copies the text into the field; a text as long as the field fills it with
// no NUL byte, as a record from the network may.
template <std::size_t N>
void setField(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), qMin<std::size_t>(N, text.size()));
}

// A GigE record on an interface with mask 255.255.255.0 and gateway 0.0.0.0.
_TSR_DeviceInfo record(const QByteArray& key, const QByteArray& validity, const QByteArray& ip,
                       const QByteArray& interfaceIp);

// The record that the SDK enumerates now for the key; a zero record when no
// device has it.
_TSR_DeviceInfo enumerated(const QByteArray& key);

// "prefix" followed by each last octet from first to last.
QStringList addresses(const QByteArray& prefix, int first, int last);

// The TSR_ functions in the simulator's call log, in order.
QStringList functionsCalled();

}  // namespace discoveryrecords

#endif  // DISCOVERYRECORDS_H
