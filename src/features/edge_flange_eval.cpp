/*
 * Turns one straight edge of a sheet body into a bent wall by placing a few prisms and one
 * revolved bend around a frame computed at the edge. edge_flange_frame supplies that frame both to
 * the build and to edge_flange_tip, which repeats the build's arithmetic without calling the
 * kernel; a change to the axis, the setback or the turning sign therefore has to be made in both.
 * The build checks references and values first, then asks the kernel for shapes: bend and wall are
 * fused, the setback strip is cut from the sheet, the flange is joined on, and the reliefs are cut
 * last.
 */
#include "features/edge_flange_eval.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/flange_reliefs.h"
#include "features/sheet_edges.h"
#include "features/sheet_metal_eval.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/flange_value_checks.h"

namespace cad {

namespace {

// NaN already fails v > 0, but infinity passes it, so the finite test is needed as well.
bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

// The kernel's new shape, held, or the kernel's refusal as the node's error.
std::expected<OwnedShape, CadError> flange_held(GeometryKernel& kernel, const FeatureNode& node,
                                                KernelResult<ShapeHandle> made) {
    if (!made) return std::unexpected(kernel_error_to_feature_error(node, std::move(made.error())));
    return OwnedShape(kernel, *made);
}

// Whether an earlier unsuppressed flange, hem or jog stands on the edge `ref` names, found in the
// body as the feature that owns the reference left it: a flange whose wall stands on its edge
// (material inside or outside) leaves no edge there in the body a later flange is given.
bool edge_taken_before(const FeatureBuildContext& context, const FeatureNode& node, const GeometryRef& ref) {
    // The owner's recorded topology is used rather than the current target, because the edge may
    // have vanished from the target once a wall was built on it. A missing record or an unresolved
    // reference answers false, and the caller then reports a plain lost reference.
    const auto owner = context.results.find(ref.owning_feature);
    if (owner == context.results.end()) return false;
    const TopologyDescription* before = owner->second.topology.get();
    if (!before) return false;
    const auto own = resolve_element_ref(ref, *before);
    if (!own) return false;
    // Two references can describe one edge differently, so they are compared by the index they
    // resolve to. Those indices belong to the owner's topology, which is why a reference with
    // another owner is turned away before resolving.
    const auto same = [&](const GeometryRef& other) {
        if (other.owning_feature != ref.owning_feature || other.kind != TopoKind::Edge) return false;
        const auto found = resolve_element_ref(other, *before);
        return found && *found == *own;
    };
    for (const FeatureNode& other : context.document.features) {
        // The walk ends at the node being built, so neither the flange itself nor a feature listed
        // after it can count as having taken the edge.
        if (other.id == node.id) break;
        if (other.suppressed) continue;
        const bool taken = std::visit(
            [&]<class K>(const K& def) {
                // EdgeFlange, Hem and Jog hold a single edge while a MiterFlange holds a list,
                // where one match is enough. A new feature kind that occupies an edge falls to the
                // last branch and goes unnoticed until it is added here.
                if constexpr (std::is_same_v<K, EdgeFlange> || std::is_same_v<K, Hem> || std::is_same_v<K, Jog>)
                    return same(def.edge);
                else if constexpr (std::is_same_v<K, MiterFlange>) return std::ranges::any_of(def.edges, same);
                else return false;
            },
            other.def);
        if (taken) return true;
    }
    return false;
}

}  // namespace

std::expected<EdgeFlangeFrame, std::string> edge_flange_frame(const TopologyDescription& topology,
                                                              const EdgeInfo& edge) {
    // Both vertex indices are tested against the table before they are used to read it; an edge
    // without exactly two ends, such as a closed one, is refused here.
    if (edge.vertices.size() != 2 || edge.vertices[0] >= topology.vertices.size() ||
        edge.vertices[1] >= topology.vertices.size())
        return std::unexpected("edge flange linear edge has no two endpoint vertices");
    const Vec3 p0 = topology.vertices[edge.vertices[0]];
    const Vec3 p1 = topology.vertices[edge.vertices[1]];
    const double L = norm(p1 - p0);
    // The direction below divides by L, so a zero-length or non-finite edge has to stop here.
    if (!std::isfinite(L) || L <= 1e-7) return std::unexpected("edge flange requires a non-degenerate linear edge");
    const Vec3 d = (p1 - p0) * (1.0 / L);

    const auto broad = largest_planar_face(topology, edge);
    if (!broad) return std::unexpected("edge flange requires an adjacent planar sheet face");
    const Vec3 n = normalized(topology.faces[*broad].normal);
    // Takes out the part of the face normal that runs along the edge, so that u is exactly square
    // to d. With n = (0, 0.6, 0.8) and d = (0, 1, 0), m is (0, 0, 0.8) and u becomes (0, 0, 1).
    const Vec3 m = n - dot(n, d) * d;
    // Written as a negated comparison so that a NaN normal is refused too, before the division by
    // norm(m).
    if (!(dot(m, m) > kSheetZeroSquared))
        return std::unexpected("edge flange owning face normal is parallel to the edge");
    const Vec3 u = m * (1.0 / norm(m));
    const auto side = thickness_side_direction(topology, edge, u, d);
    if (!side)
        return std::unexpected(side.error() == ThicknessSideProblem::NoFace
                                   ? "edge flange requires a planar thickness-side face"
                                   : "edge flange thickness-side direction is ambiguous");
    return EdgeFlangeFrame{.p0 = p0, .p1 = p1, .length = L, .along = d, .sheet_normal = u, .outward = *side};
}

std::optional<EdgeFlangeTip> edge_flange_tip(const TopologyDescription& topology, const EdgeInfo& edge,
                                             const EdgeFlange& flange, double radius, double thickness) {
    auto frame = edge_flange_frame(topology, edge);
    if (!frame) return std::nullopt;
    // The names bind by position to the fields of EdgeFlangeFrame. Reordering that struct would
    // still compile and would silently swap directions, here and in edge_flange_feature.
    const auto& [p0, p1, L, d, u, t] = *frame;
    const double theta0 = flange.angle_deg * kDegToRad;
    const auto wall = check_flange_length(flange.length_reference, flange.length_mm, theta0, radius, thickness);
    if (!wall) return std::nullopt;
    const double A = flange_position_setback(flange.position, flange.length_reference, theta0, radius, thickness);
    const bool reversed = flange.options.reverse_direction;
    const Vec3 s = reversed ? -u : u;
    const double shift = reversed ? thickness : 0;
    // The sign makes the wall turn toward s whichever way the edge happens to run. Swapping the
    // edge's ends flips d and so the sign of theta, and a turn by -theta about -d is the same
    // turn.
    const double theta = dot(cross(s, d), t) < 0 ? -theta0 : theta0;
    // The bend axis and the wall exactly as the build lays them out, at the middle of the edge.
    const Vec3 axis = (p0 + p1) * 0.5 + (shift + radius) * s - A * t;
    // Follows the mid-thickness point of the section through the bend and then along the wall.
    // With d = x, t = y, s = z, radius 2, thickness 1, 90 degrees, a wall of 10 and no setback,
    // the axis stands 2 above the edge, across becomes +y and grows +z, so the tip is 2.5 outward
    // and 12 up.
    const Vec3 across = rotate_about_axis(-s, d, theta);
    const Vec3 grows = rotate_about_axis(t, d, theta);
    const Vec3 tip = axis + (radius + thickness / 2) * across + *wall * grows;
    if (!std::isfinite(tip[0]) || !std::isfinite(tip[1]) || !std::isfinite(tip[2])) return std::nullopt;
    return EdgeFlangeTip{.point = tip, .direction = grows};
}

FeatureBuildResult edge_flange_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                       const EdgeFlange& flange) {
    const Document& document = context.document;
    GeometryKernel& kernel = context.kernel;
    const GeometryRef& edge_ref = flange.edge;

    const auto owner = context.results.find(edge_ref.owning_feature);
    // The reference must come from a feature that was rebuilt and has a body id, since the
    // sheet-body test below looks that id up in the document.
    if (owner == context.results.end() || !owner->second.body_id)
        return fail(node, "edge flange edge reference has no rebuilt owning body");
    if (!document.sheet_bodies.contains(*owner->second.body_id))
        return fail(node, "edge flange requires a sheet body target");
    if (edge_ref.kind != TopoKind::Edge) return fail(node, "edge flange reference must be an edge");
    auto target = require_existing_body(context.target_body, node);
    if (!target) return std::unexpected(std::move(target.error()));

    if (!document.sheet_params) return fail(node, "edge flange requires sheet params; use Set Sheet Params first");
    const SheetParams& params = *document.sheet_params;
    const double T = params.thickness_mm;
    // The flange's own radius wins over the sheet's bend radius, and the checks below test
    // whichever was chosen.
    const double R = flange.options.radius_mm.value_or(params.bend_radius_mm);
    if (!positive_finite(T)) return fail(node, "edge flange sheet thickness must be greater than zero");
    if (!positive_finite(R)) return fail(node, "edge flange bend radius must be greater than zero");
    // Both ends pass: a K-factor of 0 or 1 is an extreme neutral fibre, not a broken one.
    if (!(std::isfinite(params.k_factor) && params.k_factor >= 0 && params.k_factor <= 1))
        return fail(node, "edge flange K-factor must be between 0 and 1");
    if (!(std::isfinite(flange.angle_deg) && flange.angle_deg > 0 && flange.angle_deg <= 360))
        return fail(node, "edge flange angle must be greater than zero and at most 360 degrees");
    if (!positive_finite(flange.length_mm)) return fail(node, "edge flange length must be greater than zero");

    auto described = kernel.shared_topology(*target);
    if (!described) return std::unexpected(kernel_error_to_core_error(std::move(described.error())));
    const TopologyDescription& topology = **described;
    // The reference is resolved against the body as it stands now, after earlier features, so the
    // index is valid for this topology alone.
    const auto index = resolve_element_ref(edge_ref, topology);
    if (!index) {
        // Gone under the flange an earlier feature stood on it: said as for an edge that has one.
        if (edge_taken_before(context, node, edge_ref))
            return fail(node, "edge flange: this edge already has a flange");
        return fail(node, "edge flange edge reference no longer matches the model");
    }
    if (*index >= topology.edges.size()) return fail(node, "edge flange resolved edge index is out of range");
    const EdgeInfo& edge = topology.edges[*index];
    if (edge.curve != CurveKind::Line || edge.circle) return fail(node, "edge flange requires a linear edge");
    // Catches a flanged edge that is still present in the body; the test after a failed resolve
    // covers one that has disappeared.
    if (edge_has_flange(document, node, topology, *index))
        return fail(node, "edge flange: this edge already has a flange");
    auto frame = edge_flange_frame(topology, edge);
    if (!frame) return fail(node, frame.error());
    const auto& [p0, p1, L, d, u, t] = *frame;
    if (auto why = check_flange_position_angle(flange.position, flange.angle_deg))
        return fail(node, fmt::format("edge flange: {}", *why));

    // ---- geometry ----
    const double theta0 = flange.angle_deg * kDegToRad;
    // A is how far the bend line moves back from the edge into the sheet, measured against t. It
    // places the bend axis and also gives the width of the strip to be cut.
    const double A = flange_position_setback(flange.position, flange.length_reference, theta0, R, T);
    auto wall_length = flange_wall_length(flange.length_mm, flange.length_reference, node, flange.angle_deg, R, T);
    if (!wall_length) return std::unexpected(std::move(wall_length.error()));
    const double W = *wall_length;

    const bool reversed = flange.options.reverse_direction;
    const Vec3 s = reversed ? -u : u;
    // The frame's edge lies on the face with normal u. Turning the other way, the bend must start
    // from the opposite face, one thickness lower, so the axis moves by T + R instead of R. The
    // radii R and R + T then still span the same sheet thickness.
    const double shift = reversed ? T : 0;

    const Relief kind = flange.options.relief_type.value_or(params.relief);
    // Worked out before the first kernel shape because the wall's width depends on the relief
    // extensions.
    auto reliefs = flange_reliefs(context, node, edge_ref, p0, p1, L, flange.relief, kind);
    if (!reliefs) return std::unexpected(std::move(reliefs.error()));

    // The axis point is taken at p0, not at the middle of the edge, so profile coordinates 0 to L
    // along d cover the edge from end to end.
    const Vec3 Q = p0 + (shift + R) * s - A * t;
    const double theta = dot(cross(s, d), t) < 0 ? -theta0 : theta0;

    // Before turning, the section from R to R + T along -s coincides with the sheet's end face at
    // the setback line, so the revolved bend meets the sheet without a step. With R = 2 and T = 1,
    // the rectangle runs from 2 to 3 away from the axis.
    auto bend =
        flange_held(kernel, node, kernel.revolve(rectangle_profile(Plane{Q, d, -s}, 0, L, R, R + T), Q, d, theta));
    if (!bend) return std::unexpected(std::move(bend.error()));
    // The section's own directions turned through the bend angle; a wall drawn with them begins
    // exactly on the bend's end face.
    const Vec3 y1 = rotate_about_axis(-s, d, theta);
    const Vec3 t1 = rotate_about_axis(t, d, theta);
    // The relief extensions widen the wall but not the bend, which keeps the edge's length. The
    // extrusion is reversed when the plane's normal, d cross y1, points against t1; this happens
    // for one of the two edge directions, and without it the wall would grow back through the
    // bend.
    auto wall = flange_held(kernel, node,
                            kernel.extrude(rectangle_profile(Plane{Q, d, y1}, -reliefs->near_extension,
                                                             L + reliefs->far_extension, R, R + T),
                                           ExtrudeParams{.distance = W, .reverse = dot(cross(d, y1), t1) < 0}));
    if (!wall) return std::unexpected(std::move(wall.error()));
    auto solid = flange_held(kernel, node, kernel.boolean(bend->get(), wall->get(), BooleanOp::Union));
    if (!solid) return std::unexpected(std::move(solid.error()));
    // The fused solid replaces both pieces, so they are let go now rather than held through the
    // remaining cuts.
    bend->reset();
    wall->reset();

    RunningShape current(kernel, *target);
    // The strip has to go before the flange is joined. The bend starts at the setback line and
    // passes through the strip's space, so a cut after the union would take flange material with
    // it. With no setback there is nothing to cut, and a zero-width profile is avoided.
    if (A > 1e-7) {
        // The depth runs against u, not s, because the sheet lies beneath the broad face whichever
        // way the flange turns.
        auto strip = flange_held(kernel, node,
                                 kernel.extrude(rectangle_profile(Plane{p0, d, -t}, 0, L, 0, A),
                                                ExtrudeParams{.distance = T, .reverse = dot(cross(t, d), u) > 0}));
        if (!strip) return std::unexpected(std::move(strip.error()));
        auto cut = kernel.boolean(current.get(), strip->get(), BooleanOp::Cut);
        if (!cut) return kernel_failure(node, std::move(cut.error()));
        current.advance(*cut);
    }
    auto joined = kernel.boolean(current.get(), solid->get(), BooleanOp::Union);
    if (!joined) return kernel_failure(node, std::move(joined.error()));
    current.advance(*joined);
    solid->reset();

    // Reliefs follow the union, since a notch made earlier could be filled again where the flange
    // overlaps it. A tool may give several profiles, and each is cut from the result of the one
    // before.
    for (const ReliefTool& tool : reliefs->tools) {
        // The tool's plane may face either way, so its normal is compared with u to send the
        // cutter into the sheet's thickness.
        const Vec3 N = cross(tool.plane.x_axis, tool.plane.y_axis);
        for (const Profile& profile : relief_cut_profiles(tool)) {
            auto cutter = flange_held(kernel, node,
                                      kernel.extrude(profile, ExtrudeParams{.distance = T, .reverse = dot(N, u) > 0}));
            if (!cutter) return std::unexpected(std::move(cutter.error()));
            auto cut = kernel.boolean(current.get(), cutter->get(), BooleanOp::Cut);
            if (!cut) return kernel_failure(node, std::move(cut.error()));
            current.advance(*cut);
        }
    }
    // take() hands the finished body to the answer; the returns above leave it with the running
    // shape instead.
    return body_answer(current.take());
}

// The evaluator's variant visit reaches the flange through this overload, and its static_assert
// stops the build if the overload is missing.
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const EdgeFlange& def) {
    return edge_flange_feature(context, node, def);
}

// Checks what can be judged without a document. The radius is passed on as an optional, because an
// unset one is filled from the sheet parameters only during the build.
CheckMessage kind_value_rules(const EdgeFlange& flange) {
    return check_flange_values(flange.length_mm, flange.angle_deg, flange.options.radius_mm, flange.position);
}

}  // namespace cad
