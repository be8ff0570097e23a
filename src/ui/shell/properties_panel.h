#pragma once
// The Properties panel: what the selection is and what can be done with it, drawn in the
// right-hand panel once per frame on the UI thread. A head (title, the active sketch's status,
// relations and entity properties in sketch mode, the document properties) and then one section
// chosen by the first selected item: a sketch's status, Edit Sketch and the features it can
// make, the quick feature sections of faces and edges, the reference geometry of vertices and
// sketch points, the page of a selected feature, or a plain label. While the left panel edits
// something only the head is drawn. The panel keeps no state; it edits the application state.

#include <cstdint>

#include "ui/kit/geometry.h"

namespace cad::ui {

struct AppState;
class UiContext;

// Which branch the panel takes this frame, as plain values the tests read without a frame.
enum class PanelHead : std::uint8_t {
    HeadOnly = 0,         // the left panel edits something: the head and nothing more
    DocumentSetup = 1,    // an empty part: "Document setup", "Hide panel" and the metadata hint
    NothingSelected = 2,  // part mode with features and no selection: the hint only
    Full = 3,             // the title, the head, then the selection's section
};
PanelHead properties_panel_head(const AppState& app);

void properties_panel(UiContext& ctx, AppState& app);

// The panel in a vertical scroll area of its own; nothing in drawing mode, whose right panel is
// the drawing's property pane.
void properties_side_panel(UiContext& ctx, AppState& app, const Rect& area);

}  // namespace cad::ui
