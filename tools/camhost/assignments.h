// The NAME=VALUE settings of `camhost set` and of --set, checked in full before any is applied.
#ifndef CAMHOST_ASSIGNMENTS_H
#define CAMHOST_ASSIGNMENTS_H

#include <QString>
#include <QStringList>
#include <QVector>

class CameraInterface;

struct Assignment {
    int setting = 0;  // index into the table of known settings
    int value = 0;
    QString text;  // NAME=VALUE as given
};

// The names that set knows, in the order they are listed to the user.
QStringList assignmentNames();

// Parses every argument; an empty result when all are usable, otherwise the
// first fault, and then assignments is left empty.
QString parseAssignments(const QStringList& arguments, QVector<Assignment>& assignments);

// The setting's name, "exposure" for "exposure=10".
QString assignmentName(const Assignment& assignment);

// Empty when the value lies within the host's scale that the open camera
// reports for it (settings without a scale always do), otherwise the refusal.
QString checkAssignmentRange(CameraInterface& camera, const Assignment& assignment);

// Calls the interface operation that the setting stands for; empty when the
// plugin took it, otherwise the plugin's failure message.
QString applyAssignment(CameraInterface& camera, const Assignment& assignment);

#endif  // CAMHOST_ASSIGNMENTS_H
