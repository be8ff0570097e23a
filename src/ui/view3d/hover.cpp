/*
 * Turns a pointer position into the item that hover and clicks work with. Pixel tolerances are
 * scaled to world units, the picking core is queried separately for each element kind, and the
 * candidate chooser settles on one target, which then becomes a selection item. Planes are
 * consulted only after the model has given no item. The hover update stores the outcome in the
 * session, replacing the previous one on each call.
 */
#include "ui/view3d/hover.h"

#include "ui/state/app_state.h"
#include "ui/state/selection.h"
#include "ui/view3d/core/pick_candidates.h"
#include "ui/view3d/reference_planes.h"
#include "ui/view3d/viewport_mode.h"
#include "viewport/pick.h"

namespace cad::ui {

namespace {

// Guards the answer's kind: a hit on another element becomes none, so a caller asking for edges
// cannot receive a face. An empty hit passes through unchanged.
std::optional<PickHit> only(std::optional<PickHit> hit, PickElement element) {
    if (hit && hit->element != element) return std::nullopt;
    return hit;
}

}  // namespace

std::optional<PickHit> face_hit_at(std::span<const SceneInstance> instances, const Camera& camera, double x, double y,
                                   double width, double height) {
    // The picker takes its tolerance in world units. If one pixel spans 0.5 units at the camera
    // target, the 6-pixel reach becomes 3 units, and zooming in shrinks it accordingly.
    const double tolerance = kFacePickPixels * camera_world_pixel(camera, height);
    return only(pick_filtered_sharp(instances, camera, x, y, width, height, tolerance, cad::PickFilter::Faces),
                PickElement::Face);
}

std::optional<SelectionItem> plane_item_at(ConstViewContext context, Pos2 pointer, Pos2 view_size) {
    const std::vector<PlaneCandidate> candidates = plane_candidates(context);
    if (candidates.empty()) return std::nullopt;
    const Ray ray = screen_ray(context.session.camera, pointer.x, pointer.y, view_size.x, view_size.y);
    const std::optional<PlanePick> pick = pick_plane_overlay(candidates, ray);
    if (!pick) return std::nullopt;
    if (pick->candidate.standard) return SelectionItem::reference_plane(*pick->candidate.standard);
    // A candidate carries either a standard plane or a feature. This dereference relies on the
    // feature being set whenever the standard plane is not.
    return SelectionItem::feature(*pick->candidate.feature);
}

PickTarget pick_at_cursor(std::span<const SceneInstance> instances, const Camera& camera, PickFilter filter, double x,
                          double y, double width, double height) {
    const double w = camera_world_pixel(camera, height);
    auto pick = [&](double pixels, cad::PickFilter mode, PickElement element) {
        return only(pick_filtered_sharp(instances, camera, x, y, width, height, pixels * w, mode), element);
    };
    // The face is looked up under every filter, even when only edges or vertices may be picked,
    // because the chooser takes it as an input along with the filter. Edge and vertex queries run
    // only when the filter admits them and otherwise stay empty.
    const std::optional<PickHit> face = face_hit_at(instances, camera, x, y, width, height);
    std::optional<PickHit> near_edge, wide_edge, vertex;
    if (filter == PickFilter::All || filter == PickFilter::Edges) {
        // The same edge query runs at 2 and at 6 pixels, so the chooser can tell an edge right
        // under the pointer from one merely close by. An edge 4 pixels away at the target's depth
        // can appear only in the wide answer.
        near_edge = pick(kNearEdgePickPixels, cad::PickFilter::Edges, PickElement::Edge);
        wide_edge = pick(kWideEdgePickPixels, cad::PickFilter::Edges, PickElement::Edge);
    }
    if (filter == PickFilter::All || filter == PickFilter::Vertices) {
        vertex = pick(kVertexPickPixels, cad::PickFilter::Vertices, PickElement::Vertex);
    }
    return choose_pick_candidate(face, near_edge, wide_edge, vertex, filter, kFacePickPixels * w);
}

std::optional<SelectionItem> picked_item(const PickTarget& target) {
    if (!target.named) return std::nullopt;
    switch (target.kind) {
        case PickTargetKind::None: return std::nullopt;
        case PickTargetKind::Face: return SelectionItem::face(target.key, target.index);
        case PickTargetKind::Edge: return SelectionItem::edge(target.key, target.index);
        case PickTargetKind::Vertex: return SelectionItem::vertex(target.key, target.index);
    }
    static_assert(static_cast<int>(PickTargetKind::Vertex) == 2, "a new target kind needs its item");
    return std::nullopt;
}

PickFilter view_pick_filter(ConstViewContext context) {
    // A filter commanded by the current mode wins over the user's setting, which is read but left
    // unchanged, so it applies again once the command stops asking.
    return viewport_mode(context.session.editor_mode).commanded_pick_filter(context).value_or(context.pick_filter);
}

std::optional<SelectionItem> pick_part_item(ConstViewContext context, std::span<const SceneInstance> instances,
                                            Pos2 pointer, Pos2 view_size) {
    const PickFilter filter = view_pick_filter(context);
    switch (filter) {
        case PickFilter::Sketch: return std::nullopt;
        case PickFilter::Body: {
            // Bodies have no pick of their own: a face is picked with the Faces filter whatever
            // the user chose, and its instance key leads to the body.
            const PickTarget face = pick_at_cursor(instances, context.session.camera, PickFilter::Faces, pointer.x,
                                                   pointer.y, view_size.x, view_size.y);
            if (face.kind == PickTargetKind::None) return std::nullopt;
            return SelectionItem::body(body_of_instance(context.session, face.key));
        }
        default: {
            std::optional<SelectionItem> item = picked_item(pick_at_cursor(
                instances, context.session.camera, filter, pointer.x, pointer.y, view_size.x, view_size.y));
            // Planes are tried last and only under All. With the Faces filter, a pointer beside
            // the model yields nothing even where a plane is drawn.
            if (!item && filter == PickFilter::All) item = plane_item_at(context, pointer, view_size);
            return item;
        }
    }
}

void update_part_hover(ViewContext context, std::span<const SceneInstance> instances, std::optional<Pos2> pointer,
                       Pos2 view_size, bool pointer_held) {
    if (!pointer || pointer_held) {
        context.session.hovered.reset();
        return;
    }
    // Assigned even when the pick is empty, so moving off the model clears the old hover.
    context.session.hovered = pick_part_item(context, instances, *pointer, view_size);
}

}  // namespace cad::ui
