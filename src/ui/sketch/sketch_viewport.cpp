/*
 * Connects the 3D view to the two sketch modes through ViewportMode objects. For the 2D sketch,
 * one object passes painting and input on to the sketch functions and answers the view's questions
 * about drags, tools and picking from the session's SketchModeState. It holds no state of its own,
 * so its answers follow whichever session is passed in. The 3D sketch object overrides painting
 * alone and leaves the rest to the base class.
 */
#include "ui/sketch/sketch_viewport.h"

#include "ui/sketch/sketch3d_input.h"
#include "ui/sketch/sketch_input.h"
#include "ui/sketch/sketch_measures.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_overlays.h"
#include "ui/sketch/sketch_project_geometry.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/selection_item.h"
#include "ui/state/sketch_context.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {

namespace {

class SketchViewportMode final : public ViewportMode {
public:
    void paint(ViewportFrame& frame, Painter& painter) override {
        // Sketch mode may be painted with no active sketch; the input step needs its id, so it is
        // skipped then.
        if (frame.state.active_session().active_sketch)
            sketch_input(frame.ctx, painter, frame.rect, sketch_input_response(frame.response, frame.opened_sketch),
                         frame.state, *frame.state.active_session().active_sketch);
    }
    void paint_overlays(Painter& painter, const Rect& view, const AppState& app) override {
        draw_sketch_overlays(painter, view, ConstSketchContext{app});
    }
    void cancel_drags(AppState& app) override {
        // A drag still open here (Escape, focus lost) puts the sketch back and says so.
        if (cancel_drag_edits(SketchContext{app})) app.status_text = "Sketch drag cancelled";
    }
    [[nodiscard]] std::vector<Vec2> fit_points(const AppState& app) const override {
        return sketch_fit_points(ConstSketchContext{app});
    }
    [[nodiscard]] bool drag_under_way(const DocumentSession& session) const override {
        const SketchModeState& m = sketch_mode(session);
        // A box selection counts as a drag here, although it moves no entity.
        return m.drag_entities.has_value() || m.box_select_active != 0;
    }
    [[nodiscard]] bool tool_holds_primary(const DocumentSession& session) const override {
        return sketch_mode(session).active_tool != SketchTool::Select;
    }
    [[nodiscard]] bool drag_explains_status(const DocumentSession& session) const override {
        const SketchModeState& m = sketch_mode(session);
        // Limited to entity drags: a box selection never explains the status.
        return m.drag_entities && m.drag_held_still;
    }
    [[nodiscard]] bool picks_part_model(const DocumentSession& session) const override {
        return sketch_mode(session).project_geometry.has_value();
    }
    void part_model_clicked(AppState& app, std::span<const SelectionItem> items, bool shift, bool ctrl) override {
        // Call this only while picks_part_model is true, since the project_geometry session is
        // read without a test. Mode 1 makes the pick a repair.
        const bool repairing = sketch_mode(app.active_session()).project_geometry->mode == 1;
        project_geometry_pick(SketchContext{app}, items, shift, ctrl, repairing);
    }
};

class Sketch3dViewportMode final : public ViewportMode {
public:
    void paint(ViewportFrame& frame, Painter& painter) override {
        sketch3d_input(frame.ctx, painter, frame.rect, frame.response, frame.state, frame.escape);
    }
};

}  // namespace

void install_sketch_viewport_modes() {
    // The registry takes ownership of each object, one for each editor mode.
    install_viewport_mode(EditorMode::Sketch, std::make_unique<SketchViewportMode>());
    install_viewport_mode(EditorMode::Sketch3d, std::make_unique<Sketch3dViewportMode>());
}

}  // namespace cad::ui
