/*
 * Turns a plane reference into a concrete frame (origin and two axes) and derives from such frames
 * the sketch planes, bend line hints and thread rings. Resolution recurses through offset bases,
 * while faces and datums are read from rebuild outcomes through callbacks in the context, so the
 * features they name need an outcome first. A sketch's own plane goes through the same resolution
 * and then has its basis and origin options applied. Failures of resolution travel up as errors;
 * the bend line and thread ring code turns them into an absent result or a skipped hole.
 */
#include "document/rebuild_planes.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// Gate for the two plane options and for the defaults of a new sketch: a plane with any other root
// keeps the frame it resolved to.
bool base_is_face_or_datum(const PlaneRef& ref) {
    const auto& root = plane_ref_root(ref).as_variant();
    return std::holds_alternative<plane_ref::Face>(root) || std::holds_alternative<plane_ref::Datum>(root);
}

// v / |v|, or none when the length is not a positive finite number.
std::optional<Vec3> unit(const Vec3& v) {
    const double n = norm(v);
    // Written as !(n > 0) so that a NaN length fails too; a length that overflowed to infinity is
    // caught by the second test.
    if (!(n > 0) || !std::isfinite(n)) return std::nullopt;
    return v * (1.0 / n);
}

// The origin is the face centroid and the axes follow from the normal alone, so the in-plane
// rotation does not depend on the outline of the face. The index comes from the topology of the
// current outcome, which is why a face can stop resolving after a rebuild.
std::expected<Plane, CadError> face_plane(const PlaneResolution& context, const GeometryRef& face) {
    // A context without the callback ends in the same error as a feature without an outcome.
    const auto outcome = context.outcome ? context.outcome(face.owning_feature) : std::nullopt;
    if (!outcome) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("face reference: feature {} has no rebuild result", face.owning_feature.debug())));
    }
    if (outcome->topology == nullptr) {
        return std::unexpected(CadError::dangling_reference("sketch support has no resolved topology"));
    }
    const auto& faces = outcome->topology->faces;
    const auto index = resolve_geometry_ref(face, *outcome->topology);
    // An index outside the face list would be a fault of the description; treat it as a face
    // that no longer resolves rather than read past the list.
    if (!index || *index >= faces.size()) {
        return std::unexpected(CadError::dangling_reference("sketch support face no longer resolves"));
    }
    const FaceInfo& info = faces[*index];
    if (info.surface != SurfaceKind::Plane) return std::unexpected(CadError::other("selected face is not planar"));
    // The finite tests must stay beside the length test: a NaN normal would pass the comparison
    // with 1e-18. That bound is on the squared length, so normals shorter than 1e-9 are refused
    // before the division below.
    if (!finite(info.centroid) || !finite(info.normal) || dot(info.normal, info.normal) < 1e-18) {
        return std::unexpected(CadError::other("sketch support has an invalid plane"));
    }
    const Vec3 n = info.normal * (1.0 / norm(info.normal));
    const auto [x, y] = frame_from_normal(n);
    return Plane{info.centroid, x, y};
}

}  // namespace

Plane standard_plane_frame(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return Plane{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        case RefPlane::YZ: return Plane{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // The normal is x cross y, which is (0, -1, 0) here: an Offset of 5 on XZ puts the origin
        // at (0, -5, 0).
        case RefPlane::XZ: return Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    }
    return Plane{};
}

// Expects a unit normal; y = n cross x has length one only then, and x cross y gives n back. For n
// = (0, 0, 1) the result is x = (0, -1, 0) and y = (1, 0, 0).
std::pair<Vec3, Vec3> frame_from_normal(const Vec3& n) {
    // The helper axis switches before it can become parallel to n, so the cross product is never
    // shorter than about 0.43 and the division is well conditioned.
    const Vec3 r = std::abs(dot(n, Vec3{0, 0, 1})) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 c = cross(r, n);
    const Vec3 x = c * (1.0 / norm(c));
    return {x, cross(n, x)};
}

std::expected<Plane, CadError> resolve_plane_ref_depth(const PlaneResolution& context, const PlaneRef& plane,
                                                       std::size_t depth) {
    // Each Offset adds one level, and a depth equal to the limit is still accepted. The limit ends
    // a chain that would otherwise recurse without end.
    if (depth > kPlaneRefMaxLevel) return std::unexpected(CadError::other("plane reference nesting too deep (cycle?)"));
    const auto& v = plane.as_variant();
    if (const auto* r = std::get_if<plane_ref::Reference>(&v)) return standard_plane_frame(r->value);
    if (const auto* f = std::get_if<plane_ref::Face>(&v)) return face_plane(context, f->value);
    if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
        if (!std::isfinite(o->distance)) return std::unexpected(CadError::other("sketch plane offset must be finite"));
        auto base = resolve_plane_ref_depth(context, *o->base, depth + 1);
        if (!base) return base;
        const auto n = unit(cross(base->x_axis, base->y_axis));
        // A base without a usable normal is given a NaN origin on purpose, so the finite test
        // below reports it together with an offset that overflowed.
        const Vec3 origin = n ? base->origin + *n * o->distance : Vec3{NAN, NAN, NAN};
        if (!finite(origin)) return std::unexpected(CadError::other("sketch plane offset is out of range"));
        return Plane{origin, base->x_axis, base->y_axis};
    }
    if (const auto* d = std::get_if<plane_ref::Datum>(&v)) {
        // The datum's finished plane is taken from its outcome instead of following its
        // definition, so this step adds no depth.
        const auto outcome = context.outcome ? context.outcome(d->value) : std::nullopt;
        if (!outcome || !outcome->plane) {
            return std::unexpected(CadError::dangling_reference("the datum plane has no resolved plane"));
        }
        return *outcome->plane;
    }
    if (!context.constructed) {
        return std::unexpected(CadError::other("a constructed plane cannot be resolved without its constructions"));
    }
    // The depth is handed on so that the callback can continue the same count if it resolves
    // further references.
    return context.constructed(plane, depth);
}

std::expected<Plane, CadError> resolve_plane_ref(const PlaneResolution& context, const PlaneRef& plane) {
    return resolve_plane_ref_depth(context, plane, 0);
}

// Replaces the axes by ones that depend on the normal only and keeps origin and normal. For the
// normal (0, 0, 1) it gives x = (1, 0, 0), y = (0, 1, 0), where frame_from_normal gives a frame
// turned by a quarter. A degenerate plane comes back unchanged.
Plane apply_plane_basis_option(const Plane& plane, const PlaneRef& ref, sketch::PlaneBasis basis) {
    if (basis != sketch::PlaneBasis::Canonical || !base_is_face_or_datum(ref)) return plane;
    const auto once = unit(cross(plane.x_axis, plane.y_axis));
    if (!once) return plane;
    const auto twice = unit(*once);
    if (!twice) return plane;
    const Vec3 n = *twice;
    // Away from the poles x is horizontal ((0, 0, 1) x n); near them, world X projected into the plane.
    const auto x =
        std::abs(n[2]) < 0.9 ? unit(Vec3{-n[1], n[0], 0}) : unit(Vec3{1 - n[0] * n[0], -n[0] * n[1], -n[0] * n[2]});
    if (!x) return plane;
    return Plane{plane.origin, *x, cross(n, *x)};
}

// Moves the origin to the foot of the perpendicular from the world origin, leaving the axes alone:
// a plane through (3, 4, 5) with normal (0, 0, 1) gets the origin (0, 0, 5).
Plane apply_plane_origin_option(const Plane& plane, const PlaneRef& ref, sketch::PlaneOrigin origin) {
    if (origin != sketch::PlaneOrigin::ProjectedPartOrigin || !base_is_face_or_datum(ref)) return plane;
    const auto once = unit(cross(plane.x_axis, plane.y_axis));
    if (!once) return plane;
    const auto twice = unit(*once);
    if (!twice) return plane;
    const Vec3 foot = *twice * dot(plane.origin, *twice);
    if (!finite(foot)) return plane;
    return Plane{foot, plane.x_axis, plane.y_axis};
}

Plane apply_plane_options(const Plane& plane, const PlaneRef& ref, const sketch::Sketch& sketch) {
    return apply_plane_origin_option(apply_plane_basis_option(plane, ref, sketch.plane_basis), ref,
                                     sketch.plane_origin);
}

std::expected<Plane, CadError> resolve_sketch_plane_spec(const PlaneResolution& context, const SketchNode& node) {
    auto plane = resolve_plane_ref_depth(context, node.plane, 0);
    if (!plane) return plane;
    return apply_plane_options(*plane, node.plane, node.sketch);
}

// Follows the definitions in the document, not outcomes, so it can answer before any rebuild. A
// missing datum, a standard plane or a constructed plane ends the walk with false.
bool plane_ref_rests_on_face(const Document& document, const PlaneRef& plane) {
    const PlaneRef* current = &plane;
    for (std::size_t steps = 0;; ++steps) {
        const auto& v = current->as_variant();
        if (std::holds_alternative<plane_ref::Face>(v)) return true;
        const PlaneRef* next = nullptr;
        if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
            next = &*o->base;
        } else if (const auto* d = std::get_if<plane_ref::Datum>(&v)) {
            const FeatureNode* node = find_feature(document, d->value);
            const auto* datum = node != nullptr ? std::get_if<ReferencePlane>(&node->def) : nullptr;
            if (datum == nullptr) return false;
            next = &datum->plane;
        } else {
            return false;
        }
        // Datums that refer to each other would loop forever without this bound.
        if (steps == kPlaneRefMaxLevel) return false;
        current = next;
    }
}

sketch::Sketch new_sketch_for_plane(const Document& document, const PlaneRef& plane) {
    sketch::Sketch out = new_sketch_for_node();
    // A datum that does not lead back to a face gets the two values that the option functions pass
    // through untouched, so the sketch lies in the datum's own frame.
    if (base_is_face_or_datum(plane) && !plane_ref_rests_on_face(document, plane)) {
        out.plane_basis = sketch::PlaneBasis::Legacy;
        out.plane_origin = sketch::PlaneOrigin::FaceCentroid;
    }
    return out;
}

std::optional<TopoHint> sketch_bend_line(const Document& document, const PlaneResolution& context,
                                         const FeatureId& feature, const SketchId& sketch, bool positive) {
    auto it = document.sketches.find(sketch);
    if (it == document.sketches.end()) return std::nullopt;
    const sketch::Line* line = nullptr;
    for (const auto& [id, entity] : it->second.sketch.entities) {
        const auto* l = std::get_if<sketch::Line>(&entity.geo);
        if (l == nullptr || entity.construction) continue;
        // The line must be unique: a second one that is not construction geometry makes the choice
        // ambiguous, so there is no result.
        if (line != nullptr) return std::nullopt;
        line = l;
    }
    if (line == nullptr) return std::nullopt;
    const auto plane = resolve_sketch_plane_spec(context, it->second);
    if (!plane) return std::nullopt;
    const Vec3 start = plane->to_3d(line->start);
    const Vec3 end = plane->to_3d(line->end);
    const double length = norm(end - start);
    if (!(length > 1e-9) || !std::isfinite(length)) return std::nullopt;
    Vec3 d = (end - start) * (1.0 / length);
    const Vec3 midpoint = (start + end) * 0.5;

    // Orient the line against the bend direction of the base flange the feature builds on.
    const double s = positive ? 1.0 : -1.0;
    const auto n = unit(cross(plane->x_axis, plane->y_axis));
    const auto position = feature_position(document, feature);
    if (n && position) {
        const Vec3 q = cross(*n, d);
        // Walks back from the feature to the nearest base flange before it. If that flange's
        // sketch or plane is unavailable, the search stops and the line keeps its drawn direction.
        for (std::size_t i = *position; i-- > 0;) {
            const auto* flange = std::get_if<BaseFlange>(&document.features[i].def);
            if (flange == nullptr) continue;
            auto base = document.sketches.find(flange->sketch);
            if (base == document.sketches.end()) break;
            const auto base_plane = resolve_sketch_plane_spec(context, base->second);
            if (!base_plane) break;
            const auto big_n = unit(cross(base_plane->x_axis, base_plane->y_axis));
            // As d lies in the sketch plane, the dot product equals that of the two normals, so
            // its sign tells whether both planes face the same way. With equal normals the product
            // is 1: a positive bend keeps d, a negative one gives -1 and reverses it.
            if (big_n && finite(*big_n) && s * dot(cross(*big_n, d), q) < 0) d = d * -1.0;
            break;
        }
    }
    TopoHint hint;
    hint.direction = d;
    hint.point = midpoint;
    hint.measure = length;
    hint.index_at_creation = 0;
    return hint;
}

// Yields one ring per non-construction point of the hole's sketch. Holes whose sketch or plane
// cannot be resolved are left out without an error.
std::vector<CosmeticThreadRing> cosmetic_thread_rings(const Document& document, const PlaneResolution& context) {
    constexpr int kSegments = 32;
    std::vector<CosmeticThreadRing> out;
    for (const auto& node : document.features) {
        if (node.suppressed) continue;
        const auto* hole = std::get_if<Hole>(&node.def);
        if (hole == nullptr) continue;
        const auto* tapped = std::get_if<hole_kind::Tapped>(&hole->kind);
        if (tapped == nullptr || !tapped->cosmetic) continue;
        auto sketch = document.sketches.find(hole->sketch);
        if (sketch == document.sketches.end()) continue;
        const auto plane = resolve_sketch_plane_spec(context, sketch->second);
        if (!plane) continue;
        const Vec3 n = cross(plane->x_axis, plane->y_axis) * (1.0 / norm(cross(plane->x_axis, plane->y_axis)));
        const double r = tapped->thread.major_diameter / 2;
        for (const auto& [id, entity] : sketch->second.sketch.entities) {
            const auto* point = std::get_if<sketch::Point>(&entity.geo);
            if (point == nullptr || entity.construction) continue;
            const Vec3 c = plane->to_3d(point->pos);
            CosmeticThreadRing ring;
            ring.thread_depth = tapped->thread_depth;
            ring.feature = node.id;
            ring.center = c;
            ring.axis = n * -1.0;
            ring.radius = r;
            // The circle at the sketch plane is drawn in every case; a thread depth adds a second
            // one, so a ring has 32 or 64 segments.
            std::vector<double> depths{0.0};
            if (tapped->thread_depth) depths.push_back(*tapped->thread_depth);
            for (const double f : depths) {
                auto at = [&](int i) {
                    const double a = i * 2 * std::numbers::pi / kSegments;
                    // Depth runs against the sketch normal, in the direction stored as the ring's
                    // axis.
                    return c - n * f + plane->x_axis * (r * std::cos(a)) + plane->y_axis * (r * std::sin(a));
                };
                for (int i = 0; i < kSegments; ++i) ring.segments.emplace_back(at(i), at(i + 1));
            }
            out.push_back(std::move(ring));
        }
    }
    return out;
}

// Appends to `out` without sorting or removing repeats, so a feature that supplies both the plane
// and projected geometry appears more than once. Unknown sketch ids are skipped.
void sketch_dependency_ids(const std::map<SketchId, SketchNode>& sketches, std::span<const SketchId> ids,
                           std::vector<FeatureId>& out) {
    for (const auto& id : ids) {
        auto it = sketches.find(id);
        if (it == sketches.end()) continue;
        const SketchNode& node = it->second;
        std::vector<FeatureId> plane_ids;
        collect_plane_ref_ids(node.plane, plane_ids, 0);
        out.insert(out.end(), plane_ids.begin(), plane_ids.end());
        // Projected geometry and linked vertices count as dependencies of their own, since their
        // owners need not be the feature behind the sketch plane.
        for (const auto& [entity, source] : node.sketch.projected_sources) out.push_back(source.owning_feature);
        for (const auto& [entity, link] : node.sketch.vertex_links) out.push_back(link.owning_feature);
    }
}

}  // namespace cad
