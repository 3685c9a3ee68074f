// Features of an open Aravis device as the core sees them: one FeatureNode
// class per GenICam kind. Bounds, enumeration entries and access modes are
// checked by Aravis under the policies that GigeDevice switches on.
//
// Not thread-safe: the caller serialises every use of one device's features
// (GigeDevice's mutex).
#ifndef TSSDK_GIGE_GIGEFEATURENODE_H
#define TSSDK_GIGE_GIGEFEATURENODE_H

#include <arv.h>

#include <functional>
#include <string>
#include <vector>

#include "featurenode.h"

namespace tssdk {
namespace gige {

// Runs op on the device's feature of that name; TSR_E_NOT_SUPPORTED when
// the device has no feature of a kind the SDK knows by that name.
int withFeatureNode(ArvDevice* device, const std::string& name,
                    const std::function<int(FeatureNode&)>& op);

// The names of the device's features of the kinds the SDK knows, in the
// order of its GenICam categories from "Root", each once.
int featureNodeNames(ArvDevice* device, std::vector<std::string>& out);

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GIGEFEATURENODE_H
