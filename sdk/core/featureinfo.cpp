/*
 * Fills a fixed-size record from a live node. The name is checked first, so a refusal leaves the
 * record untouched; after that the record is reset and the node is asked for its kind, its access
 * and the details that this kind has. A detail that fails to read does not fail the description:
 * its flag stays clear, or the symbol count stays as reset. Readers of the record therefore have
 * to test the flags before they use a bound or an increment.
 */
#include "featureinfo.h"

#include <cstring>
#include <vector>

namespace tssdk {

namespace {

int32_t typeCode(FeatureKind kind)
{
    switch (kind) {
        case FeatureKind::Integer:
            return TSR_FEATURE_INTEGER;
        case FeatureKind::Float:
            return TSR_FEATURE_FLOAT;
        case FeatureKind::Boolean:
            return TSR_FEATURE_BOOLEAN;
        case FeatureKind::Enumeration:
            return TSR_FEATURE_ENUMERATION;
        case FeatureKind::Command:
            return TSR_FEATURE_COMMAND;
        case FeatureKind::String:
            return TSR_FEATURE_STRING;
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return TSR_FEATURE_STRING;
}

int32_t accessCode(FeatureAccess access)
{
    switch (access) {
        case FeatureAccess::ReadWrite:
            return TSR_FEATURE_READ_WRITE;
        case FeatureAccess::ReadOnly:
            return TSR_FEATURE_READ_ONLY;
        case FeatureAccess::WriteOnly:
            return TSR_FEATURE_WRITE_ONLY;
        case FeatureAccess::NotAvailable:
            return TSR_FEATURE_NOT_AVAILABLE;
    }
    return TSR_FEATURE_NOT_AVAILABLE;
}

}  // namespace

bool describeFeature(const std::string& name, FeatureNode& node, _TSR_FeatureInfo& out)
{
    // Equal sizes are refused too, because the NUL needs a byte: a field of N bytes takes names of
    // up to N - 1.
    if (name.size() >= sizeof out.name) {
        return false;
    }
    out = _TSR_FeatureInfo{};
    std::memcpy(out.name, name.c_str(), name.size() + 1);
    out.type = typeCode(node.kind());
    out.access = accessCode(node.access());
    // A command is executed, never read, whatever access its register has.
    if (node.kind() == FeatureKind::Command && out.access == TSR_FEATURE_READ_WRITE) {
        // Only read-write is narrowed; a command that is read-only or not available keeps that
        // access.
        out.access = TSR_FEATURE_WRITE_ONLY;
    }
    // What cannot be read (a bound of a write-only node, say) is left out.
    switch (node.kind()) {
        case FeatureKind::Integer:
            // The flag needs both bounds. When the minimum reads but the maximum fails, intMin may
            // hold a value while the flag stays clear.
            if (node.intMin(out.intMin) == TSR_OK && node.intMax(out.intMax) == TSR_OK) {
                out.flags |= TSR_FEATURE_HAS_RANGE;
            }
            // Asked separately from the range, so a node can report an increment without bounds,
            // or bounds without an increment.
            if (node.intIncrement(out.intIncrement) == TSR_OK) {
                out.flags |= TSR_FEATURE_HAS_INCREMENT;
            }
            break;
        case FeatureKind::Float:
            if (node.floatMin(out.floatMin) == TSR_OK && node.floatMax(out.floatMax) == TSR_OK) {
                out.flags |= TSR_FEATURE_HAS_RANGE;
            }
            if (node.floatIncrement(out.floatIncrement) == TSR_OK) {
                out.flags |= TSR_FEATURE_HAS_INCREMENT;
            }
            break;
        case FeatureKind::Enumeration: {
            std::vector<std::string> symbols;
            if (node.symbols(symbols) == TSR_OK) {
                out.symbolCount = static_cast<uint32_t>(symbols.size());
            }
            break;
        }
        case FeatureKind::Boolean:
        case FeatureKind::Command:
        case FeatureKind::String:
            break;
    }
    return true;
}

}  // namespace tssdk
