/*
 * Gives the typed accessors their default answer, which is to refuse and leave the output
 * untouched. A backend's node overrides those of its own kind and inherits the rest, so a caller
 * can try an accessor without asking for the kind first. The conversions in featureaccess.cpp rely
 * on this for the mixes that they hand straight to the node.
 */
#include "featurenode.h"

#include "TSSDK.h"

namespace tssdk {

// Every accessor of another kind than the node's: the wrong type.

int FeatureNode::intValue(int64_t&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::intMin(int64_t&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::intMax(int64_t&) { return TSR_E_INVALID_PARAMETER; }
// An Integer node without an increment has to override this to answer TSR_E_NOT_SUPPORTED;
// describeFeature treats either status as no increment.
int FeatureNode::intIncrement(int64_t&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::setInt(int64_t) { return TSR_E_INVALID_PARAMETER; }

int FeatureNode::floatValue(double&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::floatMin(double&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::floatMax(double&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::floatIncrement(double&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::setFloat(double) { return TSR_E_INVALID_PARAMETER; }

int FeatureNode::boolValue(bool&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::setBool(bool) { return TSR_E_INVALID_PARAMETER; }

int FeatureNode::symbol(std::string&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::setSymbol(const std::string&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::enumValue(int64_t&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::setEnumValue(int64_t) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::symbols(std::vector<std::string>&) { return TSR_E_INVALID_PARAMETER; }

int FeatureNode::text(std::string&) { return TSR_E_INVALID_PARAMETER; }
int FeatureNode::setText(const std::string&) { return TSR_E_INVALID_PARAMETER; }

int FeatureNode::execute() { return TSR_E_INVALID_PARAMETER; }

}  // namespace tssdk
