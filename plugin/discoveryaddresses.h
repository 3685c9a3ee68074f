// What discovery knows about addresses besides gTSIPList, for the life of the
// process. Used by discovery on the host's thread only, like gTSIPList.
#ifndef DISCOVERYADDRESSES_H
#define DISCOVERYADDRESSES_H

#include <QHash>
#include <QSet>
#include <QString>

// The device key that each device address in gTSIPList was recorded for: a
// valid camera's address as met, or an address handed out. Interfaces'
// addresses belong to no device.
extern QHash<QString, QString> gTSIPOwners;

// The current address of every device in the latest enumeration, of any
// maker and validity: never handed to another camera.
extern QSet<QString> gTSEnumeratedIPs;

#endif  // DISCOVERYADDRESSES_H
