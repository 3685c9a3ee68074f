// What the soak tests share beyond tests/support: scenes of several
// simulated cameras given by their size and rate.
#ifndef SOAKRIG_H
#define SOAKRIG_H

#include <QByteArray>
#include <QList>

namespace soakrig {

struct CameraSpec {
    QByteArray key;
    int width;
    int height;
    double maxFrameRate;
};

// Replaces the simulated devices with these cameras; false when the scene is
// refused (TSR_Sim_LastError says why).
bool loadScene(const QList<CameraSpec>& cameras);

}  // namespace soakrig

#endif  // SOAKRIG_H
