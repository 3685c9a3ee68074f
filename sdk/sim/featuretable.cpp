/*
 * Holds a camera's features in a map by name, beside a second map with their factory copies. The
 * typed getters and setters first go through typed, which finds the feature and checks its type;
 * setters then check the value where the type has a rule, and write through a second, non-const
 * lookup. keepAsFactory must run before a restore can change anything, since restoring copies
 * features back from the factory map. The table takes no lock and does not enforce the streaming
 * lock itself, so callers must see to both.
 */
#include "featuretable.h"

#include "TSSDK.h"
#include "ipv4.h"
#include "valuetext.h"

namespace tssdk::sim {

// The pointer refers into this feature's symbols, so it must not be kept past a change to that
// vector or a replacement of the feature.
const EnumSymbol* Feature::symbolNamed(const std::string& name) const
{
    for (const auto& s : symbols) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// If two symbols share a value, the first in the list wins, so a value written through the second
// one's name reads back as the first name.
const EnumSymbol* Feature::symbolValued(int64_t value) const
{
    for (const auto& s : symbols) {
        if (s.value == value) {
            return &s;
        }
    }
    return nullptr;
}

const char* featureTypeName(FeatureType type)
{
    switch (type) {
        case FeatureType::Float:
            return "float";
        case FeatureType::Int:
            return "int";
        case FeatureType::Bool:
            return "bool";
        case FeatureType::Enum:
            return "enum";
        case FeatureType::Command:
            return "command";
        case FeatureType::String:
            return "string";
    }
    // Reached only for a value that is none of the enumerators.
    return "?";
}

// Tries each type against featureTypeName, so the two directions cannot disagree. A new type must
// be added to this list as well. On false, out is left as it was.
bool featureTypeFromName(const std::string& name, FeatureType& out)
{
    for (FeatureType t : {FeatureType::Float, FeatureType::Int, FeatureType::Bool,
                          FeatureType::Enum, FeatureType::Command, FeatureType::String}) {
        if (name == featureTypeName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

// Replaces an existing feature entirely, without checking its value against its bounds or symbols.
// The factory copy is not touched.
void FeatureTable::set(const std::string& name, Feature feature)
{
    features_[name] = std::move(feature);
}

// Adding other features does not invalidate the pointer, because map elements do not move. Writes
// through it skip the setters' checks.
Feature* FeatureTable::find(const std::string& name)
{
    const auto it = features_.find(name);
    return it != features_.end() ? &it->second : nullptr;
}

const Feature* FeatureTable::find(const std::string& name) const
{
    const auto it = features_.find(name);
    return it != features_.end() ? &it->second : nullptr;
}

// Copies bounds, symbols and attributes along with the values. A feature added afterwards has no
// factory copy, and a restore leaves it as it is.
void FeatureTable::keepAsFactory() { factory_ = features_; }

void FeatureTable::restore(bool powerCycle)
{
    for (auto& [name, feature] : features_) {
        // With powerCycle false only UserSet features qualify; with true, Session ones do too.
        // NonVolatile matches neither case, so such a feature keeps its value through both.
        const bool restores = feature.persistence == Persistence::UserSet ||
                              (powerCycle && feature.persistence == Persistence::Session);
        const auto factory = factory_.find(name);
        if (restores && factory != factory_.end()) {
            // The whole feature is copied back, so bounds or symbols changed since keepAsFactory
            // are undone together with the value.
            feature = factory->second;
        }
    }
}

void FeatureTable::restoreUserSet() { restore(false); }
void FeatureTable::restorePowerUp() { restore(true); }

std::vector<std::string> FeatureTable::names() const
{
    std::vector<std::string> out;
    out.reserve(features_.size());
    for (const auto& entry : features_) {
        out.push_back(entry.first);
    }
    return out;
}

// The setters do not ask this, so a caller has to check it before writing. An unknown name gives
// false, which lets the write itself answer TSR_E_NOT_SUPPORTED.
bool FeatureTable::lockedWhileStreaming(const std::string& name) const
{
    const Feature* f = find(name);
    return f != nullptr && f->lockedWhileStreaming;
}

// On a type mismatch out still points at the feature, so callers must go by the status and not by
// whether out is null.
int FeatureTable::typed(const std::string& name, FeatureType type, const Feature*& out) const
{
    out = find(name);
    if (out == nullptr) {
        return TSR_E_NOT_SUPPORTED;
    }
    return out->type == type ? TSR_OK : TSR_E_INVALID_PARAMETER;
}

int FeatureTable::setFloat(const std::string& name, double value)
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Float, f);
    if (status != TSR_OK) {
        return status;
    }
    // Written so that NaN falls outside too.
    if (!(value >= f->floatMin && value <= f->floatMax)) {
        return TSR_E_OUT_OF_RANGE;
    }
    // f is const, hence the second lookup. It cannot give null, because typed has just found the
    // same name.
    find(name)->floatValue = value;
    return TSR_OK;
}

// On failure value is left untouched, which holds for the other typed getters too.
int FeatureTable::getFloat(const std::string& name, double& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Float, f);
    if (status == TSR_OK) {
        value = f->floatValue;
    }
    return status;
}

int FeatureTable::getFloatMin(const std::string& name, double& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Float, f);
    if (status == TSR_OK) {
        value = f->floatMin;
    }
    return status;
}

int FeatureTable::getFloatMax(const std::string& name, double& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Float, f);
    if (status == TSR_OK) {
        value = f->floatMax;
    }
    return status;
}

int FeatureTable::setInt(const std::string& name, int64_t value)
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Int, f);
    if (status != TSR_OK) {
        return status;
    }
    // Both bounds are inclusive: with 0 to 255, 255 is stored and 256 is refused, leaving the old
    // value in place.
    if (value < f->intMin || value > f->intMax) {
        return TSR_E_OUT_OF_RANGE;
    }
    find(name)->intValue = value;
    return TSR_OK;
}

int FeatureTable::getInt(const std::string& name, int64_t& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Int, f);
    if (status == TSR_OK) {
        value = f->intValue;
    }
    return status;
}

int FeatureTable::getIntMin(const std::string& name, int64_t& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Int, f);
    if (status == TSR_OK) {
        value = f->intMin;
    }
    return status;
}

int FeatureTable::getIntMax(const std::string& name, int64_t& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Int, f);
    if (status == TSR_OK) {
        value = f->intMax;
    }
    return status;
}

int FeatureTable::setBool(const std::string& name, bool value)
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Bool, f);
    if (status == TSR_OK) {
        find(name)->boolValue = value;
    }
    return status;
}

int FeatureTable::getBool(const std::string& name, bool& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Bool, f);
    if (status == TSR_OK) {
        value = f->boolValue;
    }
    return status;
}

// Only the symbol's number is stored, in intValue; the name is looked up again on each read.
// Setting "On" in a list of Off 0 and On 1 stores 1.
int FeatureTable::setEnumSymbol(const std::string& name, const std::string& symbol)
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Enum, f);
    if (status != TSR_OK) {
        return status;
    }
    const EnumSymbol* s = f->symbolNamed(symbol);
    if (s == nullptr) {
        return TSR_E_OUT_OF_RANGE;
    }
    find(name)->intValue = s->value;
    return TSR_OK;
}

int FeatureTable::setEnumValue(const std::string& name, int64_t value)
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Enum, f);
    if (status != TSR_OK) {
        return status;
    }
    // An enum is checked against its symbols, not intMin and intMax, which play no part here. With
    // symbols 0 and 7, a 3 is refused although it lies between them.
    if (f->symbolValued(value) == nullptr) {
        return TSR_E_OUT_OF_RANGE;
    }
    find(name)->intValue = value;
    return TSR_OK;
}

int FeatureTable::getEnumSymbol(const std::string& name, std::string& symbol) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Enum, f);
    if (status != TSR_OK) {
        return status;
    }
    const EnumSymbol* s = f->symbolValued(f->intValue);
    if (s == nullptr) {
        return TSR_E_ERROR;  // cannot happen: values are checked on every write
    }
    symbol = s->name;
    return TSR_OK;
}

int FeatureTable::getEnumValue(const std::string& name, int64_t& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::Enum, f);
    if (status == TSR_OK) {
        value = f->intValue;
    }
    return status;
}

int FeatureTable::setString(const std::string& name, const std::string& value)
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::String, f);
    if (status != TSR_OK) {
        return status;
    }
    // Malformed text answers TSR_E_INVALID_PARAMETER, the same status as a wrong type, so a caller
    // cannot tell the two apart by status alone.
    if (f->textRule == TextRule::Ipv4 && !isIpv4(value)) {
        return TSR_E_INVALID_PARAMETER;
    }
    find(name)->text = value;
    return TSR_OK;
}

int FeatureTable::getString(const std::string& name, std::string& value) const
{
    const Feature* f = nullptr;
    const int status = typed(name, FeatureType::String, f);
    if (status == TSR_OK) {
        value = f->text;
    }
    return status;
}

int FeatureTable::checkCommand(const std::string& name) const
{
    const Feature* f = nullptr;
    return typed(name, FeatureType::Command, f);
}

// Takes the type from the feature itself, so a mismatch cannot occur. A command or an unknown name
// leaves out unchanged.
int FeatureTable::valueText(const std::string& name, std::string& out) const
{
    const Feature* f = find(name);
    if (f == nullptr) {
        return TSR_E_NOT_SUPPORTED;
    }
    switch (f->type) {
        case FeatureType::Float:
            out = numberText(f->floatValue);
            return TSR_OK;
        case FeatureType::Int:
            out = numberText(f->intValue);
            return TSR_OK;
        case FeatureType::Bool:
            out = boolText(f->boolValue);
            return TSR_OK;
        case FeatureType::Enum:
            return getEnumSymbol(name, out);
        case FeatureType::String:
            out = f->text;
            return TSR_OK;
        case FeatureType::Command:
            return TSR_E_INVALID_PARAMETER;  // a command has no value
    }
    return TSR_E_ERROR;
}

// The fallback also covers a feature of another type, so a misdeclared feature goes unnoticed
// here.
int64_t FeatureTable::intOr(const std::string& name, int64_t fallback) const
{
    int64_t value = fallback;
    return getInt(name, value) == TSR_OK ? value : fallback;
}

bool FeatureTable::boolOr(const std::string& name, bool fallback) const
{
    bool value = fallback;
    return getBool(name, value) == TSR_OK ? value : fallback;
}

// An enum whose value has no symbol gives the fallback too, since getEnumSymbol fails on it.
std::string FeatureTable::symbolOr(const std::string& name, const std::string& fallback) const
{
    std::string value;
    return getEnumSymbol(name, value) == TSR_OK ? value : fallback;
}

}  // namespace tssdk::sim
