// Aravis reports failures as GError; the SDK reports TSR_ statuses. This is
// the one place that maps the one onto the other.
#ifndef TSSDK_GIGE_ARAVISSTATUS_H
#define TSSDK_GIGE_ARAVISSTATUS_H

#include <glib.h>

namespace tssdk {
namespace gige {

// The status for error (TSR_OK when null); frees it and sets it to null, so
// that every Aravis call can be followed by `return takeStatus(error);`.
int takeStatus(GError*& error);

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_ARAVISSTATUS_H
