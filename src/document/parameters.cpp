/*
 * Changes and reads the texts and numbers that drive a part: globals, sketch dimension equations
 * and feature equations, all kept in maps on the document. Edits to globals invalidate every
 * feature, while the equation edits leave that to their caller. Value names link the feature part
 * together: feature_value_field finds the number inside a definition, and
 * feature_value_from_equation turns an evaluated result into what that number must hold.
 */
#include "document/parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <variant>

#include "document/configurations.h"
#include "document/history.h"

namespace cad {

void delete_global(Document& document, std::string_view name) {
    if (auto it = document.globals.find(std::string(name)); it != document.globals.end()) document.globals.erase(it);
    // The overrides go as well, or a configuration would keep a replacement text for a global that
    // is gone.
    for (auto& [config_name, config] : document.configurations) {
        if (auto it = config.global_overrides.find(std::string(name)); it != config.global_overrides.end())
            config.global_overrides.erase(it);
    }
    invalidate_all_features(document);
}

void set_global(Document& document, std::string_view name, std::string text) {
    document.globals.insert_or_assign(std::string(name), std::move(text));
    invalidate_all_features(document);
}

bool has_dimension_equation(const Document& document, SketchId sketch, ConstraintId relation) {
    auto it = document.dimension_equations.find(sketch);
    return it != document.dimension_equations.end() && it->second.contains(relation);
}

void remove_dimension_equation(Document& document, SketchId sketch, ConstraintId relation) {
    auto it = document.dimension_equations.find(sketch);
    if (it == document.dimension_equations.end()) return;
    it->second.erase(relation);
    if (it->second.empty()) document.dimension_equations.erase(it);
}

namespace {

// Those a configuration may replace, in their order, then the values only equations drive.
constexpr std::array<std::string_view, 8> kFeatureValueNames{"Distance",        "RevolveAngle",   "FilletRadius",
                                                             "ChamferDistance", "ShellThickness", "EdgeFlangeLength",
                                                             "PlaneOffset",     "PatternSpacing"};
// Compared as a prefix: a ParamOverride alternative added, renamed or moved without the same
// change in the list above stops the build.
static_assert(std::ranges::equal(std::span(kFeatureValueNames).first(std::variant_size_v<ParamOverride>),
                                 TypeNames<ParamOverride>::names),
              "the values a configuration replaces come first, in its order");

}  // namespace

std::span<const std::string_view> feature_value_names() { return kFeatureValueNames; }

// Null covers both an unknown name and a known one whose feature kind is not the one in `def`. The
// pointer leads into `def` itself, so writing through it edits the definition, and it must not
// outlive it.
double* feature_value_field(FeatureDef& def, std::string_view value) {
    if (value == "PlaneOffset") {
        auto* plane = std::get_if<ReferencePlane>(&def);
        auto* offset = plane ? std::get_if<plane_ref::Offset>(&plane->plane) : nullptr;
        return offset ? &offset->distance : nullptr;
    }
    if (value == "PatternSpacing") {
        auto* pattern = std::get_if<LinearPattern>(&def);
        return pattern ? &pattern->spacing : nullptr;
    }
    // The position in this list doubles as the slot index: "RevolveAngle" stands second, so it
    // asks for slot 1.
    const auto names = TypeNames<ParamOverride>::names;
    const auto it = std::ranges::find(names, value);
    return it == names.end() ? nullptr : feature_value_slot(def, static_cast<std::size_t>(it - names.begin()));
}

std::string_view feature_value_label(std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kLabels{{
        {"Distance", "Distance"},
        {"RevolveAngle", "Angle"},
        {"FilletRadius", "Radius"},
        {"ChamferDistance", "Distance"},
        {"ShellThickness", "Thickness"},
        {"EdgeFlangeLength", "Length"},
        {"PlaneOffset", "Offset distance"},
        {"PatternSpacing", "Spacing"},
    }};
    // Only the count is checked; a name misspelt in the table would fall through to the return
    // below and be shown as itself.
    static_assert(kLabels.size() == kFeatureValueNames.size(), "every feature value has its label");
    for (const auto& [name, label] : kLabels)
        if (name == value) return label;
    return value;
}

// 90 for "RevolveAngle" is stored as about 1.5708. With a plane offset of -5 now, the results 8
// and -8 both become -8. Other names keep the result unchanged.
double feature_value_from_equation(std::string_view value, double result, double current) {
    // A revolve's angle is typed and shown in degrees and kept in radians.
    if (value == "RevolveAngle") return result * std::numbers::pi / 180.0;
    // A plane's offset is typed as a distance and kept on the side its Flip put it.
    if (value == "PlaneOffset") return std::signbit(current) ? -std::abs(result) : result;
    return result;
}

void set_feature_equations(Document& document, FeatureId feature, std::map<std::string, std::string> equations) {
    if (equations.empty()) document.feature_equations.erase(feature);
    else document.feature_equations.insert_or_assign(feature, std::move(equations));
}

const std::map<std::string, std::string>& feature_equations_of(const Document& document, FeatureId feature) {
    // Static, so that a feature without equations can still be answered by reference. Otherwise
    // the reference leads into the document and holds only until that entry is erased.
    static const std::map<std::string, std::string> none;
    const auto it = document.feature_equations.find(feature);
    return it == document.feature_equations.end() ? none : it->second;
}

}  // namespace cad
