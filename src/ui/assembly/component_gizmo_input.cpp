// The gizmo of Move and Rotate Component in the view; see component_gizmo_input.h.
#include "ui/assembly/component_gizmo_input.h"

#include "document/assembly_doc.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_drag_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/move_gizmo.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {
namespace {

// The vector arithmetic of cad, not the screen points of this namespace.
using cad::operator-;

// `at` is in the frame GizmoPointer uses, measured from the view's top-left corner, so view_size
// must be the size of that same view or the ray misses what is drawn under the pointer.
PointerRay pointer_ray(const DocumentSession& session, Pos2 view_size, Pos2 at) {
    const Ray ray = screen_ray(session.camera, at.x, at.y, view_size.x, view_size.y);
    return {ray.origin, ray.direction};
}

// Whatever is neither Arrow nor Square becomes Ring, None included, so a caller has to rule out
// None first, as component_gizmo_step does before it begins a move.
MoveHandleKind handle_kind(GizmoHandleKind kind) {
    switch (kind) {
        case GizmoHandleKind::Arrow: return MoveHandleKind::Arrow;
        case GizmoHandleKind::Square: return MoveHandleKind::Square;
        default: return MoveHandleKind::Ring;
    }
}

// Stepping and painting both ask here, so they agree on whether there is a gizmo and where it
// stands. Null when the gizmo is off, nothing is selected, the selected id is not in the assembly
// or the component is suppressed.
const ComponentInstance* gizmo_component(const DocumentSession& session) {
    if (!assembly_tab_state(session).component_drag.gizmo_shown || !assembly_tab_state(session).selected_component)
        return nullptr;
    const ComponentInstance* component =
        find_component(session.assembly(), *assembly_tab_state(session).selected_component);
    return component && !component->suppressed ? component : nullptr;
}

// The mate entity of the face under the pointer on a component other than the dragged one,
// which follows the pointer and would otherwise always be in the way; pattern instances offer
// none.
std::optional<MateSide> face_under_pointer(const DocumentSession& session, const AssemblyScene& scene, Pos2 view_size,
                                           Pos2 pointer, const ComponentId& dragged) {
    // owners[i] describes instances[i], so both lists are filtered in step; dropping an entry from
    // one alone would give hits the wrong owner. With three instances of which the dragged
    // component owns number 1, the old numbers 0 and 2 become 0 and 1 in both lists.
    AssemblyScene others;
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        if (scene.owners[i].component == dragged) continue;
        others.instances.push_back(scene.instances[i]);
        others.owners.push_back(scene.owners[i]);
    }
    const auto under = component_at_point(session, others, pointer, view_size);
    if (!under || under->owner.pattern_instance) return std::nullopt;
    const auto entity = mate_entity_at_face(session, ComponentId(under->hit.key), under->hit.index);
    if (!entity) return std::nullopt;
    return MateSide{entity->component, EntityRef{entity->kind, entity->key}};
}

}  // namespace

bool component_drag_step(AssemblyContext context, const AssemblyScene& scene, Pos2 view_size, const GizmoPointer& input,
                         bool alt) {
    ComponentDragSession& drag = assembly_tab_state(context.session).component_drag;
    // A running drag is served before `blocked` is looked at, so it still gets its release or its
    // Escape when an overlay takes the pointer midway.
    if (drag.active_body_drag) {
        if (input.escape) {
            cancel_component_drag(context);
        } else {
            // The pointer is applied before the release, so the drag ends where the button came
            // up; a frame without a pointer only ends it.
            if (input.pointer) active_body_drag(context, pointer_ray(context.session, view_size, *input.pointer));
            if (input.drag_stopped) drag_component_command(context);
        }
        return true;
    }
    if (drag.smart_mate_drag) {
        if (input.escape) {
            cancel_smart_mate(context);
        } else {
            // The target face is looked up anew in each frame with a pointer and is empty over
            // free space, so a face the pointer has left is not passed on again.
            if (input.pointer)
                update_smart_mate_drag(context, pointer_ray(context.session, view_size, *input.pointer),
                                       face_under_pointer(context.session, scene, view_size, *input.pointer,
                                                          drag.smart_mate_drag->component_a));
            if (input.drag_stopped) smart_mate(context);
        }
        return true;
    }
    // A drag can begin only in the frame that reports its start together with the press point;
    // otherwise false leaves the pointer to other input.
    if (input.blocked || !input.drag_started || !input.press) return false;
    if (assembly_tab_state(context.session).mate_editor.open || component_session(context.session).placing_part)
        return false;
    // The hit test takes the press point, since the pointer may have left the component by the
    // time the movement counts as a drag.
    const auto under = component_at_point(context.session, scene, *input.press, view_size);
    if (!under || under->owner.pattern_instance) return false;
    // The drag plane faces the viewer through the grabbed point.
    const Vec3 normal = normalized(camera_eye(context.session.camera) - context.session.camera.target);
    if (alt) {
        const auto face = mate_entity_at_face(context.session, ComponentId(under->hit.key), under->hit.index);
        // A face inside a flexible sub-assembly belongs to its own component, which is not the
        // component this drag would move.
        if (!face || face->component != under->owner.component) return false;
        begin_smart_mate_drag(context, under->owner.component, EntityRef{face->kind, face->key}, under->hit.point,
                              normal);
    } else {
        begin_active_body_drag(context, under->owner.component, under->hit.point, normal);
    }
    if (!drag.active_body_drag && !drag.smart_mate_drag) return false;  // refused: a grounded component
    // Runs the step again with the new drag active, so it ends in one of the branches above and
    // goes no deeper. The input keeps only the pointer: the drag catches up with it at once, and
    // no second start, release or Escape is acted on in this call.
    return component_drag_step(context, scene, view_size,
                               GizmoPointer{input.pointer, {}, false, true, false, false, false}, alt);
}

bool component_gizmo_step(AssemblyContext context, Pos2 view_size, const GizmoPointer& input) {
    ComponentDragSession& drag = assembly_tab_state(context.session).component_drag;
    // Comes before the checks on the component and on `blocked`, so a handle drag already begun
    // can still be finished or cancelled.
    if (drag.move_handle) {
        if (input.escape) {
            cancel_component_move(context);
            return true;
        }
        if (input.pointer) update_component_move(context, pointer_ray(context.session, view_size, *input.pointer));
        if (input.drag_stopped) drag_components(context);
        return true;
    }
    const ComponentInstance* component = gizmo_component(context.session);
    if (!component || input.blocked) {
        // Without this the last hovered handle would stay highlighted while the view is blocked or
        // the gizmo is gone.
        drag.gizmo_hover = {};
        return false;
    }
    const Vec3 origin = component->transform.translation;
    const bool rotate = drag.component_drag_rotates;
    if (input.drag_started && input.press) {
        const GizmoHandle grabbed =
            gizmo_hit_test(rotate, context.session.camera, view_size.x, view_size.y, origin, *input.press);
        // A press beside the handles is not claimed, which leaves it free for a component drag or
        // a pick.
        if (grabbed.kind == GizmoHandleKind::None) return false;
        // The move starts from the ray of the press and is then updated to the current pointer, so
        // the way covered before the drag was recognised is not lost. Pressed at x = 100 and
        // recognised at x = 106, the move includes those 6 pixels from its first frame.
        begin_component_move(context, handle_kind(grabbed.kind), grabbed.axis,
                             pointer_ray(context.session, view_size, *input.press));
        drag.gizmo_hover = grabbed;
        if (input.pointer) update_component_move(context, pointer_ray(context.session, view_size, *input.pointer));
        return true;
    }
    // Hovering only updates the highlight; the step still returns false because it does not hold
    // the pointer.
    drag.gizmo_hover =
        input.pointer ? gizmo_hit_test(rotate, context.session.camera, view_size.x, view_size.y, origin, *input.pointer)
                      : GizmoHandle{};
    return false;
}

void paint_component_gizmo(Painter& painter, const DocumentSession& session, const Rect& view) {
    const ComponentInstance* component = gizmo_component(session);
    if (!component) return;
    const ComponentDragSession& drag = assembly_tab_state(session).component_drag;
    GizmoHandle highlighted = drag.gizmo_hover;
    // gizmo_hover is not refreshed while a handle is dragged, so the handle of the running move
    // decides the highlight.
    if (drag.move_handle) {
        // The reverse of handle_kind, done by number: the highlight is right only while Arrow,
        // Square and Ring have equal values in both enums, so change the two together.
        const auto kind = static_cast<GizmoHandleKind>(static_cast<std::uint8_t>(drag.move_handle->kind));
        highlighted = {kind, drag.move_handle->axis};
    }
    paint_move_gizmo(painter, view, session.camera, drag.component_drag_rotates, component->transform.translation,
                     highlighted);
}

void install_component_gizmo_hooks(AppState& app) { app.hooks.overlays.move_triad = paint_component_gizmo; }

}  // namespace cad::ui
