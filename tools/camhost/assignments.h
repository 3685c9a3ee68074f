// The NAME=VALUE settings of `camhost set`, checked in full before any is applied.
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

// Calls the interface operation that the setting stands for.
void applyAssignment(CameraInterface& camera, const Assignment& assignment);

#endif  // CAMHOST_ASSIGNMENTS_H
