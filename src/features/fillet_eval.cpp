/*
 * Turns the stored face and edge selections of fillet and chamfer features into index lists on the
 * target body and has the kernel build the blended shape. For a fillet or chamfer, collect_edges
 * resolves each reference through resolve_topology_ref, the lists are sorted and stripped of
 * duplicates, and body_answer packs the kernel's shape with the edge history and reference
 * counters. A face fillet resolves two face sets and rounds the edges they share. A full round
 * fillet uses no kernel blend: it cuts a slab off the rib and unites a revolved half round with
 * the rest, so it must hold and release intermediate shapes. The value rules at the end look at a
 * definition alone, without a body or kernel.
 */
#include "features/fillet_eval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "features/eval_utils.h"
#include "features/list_orders.h"
#include "features/reference_eval.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// Zero, negative values, NaN and both infinities all fail, so callers need no separate finiteness
// test.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }

// The sort has to come first because std::unique drops only neighbouring duplicates: {7, 3, 7}
// becomes {3, 7, 7} and then {3, 7}.
void sort_unique(std::vector<std::uint32_t>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The edges entered with empty lists in the edge map of a face history.
BooleanHistory edge_history(std::span<const std::uint32_t> edges) {
    // The keys are edge indices of the body before the blend, since the selections were resolved
    // on the target body. Indices of the finished shape must not be mixed in here.
    BooleanHistory history;
    for (std::uint32_t e : edges) history.edges.emplace(e, std::vector<std::uint32_t>{});
    return history;
}

// Shared last step of the evaluations. A kernel failure becomes an error of this node, and the
// history and counters are then dropped; they reach the caller only together with a body.
FeatureBuildResult body_answer(const FeatureNode& node, KernelResult<ShapeHandle> shape,
                               std::optional<BooleanHistory> history, std::uint32_t direct, std::uint32_t matched) {
    if (!shape) return std::unexpected(kernel_error_to_feature_error(node, std::move(shape.error())));
    FeatureBuildOutput out;
    out.body = *shape;
    out.face_history = std::move(history);
    out.direct_matches = direct;
    out.rematched = matched;
    return out;
}

using EdgeEntry = FilletEdgeEntry;

// Resolves the references in order on the target body's topology and hands every edge each one
// names to `add` together with the reference's position.
template <class Add>
std::expected<std::pair<std::uint32_t, std::uint32_t>, CadError> collect_edges(const FeatureBuildContext& context,
                                                                               const FeatureNode& node,
                                                                               std::span<const GeometryRef> refs,
                                                                               const Add& add) {
    // Both the body and its topology are required even when `refs` is empty, so an empty selection
    // can still fail here.
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto described = context.kernel.shared_topology(*body);
    if (!described) return std::unexpected(kernel_error_to_core_error(std::move(described.error())));
    // This refers into the object `described` holds, which therefore has to stay alive until the
    // loop is done.
    const TopologyDescription& topology = **described;
    std::uint32_t direct = 0;
    std::uint32_t matched = 0;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const GeometryRef& ref = refs[i];
        auto resolved = resolve_topology_ref(context.document, context.results, node, ref, topology);
        if (!resolved) return std::unexpected(std::move(resolved.error()));
        // The conditional yields one of the two counters itself, so the increment lands on it.
        // References are counted, not edges: a face reference that adds four edges still counts
        // once.
        ++(resolved->direct ? direct : matched);
        if (ref.kind == TopoKind::Face) {
            // A traced index is not checked against this topology, so it may lie past the face
            // list. Such a reference adds no edges, though it has already been counted.
            if (resolved->index < topology.faces.size()) {
                for (std::uint32_t e : topology.faces[resolved->index].edges) add(i, e);
            }
        } else if (ref.kind == TopoKind::Edge) {
            add(i, resolved->index);
        }
        // A vertex names no edge: taking its index as an edge index would round an unrelated edge.
    }
    return std::pair{direct, matched};
}

}  // namespace

// ---- topology selections -------------------------------------------------------------------

std::expected<TopologyIndex, CadError> resolve_topology_ref(const Document& document, const FeatureOutcomes& outcomes,
                                                            const FeatureNode& node, const GeometryRef& ref,
                                                            const TopologyDescription& topology) {
    const char* what = ref.kind == TopoKind::Face ? "a face" : "an edge";
    // The trace has three outcomes. A valid index is used directly, and removed geometry is an
    // error straight away, because matching by position could then pick an unrelated neighbour. In
    // the remaining case the reference is matched on the topology and reported as not direct.
    const TracedReference traced = trace_geometry_ref(document, outcomes, node.id, ref);
    if (traced.kind == TracedReference::Kind::IndexValid) return TopologyIndex{traced.index, true};
    if (traced.kind == TracedReference::Kind::GeometryRemoved) {
        return fail(node, fmt::format("{} reference to feature {}'s geometry no longer exists (removed by an upstream "
                                      "boolean operation)",
                                      what, ref.owning_feature.debug()));
    }
    // Not the index tie-break alone: a tie away from the hint is an element gone, not one to guess.
    // A split element is one of its pieces, however near something else lies.
    const auto index =
        traced.pieces.empty() ? resolve_element_ref(ref, topology) : resolve_element_ref(ref, topology, traced.pieces);
    if (!index) return fail(node, fmt::format("{} reference no longer matches the model (topology changed)", what));
    return TopologyIndex{*index, false};
}

std::expected<ResolvedFaces, CadError> resolve_faces(const FeatureBuildContext& context, const FeatureNode& node,
                                                     std::span<const GeometryRef> refs) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    return resolve_face_refs(context, node, *body, refs);
}

// The order of selections does not matter here, since one distance applies to all edges. Two faces
// with edges {0, 1, 2, 3} and {3, 4, 5, 6} collect eight entries and leave seven, while the
// counters still add up to two references. Unlike fillet_edges, finding no edge is not an error.
std::expected<ResolvedEdges, CadError> chamfer_edges(const FeatureBuildContext& context, const FeatureNode& node,
                                                     std::span<const GeometryRef> refs) {
    ResolvedEdges out;
    auto counts = collect_edges(context, node, refs, [&](std::size_t, std::uint32_t e) { out.edges.push_back(e); });
    if (!counts) return std::unexpected(std::move(counts.error()));
    std::tie(out.direct, out.matched) = *counts;
    sort_unique(out.edges);
    return out;
}

std::expected<ResolvedFilletEdges, CadError> fillet_edges(const FeatureBuildContext& context, const FeatureNode& node,
                                                          std::span<const GeometryRef> refs,
                                                          std::span<const double> radii) {
    // Selections beyond the shorter list are not even resolved, so a broken reference there cannot
    // fail the call.
    const std::size_t pairs = std::min(refs.size(), radii.size());
    std::vector<EdgeEntry> entries;
    auto counts = collect_edges(context, node, refs.first(pairs), [&](std::size_t i, std::uint32_t e) {
        entries.push_back({e, radii[i]});
    });
    if (!counts) return std::unexpected(std::move(counts.error()));
    // The test is on `refs`, not on the number of pairs: selections with no radii at all end here
    // too, while an empty selection passes and gives empty lists.
    if (!refs.empty() && entries.empty()) return fail(node, "fillet: the selected items have no edges to fillet");
    // Among the entries of one edge the first selection comes first and wins.
    sort_fillet_edges(entries);
    ResolvedFilletEdges out;
    std::tie(out.direct, out.matched) = *counts;
    // Sorting has put the entries of one edge next to each other, so comparing with the last edge
    // kept is enough. Entries (4, 2.0), (4, 1.0), (7, 1.0) give edges {4, 7} and radii {2.0, 1.0}.
    // Both lists grow together, which keeps each radius at the position of its edge.
    for (const EdgeEntry& entry : entries) {
        if (!out.edges.empty() && out.edges.back() == entry.edge) continue;
        out.edges.push_back(entry.edge);
        out.radii.push_back(entry.radius);
    }
    return out;
}

// Collects the edges of the first set, then keeps those edges of the second set that are among
// them. If the first set has edges {1, 2, 5} and the second {2, 5, 6}, the answer is {2, 5}. The
// full round fillet also calls this with single faces to find where its centre face meets a side.
std::vector<std::uint32_t> face_fillet_sets(const TopologyDescription& topology, std::span<const std::uint32_t> set1,
                                            std::span<const std::uint32_t> set2) {
    std::vector<std::uint32_t> first = face_set_edges(topology.faces, set1);
    sort_unique(first);
    std::vector<std::uint32_t> shared = shared_face_set_edges(topology.faces, set2, first);
    sort_unique(shared);
    return shared;
}

// ---- evaluations ---------------------------------------------------------------------------

FeatureBuildResult fillet_feature(const FeatureBuildContext& context, const FeatureNode& node, const Fillet& fillet) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    // Checked ahead of resolving any reference, so a bad end radius is reported before a broken
    // selection.
    if (fillet.end_radius && !positive(*fillet.end_radius)) {
        return fail(node, fmt::format("fillet: end radius {} must be positive", num(*fillet.end_radius)));
    }
    std::vector<double> radii;
    if (fillet.per_edge_radii) {
        // The sizes must agree before fillet_edges runs, because it pairs only up to the shorter
        // list and would otherwise leave the surplus selections out without an error.
        if (fillet.per_edge_radii->size() != fillet.edges.size()) {
            return fail(node, fmt::format("fillet: per_edge_radii has {} entries but there are {} edges",
                                          fillet.per_edge_radii->size(), fillet.edges.size()));
        }
        radii = *fillet.per_edge_radii;
    } else {
        // The single radius is repeated once per selection, not per edge; fillet_edges then hands
        // a selection's radius to each edge it names.
        radii.assign(fillet.edges.size(), fillet.radius);
    }
    auto resolved = fillet_edges(context, node, fillet.edges, radii);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    BooleanHistory history = edge_history(resolved->edges);

    // A comparison with a NaN counts as different, so such a radius takes the variable path.
    const bool variable = fillet.end_radius && std::any_of(resolved->radii.begin(), resolved->radii.end(),
                                                           [&](double r) { return !(r == *fillet.end_radius); });
    // One differing start radius sends all edges down the variable path. With end radius 2, radii
    // {2, 2} give a plain fillet, while {2, 3} give a variable fillet with end radii {2, 2}. The
    // end list needs one entry per resolved edge, which can differ from the number of selections.
    KernelResult<ShapeHandle> shape =
        variable ? context.kernel.variable_fillet(*body, resolved->edges, resolved->radii,
                                                  std::vector<double>(resolved->edges.size(), *fillet.end_radius))
                 : context.kernel.fillet(*body, resolved->edges, resolved->radii);
    return body_answer(node, std::move(shape), std::move(history), resolved->direct, resolved->matched);
}

FeatureBuildResult face_fillet_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                       const FaceFillet& fillet) {
    if (!positive(fillet.radius)) {
        return fail(node, fmt::format("face fillet: radius {} must be positive", num(fillet.radius)));
    }
    auto first = resolve_faces(context, node, fillet.face_set1);
    if (!first) return std::unexpected(std::move(first.error()));
    auto second = resolve_faces(context, node, fillet.face_set2);
    if (!second) return std::unexpected(std::move(second.error()));
    // Reading the target body without a test is valid only at this point: resolve_faces has
    // succeeded, and it fails when there is no body.
    const ShapeHandle body = *context.target_body;
    auto topology = context.kernel.shared_topology(body);
    if (!topology) return std::unexpected(kernel_error_to_core_error(std::move(topology.error())));
    std::vector<std::uint32_t> edges = face_fillet_sets(**topology, first->faces, second->faces);
    if (edges.empty()) return fail(node, "face fillet: the two face sets do not share an edge");
    BooleanHistory history = edge_history(edges);
    auto shape = context.kernel.fillet(body, edges, std::vector<double>(edges.size(), fillet.radius));
    // The counters cover both sets, so a face selected in each of them is counted twice.
    return body_answer(node, std::move(shape), std::move(history), first->direct + second->direct,
                       first->matched + second->matched);
}

FeatureBuildResult full_round_fillet_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                             const FullRoundFillet& fillet) {
    auto held_body = require_existing_body(context.target_body, node);
    if (!held_body) return std::unexpected(std::move(held_body.error()));
    const ShapeHandle body = *held_body;
    GeometryKernel& kernel = context.kernel;

    // One reference at a time, in the order side 1, centre, side 2: the first failure and the
    // counters are those of resolving the three together, and each face keeps its role.
    const std::array<const GeometryRef*, 3> refs{&fillet.side_face1, &fillet.center_face, &fillet.side_face2};
    std::array<std::uint32_t, 3> index{};
    std::uint32_t direct = 0;
    std::uint32_t matched = 0;
    for (std::size_t k = 0; k < refs.size(); ++k) {
        auto resolved = resolve_face_refs(context, node, body, std::span<const GeometryRef>(refs[k], 1));
        if (!resolved) return std::unexpected(std::move(resolved.error()));
        index[k] = resolved->faces.front();
        direct += resolved->direct;
        matched += resolved->matched;
    }
    const auto [side1, centre, side2] = index;
    // This compares resolved indices, because two different references can end up on the same
    // face. The value rule for this kind compares only the stored references and cannot see that.
    if (side1 == centre || side1 == side2 || centre == side2) {
        return fail(node, "full round fillet: the three selected faces must be distinct");
    }
    auto described = kernel.shared_topology(body);
    if (!described) return std::unexpected(kernel_error_to_core_error(std::move(described.error())));
    const TopologyDescription& topology = **described;
    const auto& faces = topology.faces;
    if (side1 >= faces.size()) return fail(node, "full round fillet: side face 1 resolved out of range");
    if (side2 >= faces.size()) return fail(node, "full round fillet: side face 2 resolved out of range");
    if (centre >= faces.size()) return fail(node, "full round fillet: centre face resolved out of range");
    const FaceInfo& s1 = faces[side1];
    const FaceInfo& s2 = faces[side2];
    const FaceInfo& c = faces[centre];

    // The side faces: parallel planes some distance apart.
    const Vec3 n1 = normalized(s1.normal);
    const Vec3 n2 = normalized(s2.normal);
    // Signed distance from side 1 to side 2 along side 1's normal. For sides at x = 0 and x = 10
    // with normal (-1, 0, 0) on side 1, d is -10. The sign later orients the frame and the
    // magnitude is the rib's width.
    const double d = dot(s2.centroid - s1.centroid, n1);
    // The absolute value lets the normals point the same way or opposite ways. The comparisons are
    // written as negated passes so that a NaN is refused as well.
    if (!(std::abs(dot(n1, n2)) >= 0.999999) || !std::isfinite(d) || !(std::abs(d) > 1e-7)) {
        return fail(node, "full round fillet: side faces must be distinct parallel planes");
    }

    // The centre face must run across the rib from one side to the other.
    const std::array<std::uint32_t, 1> centre_set{centre};
    const std::array<std::uint32_t, 1> side1_set{side1};
    const std::array<std::uint32_t, 1> side2_set{side2};
    std::vector<std::uint32_t> rims = face_fillet_sets(topology, centre_set, side1_set);
    const std::vector<std::uint32_t> rims2 = face_fillet_sets(topology, centre_set, side2_set);
    rims.insert(rims.end(), rims2.begin(), rims2.end());
    sort_unique(rims);
    if (rims.size() < 2) return fail(node, "full round fillet: centre face must meet both side faces");

    const double nc_length = norm(c.normal);
    const bool planes =
        s1.surface == SurfaceKind::Plane && s2.surface == SurfaceKind::Plane && c.surface == SurfaceKind::Plane;
    // The order of these tests matters: the length is checked before the division by it, and the
    // last test bounds the cosine between the centre and side normals. The frame below relies on
    // that right angle.
    if (!planes || !(nc_length > 1e-12) || !(std::abs(dot(c.normal * (1.0 / nc_length), n1)) <= 1e-6)) {
        return fail(node, "full round fillet: centre and side faces must be perpendicular planes");
    }
    const Vec3 nc = c.normal * (1.0 / nc_length);

    // The frame: x across the rib towards side 2, y along it, x × y into the body (against the
    // centre face's outward normal).
    const Vec3 x = d > 0 ? n1 : -n1;
    // With x = (1, 0, 0) and nc = (0, 0, 1) this gives y = (0, -1, 0), and x × y = (0, 0, -1),
    // which is -nc. Swapping the operands would turn the frame's normal out of the body, and the
    // cutting box would then be extruded away from the rib.
    const Vec3 y = normalized(cross(x, nc));
    // The infinities make the first finite vertex set both bounds. The loop measures how far the
    // centre face's vertices reach along y, skipping edge and vertex indices outside the topology
    // and positions that are not finite.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (std::uint32_t e : c.edges) {
        if (e >= topology.edges.size()) continue;
        for (std::uint32_t v : topology.edges[e].vertices) {
            if (v >= topology.vertices.size()) continue;
            const double t = dot(topology.vertices[v], y);
            if (!std::isfinite(t)) continue;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
            any = true;
        }
    }
    if (!any) return fail(node, "full round fillet: centre face has no usable vertices");
    const double length = hi - lo;
    if (!std::isfinite(length) || !(length > 1e-7)) return fail(node, "full round fillet: centre face has zero length");

    // Half the rib's width serves as the depth of the cut and as the radius of the half round, so
    // the finished top just reaches the old centre plane.
    const double r = std::abs(d) / 2;
    // Built from one coordinate per axis of the frame: midway between the sides along x, the low
    // end of the rib along y, and the centre face's plane along nc. With side 1 at x = 0 and a
    // width of 10, the first coordinate is 0 + 5. The rectangle from -r to r then spans the full
    // width.
    const Vec3 origin = x * (dot(s1.centroid, x) + r) + y * lo + nc * dot(c.centroid, nc);
    const Plane frame{origin, x, y};

    // Cut the top r of the rib away across its whole width ...
    auto box = kernel.extrude(rectangle_profile(frame, -r, r, 0, length),
                              ExtrudeParams{.distance = r, .reverse = false, .symmetric = false});
    if (!box) return std::unexpected(kernel_error_to_feature_error(node, std::move(box.error())));
    std::optional<ShapeHandle> cut_result;
    {
        // The box is only a tool for the cut. Holding it in this block releases it whether the cut
        // succeeds or fails, while the cut's handle is kept outside because the union still needs
        // it.
        OwnedShape held_box(kernel, *box);
        auto cut = kernel.boolean(body, *box, BooleanOp::Cut);
        if (!cut) return std::unexpected(kernel_error_to_feature_error(node, std::move(cut.error())));
        cut_result = *cut;
    }
    // The cut body is an intermediate as well; the holder covers the failing returns below and the
    // successful one, where only the united shape is handed on.
    OwnedShape held_cut(kernel, *cut_result);

    // ... and put the half round back: a half turn, through the outside, of the half-width
    // rectangle standing on the new top.
    const Vec3 inward = -nc;
    // The axis lies on the floor of the cut, r below the old top. For a width of 10 and a top at
    // height 30, the cut stops at 25, the axis runs at 25 and the half round peaks at 30 again.
    // Since y × x equals nc, a positive half turn about y carries the rectangle from side 2 over
    // the outside to side 1.
    const Plane axis_frame{origin + inward * r, x, y};
    auto round = kernel.revolve(rectangle_profile(axis_frame, 0, r, 0, length), axis_frame.origin, y, std::numbers::pi);
    if (!round) return std::unexpected(kernel_error_to_feature_error(node, std::move(round.error())));
    OwnedShape held_round(kernel, *round);
    auto united = kernel.boolean(*cut_result, *round, BooleanOp::Union);
    // No edge history is given here, unlike in the other three evaluations; the answer carries
    // only the body and the counters.
    return body_answer(node, std::move(united), std::nullopt, direct, matched);
}

FeatureBuildResult chamfer_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                   const Chamfer& chamfer) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    if (chamfer.angle) {
        const double a = *chamfer.angle;
        // The angle is in radians and both limits are excluded. Written this way, a NaN fails the
        // first comparison. Only the message converts to degrees.
        if (!(a > 0) || !std::isfinite(a) || !(a < std::numbers::pi / 2)) {
            return fail(node, fmt::format("chamfer: angle {:.1f} degrees must be strictly between 0 and 90",
                                          a * 57.29577951308232));
        }
    }
    auto resolved = chamfer_edges(context, node, chamfer.edges);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    BooleanHistory history = edge_history(resolved->edges);
    // Without an angle the distance alone defines the bevel; with one, the kernel gets the
    // distance and the angle, still in radians.
    KernelResult<ShapeHandle> shape =
        chamfer.angle ? context.kernel.chamfer_distance_angle(*body, resolved->edges, chamfer.distance, *chamfer.angle)
                      : context.kernel.chamfer(*body, resolved->edges, chamfer.distance);
    return body_answer(node, std::move(shape), std::move(history), resolved->direct, resolved->matched);
}

// With per-edge radii present the single radius is not checked, matching fillet_feature, which
// ignores it in that case. The index in the message counts from zero, so radii {2, -1} are
// reported for edge 1.
CheckMessage kind_value_rules(const Fillet& f) {
    if (f.edges.empty()) return "Select at least one edge or face to fillet";
    if (f.per_edge_radii) {
        for (std::size_t i = 0; i < f.per_edge_radii->size(); ++i) {
            if (auto m = check_positive(fmt::format("Fillet edge {} radius", i), (*f.per_edge_radii)[i])) return m;
        }
    } else if (auto m = check_positive("Fillet radius", f.radius)) {
        return m;
    }
    if (f.end_radius) return check_positive("Fillet end radius", *f.end_radius);
    return std::nullopt;
}

// An empty set is reported before the radius, and set 1 before set 2, so the user sees one message
// at a time.
CheckMessage kind_value_rules(const FaceFillet& f) {
    if (f.face_set1.empty()) return "Face fillet needs at least one face in set 1";
    if (f.face_set2.empty()) return "Face fillet needs at least one face in set 2";
    return check_positive("Face fillet radius", f.radius);
}

CheckMessage kind_value_rules(const FullRoundFillet& f) {
    // All three pairs are compared, because the centre face may repeat either side and the sides
    // may repeat each other.
    if (geometry_refs_same(f.side_face1, f.center_face) || geometry_refs_same(f.side_face1, f.side_face2) ||
        geometry_refs_same(f.center_face, f.side_face2)) {
        return "Full round fillet needs three distinct faces";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const Chamfer& c) {
    if (c.edges.empty()) return "Select at least one edge or face to chamfer";
    if (auto m = check_positive("Chamfer distance", c.distance)) return m;
    if (c.angle) {
        // The stored angle is in radians and is converted before the test: 0.7854 becomes about 45
        // and passes, while 0 and 90 themselves are refused. chamfer_feature applies the same
        // limits again when it builds.
        const double deg = *c.angle * kRadToDeg;
        if (!(std::isfinite(deg) && deg > 0 && deg < 90))
            return "Chamfer angle must be finite and between 0 and 90 degrees";
    }
    return std::nullopt;
}

}  // namespace cad
