#pragma once
// The rows of the tree around the feature history: above it the part row, Origin with the
// standard planes, the reference meshes and the body folders (Cut list, Solid Bodies, Surface
// Bodies); below it the History folder with the undo labels and the Annotations row. The tree
// view (feature_tree_view.cpp) draws them once per frame; renames and eyes commit through the
// part edits right after their row. UI thread only.
#include "ui/part/tree_rows.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

void tree_rows_above_history(TreeFrame& frame, AppState& app);
void tree_rows_below_history(TreeFrame& frame, DocumentSession& session);

}  // namespace cad::ui
