/*
 * Runs an interactive move, rotation or scaling of the selected entities as a session held in the
 * sketch tab state. Opening it copies the sketch and the selection; each frame then snaps the
 * pointer against that copy, turns it into parameters and shows a panel that can cancel or apply.
 * The session's step number says which click comes next, and the pointer code and the prompts both
 * depend on it. The document is changed only on apply, which tries the transform on the current
 * sketch before it records an undo step.
 */
#include "ui/sketch/sketch_transform.h"

#include <cmath>
#include <utility>

#include "document/sketch_draw_edits.h"
#include "document/undo.h"
#include "sketch/snap.h"
#include "ui/kit/context.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_modify.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_panels.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/overlays.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {

namespace {

using cad::operator-;

using sketch::transform::Move;
using sketch::transform::Rotate;
using sketch::transform::Scale;

std::string_view operation_name(const TransformSession& session) {
    // Only a move changes its name when it copies; a rotation or scaling keeps its own either way.
    if (std::holds_alternative<Move>(session.parameters)) return session.copy ? "Copy" : "Move";
    if (std::holds_alternative<Rotate>(session.parameters)) return "Rotate";
    return "Scale";
}

}  // namespace

void begin_transform_session(SketchContext context, const SketchId& sketch, const sketch::SketchTransform& parameters,
                             bool copy) {
    const sketch::Sketch* live = find_part_sketch(context, sketch);
    if (!live) return;
    sketch::Sketch snapshot = *live;
    std::vector<SketchEntityId> entities = selected_entities(sketch_mode(context).sketch_selection);
    if (entities.empty()) {
        context.status_text = "Select sketch entities first";
        return;
    }
    // The starting values are tried first, so a selection that cannot be transformed never opens a
    // session. Only success or failure counts here; the result is dropped.
    if (auto trial = sketch::transform_entities(snapshot, entities, parameters, copy); !trial) {
        context.status_text = trial.error().to_string();
        return;
    }
    // The session starts at step 0 with no reference point and replaces one that was open. The
    // snapshot and the ids are moved in, so this must stay after the trial that reads them.
    sketch_tab_state(context.session).modify.transform_session =
        TransformSession{parameters, 0, std::nullopt, std::move(snapshot), std::move(entities), sketch, copy};
}

std::string transform_row_prompt(const TransformSession& session) {
    // Move uses steps 0 and 1, Rotate uses 0, 2 and 3, and Scale stays at 0. The prompts must
    // follow the same numbers as transform_pointer_step.
    if (std::holds_alternative<Move>(session.parameters))
        return session.step == 1 ? "Click the destination"
                                 : "Click the base point in the sketch, or type Delta X and Delta Y";
    if (std::holds_alternative<Rotate>(session.parameters)) {
        if (session.step == 3) return "Click where the angle ends";
        if (session.step == 2) return "Click where the angle starts";
        return "Click the center of rotation, or type the center and angle";
    }
    return "Click the center of scaling, or type it and the factor";
}

std::string transform_session_prompt(const TransformSession& session) {
    return std::string(operation_name(session)) + ": " + transform_row_prompt(session) + "; Apply to finish";
}

// Runs for plain pointer movement as well as for clicks: movement updates the values once a
// reference point is set, and a click moves to the next step.
void transform_pointer_step(TransformSession& session, Vec2 at, bool click) {
    std::visit(
        [&](auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, Move>) {
                if (session.step == 0) {
                    if (!click) return;
                    session.step = 1;
                    session.point = at;
                    // The old values are cleared with the new base point, so the preview starts
                    // from no displacement.
                    t = Move{0, 0};
                    return;
                }
                // With base (1, 1) and the pointer at (4, 3) the move becomes 3 in x and 2 in y.
                const Vec2 delta = at - session.point.value_or(at);
                t.dx = delta[0];
                t.dy = delta[1];
                // Back at step 0, movement without a click returns early, so the values stay as
                // clicked until a new base point is picked.
                if (click) session.step = 0;
            } else if constexpr (std::is_same_v<T, Rotate>) {
                const Vec2 centre{t.cx, t.cy};
                if (session.step == 0) {
                    if (!click) return;
                    t.cx = at[0];
                    t.cy = at[1];
                    session.step = 2;
                } else if (session.step == 2) {
                    // A point on the centre gives no direction to measure the angle from, so the
                    // click is ignored and the step stays.
                    if (!click || !(norm(at - centre) > 1e-7)) return;
                    session.point = at;
                    session.step = 3;
                } else {
                    // Near the centre the last angle is kept, as the direction there is undefined.
                    if (norm(at - centre) > 1e-7) {
                        const Vec2 u = session.point.value_or(at) - centre;
                        const Vec2 v = at - centre;
                        // This is the signed angle from the start direction to the pointer: u =
                        // (1, 0) and v = (0, 1) give atan2(1, 0), a quarter turn. It stays within
                        // half a turn either way, so sweeping further flips the sign.
                        t.angle = std::atan2(cross(u, v), dot(u, v));
                    }
                    if (click) session.step = 0;
                }
            } else {
                // A new kind of transform fails to compile here until it gets its own branch,
                // instead of being treated as a scaling. For Scale a click sets just the centre
                // and leaves the factor alone.
                static_assert(std::is_same_v<T, Scale>, "every transform kind has its clicks");
                if (!click) return;
                t.cx = at[0];
                t.cy = at[1];
            }
        },
        session.parameters);
}

std::vector<sketch::EntityGeo> transform_preview_geometry(const TransformSession& session) {
    std::vector<sketch::EntityGeo> out;
    // The selection where the values put it, without the solve that lets its neighbours follow
    // (which Apply runs, and which may refuse): the copying form moves nothing else.
    auto result = sketch::transform_entities(session.sketch_copy, session.entities, session.parameters, true);
    // Values that cannot be applied simply show no preview.
    if (!result) return out;
    for (const SketchEntityId& id : result->second)
        if (const auto it = result->first.entities.find(id); it != result->first.entities.end())
            out.push_back(it->second.geo);
    return out;
}

void cancel_transform_session(SketchContext context) {
    // Dropping the session is enough, since it has not yet changed the document.
    sketch_tab_state(context.session).modify.transform_session.reset();
    context.status_text = "Transform canceled";
}

void apply_transform_session(SketchContext context) {
    std::optional<TransformSession>& open = sketch_tab_state(context.session).modify.transform_session;
    if (!open) return;
    // The session is closed before any check, so a refused apply ends it as well. A moved-from
    // optional still counts as holding a value, hence the reset that follows.
    const TransformSession session = std::move(*open);
    open.reset();
    // The snapshot may be out of date by now, so the trial and the edit both work on the sketch in
    // the part, using just the session's ids and values.
    const sketch::Sketch* live = find_part_sketch(context, session.sketch);
    if (!live) {
        context.status_text = "transform: sketch no longer exists";
        return;
    }
    // The trial on the current sketch keeps a refused transform from leaving an empty undo step.
    if (auto trial = sketch::transform_entities(*live, session.entities, session.parameters, session.copy); !trial) {
        context.status_text = trial.error().to_string();
        return;
    }
    undo_transform_sketch_entities(context.session.part_history(), context.session.part, session.sketch,
                                   session.entities, session.parameters, session.copy);
    context.status_text = session.copy ? "Entities copied" : "Entities transformed";
    request_rebuild(context.session);
}

void transform_interaction_frame(UiContext& ctx, SketchContext context, const Rect& view,
                                 const ViewportResponse& response, const SketchId& sketch) {
    std::optional<TransformSession>& session = sketch_tab_state(context.session).modify.transform_session;
    // A session belongs to one sketch; while another is shown it neither reacts nor draws its
    // panel.
    if (!session || session->sketch != sketch) return;
    const InputState& in = ctx.input();
    if (response.hovered || response.clicked) {
        const std::optional<Pos2> screen = response.hovered && in.hover_pos() ? in.hover_pos() : response.pointer;
        const std::optional<Plane> frame = sketch_plane_frame(context.session, sketch);
        // Without a screen position, a plane or a hit on it, the session keeps its step and values
        // for this frame.
        const std::optional<Vec2> p =
            screen && frame ? pointer_to_sketch_ray(context, view, *frame, *screen) : std::nullopt;
        if (p) {
            const double tolerance = sketch_pick_tolerance(context.session.camera, view.height());
            const bool ctrl = in.modifiers().ctrl || in.modifiers().command;
            // Snapping uses the snapshot, so the pointer catches the geometry where it stood when
            // the session opened, not the preview that follows the pointer.
            const sketch::SnapResult snapped = sketch::snap_and_pick(
                session->sketch_copy, sketch::snap_context::Plain{std::nullopt}, (*p)[0], (*p)[1], tolerance, ctrl);
            transform_pointer_step(*session, snapped.point, response.clicked);
        }
    }
    // Built after the pointer step, so the panel shows the values and the prompt of this frame.
    TransformPanelRequest q{session->parameters, session->copy, transform_row_prompt(*session)};
    show_floating_overlay(ctx, {"##sketch_transform_panel", tool_panel_anchor(view, 150.0f), {0.0f, 1.0f}},
                          OverlayFrame::Popup, [&](UiContext& c) { transform_panel_body(c, q); });
    // Cancel wins over apply. Both reset the session, so they come last, after the panel has been
    // drawn from it.
    if (q.cancel) {
        cancel_transform_session(context);
    } else if (q.apply) {
        apply_transform_session(context);
    }
}

}  // namespace cad::ui
