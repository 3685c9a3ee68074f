// Fails the plugin's writes of one string feature with a status, without
// passing them to the SDK (the test links with the SDK function wrapped).
#ifndef PERSISTENTFAILURE_H
#define PERSISTENTFAILURE_H

#include <QByteArray>

namespace persistentfailure {

// An empty feature name lets every write through again.
void failWrites(const QByteArray& feature, int status);

}  // namespace persistentfailure

#endif  // PERSISTENTFAILURE_H
