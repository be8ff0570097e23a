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

using FeatureDefVariant = std::variant<
    // sheet metal
    BaseFlange, EdgeFlange, MiterFlange, Hem, Jog, SketchedJog, SketchedBend, ConvertToSheetMetal, InsertBends, Rip,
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

// The variant itself, with its copies, moves, destruction and comparison compiled once
// (feature_def*.cpp): std::variant's own are a 53-way instantiation that every unit copying a
// feature, a document or an undo snapshot would otherwise compile again. std::visit, std::get
// and the like take it as the std::variant it derives from; std::variant_size and
// std::variant_alternative need that base (`FeatureDef::Variant`).
struct FeatureDef : FeatureDefVariant {
    using Variant = FeatureDefVariant;
    using Variant::Variant;

    FeatureDef();  // the first kind, as std::variant's
    FeatureDef(const FeatureDef&);
    FeatureDef(FeatureDef&&) noexcept;
    ~FeatureDef();
    // Assigning a kind's value builds a FeatureDef of it and moves that in.
    FeatureDef& operator=(const FeatureDef&);
    FeatureDef& operator=(FeatureDef&&) noexcept;

    friend bool operator==(const FeatureDef&, const FeatureDef&);
};

inline constexpr std::size_t kFeatureKindCount = 53;

namespace feature_def_detail {
// One base per kind, so that a kind's number is found by deducing the base a pointer converts
// to: one overload resolution per kind instead of a fold over all 53 alternatives for each.
template <std::size_t I, class Kind>
struct KindSlot {};
template <class Seq, class Variant>
struct KindSlots;
template <std::size_t... I, class... Kinds>
struct KindSlots<std::index_sequence<I...>, std::variant<Kinds...>> : KindSlot<I, Kinds>... {};
using AllKindSlots = KindSlots<std::make_index_sequence<kFeatureKindCount>, FeatureDef::Variant>;

template <class Kind, std::size_t I>
constexpr std::size_t kind_slot_index(const KindSlot<I, Kind>*) {
    return I;
}
}  // namespace feature_def_detail

// The kind number of a definition type, for the places that name kinds by number; a type that
// is not a kind does not compile.
template <class Kind>
constexpr std::size_t feature_kind_index() {
    return feature_def_detail::kind_slot_index<Kind>(static_cast<const feature_def_detail::AllKindSlots*>(nullptr));
}

// The texts of one kind: its name as files write it and its display label.
struct FeatureKindText {
    std::size_t kind = 0;  // the kind number of the row's type
    std::string_view name;
    std::string_view label;
};

template <class Kind>
constexpr FeatureKindText kind_text(std::string_view name, std::string_view label) {
    return {feature_kind_index<Kind>(), name, label};
}

// One row per kind, in kind order (checked below against the types the rows name).
inline constexpr std::array<FeatureKindText, kFeatureKindCount> kFeatureKindTexts{
    // sheet metal
    kind_text<BaseFlange>("BaseFlange", "Base Flange"),
    kind_text<EdgeFlange>("EdgeFlange", "Edge Flange"),
    kind_text<MiterFlange>("MiterFlange", "Miter Flange"),
    kind_text<Hem>("Hem", "Hem"),
    kind_text<Jog>("Jog", "Jog"),
    kind_text<SketchedJog>("SketchedJog", "Jog"),
    kind_text<SketchedBend>("SketchedBend", "Sketched Bend"),
    kind_text<ConvertToSheetMetal>("ConvertToSheetMetal", "Convert to Sheet Metal"),
    kind_text<InsertBends>("InsertBends", "Insert Bends"),
    kind_text<Rip>("Rip", "Rip"),
    // solids from sketches
    kind_text<ExtrudeBoss>("ExtrudeBoss", "Extrude"),
    kind_text<ExtrudeCut>("ExtrudeCut", "Cut"),
    kind_text<Loft>("Loft", "Loft"),
    kind_text<Revolve>("Revolve", "Revolve"),
    kind_text<Sweep>("Sweep", "Sweep"),
    kind_text<Helix>("Helix", "Helix/Spiral"),
    kind_text<Weldment>("Weldment", "Weldment"),
    // faces and edges
    kind_text<Fillet>("Fillet", "Fillet"),
    kind_text<FaceFillet>("FaceFillet", "Face Fillet"),
    kind_text<FullRoundFillet>("FullRoundFillet", "Full Round Fillet"),
    kind_text<Chamfer>("Chamfer", "Chamfer"),
    kind_text<MoveFace>("MoveFace", "Move Face"),
    kind_text<Dome>("Dome", "Dome"),
    kind_text<Draft>("Draft", "Draft"),
    kind_text<Shell>("Shell", "Shell"),
    kind_text<Hole>("Hole", "Hole"),
    kind_text<WrapFeature>("Wrap", "Wrap"),
    // patterns
    kind_text<LinearPattern>("LinearPattern", "LinearPattern"),
    kind_text<CircularPattern>("CircularPattern", "CircularPattern"),
    kind_text<Mirror>("Mirror", "Mirror"),
    kind_text<SketchPattern>("SketchPattern", "SketchPattern"),
    kind_text<CurvePattern>("CurvePattern", "CurvePattern"),
    kind_text<FillPattern>("FillPattern", "FillPattern"),
    kind_text<TablePattern>("TablePattern", "TablePattern"),
    // bodies and surfaces
    kind_text<ImportedBody>("ImportedBody", "Import STEP"),
    kind_text<EmbeddedStep>("EmbeddedStep", "Embedded STEP"),
    kind_text<DerivedBody>("DerivedBody", "Derived Body"),
    kind_text<Combine>("Combine", "Combine"),
    kind_text<SplitBody>("SplitBody", "Split"),
    kind_text<SplitLine>("SplitLine", "Split Line"),
    kind_text<SurfaceExtrude>("SurfaceExtrude", "Surface Extrude"),
    kind_text<SurfaceRevolve>("SurfaceRevolve", "Surface Revolve"),
    kind_text<OffsetSurface>("OffsetSurface", "Offset Surface"),
    kind_text<TrimSurface>("TrimSurface", "Trim Surface"),
    kind_text<Knit>("Knit", "Knit"),
    kind_text<Thicken>("Thicken", "Thicken"),
    kind_text<MoveCopyBody>("MoveCopyBody", "Move/Copy Body"),
    kind_text<DeleteKeepBody>("DeleteKeepBody", "Delete Body"),
    kind_text<Rib>("Rib", "Rib"),
    // reference geometry
    kind_text<ReferenceAxis>("ReferenceAxis", "Reference Axis"),
    kind_text<ReferencePlane>("ReferencePlane", "Reference Plane"),
    kind_text<ReferencePoint>("ReferencePoint", "Reference Point"),
    kind_text<CoordinateSystem>("CoordinateSystem", "Coordinate System"),
};

constexpr bool feature_kind_texts_in_order() {
    for (std::size_t i = 0; i < kFeatureKindTexts.size(); ++i) {
        if (kFeatureKindTexts[i].kind != i) return false;
    }
    return true;
}

template <>
struct TypeNames<FeatureDef> {
    static constexpr std::string_view type_name = "FeatureDef";
    static constexpr std::array<std::string_view, kFeatureKindCount> names = [] {
        std::array<std::string_view, kFeatureKindCount> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = kFeatureKindTexts[i].name;
        return out;
    }();
};

static_assert(std::variant_size_v<FeatureDef::Variant> == kFeatureKindCount);
static_assert(feature_kind_texts_in_order(), "one text row per kind, in the order of FeatureDef");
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
inline std::string_view feature_kind_name(const FeatureDef& def) { return kFeatureKindTexts[def.index()].name; }

}  // namespace cad
