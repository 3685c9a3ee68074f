// The built camhost, run as a separate process with the built plugin, as a
// user runs it on the GigE backend.
#ifndef TARSIER_GIGE_CAMHOSTPROCESS_H
#define TARSIER_GIGE_CAMHOSTPROCESS_H

#include <QString>
#include <QStringList>

struct CamhostRun {
    int exitCode = -1;  // -1 when it did not end normally within a minute
    QString out;
    QString err;
};

// Runs `camhost --plugin PLUGIN ARGS` in the folder and waits for it to end.
CamhostRun runCamhost(const QStringList& arguments, const QString& folder);

#endif  // TARSIER_GIGE_CAMHOSTPROCESS_H
