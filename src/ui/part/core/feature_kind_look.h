#pragma once
// What the part wing shows of a feature kind: the family of its feature page (which opener opens
// it and whether Edit Feature keeps a page open), its icon in the feature tree, and the
// dimensions the view's drag handles edit. A kind with a page says all three in its page object
// (its family by the base its `kind_page` returns, feature_kind_page.h; its icon and handles by
// the object's `tree_icon` and `drag_handles`); a kind without a page has no family and no
// handles, and its icon is its row of feature_kind_look.cpp. What the model asks of a kind
// (bends, pattern seeds, sheet bases) is its row of kFeatureKinds (document/feature_def.h).
// Constant data; UI thread readers.

#include <cstdint>

#include "features/handle_dimensions.h"
#include "ui/part/core/tree_icons.h"

namespace cad {
struct FeatureDef;
}  // namespace cad

namespace cad::ui {

// Profile kinds open on a profile sketch (profile_commands.cpp); Applied kinds on the selection
// (feature_openers.cpp); Sheet Metal kinds from sheet_metal_commands.cpp and feature_openers.cpp;
// Command kinds through a page command each (pm_command.h, pm_*.cpp). None: opened as a plain
// draft by their own panes (Rib, Helix) or never on a page.
enum class PageFamily : std::uint8_t { None = 0, Profile, Applied, SheetMetal, Command };

struct PageKind {
    PageFamily family = PageFamily::None;
    // Whether Edit Feature opens a page for it, kept open with a live preview until OK; the page
    // of a kind without one applies each change at once. Every kind with a page has one.
    bool edit_page = false;
};

struct FeatureKindLook {
    PageKind page;
    // The tree's icon; a cut Revolve shows Cut and a Combine the icon of its operation instead.
    TreeIcon icon = TreeIcon::Body;
    // The dimensions the view's drag handles edit.
    HandleSet handles = 0;
};

// The look of the definition's kind: its page object's, or its row as a kind without a page
// (feature_kind_look.cpp).
FeatureKindLook feature_kind_look(const FeatureDef& def);

}  // namespace cad::ui
