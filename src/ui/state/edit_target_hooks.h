#pragma once
// What the pages of the left panel provide to it (edit_target.h), apart from the derivation of the
// edit target, so that the application state can hold the hooks without the contexts and the
// panel's facts that the derivation reads. UI thread only.

#include <functional>

#include "cad_core/ids.h"

namespace cad::ui {

struct AppState;
struct EditTarget;  // edit_target.h
class UiContext;

// What the pages provide. Each may be empty: without a body the page shows its title alone.
struct EditTargetHooks {
    // Draws the page of a target that is not one of the panel's own pick prompts.
    std::function<void(UiContext&, AppState&, const EditTarget&)> page_body;
    // A feature's page: while unset, selecting a feature leaves the tree in place instead of
    // opening its (not yet existing) properties in the panel.
    bool feature_pages = false;
    // Opens the page of an existing feature; false when refused (another feature is open).
    std::function<bool(AppState&, const FeatureId&)> edit_feature;
    // Opens a sketch for editing.
    std::function<void(AppState&, const SketchId&)> open_sketch;
    // Opens a Hole's, Extrude's or Cut's source sketch through its feature; false when refused.
    // While unset the tree opens the sketch itself.
    std::function<bool(AppState&, const FeatureId&)> edit_feature_source_sketch;
};

}  // namespace cad::ui
