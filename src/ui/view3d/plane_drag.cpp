/*
 * Creates an offset plane by dragging an existing plane or planar face. plane_drag_step drives it
 * frame by frame: plane_drag_source finds what lies under the press, begin_plane_drag stores it in
 * the live tab's plane_drag, new_plane_status updates the offset, and finish_plane_drag creates
 * the feature. That optional is the only drag state; holding a value means a drag is running. The
 * resolving functions turn a PlaneRef into a frame using the results of the last rebuild.
 */
#include "ui/view3d/plane_drag.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/rebuild_planes.h"
#include "document/reference_geometry.h"
#include "document/topology_labels.h"
#include "geometry/profile.h"
#include "geometry/reference_resolve.h"
#include "ui/state/app_state.h"
#include "ui/state/part_questions.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/reference_planes.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_mode.h"
#include "viewport/mesh_routines.h"
#include "viewport/view_math.h"

namespace cad::ui {

// World vectors are cad's; the toolkit's points have operators of their own in this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

// A face's frame: at its sample point, x from world X unless the normal lies close to it.
std::optional<Plane> face_frame(const FaceInfo& face) {
    if (face.surface != SurfaceKind::Plane || !finite(face.centroid) || !finite(face.normal)) return std::nullopt;
    const double length = norm(face.normal);
    if (!(length > 1e-12)) return std::nullopt;
    const Vec3 n = face.normal * (1.0 / length);
    // The helper axis must not be nearly parallel to the normal, or the projected x axis would
    // shrink towards zero. Normal (0,0,1) uses world X and gives x (1,0,0), y (0,1,0); normal
    // (1,0,0) uses world Y and gives x (0,1,0), y (0,0,1). In both cases x cross y is the normal
    // again.
    const Vec3 world = std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 x = normalized(world - dot(world, n) * n);
    return Plane{face.centroid, x, cross(n, x)};
}

// Depth counts nested offsets, and the limit ends the recursion on an overlong chain. Standard
// planes, faces and offsets are worked out here; other kinds go to resolve_plane_ref.
std::optional<Plane> resolve_depth(const DocumentSession& session, const PlaneRef& plane, std::size_t depth) {
    if (depth > kPlaneRefMaxLevel) return std::nullopt;
    const auto& v = plane.as_variant();
    if (const auto* r = std::get_if<plane_ref::Reference>(&v)) return standard_plane_frame(r->value);
    if (const auto* f = std::get_if<plane_ref::Face>(&v)) {
        const auto found = session.rebuild_result().feature_results.find(f->value.owning_feature);
        if (found == session.rebuild_result().feature_results.end() || !found->second.topology) return std::nullopt;
        const TopologyDescription& topology = *found->second.topology;
        // The stored reference is matched against the current topology to get an index, since face
        // numbers may differ between rebuilds.
        const auto index = resolve_geometry_ref(f->value, topology);
        if (!index || *index >= topology.faces.size()) return std::nullopt;
        return face_frame(topology.faces[*index]);
    }
    if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
        auto base = resolve_depth(session, *o->base, depth + 1);
        if (!base || !std::isfinite(o->distance)) return std::nullopt;
        // The distance runs along the base's x cross y, and a negative one goes to the other side.
        // Nested offsets add up: 5 on top of 10 above the ground plane ends at 15.
        base->origin = base->origin + o->distance * normalized(cross(base->x_axis, base->y_axis));
        return base;
    }
    auto resolved = resolve_plane_ref(rebuild_plane_resolution(session), plane);
    if (!resolved) return std::nullopt;
    return *resolved;
}

// The plane moved so that its origin is where the ray meets it.
Plane through_point(Plane plane, const Vec3& point) {
    // Removes the part of the point that lies off the plane: for a plane at height 5 with normal
    // (0,0,1), the point (3,4,7) is 2 above it and the origin becomes (3,4,5). The axes stay as
    // they are.
    const Vec3 n = normalized(cross(plane.x_axis, plane.y_axis));
    plane.origin = point - dot(point - plane.origin, n) * n;
    return plane;
}

std::optional<PlaneRefPick> face_pick(const DocumentSession& session, const PickHit& hit) {
    if (hit.element != PickElement::Face) return std::nullopt;
    // A planar_face_ref is kept instead of the hit's index, so the new plane's definition does not
    // depend on face numbering. No reference means the face cannot carry a plane.
    auto ref = selected_face_plane(session, FeatureId(hit.key), hit.index);
    if (!ref) return std::nullopt;
    PlaneRef plane = plane_ref::Face{std::move(*ref)};
    auto resolved = resolve_ui_plane_ref(session, plane);
    if (!resolved) return std::nullopt;
    return PlaneRefPick{std::move(plane), through_point(*resolved, hit.point)};
}

// The frame is taken from the overlay that was hit, so nothing is resolved again; only the
// reference to store depends on whether it is a standard plane or a feature.
std::optional<PlaneRefPick> overlay_pick(const DocumentSession& session, const PlanePick& pick) {
    Plane plane{pick.candidate.overlay.origin, pick.candidate.overlay.u, pick.candidate.overlay.v};
    PlaneRef ref = plane_ref::Reference{};
    if (pick.candidate.standard) {
        ref = plane_ref::Reference{static_cast<RefPlane>(*pick.candidate.standard)};
    } else if (pick.candidate.feature) {
        ref = plane_ref::Datum{*pick.candidate.feature};
    } else {
        return std::nullopt;
    }
    (void)session;
    return PlaneRefPick{std::move(ref), through_point(plane, pick.point)};
}

SelectionItem candidate_item(const PlaneCandidate& c) {
    return c.standard ? SelectionItem::reference_plane(*c.standard) : SelectionItem::feature(*c.feature);
}

}  // namespace

std::optional<GeometryRef> selected_face_plane(const DocumentSession& session, const FeatureId& body_key,
                                               std::uint32_t face) {
    return planar_face_ref(session.rebuild_result().feature_results, body_key, face);
}

PlaneResolution rebuild_plane_resolution(const DocumentSession& session) {
    return reference_plane_resolution(session.rebuild_result().feature_results);
}

std::optional<Plane> resolve_ui_plane_ref(const DocumentSession& session, const PlaneRef& plane) {
    return resolve_depth(session, plane, 0);
}

// Order of choice: the selected face under the pointer, a selected plane, the face under the
// pointer, then any plane. Selected planes come before an unselected face so that they can be
// dragged even where the body covers them.
std::optional<PlaneRefPick> plane_drag_source(ConstViewContext context, std::span<const SceneInstance> instances,
                                              Pos2 pointer, Pos2 view_size) {
    const auto hit = face_hit_at(instances, context.session.camera, pointer.x, pointer.y, view_size.x, view_size.y);
    const bool face_selected =
        hit && selection_contains(SelectionItem::face(hit->key, hit->index), context.session.selection);
    if (face_selected) {
        if (auto pick = face_pick(context.session, *hit)) return pick;
    }
    const Ray ray = screen_ray(context.session.camera, pointer.x, pointer.y, view_size.x, view_size.y);
    std::vector<PlaneCandidate> planes = plane_candidates(context);
    std::vector<PlaneCandidate> selected;
    for (const PlaneCandidate& c : planes) {
        if (selection_contains(candidate_item(c), context.session.selection)) selected.push_back(c);
    }
    if (auto pick = pick_plane_overlay(selected, ray)) return overlay_pick(context.session, *pick);
    if (hit) {
        // A face hides the planes behind it; a curved one offers nothing to drag.
        return face_pick(context.session, *hit);
    }
    if (auto pick = pick_plane_overlay(planes, ray)) return overlay_pick(context.session, *pick);
    return std::nullopt;
}

// A refusal leaves plane_drag as it was, which is how plane_drag_step notices that no drag began.
void begin_plane_drag(ViewContext context, PlaneRefPick source) {
    if (part_questions().open_page(context.session.wings).edited) {
        context.status_text = "Finish or cancel the feature edit before creating another plane";
        return;
    }
    view3d_live_tab(context).plane_drag = PlaneDragState{std::move(source.ref), source.plane, 0.0};
    context.status_text = "Drag to place the new plane \u2014 release to create, Esc to cancel";
}

void new_plane_status(ViewContext context, double offset_mm) {
    std::optional<PlaneDragState>& drag = view3d_live_tab(context).plane_drag;
    if (!drag) return;
    // The full value is kept; only the text is rounded, so 12.34 reads "+12.3 mm". The sign tells
    // the side of the source plane.
    drag->current_offset = offset_mm;
    context.status_text = fmt::format("New plane at {:+.1f} mm \u2014 release to create", offset_mm);
}

void finish_plane_drag(AppState& app) {
    std::optional<PlaneDragState>& held = view3d_live_tab(app).plane_drag;
    if (!held) return;
    // The state is taken out and cleared before anything is created, so the drag is over whichever
    // way this ends and add_feature runs without one.
    const PlaneDragState drag = std::move(*held);
    held.reset();
    // Rounds to hundredths of a millimetre, then drops offsets under half a millimetre: 0.496
    // becomes 0.5 and is created, 0.494 becomes 0.49 and is not. The negated test drops NaN as
    // well.
    const double rounded = std::round(drag.current_offset * 100.0) / 100.0;
    if (!(std::abs(rounded) >= 0.5)) {
        app.status_text = "Plane drag released without an offset \u2014 nothing created";
        return;
    }
    create_offset_plane(app, drag.base, rounded);
}

// False, with the status untouched, when no drag was running.
bool cancel_plane_drag(ViewContext context) {
    std::optional<PlaneDragState>& drag = view3d_live_tab(context).plane_drag;
    if (!drag) return false;
    drag.reset();
    context.status_text = "Plane drag cancelled";
    return true;
}

FeatureId create_offset_plane(AppState& app, const PlaneRef& base, double offset_mm) {
    const std::string name = next_feature_name(app.active_session().part, "Plane");
    // The definition stores the base reference and the distance, not a fixed position, so
    // resolving it later starts from wherever the base then lies.
    ReferencePlane def{plane_ref::Offset{base, offset_mm}};
    viewport_mode(EditorMode::Part).add_feature(app, FeatureDef{std::move(def)}, name);
    // The name was made unique above, so it finds the new feature wherever the rollback put it.
    const auto made = std::ranges::find(app.active_session().part.features, name, &FeatureNode::name);
    const FeatureId id = made != app.active_session().part.features.end() ? made->id : FeatureId{};
    app.status_text = name + " created \u2014 New Sketch on it is in its properties panel";
    return id;
}

// Returns true while a drag holds the pointer, including the frame that ends it. Ctrl, blocked and
// the press point matter only for the start; letting go of Ctrl midway does not stop the drag.
bool plane_drag_step(AppState& app, std::span<const SceneInstance> instances, const PlaneDragInput& in) {
    std::optional<PlaneDragState>& drag = view3d_live_tab(app).plane_drag;
    if (!drag) {
        if (!in.drag_started || !in.ctrl || in.blocked || !in.press) return false;
        // The source is looked up at the press point, as the pointer has already moved on by the
        // time a drag is recognised.
        auto source = plane_drag_source(ConstViewContext{app}, instances, *in.press, in.view_size);
        if (!source) return false;
        begin_plane_drag(ViewContext{app}, std::move(*source));
        if (!drag) return false;  // refused while a feature is edited
    }
    // With no pointer the last offset stands, and a release can still finish the drag.
    if (in.pointer) {
        const Ray ray =
            screen_ray(app.active_session().camera, in.pointer->x, in.pointer->y, in.view_size.x, in.view_size.y);
        const Plane& source = drag->source;
        // A ray along the normal leaves the last offset in place.
        if (auto offset = plane_drag_offset(ray, source.x_axis, source.y_axis, source.origin))
            new_plane_status(ViewContext{app}, *offset);
    }
    // Comes after the move, so the pointer position of the releasing frame still counts.
    if (in.drag_stopped) finish_plane_drag(app);
    return true;
}

// The offset is held in millimetres throughout; only this label converts it to the chosen units.
std::string plane_drag_label(double offset_mm, UnitSystem units) {
    return fmt::format("{:.1f}{}", mm_to_unit(offset_mm, units), unit_suffix(units));
}

// Moves a copy along the same x cross y normal that resolve_depth uses for offsets, so the preview
// and the created plane lie on the same side. The drag's source stays put, as each new offset is
// measured from it.
Plane plane_drag_preview(const PlaneDragState& drag) {
    Plane p = drag.source;
    p.origin = p.origin + drag.current_offset * normalized(cross(p.x_axis, p.y_axis));
    return p;
}

}  // namespace cad::ui
