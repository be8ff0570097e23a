#pragma once
// What the part wing shows of each feature kind, as one row per kind in kind order: the family
// of its feature page (which opener opens it and whether Edit Feature keeps a page open), its
// icon in the feature tree, and the dimensions the view's drag handles edit. A new kind gets its
// row here and the pages, the tree and the handles read it; what the model asks of a kind
// (bends, pattern seeds, sheet bases) is the row of document/feature_kind_traits.h. Constant
// data; UI thread readers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "document/feature_def.h"
#include "document/feature_kind_traits.h"  // rows_in_kind_order
#include "ui/part/tree_icons.h"

namespace cad::ui {

// Profile kinds open on a profile sketch (profile_commands.cpp); Applied kinds on the selection
// (feature_openers.cpp); Sheet Metal kinds from sheet_metal_commands.cpp and feature_openers.cpp;
// Command kinds through a page command each (pm_command.h, pm_*.cpp). None: opened as a plain
// draft by their own panes (Rib, Helix) or never on a page.
enum class PageFamily : std::uint8_t { None = 0, Profile, Applied, SheetMetal, Command };

struct PageKind {
    PageFamily family = PageFamily::None;
    // Whether Edit Feature opens a page for it, kept open with a live preview until OK; the page
    // of a kind without one applies each change at once.
    bool edit_page = false;
};

// The dimensions of a kind the view's drag handles edit, one bit per handle parameter
// (feature_handles.h: 0 and 1 the extrude depths, 2 a flange length, 3 and 4 a hole's depths,
// 5 a fillet radius, 6 a chamfer distance, 7 a shell thickness).
using HandleSet = std::uint8_t;
constexpr HandleSet handle_set(std::initializer_list<std::uint8_t> parameters) {
    HandleSet set = 0;
    for (const std::uint8_t p : parameters) set = static_cast<HandleSet>(set | (1u << p));
    return set;
}
constexpr bool has_handle(HandleSet set, std::uint8_t parameter) { return parameter < 8 && ((set >> parameter) & 1u); }

struct FeatureKindLook {
    std::size_t kind = 0;  // the kind number of the row's type
    PageKind page;
    // The tree's icon; a cut Revolve shows Cut and a Combine the icon of its operation instead.
    TreeIcon icon = TreeIcon::Body;
    HandleSet handles = 0;
};

namespace feature_kind_look_detail {
template <class Kind>
constexpr FeatureKindLook row(PageFamily family, TreeIcon icon, HandleSet handles = 0) {
    // Every kind with a page has an edit page.
    return {feature_kind_index<Kind>(), {family, family != PageFamily::None}, icon, handles};
}
}  // namespace feature_kind_look_detail

inline constexpr std::array<FeatureKindLook, kFeatureKindCount> kFeatureKindLooks = [] {
    using feature_kind_look_detail::row;
    using F = PageFamily;
    using I = TreeIcon;
    return std::array<FeatureKindLook, kFeatureKindCount>{
        row<BaseFlange>(F::SheetMetal, I::SheetMetal),
        row<EdgeFlange>(F::SheetMetal, I::SheetMetal, handle_set({2})),
        row<MiterFlange>(F::SheetMetal, I::SheetMetal),
        row<Hem>(F::SheetMetal, I::SheetMetal),
        row<Jog>(F::SheetMetal, I::SheetMetal),
        row<SketchedJog>(F::SheetMetal, I::SheetMetal),
        row<SketchedBend>(F::SheetMetal, I::SheetMetal),
        row<ConvertToSheetMetal>(F::SheetMetal, I::SheetMetal),
        row<InsertBends>(F::SheetMetal, I::SheetMetal),
        row<Rip>(F::SheetMetal, I::SheetMetal),
        row<ExtrudeBoss>(F::Profile, I::Extrude, handle_set({0, 1})),
        row<ExtrudeCut>(F::Profile, I::Cut, handle_set({0, 1})),
        row<Loft>(F::Command, I::Loft),
        row<Revolve>(F::Command, I::Revolve),
        row<Sweep>(F::Command, I::Sweep),
        row<Helix>(F::None, I::Sweep),
        row<Weldment>(F::None, I::SheetMetal),
        row<Fillet>(F::Applied, I::Fillet, handle_set({5})),
        row<FaceFillet>(F::Applied, I::Fillet, handle_set({5})),
        row<FullRoundFillet>(F::Applied, I::Fillet),
        row<Chamfer>(F::Applied, I::Chamfer, handle_set({6})),
        // Made by its quick section; an edit page only.
        row<MoveFace>(F::Applied, I::Draft),
        row<Dome>(F::None, I::Revolve),
        row<Draft>(F::Applied, I::Draft),
        row<Shell>(F::Applied, I::Shell, handle_set({7})),
        row<Hole>(F::Profile, I::Hole, handle_set({3, 4})),
        row<WrapFeature>(F::None, I::Surface),
        row<LinearPattern>(F::Command, I::Pattern),
        row<CircularPattern>(F::Command, I::Pattern),
        row<Mirror>(F::Command, I::Mirror),
        // No page command; an edit page only.
        row<SketchPattern>(F::Command, I::Pattern),
        row<CurvePattern>(F::None, I::Pattern),
        row<FillPattern>(F::None, I::Pattern),
        row<TablePattern>(F::None, I::Pattern),
        row<ImportedBody>(F::None, I::Import),
        row<EmbeddedStep>(F::None, I::Import),
        row<DerivedBody>(F::None, I::Import),
        row<Combine>(F::None, I::CombineAdd),
        row<SplitBody>(F::None, I::Split),
        row<SplitLine>(F::Applied, I::SplitLine),
        row<SurfaceExtrude>(F::None, I::Surface),
        row<SurfaceRevolve>(F::None, I::Surface),
        row<OffsetSurface>(F::None, I::Surface),
        row<TrimSurface>(F::None, I::Surface),
        row<Knit>(F::None, I::Surface),
        row<Thicken>(F::None, I::Surface),
        row<MoveCopyBody>(F::None, I::Body),
        row<DeleteKeepBody>(F::None, I::Cut),
        row<Rib>(F::None, I::Rib),
        row<ReferenceAxis>(F::Command, I::Axis),
        row<ReferencePlane>(F::Command, I::Plane),
        row<ReferencePoint>(F::None, I::Point),
        row<CoordinateSystem>(F::None, I::Origin),
    };
}();

static_assert(rows_in_kind_order(kFeatureKindLooks), "one row per feature kind, in the order of FeatureDef");

template <class Kind>
constexpr const FeatureKindLook& feature_kind_look() {
    return kFeatureKindLooks[feature_kind_index<Kind>()];
}
inline const FeatureKindLook& feature_kind_look(const FeatureDef& def) { return kFeatureKindLooks[def.index()]; }

}  // namespace cad::ui
