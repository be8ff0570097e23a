#pragma once
// The definition of one feature of a part: which of the kinds it is and every input the user
// gave it. A definition is pure data (no geometry, no rebuild result) and owns everything in it,
// so a copy is a deep copy. A kind's number is its index in FeatureDef; other code names kinds
// by these numbers, so the order never changes.
//
// Every kind is one row of kFeatureKinds below: its name as files write it, its display label
// and what the model's code asks of it. FeatureDef's alternatives, the kind count, the kind
// numbers and the file names are all read from that one list, so a new kind is its record (in
// the header of its group, with its `visit_reads`) and its row here.

#include <array>
#include <cstddef>
#include <cstdint>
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

// ---- what the model's code asks of a kind (read through document/feature_kind_traits.h)

// The groups of FeatureDef's alternatives.
enum class FeatureGroup : std::uint8_t { SheetMetal, Solid, FaceEdge, Pattern, BodySurface, Reference };

// Whether a feature leaves bend records: never, always, or as its values and sketch make it (a
// Base Flange on an open profile with bends, a conversion with bend edges).
enum class KindBends : std::uint8_t { Never, Always, ByShape };

// How a kind begins the sheet-metal body, if it does: from its profile sketch (a Base Flange),
// or by converting the solid it is built on (Convert to Sheet Metal, Insert Bends).
enum class SheetStart : std::uint8_t { None, FromSketch, FromSolid };

// What a pattern or mirror does with a feature of the kind picked as its seed: re-applies its
// profile (extrude, cut, revolve, hole), or refuses it as an imported body, as a nested pattern
// or as neither a cut nor a union.
enum class PatternSeedUse : std::uint8_t { Reapplied, Imported, Nested, Refused };

// Which body the rebuild records as the feature's result: the body it worked on, changed; a
// body of its own; the body it joins when there is one, else its own; as its merge choice says
// (merged into the body it works on, or its own; a cut's result is the body it cut); or none
// (the bodies it names are dropped).
enum class ResultBody : std::uint8_t { Changed, Own, JoinsTarget, ByMerge, Dropped };

struct FeatureKindTraits {
    FeatureGroup group = FeatureGroup::Solid;
    KindBends bends = KindBends::Never;
    bool sheet_base = false;      // makes or converts the sheet-metal body, reading the sheet parameters
    bool converts_solid = false;  // that body is the solid it is built on, converted
    PatternSeedUse seed = PatternSeedUse::Refused;
    ResultBody result = ResultBody::Changed;
};

// The texts of one kind: its name as files write it and its display label.
struct FeatureKindText {
    std::string_view name;
    std::string_view label;
};

// ---- one row per kind

// One kind's row, typed by its record so that the list of rows also lists the records.
template <class Kind>
struct FeatureKindRow {
    FeatureKindText text;
    FeatureKindTraits traits;
};

template <class Kind>
constexpr FeatureKindRow<Kind> kind_row(std::string_view name, std::string_view label, FeatureGroup group,
                                        KindBends bends, SheetStart start, PatternSeedUse seed, ResultBody result) {
    return {{name, label}, {group, bends, start != SheetStart::None, start == SheetStart::FromSolid, seed, result}};
}

// Every kind's row in kind order, and the variant of their records in the same order.
template <class... Kinds>
struct FeatureKindTable {
    using Variant = std::variant<Kinds...>;
    std::array<FeatureKindText, sizeof...(Kinds)> texts;
    std::array<FeatureKindTraits, sizeof...(Kinds)> traits;
};

template <class... Kinds>
constexpr FeatureKindTable<Kinds...> kind_table(const FeatureKindRow<Kinds>&... rows) {
    return {{rows.text...}, {rows.traits...}};
}

// Every kind, in kind order. A kind's number is its place in this list and the numbers pinned
// below hold, so a new kind's row goes after the last one.
inline constexpr auto kFeatureKinds = [] {
    using G = FeatureGroup;
    using B = KindBends;
    using S = PatternSeedUse;
    using R = ResultBody;
    constexpr SheetStart none = SheetStart::None;
    constexpr SheetStart bend = SheetStart::None;  // a sheet-metal kind that works on the body a base made
    constexpr SheetStart sketch = SheetStart::FromSketch;
    constexpr SheetStart solid = SheetStart::FromSolid;
    return kind_table(
        // sheet metal
        kind_row<BaseFlange>("BaseFlange", "Base Flange", G::SheetMetal, B::ByShape, sketch, S::Refused, R::Own),
        kind_row<EdgeFlange>("EdgeFlange", "Edge Flange", G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        kind_row<MiterFlange>("MiterFlange", "Miter Flange", G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        kind_row<Hem>("Hem", "Hem", G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        kind_row<Jog>("Jog", "Jog", G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        kind_row<SketchedJog>("SketchedJog", "Jog", G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        kind_row<SketchedBend>("SketchedBend", "Sketched Bend", G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        kind_row<ConvertToSheetMetal>("ConvertToSheetMetal", "Convert to Sheet Metal", G::SheetMetal, B::ByShape, solid,
                                      S::Refused, R::Changed),
        kind_row<InsertBends>("InsertBends", "Insert Bends", G::SheetMetal, B::Always, solid, S::Refused, R::Changed),
        kind_row<Rip>("Rip", "Rip", G::SheetMetal, B::Never, none, S::Refused, R::Changed),
        // solids from sketches
        kind_row<ExtrudeBoss>("ExtrudeBoss", "Extrude", G::Solid, B::Never, none, S::Reapplied, R::ByMerge),
        kind_row<ExtrudeCut>("ExtrudeCut", "Cut", G::Solid, B::Never, none, S::Reapplied, R::Changed),
        kind_row<Loft>("Loft", "Loft", G::Solid, B::Never, none, S::Nested, R::JoinsTarget),
        kind_row<Revolve>("Revolve", "Revolve", G::Solid, B::Never, none, S::Reapplied, R::ByMerge),
        kind_row<Sweep>("Sweep", "Sweep", G::Solid, B::Never, none, S::Refused, R::ByMerge),
        kind_row<Helix>("Helix", "Helix/Spiral", G::Solid, B::Never, none, S::Refused, R::Own),
        kind_row<Weldment>("Weldment", "Weldment", G::Solid, B::Never, none, S::Refused, R::Own),
        // faces and edges
        kind_row<Fillet>("Fillet", "Fillet", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        kind_row<FaceFillet>("FaceFillet", "Face Fillet", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        kind_row<FullRoundFillet>("FullRoundFillet", "Full Round Fillet", G::FaceEdge, B::Never, none, S::Refused,
                                  R::Changed),
        kind_row<Chamfer>("Chamfer", "Chamfer", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        kind_row<MoveFace>("MoveFace", "Move Face", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        kind_row<Dome>("Dome", "Dome", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        kind_row<Draft>("Draft", "Draft", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        kind_row<Shell>("Shell", "Shell", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        kind_row<Hole>("Hole", "Hole", G::FaceEdge, B::Never, none, S::Reapplied, R::Changed),
        kind_row<WrapFeature>("Wrap", "Wrap", G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        // patterns
        kind_row<LinearPattern>("LinearPattern", "LinearPattern", G::Pattern, B::Never, none, S::Nested, R::Changed),
        kind_row<CircularPattern>("CircularPattern", "CircularPattern", G::Pattern, B::Never, none, S::Nested,
                                  R::Changed),
        kind_row<Mirror>("Mirror", "Mirror", G::Pattern, B::Never, none, S::Nested, R::Changed),
        kind_row<SketchPattern>("SketchPattern", "SketchPattern", G::Pattern, B::Never, none, S::Nested, R::Changed),
        kind_row<CurvePattern>("CurvePattern", "CurvePattern", G::Pattern, B::Never, none, S::Nested, R::Changed),
        kind_row<FillPattern>("FillPattern", "FillPattern", G::Pattern, B::Never, none, S::Nested, R::Changed),
        kind_row<TablePattern>("TablePattern", "TablePattern", G::Pattern, B::Never, none, S::Nested, R::Changed),
        // bodies and surfaces
        kind_row<ImportedBody>("ImportedBody", "Import STEP", G::BodySurface, B::Never, none, S::Imported,
                               R::JoinsTarget),
        kind_row<EmbeddedStep>("EmbeddedStep", "Embedded STEP", G::BodySurface, B::Never, none, S::Imported,
                               R::JoinsTarget),
        kind_row<DerivedBody>("DerivedBody", "Derived Body", G::BodySurface, B::Never, none, S::Imported,
                              R::JoinsTarget),
        kind_row<Combine>("Combine", "Combine", G::BodySurface, B::Never, none, S::Refused, R::Changed),
        kind_row<SplitBody>("SplitBody", "Split", G::BodySurface, B::Never, none, S::Refused, R::Changed),
        kind_row<SplitLine>("SplitLine", "Split Line", G::BodySurface, B::Never, none, S::Refused, R::Changed),
        kind_row<SurfaceExtrude>("SurfaceExtrude", "Surface Extrude", G::BodySurface, B::Never, none, S::Refused,
                                 R::Own),
        kind_row<SurfaceRevolve>("SurfaceRevolve", "Surface Revolve", G::BodySurface, B::Never, none, S::Refused,
                                 R::Own),
        kind_row<OffsetSurface>("OffsetSurface", "Offset Surface", G::BodySurface, B::Never, none, S::Refused, R::Own),
        kind_row<TrimSurface>("TrimSurface", "Trim Surface", G::BodySurface, B::Never, none, S::Refused, R::Changed),
        kind_row<Knit>("Knit", "Knit", G::BodySurface, B::Never, none, S::Refused, R::Changed),
        kind_row<Thicken>("Thicken", "Thicken", G::BodySurface, B::Never, none, S::Refused, R::Changed),
        kind_row<MoveCopyBody>("MoveCopyBody", "Move/Copy Body", G::BodySurface, B::Never, none, S::Refused,
                               R::Changed),
        kind_row<DeleteKeepBody>("DeleteKeepBody", "Delete Body", G::BodySurface, B::Never, none, S::Refused,
                                 R::Dropped),
        kind_row<Rib>("Rib", "Rib", G::BodySurface, B::Never, none, S::Refused, R::Changed),
        // reference geometry
        kind_row<ReferenceAxis>("ReferenceAxis", "Reference Axis", G::Reference, B::Never, none, S::Refused,
                                R::Changed),
        kind_row<ReferencePlane>("ReferencePlane", "Reference Plane", G::Reference, B::Never, none, S::Refused,
                                 R::Changed),
        kind_row<ReferencePoint>("ReferencePoint", "Reference Point", G::Reference, B::Never, none, S::Refused,
                                 R::Changed),
        kind_row<CoordinateSystem>("CoordinateSystem", "Coordinate System", G::Reference, B::Never, none, S::Refused,
                                   R::Changed));
}();

using FeatureDefVariant = decltype(kFeatureKinds)::Variant;

// The variant itself, with its copies, moves, destruction and comparison compiled once
// (feature_def*.cpp): std::variant's own are an instantiation over every kind that every unit
// copying a feature, a document or an undo snapshot would otherwise compile again. std::visit,
// std::get and the like take it as the std::variant it derives from; std::variant_size and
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

inline constexpr std::size_t kFeatureKindCount = std::variant_size_v<FeatureDefVariant>;

namespace feature_def_detail {
// One base per kind, so that a kind's number is found by deducing the base a pointer converts
// to: one overload resolution per kind instead of a fold over all the alternatives for each.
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
// is not a kind does not compile (and one listed twice is ambiguous).
template <class Kind>
constexpr std::size_t feature_kind_index() {
    return feature_def_detail::kind_slot_index<Kind>(static_cast<const feature_def_detail::AllKindSlots*>(nullptr));
}

// Each kind's texts, by kind number.
inline constexpr std::array<FeatureKindText, kFeatureKindCount> kFeatureKindTexts = kFeatureKinds.texts;

template <>
struct TypeNames<FeatureDef> {
    static constexpr std::string_view type_name = "FeatureDef";
    static constexpr std::array<std::string_view, kFeatureKindCount> names = [] {
        std::array<std::string_view, kFeatureKindCount> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = kFeatureKindTexts[i].name;
        return out;
    }();
};

// Files and older code name kinds by these numbers: a row moved or put in the middle breaks them.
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
