/*
 * Turns surface features of the document into kernel shapes. The extruding and revolving builders
 * start from a sketch profile, while the others take the body in context.target_body, resolve the
 * faces or planes they name against the context and then call the kernel. A failure at any step
 * returns at once as the feature's error, so later steps can rely on the values before them.
 * Nothing is kept between calls; the one helper shape made here, the trim's box, is released
 * before its builder returns. The value rules at the end judge a definition by its own numbers,
 * without a kernel or a body.
 */
#include "features/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "document/bodies.h"
#include "document/feature_value_checks.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/fillet_eval.h"
#include "features/plane_eval.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

// The body a trim names: a feature id stands for the body its rebuild record carries.
BodyId trimmed_body_id(const FeatureBuildContext& context, const BodyId& body) {
    // The id's bytes are read as a feature id and looked up once; the body id found is not looked
    // up again. An id with no record, or whose record carries no body, is taken to name a body
    // already.
    const auto found = context.results.find(FeatureId(body.bytes()));
    if (found != context.results.end() && found->second.body_id) return *found->second.body_id;
    return body;
}

}  // namespace

FeatureBuildResult surface_extrude_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                           const SurfaceExtrude& def) {
    auto profile = extrude_profile(context, def.sketch, def.selected_contours);
    if (!profile) return std::unexpected(std::move(profile.error()));
    return body_answer(node, context.kernel.extrude_surface(*profile, ExtrudeParams{.distance = def.distance,
                                                                                    .reverse = def.reverse,
                                                                                    .symmetric = def.symmetric}));
}

// The axis is given in sketch coordinates and placed in space through the profile's plane. With
// the plane's origin at (0, 0, 10) and its axes along X and Y, an axis origin of (2, 3) becomes
// (2, 3, 10).
FeatureBuildResult surface_revolve_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                           const SurfaceRevolve& def) {
    auto profile = extrude_profile(context, def.sketch, std::nullopt);
    if (!profile) return std::unexpected(std::move(profile.error()));
    const Plane& plane = profile->plane;
    const Vec3 origin = plane.origin + plane.x_axis * def.axis_origin[0] + plane.y_axis * def.axis_origin[1];
    const Vec3 along = plane.x_axis * def.axis_dir[0] + plane.y_axis * def.axis_dir[1];
    // For perpendicular unit axes, an axis_dir of (3, 4) has length 5 and gives the unit direction
    // (0.6, 0.8).
    const double length = norm(along);
    // A zero direction goes to the kernel as it is, which refuses it in its own words.
    const Vec3 direction = length > 0 ? along * (1.0 / length) : along;
    return body_answer(node, context.kernel.revolve_surface(*profile, origin, direction, def.angle));
}

FeatureBuildResult offset_surface_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const OffsetSurface& def) {
    // Written as a negated comparison on the magnitude: a negative distance such as -0.5 passes,
    // while exactly 1e-9 is refused. kind_value_rules below applies the same limit, so the two
    // must change together.
    if (!std::isfinite(def.distance) || !(std::abs(def.distance) > 1e-9))
        return fail(node, "offset surface distance must be finite and non-zero");
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto resolved = resolve_faces(context, node, std::span<const GeometryRef>(&def.face, 1));
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    if (resolved->faces.empty()) return fail(node, "offset surface requires one selected face");
    return body_answer(node, context.kernel.offset_surface(*body, resolved->faces.front(), def.distance));
}

FeatureBuildResult trim_surface_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const TrimSurface& def) {
    // Asked before the body is fetched, so a solid gets this message first. The test goes by the
    // body the definition names, whereas the shape cut below is context.target_body.
    if (!is_surface_body(context.document, trimmed_body_id(context, def.body)))
        return fail(node, "trim surface requires a surface body (use Split for solids)");
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto plane = plane_for_plane_ref(context, def.plane);
    if (!plane) return std::unexpected(std::move(plane.error()));
    const Vec3 n = normalized(cross(plane->x_axis, plane->y_axis));

    GeometryKernel& kernel = context.kernel;
    auto topology = kernel.topology(*body);
    if (!topology) return kernel_failure(node, std::move(topology.error()));
    const double side = def.keep_positive ? 1.0 : -1.0;
    double radius = 0;
    double height = 0;
    // Splits each vertex into its signed height s along n and the rest within the plane. The
    // radius counts vertices on both sides, the height only those on the kept side. With the
    // origin at zero, n along Z and the negative side kept, (3, 4, -2) gives s = -2, radius 5 and
    // height 2, hence a box with half side 6 and depth 3.
    for (const Vec3& v : topology->vertices) {
        const Vec3 r = v - plane->origin;
        const double s = dot(r, n);
        radius = std::max(radius, norm(r - n * s));
        height = std::max(height, s * side);
    }
    // The height starts at zero, so it stays there when all vertices lie on or behind the plane; a
    // surface that merely touches the plane is refused too.
    if (topology->vertices.empty() || !(height > 1e-7))
        return fail(node, "trim surface would remove the entire surface (nothing lies on the kept side of the plane)");

    // A box standing on the plane over the kept side, wider and taller than the surface.
    const double half = 1 + radius;
    const Vec3 x = normalized(plane->x_axis);
    // Taking y as n × x keeps the frame right-handed, so the square's normal is n itself and the
    // reverse flag below chooses the side that keep_positive asks for.
    const Plane square_plane{plane->origin, x, cross(n, x)};
    const Profile square{{rectangle_contour({-half, -half}, {half, -half}, {half, half}, {-half, half})}, square_plane};
    auto box = kernel.extrude(square, ExtrudeParams{.distance = 1 + height, .reverse = !def.keep_positive});
    if (!box) return kernel_failure(node, std::move(box.error()));
    // Owns the box from here on, so it is released whether the intersection succeeds or fails.
    const OwnedShape held_box(kernel, *box);
    return body_answer(node, kernel.boolean(*body, held_box.get(), BooleanOp::Intersect));
}

FeatureBuildResult split_line_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                      const SplitLine& def) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    // Stays empty when the feature names no faces. Only the projection mode passes the faces to
    // the kernel, but references given with another mode must still resolve or the feature fails.
    ResolvedFaces faces;
    if (!def.faces.empty()) {
        auto resolved = resolve_faces(context, node, def.faces);
        if (!resolved) return std::unexpected(std::move(resolved.error()));
        faces = std::move(*resolved);
    }

    GeometryKernel& kernel = context.kernel;
    // Filled by whichever branch runs, so it always holds a result by the time it is read below.
    std::optional<KernelResult<ShapeHandle>> split;
    if (const auto* projection = std::get_if<split_line_mode::Projection>(&def.mode)) {
        auto profile = extrude_profile(context, projection->sketch, std::nullopt);
        if (!profile) return std::unexpected(std::move(profile.error()));
        split = kernel.split_line_by_projection(*body, faces.faces, *profile, projection->direction);
    } else if (const auto* intersection = std::get_if<split_line_mode::Intersection>(&def.mode)) {
        auto plane = plane_for_plane_ref(context, intersection->plane);
        if (!plane) return std::unexpected(std::move(plane.error()));
        split = kernel.split_line_by_plane(*body, *plane);
    } else {
        // The last branch assumes Silhouette: a further mode added to the variant would make
        // std::get throw here unless it gets its own branch above.
        split = kernel.split_line_by_silhouette(*body, std::get<split_line_mode::Silhouette>(def.mode).direction);
    }
    if (!*split) return kernel_failure(node, std::move(split->error()));
    // Filled by hand because the answer also carries how the face references were resolved, beside
    // the new body.
    FeatureBuildOutput out;
    out.body = **split;
    out.direct_matches = faces.direct;
    out.rematched = faces.matched;
    return out;
}

FeatureBuildResult thicken_feature(const FeatureBuildContext& context, const FeatureNode& node, const Thicken& def) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    return body_answer(node, context.kernel.thicken(*body, def.thickness_mm, def.symmetric));
}

CheckMessage kind_value_rules(const OffsetSurface& s) {
    if (!(std::isfinite(s.distance) && std::abs(s.distance) > 1e-9)) {
        return "Offset surface distance must be finite and non-zero";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const TrimSurface& t) {
    // Only the plane's own level: deeper offsets are the plane resolution's business.
    if (const auto* offset = std::get_if<plane_ref::Offset>(&t.plane)) {
        // Zero and negative offsets pass, and so does a plane given in any other form.
        if (!std::isfinite(offset->distance)) return "Trim plane offset must be finite";
    }
    return std::nullopt;
}

}  // namespace cad
