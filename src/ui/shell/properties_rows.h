#pragma once
// Small rows the Properties panel draws in particular situations: the offset distance of a
// sketch on an offset plane, and the "Document setup" heading of an empty part. Each row is a
// function over the application state; the decisions behind them are plain functions the tests
// call without a frame. UI thread only.

#include "cad_core/ids.h"
#include "document/feature_solid.h"

namespace cad::ui {

struct AppState;
class UiContext;

// ---- the offset distance of a sketch on an offset plane

// Writes a changed distance into the sketch's offset plane and asks for a rebuild; false when the
// sketch is gone or no longer on an offset plane. One drag is one undo step "edit offset plane":
// its first change records the step, and the changes that follow in the same drag
// (`same_drag`) amend that step instead of recording one per frame.
bool edit_offset_distance(DocumentSession& session, const SketchId& sketch, double distance_mm, bool same_drag);
// "Distance" with its drag field; nothing for a sketch that is not on an offset plane.
void offset_distance_row(UiContext& ctx, DocumentSession& session, const SketchId& sketch);

// ---- the Document setup heading

// A part mode part with no features, sketches, 3D sketches or reference meshes.
bool document_setup_row_shown(const DocumentSession& session);
// The "Document setup" title and, at the right end of its row, "Hide panel", which clears
// `panel_shown` so that the panel gives its width back to the view.
void document_setup_row(UiContext& ctx, DocumentSession& session, bool& panel_shown);

}  // namespace cad::ui
