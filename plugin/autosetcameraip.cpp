#include <arpa/inet.h>
#include <unistd.h>

#include <QDebug>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "devicefieldtext.h"
#include "discoveryaddresses.h"
#include "tarsiercamera.h"

// Gives cameras with an invalid or duplicate address a persistent one in the
// subnet of the interface on which they were found.

QStringList gTSIPList;
QHash<QString, QString> gTSIPOwners;
QSet<QString> gTSEnumeratedIPs;

namespace {

constexpr useconds_t settlePauseMicroseconds = 100000;
constexpr int highestCandidate = 253;
constexpr int addressBufferSize = 256;

// Valid when the text is "Valid" or a leading part of it, the empty text
// included; longer texts never are.
bool isValidConfiguration(const QByteArray& validity)
{
    static const QByteArray valid("Valid");
    return validity.size() <= valid.size() && valid.startsWith(validity);
}

// The dot-separated parts as strtok gives them: runs of dots separate once
// and no part is empty.
QList<QByteArray> dottedParts(const QByteArray& address)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : address.split('.')) {
        if (!part.isEmpty()) parts.append(part);
    }
    return parts;
}

// The leading decimal number as strtol reads it (blanks and a sign allowed,
// 0 without digits), held within the int range.
int leadingNumber(const QByteArray& text)
{
    const long number = std::strtol(text.constData(), nullptr, 10);
    if (number > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (number < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

QByteArray addressInSubnet(const QList<QByteArray>& parts, int lastOctet)
{
    char address[addressBufferSize] = {};
    std::snprintf(address, sizeof address, "%s.%s.%s.%d", parts.at(0).constData(),
                  parts.at(1).constData(), parts.at(2).constData(), lastOctet);
    return QByteArray(address);
}

// The interface's subnet as far as it reaches into the last octet, where a
// mask narrower than /24 cuts it. Wider masks leave every last octet, and so
// do unreadable ones (not four dotted numbers, or its ones not all in front).
class LastOctetSubnet {
public:
    LastOctetSubnet(const QByteArray& mask, int ownOctet)
    {
        in_addr parsed{};
        if (inet_pton(AF_INET, mask.constData(), &parsed) != 1 || ownOctet < 0 || ownOctet > 255)
            return;
        const quint32 hostBits = ~ntohl(parsed.s_addr);
        if ((hostBits & (hostBits + 1)) != 0) return;
        networkBits = static_cast<int>(~hostBits & 0xff);
        network = ownOctet & networkBits;
    }

    // Whether a host of the subnet may end in the octet: neither the
    // subnet's network nor its broadcast address.
    bool holdsHost(int octet) const
    {
        if (networkBits == 0) return true;
        const int broadcast = network | (~networkBits & 0xff);
        return (octet & networkBits) == network && octet != network && octet != broadcast;
    }

private:
    int networkBits = 0;
    int network = 0;
};

// The highest free last octet within the interface's subnet, other than the
// interface's own and any other device's current address; recorded as
// handed to the camera, 0 when every candidate is taken.
int takeFreeOctet(const QList<QByteArray>& parts, int ownOctet, const LastOctetSubnet& subnet,
                  const QString& key)
{
    for (int candidate = highestCandidate; candidate >= 1; --candidate) {
        if (candidate == ownOctet || !subnet.holdsHost(candidate)) continue;
        const QString address = QString::fromUtf8(addressInSubnet(parts, candidate));
        if (!gTSIPList.contains(address) && !gTSEnumeratedIPs.contains(address)) {
            gTSIPList.append(address);
            gTSIPOwners.insert(address, key);
            return candidate;
        }
    }
    return 0;
}

void appendUnique(const QString& address)
{
    if (!gTSIPList.contains(address)) gTSIPList.append(address);
}

// Persists the forced address on the opened camera; the first failing status.
int writePersistentAddress(TSR_HANDLE handle, const _TSR_DeviceInfo& current)
{
    int status = TSR_SetBoolFeatureValue(handle, "GevCurrentIPConfigurationPersistentIP", true);
    if (status != TSR_OK) {
        qDebug("Set GevCurrentIPConfigurationPersistentIP failed! ErrorCode[%d]\n", status);
        return status;
    }
    status = TSR_SetStringFeatureValue(handle, "GevPersistentIPAddress",
                                       fieldText(current.gige.ip).constData());
    if (status != TSR_OK) {
        qDebug("Set GevPersistentIPAddress failed! ErrorCode[%d]\n", status);
        return status;
    }
    status = TSR_SetStringFeatureValue(handle, "GevPersistentSubnetMask",
                                       fieldText(current.gige.subnetMask).constData());
    if (status != TSR_OK) {
        qDebug("Set GevPersistentSubnetMask failed! ErrorCode[%d]\n", status);
        return status;
    }
    status = TSR_SetStringFeatureValue(handle, "GevPersistentDefaultGateway",
                                       fieldText(current.gige.gateway).constData());
    if (status != TSR_OK) {
        qDebug("Set GevPersistentDefaultGateway failed! ErrorCode[%d]\n", status);
        return status;
    }
    return TSR_OK;
}

// Forces the address onto the camera and makes it persistent: 1, or the
// first failing status with the handle released.
int forcePersistentAddress(_TSR_DeviceInfo& info, const QByteArray& address)
{
    const QByteArray key = fieldText(info.key);
    const QByteArray oldAddress = fieldText(info.gige.ip);
    const QByteArray subnetMask = fieldText(info.gige.interfaceSubnetMask);
    const QByteArray gateway = fieldText(info.gige.interfaceGateway);

    TSR_HANDLE handle = nullptr;
    int status = TSR_CreateHandle(&handle, TSR_CREATE_BY_KEY, key.constData());
    if (status != TSR_OK) {
        std::printf("Create handle failed! ErrorCode[%d]\n", status);
        return status;
    }
    status = TSR_GIGE_ForceIpAddress(handle, address.constData(), subnetMask.constData(),
                                     gateway.constData());
    if (status != TSR_OK) {
        std::printf("Set device ip failed! ErrorCode[%d]\n", status);
        TSR_DestroyHandle(handle);
        return status;
    }
    status = TSR_GetDeviceInfo(handle, &info);
    if (status != TSR_OK) {
        std::printf("Get device info failed! ErrorCode[%d]\n", status);
        TSR_DestroyHandle(handle);
        return status;
    }
    qDebug("Device ip address (after):[%s]", fieldText(info.gige.ip).constData());
    // The one line that names the camera, for hosts that show re-addressing.
    qDebug("Device [%s] ip address changed from [%s] to [%s]", key.constData(),
           oldAddress.constData(), fieldText(info.gige.ip).constData());
    status = TSR_Open(handle);
    if (status != TSR_OK) {
        std::printf("Open camera failed! ErrorCode[%d]\n", status);
        TSR_DestroyHandle(handle);
        return status;
    }
    status = writePersistentAddress(handle, info);
    TSR_Close(handle);
    TSR_DestroyHandle(handle);
    return status == TSR_OK ? 1 : status;
}

// A camera is a duplicate of no one when its address was recorded for it.
bool listedForDevice(const QString& address, const QString& key)
{
    const auto owner = gTSIPOwners.constFind(address);
    return owner != gTSIPOwners.constEnd() && *owner == key;
}

}  // namespace

int autoSetCameraIP(_TSR_DeviceInfo info)
{
    const QString key = QString::fromUtf8(fieldText(info.key));
    if (isValidConfiguration(fieldText(info.gige.ipConfigValidity))) {
        const QString interfaceAddress = QString::fromUtf8(fieldText(info.gige.interfaceIp));
        appendUnique(interfaceAddress);
        // A camera at an interface's address conflicts with it, whoever met it first.
        gTSIPOwners.remove(interfaceAddress);
        const QString deviceAddress = QString::fromUtf8(fieldText(info.gige.ip));
        if (!gTSIPList.contains(deviceAddress)) {
            gTSIPList.append(deviceAddress);
            gTSIPOwners.insert(deviceAddress, key);
            return 0;
        }
        if (listedForDevice(deviceAddress, key)) return 0;
        qDebug("have same IP");
    }

    usleep(settlePauseMicroseconds);

    const QList<QByteArray> parts = dottedParts(fieldText(info.gige.interfaceIp));
    if (parts.size() < 4) {
        qDebug("Interface ip address [%s] has fewer than four parts; address left as it is",
               fieldText(info.gige.interfaceIp).constData());
        return TSR_E_INVALID_PARAMETER;
    }
    const int ownOctet = leadingNumber(parts.at(3));
    const LastOctetSubnet subnet(fieldText(info.gige.interfaceSubnetMask), ownOctet);
    const int octet = takeFreeOctet(parts, ownOctet, subnet, key);
    if (octet == 0) {
        qDebug("No free address left in the subnet of [%s]; address left as it is",
               fieldText(info.gige.interfaceIp).constData());
        return TSR_E_NO_DATA;
    }

    const QByteArray address = addressInSubnet(parts, octet);
    qDebug("New device ip address:[%s]\n", address.constData());
    qDebug("\n");

    const int result = forcePersistentAddress(info, address);
    if (result == 1) qDebug() << gTSIPList;
    return result;
}
