/*
 * Translates the core's feature calls into lookups by name in the camera's table, whose status
 * codes pass through unchanged. Two things are added on top: an integer may read as a substituted
 * value, and a command runs through the callback once the table has accepted it.
 */
#include "simfeaturenode.h"

#include <utility>

#include "TSSDK.h"

namespace tssdk::sim {

SimFeatureNode::SimFeatureNode(FeatureTable& table, const std::string& name,
                               const int64_t* reportedInt, std::function<int()> runCommand)
    : table_(table), name_(name), reportedInt_(reportedInt), runCommand_(std::move(runCommand))
{
}

FeatureKind SimFeatureNode::kind() const
{
    // The lookup result is used without a null test, relying on the constructor's rule that the
    // feature is in the table.
    switch (table_.find(name_)->type) {
        case FeatureType::Float:
            return FeatureKind::Float;
        case FeatureType::Int:
            return FeatureKind::Integer;
        case FeatureType::Bool:
            return FeatureKind::Boolean;
        case FeatureType::Enum:
            return FeatureKind::Enumeration;
        case FeatureType::Command:
            return FeatureKind::Command;
        case FeatureType::String:
            return FeatureKind::String;
    }
    return FeatureKind::String;
}

int SimFeatureNode::intValue(int64_t& value)
{
    int64_t own = 0;
    // The table is asked even when a substitute is set, so a feature that is not an integer still
    // fails. With 1920 in the table and 1000 reported, the caller gets 1000; the bounds and writes
    // still use the table.
    const int status = table_.getInt(name_, own);
    if (status == TSR_OK) {
        value = reportedInt_ != nullptr ? *reportedInt_ : own;
    }
    return status;
}

FeatureAccess SimFeatureNode::access() const
{
    return kind() == FeatureKind::Command ? FeatureAccess::WriteOnly : FeatureAccess::ReadWrite;
}

// The simulator's numbers take any value within their bounds.
int SimFeatureNode::intIncrement(int64_t&)
{
    // Two different refusals: an integer has no increment to give, while for another kind the
    // question itself is wrong. The output is not written in either case.
    return kind() == FeatureKind::Integer ? TSR_E_NOT_SUPPORTED : TSR_E_INVALID_PARAMETER;
}

int SimFeatureNode::floatIncrement(double&)
{
    return kind() == FeatureKind::Float ? TSR_E_NOT_SUPPORTED : TSR_E_INVALID_PARAMETER;
}

int SimFeatureNode::symbols(std::vector<std::string>& out)
{
    const Feature* feature = table_.find(name_);
    if (feature->type != FeatureType::Enum) {
        return TSR_E_INVALID_PARAMETER;
    }
    // Emptied only after the type check, so a refused call leaves the caller's list alone.
    out.clear();
    for (const EnumSymbol& symbol : feature->symbols) {
        out.push_back(symbol.name);
    }
    return TSR_OK;
}

int SimFeatureNode::execute()
{
    // The callback must not run unless this check passes, or a refused command would still take
    // effect.
    const int status = table_.checkCommand(name_);
    return status == TSR_OK ? runCommand_() : status;
}

}  // namespace tssdk::sim
