#pragma once
// What the model's code asks of a feature kind: its group in the history, whether it bends sheet
// metal, whether it starts or converts a sheet-metal body, what a pattern or mirror does with it
// as a seed, and which body the rebuild keeps as its result. Each kind's values are in its row of
// kFeatureKinds (document/feature_def.h), and the walks that decide these things per kind read
// them here instead of listing kinds of their own (the interface's own, its page family, icon and
// handles, are the part wing's: its page object, feature_kind_page.h). Constant data; any thread.

#include <array>
#include <cstddef>

#include "document/feature_def.h"

namespace cad {

// Each kind's traits, by kind number.
inline constexpr std::array<FeatureKindTraits, kFeatureKindCount> kFeatureKindTraits = kFeatureKinds.traits;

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
