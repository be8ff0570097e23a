#pragma once
// Move, Copy, Rotate and Scale of selected sketch entities: the commands open a session on a
// copy of the sketch (after a trial run shows the selection can be transformed), clicks in the
// sketch fill in the base point, the centre and the angle, the transform panel takes typed
// values, and Apply records the whole transform as one undo step. Cancel, Escape and every other
// cancel of transient input drop the session without touching the document. UI thread.

#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/transform.h"
#include "ui/kit/geometry.h"
#include "ui/sketch/core/sketch_modify_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;
struct ViewportResponse;

// Opens a session on the sketch's selection, replacing one already open; the status says why
// when none opens ("Select sketch entities first", or the transform's refusal).
void begin_transform_session(SketchContext context, const SketchId& sketch, const sketch::SketchTransform& parameters,
                             bool copy);

// The instruction of the panel for the session's mode and step.
std::string transform_row_prompt(const TransformSession& session);
// The tool prompt while the session runs: "{Move|Copy|Rotate|Scale}: {instruction}; Apply to finish".
std::string transform_session_prompt(const TransformSession& session);

// One frame of the clicks: `at` is the snapped pointer point, `click` whether the primary button
// clicked there.
void transform_pointer_step(TransformSession& session, Vec2 at, bool click);

// The selected entities as the current values would leave them, on the session's copy; nothing
// when the transform is refused.
std::vector<sketch::EntityGeo> transform_preview_geometry(const TransformSession& session);

// Ends the session: "Transform canceled".
void cancel_transform_session(SketchContext context);
// Ends the session and applies it to the document as "transform sketch entities"; a refusal or a
// deleted sketch leaves the document alone and says why.
void apply_transform_session(SketchContext context);

// The frame's work while a session runs on this sketch: the pointer steps and the panel with
// its Apply and Cancel.
void transform_interaction_frame(UiContext& ctx, SketchContext context, const Rect& view,
                                 const ViewportResponse& response, const SketchId& sketch);

}  // namespace cad::ui
