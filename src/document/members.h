/*
 * Gives the part's settings a storable form and ties the variants and the Relief enumeration to
 * their names. Each TypeNames table is read by position: name_of takes a variant's index or an
 * enumeration's value and looks it up in the array, so declaration order and name order must
 * change together. No record checks its own values; a zero thickness or an empty name can be
 * stored, and the code that takes the record decides what it accepts.
 */
#pragma once
// The small records a part document holds besides its history and sketches: named parameters,
// configurations, materials and appearances, sheet-metal parameters, bend records and the rows
// of the sheet-metal tables. Every record is a plain value; copying it copies all of it.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/names.h"
#include "geometry/reference.h"

namespace cad {

// Equality compares the name's bytes and the exact double, so 0.1 + 0.2 and 0.3 count as different
// values, and a NaN value makes a record unequal even to itself.
struct Parameter {
    std::string name;
    double value = 0;
    friend bool operator==(const Parameter&, const Parameter&) = default;
};

// One replacement value for one kind of feature value, applied while a configuration is active.
namespace param_override {
// The wrappers around one double exist so that the variant can tell the kinds apart: a Distance of
// 5 and a FilletRadius of 5 are different alternatives and never compare equal.
struct Distance {
    double value = 0;
    friend bool operator==(const Distance&, const Distance&) = default;
};
struct RevolveAngle {
    double value = 0;
    friend bool operator==(const RevolveAngle&, const RevolveAngle&) = default;
};
struct FilletRadius {
    double value = 0;
    friend bool operator==(const FilletRadius&, const FilletRadius&) = default;
};
struct ChamferDistance {
    double value = 0;
    friend bool operator==(const ChamferDistance&, const ChamferDistance&) = default;
};
struct ShellThickness {
    double value = 0;
    friend bool operator==(const ShellThickness&, const ShellThickness&) = default;
};
struct EdgeFlangeLength {
    double value = 0;
    friend bool operator==(const EdgeFlangeLength&, const EdgeFlangeLength&) = default;
};
}  // namespace param_override

using ParamOverride =
    std::variant<param_override::Distance, param_override::RevolveAngle, param_override::FilletRadius,
                 param_override::ChamferDistance, param_override::ShellThickness, param_override::EdgeFlangeLength>;

// An override holding ShellThickness has index 4 and so reads names[4], "ShellThickness";
// variant_index_of goes the other way.
template <>
struct TypeNames<ParamOverride> {
    static constexpr std::string_view type_name = "ParamOverride";
    static constexpr std::array<std::string_view, 6> names{"Distance",        "RevolveAngle",   "FilletRadius",
                                                           "ChamferDistance", "ShellThickness", "EdgeFlangeLength"};
};

struct Configuration {
    // A set, so suppressing a feature twice stores it once.
    std::set<FeatureId> suppressed;
    // Applied in list order.
    std::map<FeatureId, std::vector<ParamOverride>> overrides;
    // Global name -> expression text replacing that global's text while the configuration is active.
    std::map<std::string, std::string> global_overrides;
    // Override lists compare element by element in order, so two configurations with the same
    // overrides in a different order are unequal.
    friend bool operator==(const Configuration&, const Configuration&) = default;
};

namespace material {
// The stock materials have no members, so two values of one such type are equal and the chosen
// alternative alone identifies the material.
struct Steel {
    friend bool operator==(const Steel&, const Steel&) = default;
};
struct StainlessSteel {
    friend bool operator==(const StainlessSteel&, const StainlessSteel&) = default;
};
struct Aluminum {
    friend bool operator==(const Aluminum&, const Aluminum&) = default;
};
struct Aluminum6061 {
    friend bool operator==(const Aluminum6061&, const Aluminum6061&) = default;
};
struct Brass {
    friend bool operator==(const Brass&, const Brass&) = default;
};
struct Copper {
    friend bool operator==(const Copper&, const Copper&) = default;
};
struct Titanium {
    friend bool operator==(const Titanium&, const Titanium&) = default;
};
struct Abs {
    friend bool operator==(const Abs&, const Abs&) = default;
};
struct Pla {
    friend bool operator==(const Pla&, const Pla&) = default;
};
struct Nylon {
    friend bool operator==(const Nylon&, const Nylon&) = default;
};
struct Oak {
    friend bool operator==(const Oak&, const Oak&) = default;
};
// Unlike the stock types this one carries data: two Custom values with densities 1.2 and 1.3 are
// different materials. It holds no name or colour; those stay in the CustomMaterial entry.
struct Custom {
    double density_g_cm3 = 0;
    friend bool operator==(const Custom&, const Custom&) = default;
};
}  // namespace material

using Material = std::variant<material::Steel, material::StainlessSteel, material::Aluminum, material::Aluminum6061,
                              material::Brass, material::Copper, material::Titanium, material::Abs, material::Pla,
                              material::Nylon, material::Oak, material::Custom>;

// These are identifiers, not display texts: "StainlessSteel" here is shown as "Stainless Steel",
// and "Abs" as "ABS".
template <>
struct TypeNames<Material> {
    static constexpr std::string_view type_name = "Material";
    static constexpr std::array<std::string_view, 12> names{"Steel", "StainlessSteel", "Aluminum", "Aluminum6061",
                                                            "Brass", "Copper",         "Titanium", "Abs",
                                                            "Pla",   "Nylon",          "Oak",      "Custom"};
};

// Entries are found by name, the first exact match winning, so the name acts as the key.
// add_custom_material refuses a name already present after trimming.
struct CustomMaterial {
    std::string name;
    Vec3f color{};
    double density_g_cm3 = 0;
    friend bool operator==(const CustomMaterial&, const CustomMaterial&) = default;
};

// These initialisers are also the values of kDefaultAppearance, so changing one changes the
// fallback that sanitize_appearance uses for non-finite input.
struct Appearance {
    Vec3f color{0.62f, 0.64f, 0.68f};
    float roughness = 0.45f;
    friend bool operator==(const Appearance&, const Appearance&) = default;
};

// The implicit values 0, 1 and 2 serve as positions in the name table, so the enumerators must
// stay consecutive from zero.
enum class Relief : std::uint8_t { Rect, Obround, Tear };

// The assertions at the end of the file cover variants only; a new Relief value needs its name
// added here by hand.
template <>
struct TypeNames<Relief> {
    static constexpr std::string_view type_name = "Relief";
    static constexpr std::array<std::string_view, 3> names{"Rect", "Obround", "Tear"};
};

// With thickness_mm 2 and k_factor 0.4 the neutral fibre lies 0.8 mm from the inside face.
struct SheetParams {
    double thickness_mm = 0;
    double bend_radius_mm = 0;
    // Neutral fibre position as a fraction of the thickness from the inside face.
    double k_factor = 0;
    Relief relief = Relief::Rect;
    double relief_width_mm = 0;
    double relief_depth_mm = 0;
    friend bool operator==(const SheetParams&, const SheetParams&) = default;
};

struct BendRecord {
    FeatureId feature{};
    GeometryRef edge_ref{};
    // The table rows below give their angle ranges in degrees, so convert before comparing: 1.5708
    // here is 90 there.
    double angle = 0;  // radians
    double radius = 0;
    double k_factor = 0;
    // Empty means no override, which differs from an override of 0 mm.
    std::optional<double> allowance_override_mm{};
    friend bool operator==(const BendRecord&, const BendRecord&) = default;
};

struct GaugeRow {
    std::uint32_t gauge = 0;
    double thickness_mm = 0;
    friend bool operator==(const GaugeRow&, const GaugeRow&) = default;
};

// With per_degree set, allowance_mm 0.05 stands for 4.5 mm at a bend of 90 degrees; without it the
// figure is the whole allowance.
struct BendAllowanceRow {
    double thickness_mm = 0;
    double radius_mm = 0;
    double angle_min_deg = 0;
    double angle_max_deg = 0;
    double allowance_mm = 0;
    // The allowance is per degree of bend angle.
    bool per_degree = false;
    friend bool operator==(const BendAllowanceRow&, const BendAllowanceRow&) = default;
};

// Same layout as the allowance row but a separate type, so the compiler keeps a deduction from
// being passed where an allowance is expected.
struct BendDeductionRow {
    double thickness_mm = 0;
    double radius_mm = 0;
    double angle_min_deg = 0;
    double angle_max_deg = 0;
    double deduction_mm = 0;
    bool per_degree = false;
    friend bool operator==(const BendDeductionRow&, const BendDeductionRow&) = default;
};

// Compares only the number of names with the number of alternatives, at compile time. A missing
// name stops the build; two swapped names do not, so keep the order by hand.
static_assert(names_match_alternatives<ParamOverride>());
static_assert(names_match_alternatives<Material>());

}  // namespace cad
