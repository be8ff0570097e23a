#pragma once
// The rows of the tree panel's scroll area, top to bottom: the part row, Origin and the standard
// planes, the reference meshes, the body folders, the feature history with its sketches, the
// rollback bar and the drags, the free and 3D sketches, History and Annotations. Each row's
// answers are applied right after the row, so later rows of the same frame see the change.
// Called by the tree panel (feature_tree_panel.cpp) once per frame on the UI thread.
#include <string_view>

#include "ui/part/tree_rows.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

void tree_panel_contents(TreeFrame& frame, AppState& app);
// Ends the drags of the tree: a release ends either drag whether or not the tree was drawn this
// frame, and drops only with a pointer position; Escape cancels. `drawn` says whether the rows
// (and so the drop positions) exist this frame.
void finish_tree_drags(UiContext& ctx, PartContext context, bool drawn);

}  // namespace cad::ui
