/*
 * Gathers points of bodies, sketches and the preview into a box and frames the camera on it, and
 * derives tessellation tolerances from the zoom. Sketch points pass through the sketch's plane
 * frame to become world points before they widen the box. The fits check that the box is valid
 * before they touch the camera. The detail request stores its results in the session first, so a
 * call that sends nothing may still have updated them.
 */
#include "ui/view3d/zoom_fit.h"

#include <algorithm>
#include <cmath>

#include "document/bodies.h"
#include "document/rebuild_planes.h"
#include "sketch/entity_hit.h"
#include "ui/state/app_state.h"
#include "ui/state/selection.h"
#include "ui/state/selection_item.h"
#include "ui/state/session_results.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/viewport_mode.h"
#include "ui/worker/rebuild_worker.h"
#include "viewport/camera.h"

namespace cad::ui {

// World vectors are cad's; the toolkit's points have operators of their own in this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

// FitBox::add drops a NaN but would accept an infinity, which would stretch the box without limit,
// so sketch points are filtered here first.
bool finite3(const Vec3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Adds nothing when the sketch has no plane frame, since its 2D samples cannot be placed in the
// world without one.
void add_sketch(FitBox& box, const DocumentSession& session, const SketchId& id, const SketchNode& node) {
    const std::optional<Plane> frame = sketch_plane_frame(session, id);
    if (!frame) return;
    std::vector<Vec2> samples;
    for (const auto& [entity_id, entity] : node.sketch.entities) sketch_entity_samples(entity.geo, samples);
    for (const Vec2& uv : samples) {
        const Vec3 p = frame->to_3d(uv);
        if (finite3(p)) box.add(p);
    }
}

void add_sketch_3d(FitBox& box, const sketch::Sketch3d& sketch) {
    for (const auto& [id, entity] : sketch.entities) {
        if (const auto* p = std::get_if<sketch::Point3d>(&entity)) {
            if (finite3(p->position)) box.add(p->position);
        } else if (const auto* l = std::get_if<sketch::Line3d>(&entity)) {
            if (finite3(l->start)) box.add(l->start);
            if (finite3(l->end)) box.add(l->end);
        }
    }
}

}  // namespace

// Works on each axis by itself: a point with one NaN coordinate still widens the other two axes.
void FitBox::add(const Vec3& p) {
    for (std::size_t i = 0; i < 3; ++i) {
        // fmin and fmax keep the bound when the coordinate is NaN.
        min[i] = std::fmin(min[i], p[i]);
        max[i] = std::fmax(max[i], p[i]);
    }
}

// Collects the bounds in single precision first, so the box is touched at most twice however large
// the mesh is. A vertex with any coordinate not finite is skipped whole, unlike in `add`.
void FitBox::add_positions(std::span<const Vec3f> positions) {
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const Vec3f& p : positions) {
        if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) continue;
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[static_cast<std::size_t>(i)]);
            hi[i] = std::max(hi[i], p[static_cast<std::size_t>(i)]);
        }
    }
    // Widening f32 to f64 keeps the order, so the f32 bounds are the bounds of the widened points.
    if (lo[0] <= hi[0]) {
        add({lo[0], lo[1], lo[2]});
        add({hi[0], hi[1], hi[2]});
    }
}

// An empty box fails because +infinity is not below -infinity; a single point passes with minimum
// equal to maximum.
bool FitBox::valid() const { return min[0] <= max[0] && min[1] <= max[1] && min[2] <= max[2]; }

FitBox visible_model_box(const AppState& app) {
    FitBox box;
    const PartRebuildResult& result = app.active_session().rebuild_result();
    for (const BodyEntry& body : result.bodies) {
        if (!is_body_visible(app.active_session().part, body.body)) continue;
        // A body whose owning feature cannot be found is left out, even if a mesh exists under its
        // key.
        const std::optional<FeatureId> owner = body_owner(app.active_session(), body);
        if (!owner) continue;
        // The body's own mesh comes first; the owning feature's mesh stands in only when the body
        // has no entry.
        if (auto m = result.meshes_by_body.find(body.key); m != result.meshes_by_body.end()) {
            box.add_positions(m->second.positions);
        } else if (auto f = result.meshes_by_feature.find(*owner); f != result.meshes_by_feature.end()) {
            box.add_positions(f->second.positions);
        }
    }

    // The sketches that count: the one being edited, and the visible ones while sketches are
    // shown.
    for (const auto& [id, node] : app.active_session().part.sketches) {
        // Both conditions are needed: `active_sketch` alone does not count outside sketch mode.
        const bool active =
            app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch == id;
        if (sketch_shown(ConstViewContext{app}, id)) add_sketch(box, app.active_session(), id, node);
        // Unfinished input and previews of the edited sketch are framed too.
        if (active) {
            if (const std::optional<Plane> frame = sketch_plane_frame(app.active_session(), id)) {
                // These points are in the sketch's plane coordinates, so they need the same
                // conversion as its entities.
                for (const Vec2& uv : viewport_mode(EditorMode::Sketch).fit_points(app)) {
                    const Vec3 p = frame->to_3d(uv);
                    if (finite3(p)) box.add(p);
                }
            }
        }
    }
    for (const auto& [id, node] : app.active_session().part.sketches_3d)
        if (sketch_shown(ConstViewContext{app}, id)) add_sketch_3d(box, node.sketch);

    if (app.active_session().preview_display() && app.active_session().preview_display()->mesh)
        box.add_positions(app.active_session().preview_display()->mesh->positions);
    return box;
}

void fit_view_to_model(AppState& app) {
    const FitBox box = visible_model_box(app);
    if (!box.valid()) return;
    camera_fit_bounds_aspect(app.active_session().camera, box.min, box.max, app.viewport_aspect);
}

namespace {

FitBox sketch_box(const DocumentSession& session, const SketchId& sketch) {
    FitBox box;
    if (const auto node = session.part.sketches.find(sketch); node != session.part.sketches.end())
        add_sketch(box, session, sketch, node->second);
    return box;
}

}  // namespace

// The diagonal test also rejects a box that is valid but has shrunk to one point, where it is 0.
void fit_view_to_sketch(DocumentSession& session, const SketchId& sketch, double aspect) {
    const FitBox box = sketch_box(session, sketch);
    // A new sketch holds its origin alone: nothing to frame, the view stays as it was.
    if (!box.valid() || !(norm(box.max - box.min) > 1e-9)) return;
    camera_fit_bounds_aspect(session.camera, box.min, box.max, aspect);
}

// Tests the corners of the sketch's world box, not its curves. For a sketch tilted against the
// world axes the box is larger than the sketch, so a refit can come slightly before the geometry
// itself leaves the view.
void keep_sketch_in_view(DocumentSession& session, const SketchId& sketch, double aspect) {
    const FitBox box = sketch_box(session, sketch);
    if (!box.valid()) return;
    // The half extents the view shows at its target, less a margin for the panels over its edges
    // (the task pane, the view cube).
    const double a = std::isfinite(aspect) && aspect > 0 ? aspect : 1.0;
    // With a camera half height of 100 and an aspect of 1.5, corners may lie up to 85 above or
    // below the target and 127.5 to either side.
    const double half_height = 0.85 * camera_half_height(session.camera);
    const double half_width = half_height * a;
    const CameraBasis basis = camera_basis(session.camera);
    // The three bits of `corner` choose minimum or maximum per axis: 5 is binary 101, so maximum
    // x, minimum y, maximum z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) ? box.max[0] : box.min[0], (corner & 2) ? box.max[1] : box.min[1],
                     (corner & 4) ? box.max[2] : box.min[2]};
        const Vec3 offset = p - session.camera.target;
        // Only the offsets along the view's right and up directions count; depth along the line of
        // sight is ignored. One corner outside is enough to refit.
        if (std::abs(dot(offset, basis.right)) > half_width || std::abs(dot(offset, basis.up)) > half_height) {
            camera_fit_bounds_aspect(session.camera, box.min, box.max, a);
            return;
        }
    }
}

bool request_lod_retessellation(DocumentSession& session, double viewport_height) {
    const double pixels = camera_pixels_per_unit(session.camera, viewport_height);
    // Stored before any early return, so the session has the current zoom even when there is no
    // body to refine.
    session.lod_pixels_per_unit = pixels;
    const PartRebuildResult& result = session.rebuild_result();
    if (result.bodies.empty()) return false;
    // Only the last body of the result is sized and refined.
    const BodyEntry& last = result.bodies.back();
    const std::optional<FeatureId> owner = body_owner(session, last);
    if (!owner) return false;

    // The size of the final body: the diagonal of its shown mesh.
    const auto shown = session.feature_mesh_cache().find(*owner);
    const auto cached = session.body_mesh_cache().find(last.key);
    // Prefers the mesh cached for the body and falls back to the feature's; a null cache entry
    // counts as missing.
    std::shared_ptr<const BodyMesh> sized =
        cached != session.body_mesh_cache().end() && cached->second ? cached->second : nullptr;
    if (!sized && shown != session.feature_mesh_cache().end() && shown->second) sized = shown->second;
    if (!sized || sized->positions.empty()) return false;
    // The diagonal is kept with the mesh it was measured on, so the vertices are walked again only
    // when another mesh is shown. A mesh without finite vertices stores NaN, which ends the call
    // below without measuring it again each time.
    if (session.lod_size.mesh.lock() != sized) {
        FitBox box;
        box.add_positions(sized->positions);
        session.lod_size = {sized, box.valid() ? norm(box.max - box.min) : std::nan("")};
    }
    const double size = session.lod_size.diagonal;
    if (std::isnan(size)) return false;

    session.lod_deflection = lod_base_deflection(size, pixels);
    session.lod_edge_deflection = lod_deflection(size, pixels);

    // Small zoom steps keep the mesh: only a factor of two either way asks for another.
    const double d = sized->deflection;
    // For a mesh made at 0.1, a wanted 0.06 gives 0.6 and keeps it, while 0.05 gives exactly 0.5
    // and asks for a new one, as does 0.2 with 2.0. A mesh with no positive deflection recorded
    // skips this test.
    if (d > 0) {
        const double ratio = session.lod_deflection / d;
        if (ratio > 0.5 && ratio < 2.0) return false;
    }
    // The wanted deflections are already stored, so a later call can ask again once this work is
    // done.
    if (session.lod_generations.outstanding() || session.rebuild_generations.outstanding() || session.rebuild_pending ||
        session.preview_generations.outstanding() || session.mesh_refine) {
        return false;
    }

    LodRequest request;
    // The generation advances only after every refusal above, so a number is taken only for a
    // request that is really sent.
    request.generation = session.lod_generations.advance();
    request.job = session.lod_generations.job;
    request.deflection = session.lod_deflection;
    // Edges are never coarser than faces. NaN needs its own case because std::min would return it
    // when it is the first argument.
    request.edge_deflection = std::isnan(session.lod_edge_deflection)
                                  ? session.lod_deflection
                                  : std::min(session.lod_edge_deflection, session.lod_deflection);
    request.shape = last.shape;
    session.worker().submit_lod_request(std::move(request));
    return true;
}

}  // namespace cad::ui
