#include "ui/assembly/assembly_viewport.h"

#include <cmath>

#include "ui/assembly/assembly_mass.h"
#include "ui/assembly/assembly_overlays.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/assembly/component_gizmo_input.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/component_view_menu.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_picks.h"
#include "ui/kit/input_queries.h"
#include "ui/state/app_state.h"
#include "ui/view3d/viewport_mode.h"
#include "viewport/pick.h"
#include "viewport/view_math.h"

namespace cad::ui {

namespace {

// Where a placement click puts a new component: on the model under the pointer; else on the
// grid plane (z = 0) where the pointer's ray meets it in front of the eye and not too far off
// (a ray grazing the plane would throw the part out of view); else on the plane through the
// camera's target, square to the view.
Vec3 component_placement_point(ConstAssemblyContext context, Pos2 local, Pos2 size) {
    const Camera& camera = context.session.camera;
    const AssemblyScene scene = build_assembly_scene(context);
    const double pixel = camera_world_pixel(camera, size.y);
    const double tolerance = 3.0 * pixel;
    if (const auto hit =
            pick_filtered(scene.instances, camera, local.x, local.y, size.x, size.y, tolerance, cad::PickFilter::Faces))
        return hit->point;
    const Ray ray = screen_ray(camera, local.x, local.y, size.x, size.y);
    if (std::abs(ray.direction[2]) > 1e-6) {
        const double t = -ray.origin[2] / ray.direction[2];
        const Vec3 on_grid{ray.origin[0] + t * ray.direction[0], ray.origin[1] + t * ray.direction[1], 0.0};
        const Vec3 from_target{on_grid[0] - camera.target[0], on_grid[1] - camera.target[1],
                               on_grid[2] - camera.target[2]};
        const double reach = 2.0 * std::max(camera.distance, pixel * std::max(size.x, size.y));
        if (t > 0 && std::sqrt(cad::dot(from_target, from_target)) < reach) return on_grid;
    }
    return placement_point_in_view(camera, local.x, local.y, size.x, size.y);
}

// The assembly in the 3D view: its components are its model, drawn, picked, dragged and mated
// here; the view only navigates.
class AssemblyViewportMode final : public ViewportMode {
public:
    void before_navigation(ViewportFrame& frame) override {
        AppState& state = frame.state;
        ViewportResponse& response = frame.response;
        const Rect& rect = frame.rect;
        update_mate_preview(state.active_session());
        // A part chosen by Insert Component waits for a click in the view.
        if (component_session(state.active_session()).placing_part) {
            std::optional<Vec3> placed_at;
            if (response.pointer && response.clicked) {
                const Pos2 local{response.pointer->x - rect.min.x, response.pointer->y - rect.min.y};
                placed_at = component_placement_point(ConstAssemblyContext{state}, local, rect.size());
            }
            if (viewport_placement_step(AssemblyContext{state}, response.clicked, frame.escape, placed_at))
                response.clicked = false;
        }
    }

    bool pointer_step(ViewportFrame& frame, ViewportScene& scene) override {
        AppState& state = frame.state;
        const ViewportResponse& response = frame.response;
        const Rect& rect = frame.rect;
        const InputState& in = frame.ctx.input();
        mate_vertex_.reset();
        menu_component_.reset();
        // The gizmo of Move or Rotate Component takes the pointer before any pick.
        const ButtonFrame& primary = in.button(PointerButton::Primary);
        GizmoPointer gizmo;
        if (in.hover_pos()) gizmo.pointer = *in.hover_pos() - rect.min;
        if (in.press_origin()) gizmo.press = *in.press_origin() - rect.min;
        gizmo.drag_started = response.drag_started && primary.drag_started;
        gizmo.dragging = primary.dragging;
        gizmo.drag_stopped = primary.drag_stopped || !primary.down;
        gizmo.escape = frame.escape;
        gizmo.blocked = frame.busy || frame.over_controls || frame.over_explorer;
        const bool gizmo_holds = component_gizmo_step(AssemblyContext{state}, rect.size(), gizmo);
        AssemblyScene assembly_scene = build_assembly_scene(ConstAssemblyContext{state});
        // Away from the gizmo a press on a component drags it: with its mates kept, or with Alt
        // by a face onto another component's face.
        const bool drag_holds = !gizmo_holds && component_drag_step(AssemblyContext{state}, assembly_scene, rect.size(),
                                                                    gizmo, in.modifiers().alt);
        if (drag_holds)
            assembly_scene = build_assembly_scene(ConstAssemblyContext{state});  // the drag moved components
        const bool blocked = gizmo_holds || drag_holds || frame.busy || frame.over_controls || frame.over_explorer;
        if (!blocked)
            mate_vertex_ =
                hovered_mate_vertex(ConstViewContext{state}, assembly_scene.instances, frame.hover, rect.size());
        if (assembly_tab_state(state.active_session()).mate_editor.open) {
            // While the mate editor waits for entities, a click picks them on the components.
            if (response.clicked && response.pointer && !blocked) {
                const Pos2 at{response.pointer->x - rect.min.x, response.pointer->y - rect.min.y};
                mate_pick_click(AssemblyContext{state}, assembly_scene.instances, at.x, at.y, rect.width(),
                                rect.height());
            }
            scene.instances = std::move(assembly_scene.instances);
            mark_mate_picks(ConstAssemblyContext{state}, scene.instances);
        } else {
            AssemblyPointerInput assembly_pointer;
            assembly_pointer.hover = frame.over_explorer ? std::nullopt : frame.hover;
            if (response.clicked && response.pointer) assembly_pointer.click = *response.pointer - rect.min;
            assembly_pointer.view_size = rect.size();
            assembly_pointer.additive = in.modifiers().ctrl || in.modifiers().command;
            assembly_pointer.blocked = blocked;
            assembly_pointer.holds_pointer =
                frame.activity != ViewportActivity::Idle && frame.activity != ViewportActivity::Zooming;
            scene.instances =
                assembly_pointer_step(AssemblyContext{state}, std::move(assembly_scene), assembly_pointer).instances;
        }
        // A right-click on a component opens its menu; the menu acts after it was drawn.
        if (response.secondary_clicked && assembly_tab_state(state.active_session()).hovered_component && !blocked &&
            !assembly_tab_state(state.active_session()).mate_editor.open)
            menu_component_ = assembly_tab_state(state.active_session()).hovered_component;
        return gizmo_holds || drag_holds;
    }

    void context_menu(ViewportFrame& frame) override {
        viewport_component_menu(frame.ctx, frame.state, menu_component_);
    }

    void paint(ViewportFrame& frame, Painter& painter) override {
        paint_assembly_overlays(painter, frame.state.active_session(), frame.rect, mate_vertex_);
    }

    [[nodiscard]] std::optional<MeasureReport> measure_report(ConstViewContext view) const override {
        return assembly_mass_report(view.session, view.kernel());
    }
    [[nodiscard]] std::uint64_t measure_input_hash(const DocumentSession& session) const override {
        return assembly_mass_input_hash(session);
    }

private:
    // What this frame's pointer step found, for the menu and the paint that follow it.
    std::optional<Vec3> mate_vertex_;  // the component vertex a mate pick would take
    std::optional<ComponentId> menu_component_;
};

}  // namespace

void install_assembly_viewport_mode() {
    install_viewport_mode(EditorMode::Assembly, std::make_unique<AssemblyViewportMode>());
}

}  // namespace cad::ui
