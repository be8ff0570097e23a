#pragma once
// What the model's code asks of a feature kind, as one row per kind in kind order: its group in
// the history, whether it bends sheet metal, whether it starts or converts a sheet-metal body,
// what a pattern or mirror does with it as a seed, and which body the rebuild keeps as its result. A new kind gets its
// row here, and the walks that decide these things per kind read it instead of listing kinds of their own (the
// interface's own traits, its page family, icon and handles, are the part wing's
// `feature_kind_look.h`). Constant data; any thread.

#include <array>
#include <cstddef>
#include <cstdint>

#include "document/feature_def.h"

namespace cad {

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
    std::size_t kind = 0;  // the kind number of the row's type
    FeatureGroup group = FeatureGroup::Solid;
    KindBends bends = KindBends::Never;
    bool sheet_base = false;      // makes or converts the sheet-metal body, reading the sheet parameters
    bool converts_solid = false;  // that body is the solid it is built on, converted
    PatternSeedUse seed = PatternSeedUse::Refused;
    ResultBody result = ResultBody::Changed;
};

// Whether a table of rows per feature kind (each with its `kind` number) holds every kind once,
// in the order of FeatureDef; the tables of kind rows assert it.
template <class Row>
constexpr bool rows_in_kind_order(const std::array<Row, kFeatureKindCount>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != i) return false;
    }
    return true;
}

namespace feature_kind_traits_detail {
template <class Kind>
constexpr FeatureKindTraits row(FeatureGroup group, KindBends bends, SheetStart start, PatternSeedUse seed,
                                ResultBody result) {
    return {feature_kind_index<Kind>(),     group, bends, start != SheetStart::None,
            start == SheetStart::FromSolid, seed,  result};
}
}  // namespace feature_kind_traits_detail

inline constexpr std::array<FeatureKindTraits, kFeatureKindCount> kFeatureKindTraits = [] {
    using feature_kind_traits_detail::row;
    using G = FeatureGroup;
    using B = KindBends;
    using S = PatternSeedUse;
    using R = ResultBody;
    constexpr SheetStart none = SheetStart::None;
    constexpr SheetStart bend = SheetStart::None;  // a sheet-metal kind that works on the body a base made
    return std::array<FeatureKindTraits, kFeatureKindCount>{
        row<BaseFlange>(G::SheetMetal, B::ByShape, SheetStart::FromSketch, S::Refused, R::Own),
        row<EdgeFlange>(G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        row<MiterFlange>(G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        row<Hem>(G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        row<Jog>(G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        row<SketchedJog>(G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        row<SketchedBend>(G::SheetMetal, B::Always, bend, S::Refused, R::Changed),
        row<ConvertToSheetMetal>(G::SheetMetal, B::ByShape, SheetStart::FromSolid, S::Refused, R::Changed),
        row<InsertBends>(G::SheetMetal, B::Always, SheetStart::FromSolid, S::Refused, R::Changed),
        row<Rip>(G::SheetMetal, B::Never, none, S::Refused, R::Changed),
        row<ExtrudeBoss>(G::Solid, B::Never, none, S::Reapplied, R::ByMerge),
        row<ExtrudeCut>(G::Solid, B::Never, none, S::Reapplied, R::Changed),
        row<Loft>(G::Solid, B::Never, none, S::Nested, R::JoinsTarget),
        row<Revolve>(G::Solid, B::Never, none, S::Reapplied, R::ByMerge),
        row<Sweep>(G::Solid, B::Never, none, S::Refused, R::ByMerge),
        row<Helix>(G::Solid, B::Never, none, S::Refused, R::Own),
        row<Weldment>(G::Solid, B::Never, none, S::Refused, R::Own),
        row<Fillet>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<FaceFillet>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<FullRoundFillet>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<Chamfer>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<MoveFace>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<Dome>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<Draft>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<Shell>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<Hole>(G::FaceEdge, B::Never, none, S::Reapplied, R::Changed),
        row<WrapFeature>(G::FaceEdge, B::Never, none, S::Refused, R::Changed),
        row<LinearPattern>(G::Pattern, B::Never, none, S::Nested, R::Changed),
        row<CircularPattern>(G::Pattern, B::Never, none, S::Nested, R::Changed),
        row<Mirror>(G::Pattern, B::Never, none, S::Nested, R::Changed),
        row<SketchPattern>(G::Pattern, B::Never, none, S::Nested, R::Changed),
        row<CurvePattern>(G::Pattern, B::Never, none, S::Nested, R::Changed),
        row<FillPattern>(G::Pattern, B::Never, none, S::Nested, R::Changed),
        row<TablePattern>(G::Pattern, B::Never, none, S::Nested, R::Changed),
        row<ImportedBody>(G::BodySurface, B::Never, none, S::Imported, R::JoinsTarget),
        row<EmbeddedStep>(G::BodySurface, B::Never, none, S::Imported, R::JoinsTarget),
        row<DerivedBody>(G::BodySurface, B::Never, none, S::Imported, R::JoinsTarget),
        row<Combine>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<SplitBody>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<SplitLine>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<SurfaceExtrude>(G::BodySurface, B::Never, none, S::Refused, R::Own),
        row<SurfaceRevolve>(G::BodySurface, B::Never, none, S::Refused, R::Own),
        row<OffsetSurface>(G::BodySurface, B::Never, none, S::Refused, R::Own),
        row<TrimSurface>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<Knit>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<Thicken>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<MoveCopyBody>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<DeleteKeepBody>(G::BodySurface, B::Never, none, S::Refused, R::Dropped),
        row<Rib>(G::BodySurface, B::Never, none, S::Refused, R::Changed),
        row<ReferenceAxis>(G::Reference, B::Never, none, S::Refused, R::Changed),
        row<ReferencePlane>(G::Reference, B::Never, none, S::Refused, R::Changed),
        row<ReferencePoint>(G::Reference, B::Never, none, S::Refused, R::Changed),
        row<CoordinateSystem>(G::Reference, B::Never, none, S::Refused, R::Changed),
    };
}();

static_assert(rows_in_kind_order(kFeatureKindTraits), "one row of traits per feature kind, in the order of FeatureDef");

template <class Kind>
constexpr const FeatureKindTraits& feature_kind_traits() {
    return kFeatureKindTraits[feature_kind_index<Kind>()];
}
inline const FeatureKindTraits& feature_kind_traits(const FeatureDef& def) { return kFeatureKindTraits[def.index()]; }

// The sheet-metal kinds that add bends to a body a base made (flanges, hems, jogs, sketched
// bends): the feature tree lists their bends under them.
constexpr bool bends_a_sheet(const FeatureKindTraits& traits) {
    return traits.bends != KindBends::Never && !traits.sheet_base;
}

// Whether the feature makes or converts the sheet-metal body (and so reads the sheet parameters).
inline bool starts_a_sheet(const FeatureDef& def) { return feature_kind_traits(def).sheet_base; }
// Whether the feature converts the solid it is built on into the sheet-metal body.
inline bool converts_a_solid(const FeatureDef& def) { return feature_kind_traits(def).converts_solid; }

// Whether a pattern or mirror can re-apply a feature of the kind.
inline bool patternable_kind(const FeatureDef& def) {
    return feature_kind_traits(def).seed == PatternSeedUse::Reapplied;
}

}  // namespace cad
