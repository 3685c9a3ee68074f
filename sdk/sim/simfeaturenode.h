// A feature of a simulated camera's table as the core sees it. Bounds,
// symbols and type checks are the table's; running a command is the
// camera's, through runCommand.
#ifndef TSSDK_SIM_SIMFEATURENODE_H
#define TSSDK_SIM_SIMFEATURENODE_H

#include <functional>
#include <string>

#include "featurenode.h"
#include "featuretable.h"

namespace tssdk::sim {

class SimFeatureNode : public FeatureNode {
public:
    // The feature must be in the table; both outlive the node, as does
    // reportedInt: the value an Integer reads as instead of its own (see
    // TSR_Sim_MisreportIntFeature), null for none.
    SimFeatureNode(FeatureTable& table, const std::string& name, const int64_t* reportedInt,
                   std::function<int()> runCommand);

    FeatureKind kind() const override;
    // A command can only be run; every other feature read and written.
    FeatureAccess access() const override;

    int intValue(int64_t& value) override;
    int intMin(int64_t& value) override { return table_.getIntMin(name_, value); }
    int intMax(int64_t& value) override { return table_.getIntMax(name_, value); }
    int intIncrement(int64_t& value) override;
    int setInt(int64_t value) override { return table_.setInt(name_, value); }

    int floatValue(double& value) override { return table_.getFloat(name_, value); }
    int floatMin(double& value) override { return table_.getFloatMin(name_, value); }
    int floatMax(double& value) override { return table_.getFloatMax(name_, value); }
    int floatIncrement(double& value) override;
    int setFloat(double value) override { return table_.setFloat(name_, value); }

    int boolValue(bool& value) override { return table_.getBool(name_, value); }
    int setBool(bool value) override { return table_.setBool(name_, value); }

    int symbol(std::string& value) override { return table_.getEnumSymbol(name_, value); }
    int setSymbol(const std::string& value) override { return table_.setEnumSymbol(name_, value); }
    int enumValue(int64_t& value) override { return table_.getEnumValue(name_, value); }
    int setEnumValue(int64_t value) override { return table_.setEnumValue(name_, value); }
    int symbols(std::vector<std::string>& out) override;

    int text(std::string& value) override { return table_.getString(name_, value); }
    int setText(const std::string& value) override { return table_.setString(name_, value); }

    int execute() override;

private:
    FeatureTable& table_;
    const std::string& name_;
    const int64_t* const reportedInt_;
    const std::function<int()> runCommand_;
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_SIMFEATURENODE_H
