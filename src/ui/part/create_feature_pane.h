#pragma once
// The Create feature pane of a selected sketch: the quickest road from a finished sketch to a
// feature. It offers every sketch-based feature that applies (Extrude Boss, Extrude Cut, Revolve,
// Loft over the ticked sketches, Sweep along a sketch or a helix, a Hole at the sketch's points,
// a Sketch Pattern of a feature, a Rib), fills in defaults and either opens the feature's page or
// adds the feature at once. Drawn every frame on the UI thread while its section is open; keeps
// no state of its own: the loft's order lives in the selection list, the other choices in
// `AppState::create_pane` and the tool memory. The Properties panel shows it below a selected
// sketch's properties, in the collapsible section "Create feature".

#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

struct PaneSketch {
    SketchId id;
    std::string name;
    friend bool operator==(const PaneSketch&, const PaneSketch&) = default;
};
struct PaneFeature {
    FeatureId id;
    std::string name;
    friend bool operator==(const PaneFeature&, const PaneFeature&) = default;
};

// The pane's lists, rebuilt every frame so new, renamed and deleted items show at once.
// Every sketch in the feature tree's order.
std::vector<PaneSketch> pane_loft_sketches(const DocumentSession& session);
// Every sketch but the shown one, by id.
std::vector<PaneSketch> pane_path_sketches(const DocumentSession& session, const SketchId& shown);
// The Helix features, in history order.
std::vector<PaneFeature> pane_helixes(const DocumentSession& session);
// The features a sketch pattern can repeat (extrudes, cuts, revolves, holes), in history order.
std::vector<PaneFeature> pane_pattern_seeds(const DocumentSession& session);

// A remembered choice that is empty or no longer among the candidates becomes the first one.
template <class Id, class Named>
void repair_pane_choice(std::optional<Id>& choice, const std::vector<Named>& candidates) {
    for (const Named& c : candidates)
        if (choice == c.id) return;
    if (candidates.empty()) return;
    choice = candidates.front().id;
}

// The sketches of the selection that exist, in selection order: the loft's profile order.
std::vector<SketchId> pane_loft_order(const DocumentSession& session);
// Puts the order into the selection when it differs from the one the selection gives: the items
// that are no sketches keep their relative order, then one sketch item per sketch of the order.
void write_pane_loft_order(DocumentSession& session, const std::vector<SketchId>& order);

// The definitions the pane's buttons start from.
ExtrudeBoss quick_extrude_boss(const SketchId& sketch);
// A cut through everything; reversed into the material when the sketch lies on a model face.
ExtrudeCut quick_extrude_cut(const DocumentSession& session, const SketchId& sketch);

// Draws the pane for `sketch`; nothing when the sketch is gone.
void create_feature_pane(UiContext& ctx, AppState& app, const SketchId& sketch);

}  // namespace cad::ui
