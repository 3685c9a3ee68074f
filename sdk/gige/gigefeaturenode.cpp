/*
 * Gives Aravis's GenICam nodes the SDK's FeatureNode interface. withFeatureNode looks a feature
 * up, tests its kind and wraps it for the length of one operation, whose status it returns;
 * featureNodeNames walks the category tree for names of the same kinds. Getters and setters pass
 * their GError through takeStatus, so a failure yields a TSR_ status and leaves its message as the
 * last error. Nodes are borrowed from the device, and callers have to serialise access, since the
 * tree is not thread-safe.
 */
#include "gigefeaturenode.h"

#include <cstdint>
#include <set>
#include <vector>

#include "TSSDK.h"
#include "aravisstatus.h"

namespace tssdk {
namespace gige {

namespace {

// Reads through an Aravis getter that reports failure in error only.
template <typename T, typename Get>
int read(T& value, Get get)
{
    // A getter's return value means nothing when error is set, so value is assigned only after the
    // status is known and keeps its old content on failure.
    GError* error = nullptr;
    const T got = get(&error);
    const int status = takeStatus(error);
    if (status == TSR_OK) {
        value = got;
    }
    return status;
}

// The counterpart of read for calls without a result, where error is the only sign of failure.
template <typename Set>
int write(Set set)
{
    GError* error = nullptr;
    set(&error);
    return takeStatus(error);
}

// What every kind shares: the node, borrowed from the device's GenICam tree,
// and its access mode.
class GigeNode : public FeatureNode {
public:
    // Takes no reference, so a wrapper must not outlive the device that owns the node.
    explicit GigeNode(ArvGcNode* node) : node_(node) {}

    FeatureAccess access() const override
    {
        // Asks for the actual mode, the one in force now, which can differ from the mode the
        // camera's description declares.
        switch (arv_gc_feature_node_get_actual_access_mode(ARV_GC_FEATURE_NODE(node_))) {
            case ARV_GC_ACCESS_MODE_RO:
                return FeatureAccess::ReadOnly;
            case ARV_GC_ACCESS_MODE_WO:
                return FeatureAccess::WriteOnly;
            case ARV_GC_ACCESS_MODE_RW:
                return FeatureAccess::ReadWrite;
            case ARV_GC_ACCESS_MODE_UNDEFINED:
                // Undefined leaves the switch, as would a value outside the four cases, and both
                // end as NotAvailable.
                break;
        }
        return FeatureAccess::NotAvailable;
    }

protected:
    ArvGcNode* const node_;
};

// withFeatureNode hands enumerations to EnumerationNode first, so this class sees only plain
// integers even though Aravis lets both answer as integers.
class IntegerNode : public GigeNode {
public:
    using GigeNode::GigeNode;
    FeatureKind kind() const override { return FeatureKind::Integer; }

    int intValue(int64_t& value) override
    {
        return read(value, [&](GError** e) { return int64_t(arv_gc_integer_get_value(gc(), e)); });
    }
    int intMin(int64_t& value) override
    {
        return read(value, [&](GError** e) { return int64_t(arv_gc_integer_get_min(gc(), e)); });
    }
    int intMax(int64_t& value) override
    {
        return read(value, [&](GError** e) { return int64_t(arv_gc_integer_get_max(gc(), e)); });
    }
    int intIncrement(int64_t& value) override
    {
        return read(value, [&](GError** e) { return int64_t(arv_gc_integer_get_inc(gc(), e)); });
    }
    int setInt(int64_t value) override
    {
        return write([&](GError** e) { arv_gc_integer_set_value(gc(), value, e); });
    }
    // The representation is a display hint; the value itself is still read and written as an
    // integer.
    bool holdsIpv4Address() const override
    {
        return arv_gc_integer_get_representation(gc()) == ARV_GC_REPRESENTATION_IPV4_ADDRESS;
    }

private:
    ArvGcInteger* gc() const { return ARV_GC_INTEGER(node_); }
};

class FloatNode : public GigeNode {
public:
    using GigeNode::GigeNode;
    FeatureKind kind() const override { return FeatureKind::Float; }

    int floatValue(double& value) override
    {
        return read(value, [&](GError** e) { return arv_gc_float_get_value(gc(), e); });
    }
    int floatMin(double& value) override
    {
        return read(value, [&](GError** e) { return arv_gc_float_get_min(gc(), e); });
    }
    int floatMax(double& value) override
    {
        return read(value, [&](GError** e) { return arv_gc_float_get_max(gc(), e); });
    }
    int floatIncrement(double& value) override
    {
        // Read into a local so that value stays untouched when the answer turns out to mean that
        // there is no increment.
        double increment = 0.0;
        const int status =
            read(increment, [&](GError** e) { return arv_gc_float_get_inc(gc(), e); });
        if (status != TSR_OK) {
            return status;
        }
        // For a float without an increment Aravis answers its largest double,
        // or (behind a converter) its smallest positive one.
        if (!(increment > G_MINDOUBLE && increment < G_MAXDOUBLE)) {
            // The test is written as a negated range, so zero, negative numbers and NaN, for which
            // both comparisons are false, land here too. An increment of 0.5 passes.
            return TSR_E_NOT_SUPPORTED;
        }
        value = increment;
        return TSR_OK;
    }
    int setFloat(double value) override
    {
        return write([&](GError** e) { arv_gc_float_set_value(gc(), value, e); });
    }

private:
    ArvGcFloat* gc() const { return ARV_GC_FLOAT(node_); }
};

class BooleanNode : public GigeNode {
public:
    using GigeNode::GigeNode;
    FeatureKind kind() const override { return FeatureKind::Boolean; }

    int boolValue(bool& value) override
    {
        // gboolean is an int, so comparing with FALSE turns any nonzero value into true.
        return read(value, [&](GError** e) { return arv_gc_boolean_get_value(gc(), e) != FALSE; });
    }
    int setBool(bool value) override
    {
        return write([&](GError** e) { arv_gc_boolean_set_value(gc(), value ? TRUE : FALSE, e); });
    }

private:
    ArvGcBoolean* gc() const { return ARV_GC_BOOLEAN(node_); }
};

class EnumerationNode : public GigeNode {
public:
    using GigeNode::GigeNode;
    FeatureKind kind() const override { return FeatureKind::Enumeration; }

    // Does not go through read, because a null pointer without an error has to be caught before it
    // is turned into a string.
    int symbol(std::string& value) override
    {
        GError* error = nullptr;
        const char* got = arv_gc_enumeration_get_string_value(gc(), &error);
        const int status = takeStatus(error);
        if (status != TSR_OK) {
            return status;
        }
        if (got == nullptr) {
            return TSR_E_ERROR;
        }
        // Copies the characters, as the pointer belongs to Aravis and is not freed here.
        value = got;
        return TSR_OK;
    }
    int setSymbol(const std::string& value) override
    {
        return write(
            [&](GError** e) { arv_gc_enumeration_set_string_value(gc(), value.c_str(), e); });
    }
    int enumValue(int64_t& value) override
    {
        return read(value,
                    [&](GError** e) { return int64_t(arv_gc_enumeration_get_int_value(gc(), e)); });
    }
    // Chooses the entry by number; setSymbol does the same by name. Either way Aravis does the
    // checking and reports a refusal through the error.
    int setEnumValue(int64_t value) override
    {
        return write([&](GError** e) { arv_gc_enumeration_set_int_value(gc(), value, e); });
    }
    // Lists the entries available at the moment, which can be fewer than the enumeration defines.
    // out is replaced on success and left alone on failure.
    int symbols(std::vector<std::string>& out) override
    {
        GError* error = nullptr;
        guint count = 0;
        const char** values = arv_gc_enumeration_dup_available_string_values(gc(), &count, &error);
        const int status = takeStatus(error);
        if (status == TSR_OK) {
            // With a null array both ends of the range are null, which gives an empty list
            // whatever count holds.
            out.assign(values, values + (values != nullptr ? count : 0));
        }
        // Frees the array only; the strings in it still belong to the nodes. g_free accepts null,
        // so the failure path needs no test.
        g_free(values);
        return status;
    }

private:
    ArvGcEnumeration* gc() const { return ARV_GC_ENUMERATION(node_); }
};

class CommandNode : public GigeNode {
public:
    using GigeNode::GigeNode;
    FeatureKind kind() const override { return FeatureKind::Command; }

    // A command has no value to give back, so success means only that Aravis reported no error
    // while sending it.
    int execute() override
    {
        return write([&](GError** e) { arv_gc_command_execute(ARV_GC_COMMAND(node_), e); });
    }
};

class StringNode : public GigeNode {
public:
    using GigeNode::GigeNode;
    FeatureKind kind() const override { return FeatureKind::String; }

    int text(std::string& value) override
    {
        GError* error = nullptr;
        const char* got = arv_gc_string_get_value(gc(), &error);
        const int status = takeStatus(error);
        if (status == TSR_OK) {
            // Null without an error is taken as an empty text, unlike in EnumerationNode::symbol,
            // where an entry without a name is a failure.
            value = got != nullptr ? got : "";
        }
        return status;
    }
    int setText(const std::string& value) override
    {
        return write([&](GError** e) { arv_gc_string_set_value(gc(), value.c_str(), e); });
    }

private:
    ArvGcString* gc() const { return ARV_GC_STRING(node_); }
};

// The wrapper lives on the stack for this one call, so op must not keep a reference to it.
template <typename Node>
int run(ArvGcNode* node, const std::function<int(FeatureNode&)>& op)
{
    Node typed(node);
    return op(typed);
}

// Has to name the same kinds as withFeatureNode: a kind listed here alone would give names that
// cannot be opened, and one missing here would hide usable features.
bool knownKind(ArvGcNode* node)
{
    return ARV_IS_GC_ENUMERATION(node) || ARV_IS_GC_INTEGER(node) || ARV_IS_GC_FLOAT(node) ||
           ARV_IS_GC_BOOLEAN(node) || ARV_IS_GC_COMMAND(node) || ARV_IS_GC_STRING(node);
}

// Walks the categories depth first; a category reached twice is walked once.
void collect(ArvGc* genicam, const char* name, std::set<std::string>& seen,
             std::vector<std::string>& out)
{
    // Covers features as well as categories. If X stands under both A and B, the second visit
    // finds it in seen and X is listed once. It also ends the recursion should categories refer to
    // each other in a circle.
    if (!seen.insert(name).second) {
        return;
    }
    ArvGcNode* node = arv_gc_get_node(genicam, name);
    // A category may name a feature that has no node; such a name is passed over without failing
    // the walk.
    if (node == nullptr) {
        return;
    }
    if (ARV_IS_GC_CATEGORY(node)) {
        // The list belongs to the category and is only read here.
        for (const GSList* it = arv_gc_category_get_features(ARV_GC_CATEGORY(node)); it != nullptr;
             it = it->next) {
            collect(genicam, static_cast<const char*>(it->data), seen, out);
        }
    } else if (ARV_IS_GC_FEATURE_NODE(node) && knownKind(node)) {
        out.push_back(name);
    }
}

}  // namespace

int featureNodeNames(ArvDevice* device, std::vector<std::string>& out)
{
    ArvGc* genicam = arv_device_get_genicam(device);
    if (genicam == nullptr) {
        return TSR_E_ERROR;
    }
    std::set<std::string> seen;
    // Cleared only once the tree is known to exist, so a failure leaves the caller's list as it
    // was.
    out.clear();
    // GenICam descriptions hang their categories under Root. If it is missing, the result is an
    // empty list with TSR_OK.
    collect(genicam, "Root", seen, out);
    return TSR_OK;
}

int withFeatureNode(ArvDevice* device, const std::string& name,
                    const std::function<int(FeatureNode&)>& op)
{
    ArvGcNode* node = arv_device_get_feature(device, name.c_str());
    // Enumerations answer to the integer and string interfaces too; here
    // they are neither.
    if (node == nullptr || !ARV_IS_GC_FEATURE_NODE(node)) {
        return TSR_E_NOT_SUPPORTED;
    }
    // Has to stay ahead of the integer and string tests, or an enumeration would be wrapped as one
    // of those and lose its symbols.
    if (ARV_IS_GC_ENUMERATION(node)) {
        return run<EnumerationNode>(node, op);
    }
    if (ARV_IS_GC_INTEGER(node)) {
        return run<IntegerNode>(node, op);
    }
    if (ARV_IS_GC_FLOAT(node)) {
        return run<FloatNode>(node, op);
    }
    if (ARV_IS_GC_BOOLEAN(node)) {
        return run<BooleanNode>(node, op);
    }
    if (ARV_IS_GC_COMMAND(node)) {
        return run<CommandNode>(node, op);
    }
    if (ARV_IS_GC_STRING(node)) {
        return run<StringNode>(node, op);
    }
    return TSR_E_NOT_SUPPORTED;  // a category or another inner node
}

}  // namespace gige
}  // namespace tssdk
