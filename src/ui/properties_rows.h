#pragma once
// Small rows the Properties panel draws in particular situations: the "Create Helix/Spiral:"
// section while the Create Helix command waits with nothing selected, the offset distance of a
// sketch on an offset plane, and the "Document setup" heading of an empty part. Each row is a
// function over the application state; the decisions behind them are plain functions the tests
// call without a frame. UI thread only.

#include "document/feature_solid.h"
#include "cad_core/ids.h"

namespace cad::ui {

struct AppState;
class UiContext;

// ---- the helix section

// What the section keeps besides the radius, pitch and turns of the tool memory.
// STAND-IN: held by the application state with the Properties panel (issue 37), which also gives
// the Create Helix command the section to open.
struct HelixSectionState {
    bool open = false;
    bool left_handed = false;
};

// Create Helix: opens the section with the selection emptied.
void open_helix_section(AppState& state, HelixSectionState& section);
// The section is drawn while it is open and nothing is selected.
bool helix_section_shown(const AppState& state, const HelixSectionState& section);
// The helix the section's values describe, on the top plane.
Helix helix_section_definition(const AppState& state, const HelixSectionState& section);
// The two buttons: add the helix (one undo step "add feature") or drop its preview; both close the
// section.
void create_helix_from_section(AppState& state, HelixSectionState& section);
void cancel_helix_section(AppState& state, HelixSectionState& section);
// STAND-IN: shown by the Properties panel (issue 37).
void helix_section(UiContext& ctx, AppState& state, HelixSectionState& section);

// ---- the offset distance of a sketch on an offset plane

// Writes a changed distance into the sketch's offset plane and asks for a rebuild; false when the
// sketch is gone or no longer on an offset plane. One drag is one undo step "edit offset plane":
// its first change records the step, and the changes that follow in the same drag
// (`same_drag`) amend that step instead of recording one per frame.
bool edit_offset_distance(AppState& state, const SketchId& sketch, double distance_mm, bool same_drag);
// "Distance" with its drag field; nothing for a sketch that is not on an offset plane.
void offset_distance_row(UiContext& ctx, AppState& state, const SketchId& sketch);

// ---- the Document setup heading

// A part mode part with no features, sketches, 3D sketches or reference meshes.
bool document_setup_row_shown(const AppState& state);
// The "Document setup" title and, at the right end of its row, "Hide panel", which clears
// `panel_shown` so that the panel gives its width back to the view.
void document_setup_row(UiContext& ctx, AppState& state, bool& panel_shown);

}  // namespace cad::ui
