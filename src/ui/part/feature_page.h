#pragma once
// The page of an existing feature: its name, the kind's sections, why its values cannot be built
// and the commands that start from it. The page works on a copy rebuilt every frame from the
// open `FeatureEdit` of this feature, else from the document, and decides at the end of the
// frame what the change becomes: for most kinds the open edit with a live preview, accepted
// later as one "edit feature" step; for the kinds without a preview one "edit feature" step per
// committed change (Enter, focus leaving, a drag released). Drawn by the left panel while a
// feature is selected or edited. UI thread only; keeps no state between frames.

#include "cad_core/ids.h"
#include "document/feature_def.h"

namespace cad::ui {

struct AppState;
class UiContext;

// Draws the page of that feature and applies the frame's change.
void feature_pm_page(UiContext& ctx, AppState& app, const FeatureId& feature);

// The kinds edited in place (open edit, live preview, OK to accept); the others are applied at
// once, one undo step per committed change.
bool edited_in_place(const FeatureDef& definition);

// Whether the page edits the part's sheet parameters beside the definition.
bool page_types_sheet_params(const FeatureDef& definition);

}  // namespace cad::ui
