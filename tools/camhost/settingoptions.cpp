/*
 * Carries settings from the command line to an open camera in two stages. The first fills a
 * SettingsRequest without a camera and catches what the text and the file alone can show to be
 * wrong. The second, applySettings, needs an open session because the limits come from the camera;
 * it checks every value before the first write and stops at the first refusal. The document goes
 * before the assignments, so where both name a setting the assignment is the later write.
 */
#include "settingoptions.h"

#include "argumenttext.h"
#include "camerasession.h"
#include "console.h"
#include "exitcode.h"
#include "settingsdocument.h"
#include "settingsfile.h"

namespace {

// Empty when every value lies within its scale, otherwise the first that does not.
QString checkRanges(CameraInterface& camera, const SettingsRequest& request)
{
    // The name, not the content, tells whether there is a document: a file holding just {} still
    // counts as one.
    if (!request.documentName.isEmpty()) {
        const QString fault =
            checkDocumentRanges(camera, printableArgument(request.documentName), request.document);
        if (!fault.isEmpty()) return fault;
    }
    for (const Assignment& assignment : request.assignments) {
        const QString fault = checkAssignmentRange(camera, assignment);
        if (!fault.isEmpty()) return fault;
    }
    return {};
}

}  // namespace

int applySettings(CameraSession& session, const SettingsRequest& request,
                  const std::function<void(const Assignment&)>& applied)
{
    CameraInterface& camera = session.camera();
    if (!request.documentName.isEmpty()) {
        const QStringList unread = unreadKeys(request.document);
        // Only a warning: unread keys do not change the exit status, and the rest of the document
        // is still applied.
        if (!unread.isEmpty())
            printError(QStringLiteral("%1: nothing reads %2; the keys read are %3")
                           .arg(printableArgument(request.documentName),
                                unread.join(QStringLiteral(", ")),
                                documentKeys().join(QStringLiteral(", "))));
    }
    const QString outside = checkRanges(camera, request);
    if (!outside.isEmpty()) {
        printError(QStringLiteral("%1; nothing applied to camera %2").arg(outside, session.key()));
        return ExitCode::SettingRefused;
    }
    if (!request.documentName.isEmpty()) {
        const QString refusal = applyDocument(camera, request.document);
        if (!refusal.isEmpty()) {
            // InitSetting takes the whole document in one call, so the message can name only the
            // file and the plugin's own words. Nothing is rolled back here, and the assignments
            // are not tried.
            printError(QStringLiteral("camera %1 refused a setting of %2: %3")
                           .arg(session.key(), printableArgument(request.documentName), refusal));
            return ExitCode::SettingRefused;
        }
    }
    for (const Assignment& assignment : request.assignments) {
        const QString refusal = applyAssignment(camera, assignment);
        if (!refusal.isEmpty()) {
            printError(QStringLiteral("camera %1 refused '%2': %3")
                           .arg(session.key(), assignment.text, refusal));
            return ExitCode::SettingRefused;
        }
        // The default argument is an empty function, and calling one throws
        // std::bad_function_call.
        if (applied) applied(assignment);
    }
    return ExitCode::Success;
}

QString readSettingsDocument(const QString& path, SettingsRequest& request)
{
    QString fault;
    if (!readSettingsFile(path, request.document, fault)) return fault;
    fault = checkDocumentTypes(printableArgument(path), request.document);
    if (!fault.isEmpty()) return fault;
    // Set last, since a name marks the document as present: after a failed read or type check the
    // request still counts as having none.
    request.documentName = path;
    return {};
}

void SettingOptions::describe(QCommandLineParser& parser)
{
    parser.addOption(setOpt);
    parser.addOption(settingsOpt);
}

QString SettingOptions::accept(const QCommandLineParser& parser)
{
    // Drops what an earlier accept stored, documentName included, which nothing below would clear.
    settings = SettingsRequest();
    if (parser.isSet(setOpt)) {
        const QString fault = parseAssignments(parser.values(setOpt), settings.assignments);
        if (!fault.isEmpty()) return QStringLiteral("--set ") + fault;
    }
    if (parser.isSet(settingsOpt)) {
        const QStringList files = parser.values(settingsOpt);
        // The parser collects repeated options, and value() would quietly take the last file.
        if (files.size() > 1) return QStringLiteral("--settings takes one file");
        if (files.first().isEmpty()) return QStringLiteral("--settings needs a file name");
        return readSettingsDocument(files.first(), settings);
    }
    return {};
}

bool SettingOptions::sets(const QString& name) const
{
    for (const Assignment& assignment : settings.assignments) {
        if (assignmentName(assignment) == name) return true;
    }
    return false;
}

int SettingOptions::openCamera(CameraSession& session, const QString& selector, Frame& frame) const
{
    // The frame is sized only after a successful open; session.error() then explains whichever of
    // the two failed.
    if (!session.open(selector) || !session.allocateFrame(frame)) {
        printError(session.error());
        return ExitCode::CameraFailure;
    }
    return applySettings(session, settings);
}
