// The device the SDK contract suite runs on, from the backend under test: a
// simulated camera (simdevicefixture.cpp) or a fake GigE Vision camera of the
// test peer (gigedevicefixture.cpp). Both are described alike (the same
// features, bounds and factory values); only the node types that cameras
// disagree on differ, and the fixture says which they are.
#ifndef SDKCONTRACT_DEVICEFIXTURE_H
#define SDKCONTRACT_DEVICEFIXTURE_H

#include <QByteArray>
#include <QString>

namespace devicefixture {

// What this run is, for the test's output: "simulator", "GigE, ...".
QString description();

// Brings the device up; false with the reason in whyNot. skip is set when
// the backend cannot run here at all (no private network namespace).
bool setUp(QString& whyNot, bool& skip);
void tearDown();

// The key that TSR_CreateHandle opens the device by.
QByteArray key();

// Back to the factory values, as a camera is after a power cycle. No handle
// of the device may be open.
bool reset();

// The device goes off the network, and comes back in its factory state.
bool unplug();
bool plug();

// The TSR_FEATURE_* type of a feature whose node type cameras disagree on:
// GainRaw, Sharpness and GevPersistentIPAddress (a String on the simulator,
// an Integer holding an address in GenICam).
int nodeType(const QByteArray& feature);

}  // namespace devicefixture

#endif  // SDKCONTRACT_DEVICEFIXTURE_H
