/*
 * Turns the camera to face a plane, sketch or face, and restores or deletes named views.
 * normal_to_selection chooses the route, first by editor mode, then by the kind of the one
 * selected item. Sketches and planes are resolved to a frame and go through turn_to_plane, while a
 * face takes its point and normal from the last rebuild's topology. The lower functions report
 * failure as false or an empty frame, which normal_to_selection turns into status text. Named
 * views are found by name; the calls that take an index translate it through named_view_names
 * first.
 */
#include "ui/view3d/normal_to.h"

#include <cmath>

#include "assembly/assembly_undo.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/rebuild_planes.h"
#include "document/undo.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/session_results.h"
#include "ui/view3d/core/named_views.h"
#include "ui/view3d/plane_drag.h"
#include "viewport/view_math.h"

namespace cad::ui {

namespace {

// Shown for no selection or several items, and also for a single item that has no plane or whose
// plane does not resolve.
constexpr std::string_view kSelectOne = "Select one planar face, reference plane, or sketch for Normal To";
constexpr std::string_view kClickCurved = "Click the curved face directly, then press Space for Normal To";

// The view direction is x cross y and the plane's y axis points up: axes (1,0,0) and (0,1,0) give
// the normal (0,0,1) with world Y up. The point is passed separately because a sketch may be
// looked at somewhere other than its frame's origin.
bool turn_to_plane(DocumentSession& session, const Plane& plane, const Vec3& point) {
    return camera_view_normal_to(session.camera, point, normalized(cross(plane.x_axis, plane.y_axis)), plane.y_axis);
}

// CurvedWithoutFrame is kept apart from Refused so that the status can ask for a click on the face
// instead of another selection.
enum class FaceTurn : std::uint8_t { Turned, Refused, CurvedWithoutFrame };

FaceTurn turn_to_face(DocumentSession& session, const SelectionItem& item) {
    const auto found = session.rebuild_result().feature_results.find(FeatureId(item.id));
    if (found == session.rebuild_result().feature_results.end() || !found->second.topology) return FaceTurn::Refused;
    const TopologyDescription& topology = *found->second.topology;
    // The selection holds only an index, so it is checked against the face list of the last
    // rebuild, which may be shorter than when the face was selected.
    if (item.index >= topology.faces.size()) return FaceTurn::Refused;
    const FaceInfo& face = topology.faces[item.index];
    Vec3 point = face.centroid, normal = face.normal;
    if (face.surface != SurfaceKind::Plane) {
        // A curved face has no single normal: it takes the one the last click hit on this very
        // face, which a selection made elsewhere (the tree, another face) does not carry.
        const std::optional<PickHit>& hit = session.last_face_pick;
        // Key and index must both match, as the index counts faces within one feature: face 4 of
        // another feature has index 4 too.
        if (!hit || !hit->normal || hit->key != item.id || hit->index != item.index)
            return FaceTurn::CurvedWithoutFrame;
        point = hit->point;
        normal = *hit->normal;
    }
    // Up must not run along the view direction. World Z serves until the normal is within about 18
    // degrees of it (0.95 is the cosine), then world Y: the normal (0,0,1) takes Y, (0,0.8,0.6)
    // keeps Z.
    const Vec3 up = std::abs(normal[2]) >= 0.95 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    if (camera_view_normal_to(session.camera, point, normal, up)) return FaceTurn::Turned;
    return face.surface == SurfaceKind::Plane ? FaceTurn::Refused : FaceTurn::CurvedWithoutFrame;
}

}  // namespace

std::optional<Plane> sketch_plane_frame(const DocumentSession& session, const SketchId& sketch) {
    const auto found = session.part.sketches.find(sketch);
    if (found == session.part.sketches.end()) return std::nullopt;
    // The sketch's plane options are read from the part as it is now, but the geometry they refer
    // to comes from the last rebuild.
    auto plane = resolve_sketch_plane_spec(rebuild_plane_resolution(session), found->second);
    if (!plane) return std::nullopt;
    return *plane;
}

std::optional<Plane> reference_plane_frame(const DocumentSession& session, const PlaneRef& plane) {
    // A standard plane has a fixed frame, so this path needs no rebuild result.
    if (const auto* datum = std::get_if<plane_ref::Reference>(&plane)) {
        return standard_plane_frame(datum->value);
    }
    auto resolved = resolve_plane_ref(rebuild_plane_resolution(session), plane);
    if (!resolved) return std::nullopt;
    return *resolved;
}

bool cmd_normal_to_sketch(DocumentSession& session, const SketchId& sketch) {
    const std::optional<Plane> placement = sketch_plane_frame(session, sketch);
    if (!placement) return false;
    Vec3 point = placement->origin;
    const auto node = session.part.sketches.find(sketch);
    // The frame gives the direction, the base plane's origin the point to look at; if the base
    // does not resolve, the frame's own origin stays. The node needs no check, because
    // sketch_plane_frame has just found the same sketch.
    if (auto base = resolve_plane_ref(rebuild_plane_resolution(session), node->second.plane)) point = base->origin;
    return turn_to_plane(session, *placement, point);
}

bool normal_to_selection(ViewContext context) {
    if (context.session.editor_mode == EditorMode::Sketch3d) {
        context.status_text = "Normal To is not available while editing a 3D sketch";
        return false;
    }
    // In sketch mode the selection is ignored, so entities picked while drawing do not change what
    // the command faces.
    if (context.session.editor_mode == EditorMode::Sketch) {
        const bool turned =
            context.session.active_sketch && cmd_normal_to_sketch(context.session, *context.session.active_sketch);
        context.status_text = turned ? "View normal to active sketch" : "Cannot resolve the active sketch plane";
        return turned;
    }
    if (context.session.selection.size() != 1) {
        context.status_text = std::string(kSelectOne);
        return false;
    }
    const SelectionItem item = context.session.selection.front();
    bool turned = false;
    bool curved = false;
    switch (item.kind) {
        case SelectionKind::Sketch: turned = cmd_normal_to_sketch(context.session, SketchId(item.id)); break;
        case SelectionKind::Feature: {
            const FeatureNode* node = find_feature(context.session.part, FeatureId(item.id));
            const auto* plane_feature = node ? std::get_if<ReferencePlane>(&node->def) : nullptr;
            // Only a reference plane feature has a plane to face; another feature leaves turned
            // false and ends in the general refusal.
            if (!plane_feature) break;
            if (auto frame = reference_plane_frame(context.session, plane_feature->plane)) {
                turned = view_normal_to_plane(context.session, *frame);
            }
            break;
        }
        case SelectionKind::ReferencePlane:
            // Only 0 to 2 are accepted before the cast to RefPlane.
            if (item.plane <= 2)
                turned = view_normal_to_plane(context.session, standard_plane_frame(static_cast<RefPlane>(item.plane)));
            break;
        case SelectionKind::Face: {
            const FaceTurn t = turn_to_face(context.session, item);
            turned = t == FaceTurn::Turned;
            curved = t == FaceTurn::CurvedWithoutFrame;
            break;
        }
        case SelectionKind::Body:
        case SelectionKind::Edge:
        case SelectionKind::Vertex:
        case SelectionKind::SketchEntity:
        case SelectionKind::None: break;
    }
    if (turned) {
        context.status_text = "View normal to selection";
    } else {
        context.status_text = std::string(curved ? kClickCurved : kSelectOne);
    }
    return turned;
}

// The position in this list is the index that apply_named_view and delete_named_view take. It
// holds only until the views change: with A, B and C, deleting index 0 makes index 0 mean B.
std::vector<std::string> named_view_names(const DocumentSession& session) {
    std::vector<std::string> names;
    for (const auto& [name, view] : active_named_views(session)) names.push_back(name);
    return names;
}

bool apply_named_view_by_name(ViewContext context, std::string_view name) {
    const auto& views = active_named_views(context.session);
    const auto found = views.find(std::string(name));
    if (found == views.end()) return false;
    const NamedView& v = found->second;
    const Projection projection =
        v.projection == NamedViewProjection::Orthographic ? Projection::Orthographic : Projection::Perspective;
    const bool ok = camera_look_along(context.session.camera, v.target, v.eye, v.up, projection, v.fov_y);
    context.status_text = ok ? "Restored named view '" + std::string(name) + "'"
                             : "Named view '" + std::string(name) + "' contains an invalid camera pose";
    return ok;
}

bool apply_named_view(ViewContext context, std::size_t index) {
    const std::vector<std::string> names = named_view_names(context.session);
    return index < names.size() && apply_named_view_by_name(context, names[index]);
}

bool delete_named_view_by_name(ViewContext context, std::string_view name) {
    // Copied up front, because the caller's text may lie in the very entry being deleted and the
    // status line still needs it afterwards.
    const std::string key(name);
    if (!active_named_views(context.session).contains(key)) return false;
    // Assembly and part each have their own history, so the deletion must be recorded in the one
    // that belongs to the document being edited.
    if (context.session.editor_mode == EditorMode::Assembly)
        undo_delete_assembly_named_view(context.session.assembly_history(), context.session.assembly(), key);
    else undo_delete_named_view(context.session.part_history(), context.session.part, key);
    context.status_text = "Deleted named view '" + key + "'";
    return true;
}

bool delete_named_view(ViewContext context, std::size_t index) {
    const std::vector<std::string> names = named_view_names(context.session);
    return index < names.size() && delete_named_view_by_name(context, names[index]);
}

bool view_normal_to_plane(DocumentSession& session, const Plane& plane) {
    return turn_to_plane(session, plane, plane.origin);
}

}  // namespace cad::ui
