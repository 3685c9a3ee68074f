/*
 * Builds device records by hand and reads the simulated SDK back, both as the record a device has
 * now and as the names of the functions called. The readers go through the SDK's own enumeration
 * and the simulator's log text. Tests that compare calls therefore enumerate first and clear the
 * log afterwards.
 */
#include "discoveryrecords.h"

#include "TSSDK_Sim.h"

namespace discoveryrecords {

_TSR_DeviceInfo record(const QByteArray& key, const QByteArray& validity, const QByteArray& ip,
                       const QByteArray& interfaceIp)
{
    _TSR_DeviceInfo info{};
    setField(info.key, key);
    setField(info.manufacturerInfo, "Tarsier Technology");
    setField(info.gige.ip, ip);
    setField(info.gige.subnetMask, "255.255.255.0");
    setField(info.gige.gateway, "0.0.0.0");
    setField(info.gige.ipConfigValidity, validity);
    setField(info.gige.interfaceIp, interfaceIp);
    setField(info.gige.interfaceSubnetMask, "255.255.255.0");
    setField(info.gige.interfaceGateway, "0.0.0.0");
    return info;
}

_TSR_DeviceInfo enumerated(const QByteArray& key)
{
    _TSR_DeviceList list{};
    TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    for (uint32_t i = 0; list.devices && i < list.count; ++i) {
        // Returned by value, so a test can keep it as the "before" state while the device changes.
        if (key == list.devices[i].key) return list.devices[i];
    }
    return _TSR_DeviceInfo{};
}

QStringList addresses(const QByteArray& prefix, int first, int last)
{
    QStringList list;
    for (int octet = first; octet <= last; ++octet)
        list << QString::fromLatin1(prefix) + QString::number(octet);
    return list;
}

QStringList functionsCalled()
{
    QStringList functions;
    // Splitting at newlines leaves an empty piece after a final newline; it is skipped rather than
    // reported as a function.
    for (const QByteArray& line : QByteArray(TSR_Sim_CallLog()).split('\n')) {
        if (!line.isEmpty()) functions << QString::fromLatin1(line.left(line.indexOf(' ')));
    }
    return functions;
}

}  // namespace discoveryrecords
