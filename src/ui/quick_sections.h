#pragma once
// The Properties panel's sections that make simple features straight from the selection: the
// face section (shell, offset surface, draft, split line, move face, the axis of a cylinder), the
// edge section (fillet, chamfer, edge flange, the axis of an edge) and the helix section while
// the Helix/Spiral command waits. Drawn every frame on the UI thread.

namespace cad::ui {

struct AppState;
class UiContext;

// The first selected item is a face.
void face_section(UiContext& ctx, AppState& state);
// The first selected item is an edge.
void edge_section(UiContext& ctx, AppState& state);
// Nothing is selected and the Helix/Spiral command waits.
void helix_section(UiContext& ctx, AppState& state);

}  // namespace cad::ui
