/*
 * Answers which page family, tree icon and drag handles belong to a definition's feature kind. The
 * definition's active alternative picks the source at compile time: a kind with a page is asked
 * through its page object at run time, a kind without one is looked up in a constant table. A
 * compile-time check over the variant's alternatives ties the two sources together, and the lookup
 * relies on it.
 */
#include "ui/part/core/feature_kind_look.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

#include "document/feature_def.h"
#include "ui/part/core/feature_kind_page.h"

namespace cad::ui {

namespace {

// The tree icon of a kind without a page; a kind with a page names its own in its object.
struct PagelessLook {
    std::size_t kind = 0;
    TreeIcon icon = TreeIcon::Body;
};

template <class Kind>
constexpr PagelessLook pageless(TreeIcon icon) {
    return {feature_kind_index<Kind>(), icon};
}

constexpr auto kPagelessLooks = [] {
    using I = TreeIcon;
    // The array's size is deduced from the rows, so a new row needs no count changed.
    return std::array{
        pageless<Helix>(I::Sweep),
        pageless<Weldment>(I::SheetMetal),
        pageless<Dome>(I::Revolve),
        pageless<WrapFeature>(I::Surface),
        pageless<CurvePattern>(I::Pattern),
        pageless<FillPattern>(I::Pattern),
        pageless<TablePattern>(I::Pattern),
        pageless<ImportedBody>(I::Import),
        pageless<EmbeddedStep>(I::Import),
        pageless<DerivedBody>(I::Import),
        pageless<Combine>(I::CombineAdd),
        pageless<SplitBody>(I::Split),
        pageless<SurfaceExtrude>(I::Surface),
        pageless<SurfaceRevolve>(I::Surface),
        pageless<OffsetSurface>(I::Surface),
        pageless<TrimSurface>(I::Surface),
        pageless<Knit>(I::Surface),
        pageless<Thicken>(I::Surface),
        pageless<MoveCopyBody>(I::Body),
        pageless<DeleteKeepBody>(I::Cut),
        pageless<Rib>(I::Rib),
        pageless<ReferencePoint>(I::Point),
        pageless<CoordinateSystem>(I::Origin),
    };
}();

// The result points into the constant table and stays valid for the whole run; null means the kind
// has no row.
constexpr const PagelessLook* pageless_look(std::size_t kind) {
    for (const PagelessLook& look : kPagelessLooks)
        if (look.kind == kind) return &look;
    return nullptr;
}

// Every kind has its look once: from its page object, or from its row above.
template <class Kind>
constexpr bool looks_once() {
    // Helix has a row and no page, so false == false passes; Fillet has a page and no row, so true
    // == true passes. A kind with both, or with neither, compares unequal and stops the build.
    return (pageless_look(feature_kind_index<Kind>()) == nullptr) == (page_family_of<Kind>() != PageFamily::None);
}
template <std::size_t... I>
constexpr bool every_kind_looks_once(std::index_sequence<I...>) {
    return (looks_once<std::variant_alternative_t<I, FeatureDef::Variant>>() && ...);
}
static_assert(every_kind_looks_once(std::make_index_sequence<kFeatureKindCount>{}),
              "give the new feature kind a page object (feature_kind_page.h) or, without a page, its row here");

}  // namespace

FeatureKindLook feature_kind_look(const FeatureDef& def) {
    return std::visit(
        [](const auto& d) -> FeatureKindLook {
            using T = std::decay_t<decltype(d)>;
            constexpr PageFamily family = page_family_of<T>();
            if constexpr (family == PageFamily::None) {
                // The dereference needs no null check because the static_assert above guarantees a
                // row for a kind without a page.
                return {{}, pageless_look(feature_kind_index<T>())->icon, 0};
            } else {
                // Must stay in the discarded branch of `if constexpr`: for a kind without a page
                // no `kind_page` overload exists and this would not compile.
                const FeatureKindPage& page = kind_page(KindTag<T>{});
                return {{family, true}, page.tree_icon(), page.drag_handles()};
            }
        },
        def);
}

}  // namespace cad::ui
