// Scenes of simulated cameras for the tests, as the simulator reads them
// (sdk/sim/README.md), and loading them.
#ifndef TARSIER_TESTS_SCENEBUILDER_H
#define TARSIER_TESTS_SCENEBUILDER_H

#include <QByteArray>
#include <QList>

namespace simscene {

// One camera: Mono8 frames of width x height bytes. extra is appended to the
// camera's object, e.g. R"("features": {...})".
QByteArray camera(const QByteArray& key, qint64 width, qint64 height, double maxFrameRate = 100.0,
                  const QByteArray& extra = {});
// A scene of the given cameras.
QByteArray of(const QList<QByteArray>& cameras);

// Replaces the simulated devices and empties the call log; on a refused
// scene returns false, with the reason in a warning and in
// TSR_Sim_LastError().
bool load(const QByteArray& sceneJson);

}  // namespace simscene

#endif  // TARSIER_TESTS_SCENEBUILDER_H
