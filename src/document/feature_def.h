#pragma once
// The definition of one feature of a part: which of the 53 kinds it is and every input the user
// gave it. A definition is pure data (no geometry, no rebuild result) and owns everything in it,
// so a copy is a deep copy. A kind's number is its index in FeatureDef; other code names kinds
// by these numbers, so the order never changes.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "document/feature_body.h"
#include "document/feature_face.h"
#include "document/feature_hole.h"
#include "document/feature_pattern.h"
#include "document/feature_refs.h"
#include "document/feature_sheet_metal.h"
#include "document/feature_solid.h"
#include "document/names.h"

namespace cad {

using FeatureDef = std::variant<
    // sheet metal
    BaseFlange, EdgeFlange, MiterFlange, Hem, Jog, SketchedJog, SketchedBend, ConvertToSheetMetal, InsertBends,
    Rip,
    // solids from sketches
    ExtrudeBoss, ExtrudeCut, Loft, Revolve, Sweep, Helix, Weldment,
    // faces and edges
    Fillet, FaceFillet, FullRoundFillet, Chamfer, MoveFace, Dome, Draft, Shell, Hole, WrapFeature,
    // patterns
    LinearPattern, CircularPattern, Mirror, SketchPattern, CurvePattern, FillPattern, TablePattern,
    // bodies and surfaces
    ImportedBody, EmbeddedStep, DerivedBody, Combine, SplitBody, SplitLine, SurfaceExtrude, SurfaceRevolve,
    OffsetSurface, TrimSurface, Knit, Thicken, MoveCopyBody, DeleteKeepBody, Rib,
    // reference geometry
    ReferenceAxis, ReferencePlane, ReferencePoint, CoordinateSystem>;

inline constexpr std::size_t kFeatureKindCount = 53;

template <>
struct TypeNames<FeatureDef> {
    static constexpr std::string_view type_name = "FeatureDef";
    static constexpr std::array<std::string_view, kFeatureKindCount> names{
        "BaseFlange",      "EdgeFlange",     "MiterFlange",     "Hem",
        "Jog",             "SketchedJog",    "SketchedBend",    "ConvertToSheetMetal",
        "InsertBends",     "Rip",            "ExtrudeBoss",     "ExtrudeCut",
        "Loft",            "Revolve",        "Sweep",           "Helix",
        "Weldment",        "Fillet",         "FaceFillet",      "FullRoundFillet",
        "Chamfer",         "MoveFace",       "Dome",            "Draft",
        "Shell",           "Hole",           "Wrap",            "LinearPattern",
        "CircularPattern", "Mirror",         "SketchPattern",   "CurvePattern",
        "FillPattern",     "TablePattern",   "ImportedBody",    "EmbeddedStep",
        "DerivedBody",     "Combine",        "SplitBody",       "SplitLine",
        "SurfaceExtrude",  "SurfaceRevolve", "OffsetSurface",   "TrimSurface",
        "Knit",            "Thicken",        "MoveCopyBody",    "DeleteKeepBody",
        "Rib",             "ReferenceAxis",  "ReferencePlane",  "ReferencePoint",
        "CoordinateSystem"};
};

// The kind number of a definition type, for the places that name kinds by number.
template <class Kind>
constexpr std::size_t feature_kind_index() {
    constexpr std::size_t n = std::variant_size_v<FeatureDef>;
    std::size_t found = n;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::is_same_v<Kind, std::variant_alternative_t<I, FeatureDef>> ? (found = I, 0) : 0), ...);
    }(std::make_index_sequence<n>{});
    return found;
}

static_assert(std::variant_size_v<FeatureDef> == kFeatureKindCount);
static_assert(names_match_alternatives<FeatureDef>());
static_assert(feature_kind_index<BaseFlange>() == 0);
static_assert(feature_kind_index<Rip>() == 9);
static_assert(feature_kind_index<ExtrudeBoss>() == 10);
static_assert(feature_kind_index<Hole>() == 25);
static_assert(feature_kind_index<WrapFeature>() == 26);
static_assert(feature_kind_index<SplitLine>() == 39);
static_assert(feature_kind_index<Rib>() == 48);
static_assert(feature_kind_index<CoordinateSystem>() == 52);

// The kind's display text. Fixed texts, except that a Revolve with `cut` shows "Revolved Cut"
// and a DeleteKeepBody with `keep` shows "Keep Body".
std::string_view feature_def_label(const FeatureDef& def);

// The kind's name as files write it ("ExtrudeBoss", "Wrap").
inline std::string_view feature_kind_name(const FeatureDef& def) { return TypeNames<FeatureDef>::names[def.index()]; }

}  // namespace cad
