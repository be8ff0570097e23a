/*
 * Turns a sketch's contours into a solid tool and unites it with a body, leaves it as a body of
 * its own, or cuts it away. Both evaluations run in the same order: place the profile, move its
 * plane by the start offset, work out each direction's extent, extrude, unite the two direction
 * tools, then do the boolean with the target. The order matters, because extents are measured from
 * the plane the offset has already moved. State lives in the build context and the kernel's shape
 * store; owning guards hold the tools between steps, so early error returns release them. Errors
 * pass up unchanged as expected values.
 */
#include "features/extrude_eval.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/rebuild_plan.h"
#include "features/eval_utils.h"
#include "features/plane_eval.h"
#include "features/reference_eval.h"
#include "geometry/contour.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// The cross product is divided by its own length, so the axes need not be unit vectors, but they
// must not be parallel or zero. With x = (2, 0, 0) and y = (0, 3, 0) the cross product is (0, 0,
// 6) and the answer (0, 0, 1). Offsets and depths rely on this length of 1 to come out in model
// units.
Vec3 unit_normal(const Plane& plane) {
    const Vec3 c = cross(plane.x_axis, plane.y_axis);
    return c * (1.0 / norm(c));
}

// resolve_face_refs on a topology already described.
std::expected<ResolvedFaces, CadError> resolve_faces_in(const FeatureBuildContext& context, const FeatureNode& node,
                                                        const TopologyDescription& topology,
                                                        std::span<const GeometryRef> refs) {
    ResolvedFaces out;
    for (const GeometryRef& ref : refs) {
        const TracedReference traced = trace_geometry_ref(context.document, context.results, node.id, ref);
        // Removed geometry fails here, before any matching, so a similar face elsewhere on the
        // body is never taken in its place.
        if (traced.kind == TracedReference::Kind::GeometryRemoved) {
            return fail(node, fmt::format("a face reference to feature {}'s geometry no longer exists (removed by an "
                                          "upstream boolean operation)",
                                          ref.owning_feature.to_string()));
        }
        // A traced index the body does not have cannot be taken as stored; match it instead.
        if (traced.kind == TracedReference::Kind::IndexValid && traced.index < topology.faces.size()) {
            out.faces.push_back(traced.index);
            ++out.direct;
            continue;
        }
        // A split face is one of its pieces, however near another face lies.
        const auto matched = traced.pieces.empty() ? resolve_element_ref(ref, topology)
                                                   : resolve_element_ref(ref, topology, traced.pieces);
        if (!matched) return fail(node, "a face reference no longer matches the model (topology changed)");
        // The matched index refers to the topology passed in, the same list a direct index is
        // checked against, so both kinds can share one result.
        out.faces.push_back(*matched);
        ++out.matched;
    }
    // Sorting comes first because unique drops only neighbouring duplicates. References that
    // resolve to 5, 2, 5 leave the faces 2, 5, while direct and matched still add up to 3: the
    // counters count references, not distinct faces.
    std::sort(out.faces.begin(), out.faces.end());
    out.faces.erase(std::unique(out.faces.begin(), out.faces.end()), out.faces.end());
    return out;
}

// The tool of one cut direction: a Blind end goes `distance` deep, or through everything (both
// ways) with `through_all`; other ends take their depth from extrude_extent.
std::expected<ShapeHandle, CadError> cut_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                              const Profile& profile, ShapeHandle target, double distance, bool reverse,
                                              bool through_all, const ExtrudeEnd& end) {
    GeometryKernel& kernel = context.kernel;
    // Starts as an error so that the variable never holds a handle nobody made; both branches
    // below assign it.
    KernelResult<ShapeHandle> tool = std::unexpected(KernelError::invalid_input("no tool"));
    if (std::holds_alternative<extrude_end::Blind>(end)) {
        double depth = distance;
        if (through_all) {
            // Measured from the profile plane's origin, which already includes the start offset,
            // so the depth fits the place where the tool really starts.
            auto all = through_all_depth(kernel, target, profile.plane.origin);
            if (!all) return std::unexpected(std::move(all.error()));
            depth = *all;
        }
        // Through all makes the tool symmetric, so material on both sides of the sketch plane is
        // reached and the reverse flag no longer decides which side is cut.
        tool = kernel.extrude(profile, ExtrudeParams{.distance = depth, .reverse = reverse, .symmetric = through_all});
    } else {
        // This call passes no symmetric flag and through_all plays no part here; a mid-plane or
        // two-way end sets symmetric itself.
        auto params =
            extrude_extent(context, node, profile,
                           ExtrudeParams{.distance = distance, .reverse = reverse, .symmetric = false}, target, end);
        if (!params) return std::unexpected(std::move(params.error()));
        // Up to Next takes no depth: the kernel is given the target and finds the end itself. For
        // a cut, extrude_extent hands the given parameters back for this end, and they are not
        // used.
        tool = std::holds_alternative<extrude_end::UpToNext>(end) ? kernel.extrude_up_to_next(profile, target, reverse)
                                                                  : kernel.extrude(profile, *params);
    }
    if (!tool) return std::unexpected(kernel_error_to_feature_error(node, std::move(tool.error())));
    return *tool;
}

// The start offset, first distance and second distance of an extrusion or cut. `blind_needs`
// tells whether a Blind end looks at its distance (a cut through all does not).
CheckMessage extrude_value_rules(const std::optional<std::vector<ContourFingerprint>>& contours,
                                 const ExtrudeStart& start, const ExtrudeEnd& end, double distance, bool direction_2,
                                 const ExtrudeEnd& end_2, double distance_2, bool blind_needs,
                                 std::string_view start_label, std::string_view distance_label,
                                 std::string_view distance_2_label) {
    // No selection at all passes, while a selection that is present but empty is refused.
    if (contours && contours->empty()) return "Select at least one extrusion contour";
    if (const auto* offset = std::get_if<extrude_start::Offset>(&start)) {
        // Only finiteness is asked of the offset, so zero and negative values are not refused for
        // their sign here; a negative one moves the start against the plane normal.
        if (auto m = check_value_finite(start_label, offset->value)) return m;
    }
    // A mid-plane end needs its distance whatever blind_needs says. The other ends find their
    // depth from the model, so a leftover distance in them must not block the feature.
    const auto needs_distance = [&](const ExtrudeEnd& e) {
        return std::holds_alternative<extrude_end::MidPlane>(e) ||
               (blind_needs && std::holds_alternative<extrude_end::Blind>(e));
    };
    if (needs_distance(end)) {
        if (auto m = check_positive(distance_label, distance)) return m;
    }
    // The second direction's values are looked at only when it is switched on.
    if (direction_2 && needs_distance(end_2)) {
        if (auto m = check_positive(distance_2_label, distance_2)) return m;
    }
    return std::nullopt;
}

}  // namespace

// The guards take both tools before the boolean runs, so a failed union releases them too. Callers
// must have given up their own hold on the handles, as the boss and the cut do with take(), or a
// tool would be released twice. The union's result is a new shape that the caller then owns.
std::expected<ShapeHandle, CadError> unite_tools(GeometryKernel& kernel, const FeatureNode& node, ShapeHandle first,
                                                 ShapeHandle second) {
    OwnedShape a(kernel, first);
    OwnedShape b(kernel, second);
    auto united = kernel.boolean_with_report(first, second, BooleanOp::Union);
    if (!united) return std::unexpected(kernel_error_to_feature_error(node, std::move(united.error())));
    return united->result;
}

CadError kernel_error_to_feature_error(const FeatureNode& node, KernelError error) {
    return CadError::feature(node.id, error.to_string());
}

CadError kernel_error_to_core_error(KernelError error) { return error.to_cad_error(); }

std::expected<ShapeHandle, CadError> require_existing_body(const std::optional<ShapeHandle>& target,
                                                           const FeatureNode& node) {
    if (!target) return fail(node, fmt::format("{} requires an existing body", feature_def_label(node.def)));
    return *target;
}

std::expected<ResolvedFaces, CadError> resolve_face_refs(const FeatureBuildContext& context, const FeatureNode& node,
                                                         ShapeHandle body, std::span<const GeometryRef> refs) {
    // The topology is asked for before the empty list is considered, so a body the kernel cannot
    // describe is an error even with no references to resolve.
    auto topology = context.kernel.shared_topology(body);
    if (!topology) return std::unexpected(kernel_error_to_core_error(std::move(topology.error())));
    if (refs.empty()) return ResolvedFaces{};
    return resolve_faces_in(context, node, **topology, refs);
}

// Walks the features in document order and overwrites the candidate at each hit, so the last one
// stands. If the second and the fifth feature both recorded the body, the fifth one's shape is
// returned. The handle is only looked up, not handed over, so the caller must not release it.
std::expected<ShapeHandle, CadError> body_list(const FeatureBuildContext& context, const FeatureNode& node,
                                               const BodyId& body) {
    std::optional<ShapeHandle> candidate;
    for (const FeatureNode& feature : context.document.features) {
        const auto it = context.results.find(feature.id);
        // A feature without a record in this rebuild contributes nothing.
        if (it == context.results.end()) continue;
        const FeatureOutcome& outcome = it->second;
        if (outcome.body_id == body && outcome.body) {
            candidate = outcome.body;
            continue;
        }
        // A further body of the feature: a Move/Copy Body's moved bodies and copies, a split's
        // second piece, a weldment's further members (each under its own id).
        for (std::size_t k = 0; k < outcome.extra_shapes.size(); ++k) {
            if (extra_shape_body_id(feature, k) == body) {
                candidate = outcome.extra_shapes[k];
                // Leaves only the inner loop; later features are still searched and may replace
                // this candidate.
                break;
            }
        }
    }
    if (!candidate) {
        return fail(node, fmt::format("body {} has no rebuilt body (it was consumed or never built)",
                                      feature_id_of(body).debug()));
    }
    return *candidate;
}

// The body's description is the kernel's own, shared: a Hole asks once per point, on one body.
std::expected<double, CadError> through_all_depth(GeometryKernel& kernel, ShapeHandle body, const Vec3& origin) {
    auto described = kernel.shared_topology(body);
    if (!described) return std::unexpected(kernel_error_to_core_error(std::move(described.error())));
    const TopologyDescription& topology = **described;
    // The largest distance seen so far; NaN distances are skipped, so one unmeasurable element
    // does not spoil the rest.
    double r = 0;
    const auto reach = [&](double d) {
        if (!std::isnan(d)) r = std::max(r, d);
    };
    for (const Vec3& v : topology.vertices) reach(norm(v - origin));
    for (const EdgeInfo& edge : topology.edges) {
        reach(norm(edge.midpoint - origin));
        // Centre distance plus radius is an upper bound for every point on the circle, which
        // vertices and the midpoint may miss on a round body. A centre 30 away with radius 20
        // gives 50.
        if (edge.circle) reach(norm(edge.circle->center - origin) + edge.circle->radius);
    }
    for (const FaceInfo& face : topology.faces) reach(norm(face.centroid - origin));
    // With r = 50 the depth is 210, and even half of it, 105, passes the farthest point measured.
    // The added 10 keeps the depth clear of zero for tiny bodies; r = 0 means that nothing was
    // measured away from the origin, and the fixed depth is used.
    return r > 0 ? 4 * r + 10 : 100000.0;
}

// Three steps, each stopping at its own error: find the sketch with its plane, build the profile
// on that plane, then narrow it to the selected contours. The plane comes from the frame resolved
// against the build context, so the profile follows upstream changes.
std::expected<Profile, CadError> extrude_profile(const FeatureBuildContext& context, const SketchId& sketch,
                                                 const std::optional<std::vector<ContourFingerprint>>& selection) {
    auto frame = sketch_frame(context, sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto profile = sketch::sketch_profile(*frame->sketch, frame->plane);
    if (!profile) return profile;
    return resolve_selected_contours(std::move(*profile), selection);
}

// Only the plane's origin moves; axes and contours stay as they are. It has to run before
// extrude_extent, whose depths start at that origin: with normal +Z, an offset of 5 and a vertex
// at height 12, Up to Vertex gives 7 and not 12.
Profile extrude_direction(Profile profile, const ExtrudeStart& start) {
    if (const auto* offset = std::get_if<extrude_start::Offset>(&start)) {
        profile.plane.origin = profile.plane.origin + unit_normal(profile.plane) * offset->value;
    }
    return profile;
}

// Tests one end condition after another and returns at the first that fits. The given distance
// counts only for ends that do not measure the model; the others replace it. Reverse is passed
// through in every case, and depths are positive along the direction it selects.
std::expected<ExtrudeParams, CadError> extrude_extent(const FeatureBuildContext& context, const FeatureNode& node,
                                                      const Profile& profile, const ExtrudeParams& given,
                                                      const std::optional<ShapeHandle>& target, const ExtrudeEnd& end) {
    using namespace extrude_end;
    // Blind keeps the given parameters whole, including a symmetric flag set by a boss.
    if (std::holds_alternative<Blind>(end)) return given;
    if (std::holds_alternative<MidPlane>(end)) return ExtrudeParams{given.distance, given.reverse, true};
    if (std::holds_alternative<ThroughAllOneWay>(end) || std::holds_alternative<ThroughAll>(end)) {
        // The depth is measured on the target, so a boss that starts a new body cannot use this
        // end.
        if (!target) return fail(node, "through all requires an existing target body");
        auto depth = through_all_depth(context.kernel, *target, profile.plane.origin);
        if (!depth) return std::unexpected(std::move(depth.error()));
        // Both through-all ends share one depth; only the two-way one is symmetric.
        return ExtrudeParams{*depth, given.reverse, std::holds_alternative<ThroughAll>(end)};
    }
    if (std::holds_alternative<UpToNext>(end)) {
        // The refusal looks at the node's definition, since the parameters do not tell a boss from
        // a cut.
        if (std::holds_alternative<ExtrudeBoss>(node.def)) return fail(node, "Up to Next is a cut end condition");
        return given;
    }
    if (const auto* face = std::get_if<UpToFace>(&end)) {
        if (!target) return fail(node, "up to face requires an existing target body");
        auto depth = up_to_face_depth(context, node, *target, profile, given.reverse, face->value);
        if (!depth) return std::unexpected(std::move(depth.error()));
        return ExtrudeParams{*depth, given.reverse, false};
    }
    if (const auto* vertex = std::get_if<UpToVertex>(&end)) {
        // Checked before resolving, because the index found below is used on the vertex list and
        // an edge or face index would pick an unrelated point.
        if (vertex->value.kind != TopoKind::Vertex) return fail(node, "up to vertex target is not a vertex");
        auto resolved = resolve_reference_target(context.document, context.results, node, vertex->value);
        if (!resolved) return std::unexpected(std::move(resolved.error()));
        if (resolved->index >= resolved->topology->vertices.size()) {
            return fail(node, "up to vertex target no longer exists");
        }
        const Vec3& p = resolved->topology->vertices[resolved->index];
        const double s = given.reverse ? -1.0 : 1.0;
        // The distance along the plane normal, with its sign turned for a reversed extrusion. With
        // normal +Z, the plane at height 0 and a vertex at -8, the dot product is -8 and the
        // reversed depth 8; without reverse it stays -8 and is refused below. Sideways distance
        // does not count.
        const double depth = s * dot(p - profile.plane.origin, unit_normal(profile.plane));
        if (!(std::isfinite(depth) && depth > 1e-7)) {
            return fail(node, "up to vertex target does not lie ahead of the extrude start plane");
        }
        return ExtrudeParams{depth, given.reverse, false};
    }
    // The one end condition left; std::get throws if the variant holds anything else, so a new
    // kind of end needs its own branch above this line.
    const auto& surface = std::get<OffsetFromSurface>(end);
    if (!target) return fail(node, "offset from surface requires an existing target body");
    if (!std::isfinite(surface.offset)) return fail(node, "offset from surface: the offset must be finite");
    auto depth = up_to_face_depth(context, node, *target, profile, given.reverse, surface.face);
    if (!depth) return std::unexpected(std::move(depth.error()));
    // The offset is taken off along the extrude direction. With the face 20 ahead, an offset of 5
    // ends at 15 and an offset of -5 at 25; an offset of 20 leaves nothing and is refused.
    const double d = *depth - surface.offset;
    if (!(std::isfinite(d) && d > 1e-7)) {
        return fail(node,
                    fmt::format("offset from surface: an offset of {} mm puts the end at or behind the start plane",
                                num(surface.offset)));
    }
    return ExtrudeParams{d, given.reverse, false};
}

// The reference must first hold in its owning feature's own recorded topology, and only then is
// the face looked for on the target. The early checks give each kind of dangling reference its own
// message instead of one general matching failure.
std::expected<double, CadError> up_to_face_depth(const FeatureBuildContext& context, const FeatureNode& node,
                                                 ShapeHandle target, const Profile& profile, bool reverse,
                                                 const GeometryRef& face) {
    if (find_feature(context.document, face.owning_feature) == nullptr) {
        return fail(node, "up to face target reference is dangling (owning feature is missing)");
    }
    const auto owned = context.results.find(face.owning_feature);
    if (owned == context.results.end()) {
        return fail(node, "up to face target reference is dangling (owning feature has no rebuild result)");
    }
    if (!owned->second.topology) {
        return fail(node, "up to face target reference is dangling (owning feature has no topology)");
    }
    // Only success matters here. The index found belongs to the owning feature's topology and says
    // nothing about the target's face numbering, so it is dropped.
    if (!resolve_geometry_ref(face, *owned->second.topology)) {
        return fail(node, "up to face target reference is dangling (face no longer exists)");
    }
    // One description of the target serves both the resolution and the face's plane.
    auto topology = context.kernel.shared_topology(target);
    if (!topology) return std::unexpected(kernel_error_to_core_error(std::move(topology.error())));
    const std::vector<FaceInfo>& faces = (*topology)->faces;
    auto resolved = resolve_faces_in(context, node, **topology, std::span<const GeometryRef>(&face, 1));
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    // One reference went in, and a successful resolution adds one face for each reference, so
    // there is a first entry.
    const std::uint32_t index = resolved->faces.front();
    if (index >= faces.size()) return fail(node, "up to face target is not a face of the target body");
    const FaceInfo& info = faces[index];
    if (info.surface != SurfaceKind::Plane) return fail(node, "up to face target is not a planar face");
    // The direction the tool really travels, so a positive depth means ahead of the start plane,
    // reversed or not.
    const Vec3 u = unit_normal(profile.plane) * (reverse ? -1.0 : 1.0);
    const double denominator = dot(u, info.normal);
    // A product near zero means the direction runs along the face's plane and never meets it; the
    // division below would blow up.
    if (std::abs(denominator) < 1e-9) return fail(node, "up to face target is parallel to the extrude direction");
    // Where the line from the plane's origin along u meets the face's plane. The normal's sign
    // cancels out: with u = (0, 0, 1), the origin at zero, the centroid at height 20 and normal
    // (0, 0, -1), this is -20 / -1 = 20. On a slanted face the answer holds for the line through
    // the origin: normal (0, 0.6, 0.8) and centroid (0, 10, 20) give 22 / 0.8 = 27.5.
    const double depth = dot(info.centroid - profile.plane.origin, info.normal) / denominator;
    if (!(std::isfinite(depth) && depth > 1e-7)) {
        return fail(node, "up to face target does not lie ahead of the extrude start plane");
    }
    return depth;
}

FeatureBuildResult extrude_boss_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ExtrudeBoss& boss) {
    GeometryKernel& kernel = context.kernel;
    auto placed = extrude_profile(context, boss.sketch, boss.selected_contours);
    if (!placed) return std::unexpected(std::move(placed.error()));
    const Profile profile = extrude_direction(std::move(*placed), boss.start);
    // Empty when merging is off or there is no body yet; the boss then becomes a body of its own.
    // The extents get this value too, so ends that measure the target fail in that case even if
    // the context has a body.
    const std::optional<ShapeHandle> merge_target =
        boss.merge_result && context.target_body ? context.target_body : std::nullopt;

    auto first =
        extrude_extent(context, node, profile,
                       ExtrudeParams{.distance = boss.distance, .reverse = boss.reverse, .symmetric = boss.symmetric},
                       merge_target, boss.end);
    if (!first) return std::unexpected(std::move(first.error()));
    auto tool1 = kernel.extrude(profile, *first);
    if (!tool1) return std::unexpected(kernel_error_to_feature_error(node, std::move(tool1.error())));
    OwnedShape tool(kernel, *tool1);

    if (boss.direction_2) {
        auto second =
            extrude_extent(context, node, profile,
                           ExtrudeParams{.distance = boss.distance_2, .reverse = !boss.reverse, .symmetric = false},
                           merge_target, boss.end_2);
        if (!second) return std::unexpected(std::move(second.error()));
        auto tool2 = kernel.extrude(profile, *second);
        if (!tool2) return std::unexpected(kernel_error_to_feature_error(node, std::move(tool2.error())));
        // take() empties the guard, since unite_tools releases both tools itself. If the union
        // fails, the guard holds nothing and there is nothing left to release.
        auto united = unite_tools(kernel, node, tool.take(), *tool2);
        if (!united) return std::unexpected(std::move(united.error()));
        tool.reset(*united);
    }

    FeatureBuildOutput out;
    if (!merge_target) {
        // A new body has no earlier faces to trace, so the face history stays unset.
        out.body = tool.take();
        return out;
    }
    const auto before = kernel.solid_count(*merge_target);
    auto merged = kernel.boolean_with_report(*merge_target, tool.get(), BooleanOp::Union);
    // The tool is done with once the union has run, so it is released before the outcome is looked
    // at.
    tool.reset();
    if (!merged) return std::unexpected(kernel_error_to_feature_error(node, std::move(merged.error())));
    OwnedShape result(kernel, merged->result);
    // More solids than the target had: the new solid would be a separate lump.
    const std::uint32_t allowed = before ? std::max<std::uint32_t>(*before, 1) : 1;
    // If the result cannot be counted, the test is skipped and the boss is accepted. On refusal
    // the guard releases the merged shape.
    if (const auto after = kernel.solid_count(result.get()); after && *after > allowed) {
        return fail(node, "extruded boss does not touch the target body");
    }
    out.body = result.take();
    out.face_history = std::move(merged->body);
    return out;
}

FeatureBuildResult extrude_cut_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                       const ExtrudeCut& cut) {
    GeometryKernel& kernel = context.kernel;
    // Checked first, since the boolean and the ends that measure a body all need the target.
    if (!context.target_body) return fail(node, "cut requires an existing body");
    const ShapeHandle target = *context.target_body;
    auto placed = extrude_profile(context, cut.sketch, cut.selected_contours);
    if (!placed) return std::unexpected(std::move(placed.error()));
    const Profile profile = extrude_direction(std::move(*placed), cut.start);

    auto tool1 = cut_tool(context, node, profile, target, cut.distance, cut.reverse, cut.through_all, cut.end);
    if (!tool1) return std::unexpected(std::move(tool1.error()));
    OwnedShape tool(kernel, *tool1);
    if (cut.direction_2) {
        // The same through_all flag serves both directions, and the reverse flag is turned so that
        // the second tool goes the other way.
        auto tool2 = cut_tool(context, node, profile, target, cut.distance_2, !cut.reverse, cut.through_all, cut.end_2);
        if (!tool2) return std::unexpected(std::move(tool2.error()));
        auto united = unite_tools(kernel, node, tool.take(), *tool2);
        if (!united) return std::unexpected(std::move(united.error()));
        tool.reset(*united);
    }
    auto result = kernel.boolean_with_report(target, tool.get(), BooleanOp::Cut);
    if (!result) return std::unexpected(kernel_error_to_feature_error(node, std::move(result.error())));
    // A tool beside the body took nothing.
    if (cut_removed_nothing(*result)) {
        // The result has no guard, so it is released by hand on this path; the tool's guard takes
        // care of the tool.
        kernel.release_shape(result->result);
        return fail(node, "cut does not intersect the target body; no material would be removed");
    }
    FeatureBuildOutput out;
    out.body = result->result;
    out.face_history = std::move(result->body);
    return out;
}

CheckMessage kind_value_rules(const ExtrudeBoss& e) {
    // A boss has no through_all flag, so its Blind ends must have a positive distance.
    return extrude_value_rules(e.selected_contours, e.start, e.end, e.distance, e.direction_2, e.end_2, e.distance_2,
                               true, "Extrude start offset", "Extrude distance", "Extrude distance 2");
}

CheckMessage kind_value_rules(const ExtrudeCut& e) {
    // With through_all set, a Blind cut passes even at distance 0, because cut_tool measures the
    // depth itself; a mid-plane end is still checked.
    return extrude_value_rules(e.selected_contours, e.start, e.end, e.distance, e.direction_2, e.end_2, e.distance_2,
                               !e.through_all, "Cut start offset", "Cut distance", "Cut distance 2");
}

}  // namespace cad
