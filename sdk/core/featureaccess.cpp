/*
 * Lets numeric and text calls work on a node of another kind. The calls pick a path by the node's
 * kind: they either convert, or go straight to the node's accessor for the requested type, whose
 * status then comes back as it is. The getters for numbers pass two member pointers to
 * readAsDouble or readAsInt, which call one of them. The setters convert before they write, so a
 * value that cannot be converted never reaches the node.
 */
#include "featureaccess.h"

#include <cmath>

#include "TSSDK.h"
#include "ipv4.h"

namespace tssdk::features {

namespace {

// 2^63: the first double beyond int64_t.
constexpr double kInt64End = 9223372036854775808.0;

// x, already whole, as an int64_t; false when it does not fit.
bool wholeToInt64(double x, int64_t& out)
{
    // The upper bound is exclusive because 2^63 itself would overflow the cast, while -2^63 fits
    // exactly. The test is negated as a whole because comparisons with NaN are false.
    if (!(x >= -kInt64End && x < kInt64End)) {
        return false;  // NaN falls here too
    }
    out = static_cast<int64_t>(x);
    return true;
}

double nearest(double x) { return std::round(x); }
double up(double x) { return std::ceil(x); }
double down(double x) { return std::floor(x); }

using FloatRead = int (FeatureNode::*)(double&);
using IntRead = int (FeatureNode::*)(int64_t&);

// Only Integer nodes are converted; any other kind gets its answer from floatRead. The conversion
// is exact up to 2^53 in magnitude, beyond which the double may be a neighbouring value.
int readAsDouble(FeatureNode& node, FloatRead floatRead, IntRead intRead, double& value)
{
    if (node.kind() != FeatureKind::Integer) {
        return (node.*floatRead)(value);
    }
    int64_t read = 0;
    const int status = (node.*intRead)(read);
    if (status == TSR_OK) {
        value = static_cast<double>(read);
    }
    return status;
}

// The caller chooses the rounding, because a value and its two bounds need different ones. value
// is assigned only once the read and the range check have both succeeded.
int readAsInt(FeatureNode& node, FloatRead floatRead, IntRead intRead, double (*rounding)(double),
              int64_t& value)
{
    if (node.kind() != FeatureKind::Float) {
        return (node.*intRead)(value);
    }
    double read = 0.0;
    const int status = (node.*floatRead)(read);
    if (status != TSR_OK) {
        return status;
    }
    int64_t whole = 0;
    if (!wholeToInt64(rounding(read), whole)) {
        return TSR_E_OUT_OF_RANGE;
    }
    value = whole;
    return TSR_OK;
}

}  // namespace

int getDouble(FeatureNode& node, double& value)
{
    return readAsDouble(node, &FeatureNode::floatValue, &FeatureNode::intValue, value);
}

int getDoubleMin(FeatureNode& node, double& value)
{
    return readAsDouble(node, &FeatureNode::floatMin, &FeatureNode::intMin, value);
}

int getDoubleMax(FeatureNode& node, double& value)
{
    return readAsDouble(node, &FeatureNode::floatMax, &FeatureNode::intMax, value);
}

int setDouble(FeatureNode& node, double value)
{
    // Not a number lies within no bounds, though a device's own comparisons
    // may let it through.
    if (std::isnan(value)) {
        return TSR_E_OUT_OF_RANGE;
    }
    if (node.kind() != FeatureKind::Integer) {
        return node.setFloat(value);
    }
    int64_t whole = 0;
    if (!wholeToInt64(std::round(value), whole)) {
        return TSR_E_OUT_OF_RANGE;
    }
    return node.setInt(whole);
}

int getInt(FeatureNode& node, int64_t& value)
{
    return readAsInt(node, &FeatureNode::floatValue, &FeatureNode::intValue, nearest, value);
}

int getIntMin(FeatureNode& node, int64_t& value)
{
    // A minimum of 0.2 gives 1; rounding to the nearest would give 0, which lies below the bound.
    return readAsInt(node, &FeatureNode::floatMin, &FeatureNode::intMin, up, value);
}

int getIntMax(FeatureNode& node, int64_t& value)
{
    // A maximum of 9.7 gives 9, where the nearest integer, 10, would lie beyond the bound.
    return readAsInt(node, &FeatureNode::floatMax, &FeatureNode::intMax, down, value);
}

int setInt(FeatureNode& node, int64_t value)
{
    if (node.kind() == FeatureKind::Float) {
        return node.setFloat(static_cast<double>(value));
    }
    return node.setInt(value);
}

int getString(FeatureNode& node, std::string& value)
{
    if (node.kind() != FeatureKind::Integer) {
        return node.text(value);
    }
    if (!node.holdsIpv4Address()) {
        return TSR_E_INVALID_PARAMETER;
    }
    int64_t address = 0;
    const int status = node.intValue(address);
    if (status == TSR_OK) {
        // The first part comes from the highest byte: 0xC0A80001 reads as 192.168.0.1.
        value = formatIpv4(static_cast<uint32_t>(address));
    }
    return status;
}

int setString(FeatureNode& node, const std::string& value)
{
    if (node.kind() != FeatureKind::Integer) {
        return node.setText(value);
    }
    uint32_t address = 0;
    if (!parseIpv4(value, address)) {
        return TSR_E_INVALID_PARAMETER;
    }
    return node.setInt(static_cast<int64_t>(address));
}

}  // namespace tssdk::features
