// The GigE backend's diagnostics: what it met on the network and set aside.
// Off unless TSSDK_LOG names "gige" (TSSDK_LOG=gige), then one line each on
// standard error.
#ifndef TSSDK_GIGE_GIGELOG_H
#define TSSDK_GIGE_GIGELOG_H

#include <string>

namespace tssdk {
namespace gige {

// Writes "tssdk gige: <message>". The message may hold texts from the
// network, so bytes outside printable ASCII are written as \xNN.
void logGige(const std::string& message);

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GIGELOG_H
