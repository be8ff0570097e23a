/*
 * Checks plane references against the feature history, turns them into placed planes, and derives
 * from planes a sketch's frame, a draft's neutral plane and a reflection matrix. The checks read
 * the document alone and return the first problem found; the geometry comes from the outcomes
 * recorded so far in the rebuild. A plane field goes through a check, datum replacement, a second
 * check if the replacement changed anything, and then resolution. Sketch planes skip the
 * replacement, and a draft's plane goes straight to resolution. The document and the outcomes are
 * only read.
 */
#include "features/plane_eval.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "document/history.h"
#include "document/reference_geometry.h"

namespace cad {

namespace {

// A run of Offset wrappers counts one level each; inside such a run the check gives up at this
// level without a problem (plane resolution refuses that deep a plane itself).
constexpr std::uint32_t kOffsetRunLimit = 66;

CadError missing_feature(const Document& document, const FeatureId& id) {
    return CadError::dangling_reference(
        fmt::format("referenced feature {} does not exist", missing_feature_label(document, id)));
}

// Exists, not suppressed, not rolled back (tested in that order); the node when usable.
std::expected<const FeatureNode*, CadError> usable_feature(const Document& document, const FeatureId& id) {
    // The position is looked up rather than just the node, because the rollback test below needs
    // it. The pointer returned at the end is borrowed from document.features.
    const auto position = feature_position(document, id);
    if (!position) return std::unexpected(missing_feature(document, id));
    const FeatureNode& node = document.features[*position];
    if (node.suppressed) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("referenced feature '{}' is suppressed", node.name)));
    }
    // The index is that of the first rolled-back feature: with 3, positions 0 to 2 are usable and
    // those from 3 on are not.
    if (document.rollback_index && *position >= *document.rollback_index) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("referenced feature '{}' is rolled back", node.name)));
    }
    return &node;
}

template <class Kind>
std::optional<CadError> usable_of_kind(const Document& document, const FeatureId& id, std::string_view kind_label) {
    auto node = usable_feature(document, id);
    if (!node) return std::move(node.error());
    // The kind is tested after usability, so a suppressed feature of the wrong kind is reported as
    // suppressed.
    if (!std::holds_alternative<Kind>((*node)->def)) {
        return CadError::dangling_reference(
            fmt::format("'{}' is a {}, not a {}", (*node)->name, feature_def_label((*node)->def), kind_label));
    }
    return std::nullopt;
}

std::optional<CadError> usable(const Document& document, const FeatureId& id) {
    auto node = usable_feature(document, id);
    if (!node) return std::move(node.error());
    return std::nullopt;
}

// An edge is checked through its owning feature alone, of whatever kind; whether the edge itself
// can still be found is left to resolution.
std::optional<CadError> line_ref_evaluate(const Document& document, const LineRef& line) {
    if (const auto* axis = std::get_if<line_ref::ReferenceAxis>(&line)) {
        return usable_of_kind<ReferenceAxis>(document, axis->value, "Reference Axis");
    }
    return usable(document, std::get<line_ref::Edge>(line).value.owning_feature);
}

}  // namespace

PlaneResolution evaluation_plane_resolution(const FeatureOutcomes& outcomes) {
    return reference_plane_resolution(outcomes);
}

std::optional<CadError> point_ref_evaluate(const Document& document, const ModelPointRef& point) {
    if (const auto* vertex = std::get_if<point_ref::Vertex>(&point)) {
        return usable(document, vertex->value.owning_feature);
    }
    if (const auto* reference = std::get_if<point_ref::ReferencePoint>(&point)) {
        return usable_of_kind<ReferencePoint>(document, reference->value, "Reference Point");
    }
    return std::nullopt;  // sketch points are checked where they are resolved
}

// Goes through nested planes depth first and stops at the first problem, so a mid-plane reports
// its first plane before its second. Past the depth limit the answer is no problem, which means
// unchecked rather than valid. A datum is checked as a feature, without looking into its
// definition.
std::optional<CadError> plane_ref_evaluate(const Document& document, const PlaneRef& plane, std::uint32_t depth) {
    if (depth > kPlaneRefMaxLevel) return std::nullopt;
    const PlaneRef* current = &plane;
    // Offsets are peeled in a loop rather than by recursion, each raising the depth by one: three
    // offsets over a face, started at depth 0, reach the face at depth 3.
    while (const auto* offset = std::get_if<plane_ref::Offset>(&current->as_variant())) {
        if (++depth >= kOffsetRunLimit) return std::nullopt;
        current = &*offset->base;
    }
    const auto& v = current->as_variant();
    // This alternative is accepted without looking up a feature.
    if (std::holds_alternative<plane_ref::Reference>(v)) return std::nullopt;
    if (const auto* face = std::get_if<plane_ref::Face>(&v)) return usable(document, face->value.owning_feature);
    if (const auto* angle = std::get_if<plane_ref::AtAngle>(&v)) {
        if (auto problem = plane_ref_evaluate(document, *angle->base, depth + 1)) return problem;
        return line_ref_evaluate(document, angle->axis);
    }
    if (const auto* three = std::get_if<plane_ref::ThreePoint>(&v)) {
        for (const ModelPointRef* p : {&three->first, &three->second, &three->third}) {
            if (auto problem = point_ref_evaluate(document, *p)) return problem;
        }
        return std::nullopt;
    }
    if (const auto* mid = std::get_if<plane_ref::MidPlane>(&v)) {
        if (auto problem = plane_ref_evaluate(document, *mid->first, depth + 1)) return problem;
        return plane_ref_evaluate(document, *mid->second, depth + 1);
    }
    if (const auto* parallel = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
        if (auto problem = plane_ref_evaluate(document, *parallel->base, depth + 1)) return problem;
        return point_ref_evaluate(document, parallel->point);
    }
    // Datum is the alternative left over; std::get throws if the variant holds a kind without a
    // branch above.
    return usable_of_kind<ReferencePlane>(document, std::get<plane_ref::Datum>(v).value, "Reference Plane");
}

std::optional<CadError> plane_ref_evaluate(const FeatureBuildContext& context, const PlaneRef& plane,
                                           std::uint32_t depth) {
    return plane_ref_evaluate(context.document, plane, depth);
}

// Nested planes are rewritten while distances, angles, axes and points are carried over. A datum's
// definition is rewritten in turn, so a chain of unrecorded datums unfolds until it meets a
// recorded one. The depth limit also ends the recursion when datums refer to each other in a
// circle.
PlaneRef plane_ref_rebuild(const Document& document, const FeatureOutcomes& outcomes, const PlaneRef& plane,
                           std::uint32_t depth) {
    if (depth > kPlaneRefMaxLevel) return plane;
    const auto& v = plane.as_variant();
    const auto nested = [&](const Box<PlaneRef>& base) {
        return Box<PlaneRef>(plane_ref_rebuild(document, outcomes, *base, depth + 1));
    };
    if (const auto* offset = std::get_if<plane_ref::Offset>(&v)) {
        return plane_ref::Offset{.base = nested(offset->base), .distance = offset->distance};
    }
    if (const auto* angle = std::get_if<plane_ref::AtAngle>(&v)) {
        return plane_ref::AtAngle{.base = nested(angle->base), .axis = angle->axis, .angle_deg = angle->angle_deg};
    }
    if (const auto* parallel = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
        return plane_ref::ParallelAtPoint{.base = nested(parallel->base), .point = parallel->point};
    }
    if (const auto* mid = std::get_if<plane_ref::MidPlane>(&v)) {
        return plane_ref::MidPlane{.first = nested(mid->first), .second = nested(mid->second)};
    }
    if (const auto* datum = std::get_if<plane_ref::Datum>(&v)) {
        // The presence of a record decides, not whether the record holds a plane.
        if (outcomes.contains(datum->value)) return plane;
        const FeatureNode* node = find_feature(document, datum->value);
        const auto* reference = node != nullptr ? std::get_if<ReferencePlane>(&node->def) : nullptr;
        // A missing feature, or one of another kind, leaves the reference as it was.
        if (reference == nullptr) return plane;
        return plane_ref_rebuild(document, outcomes, reference->plane, depth + 1);
    }
    return plane;
}

std::expected<Plane, CadError> plane_for_plane_ref(const Document& document, const FeatureOutcomes& outcomes,
                                                   const PlaneRef& plane) {
    if (auto problem = plane_ref_evaluate(document, plane, 0)) return std::unexpected(std::move(*problem));
    const PlaneRef rebuilt = plane_ref_rebuild(document, outcomes, plane, 0);
    if (rebuilt != plane) {
        // The first check stops at a datum, so the definition put in its place can bring in
        // features not yet looked at. An unrecorded datum lying on a face of a suppressed feature
        // passes the first check and is refused here.
        if (auto problem = plane_ref_evaluate(document, rebuilt, 0)) return std::unexpected(std::move(*problem));
    }
    return resolve_plane_ref(evaluation_plane_resolution(outcomes), rebuilt);
}

std::expected<Plane, CadError> plane_for_plane_ref(const FeatureBuildContext& context, const PlaneRef& plane) {
    return plane_for_plane_ref(context.document, context.results, plane);
}

std::expected<SketchFrame, CadError> sketch_frame(const Document& document, const FeatureOutcomes& outcomes,
                                                  const SketchId& sketch) {
    const auto it = document.sketches.find(sketch);
    if (it == document.sketches.end()) {
        return std::unexpected(CadError::dangling_reference(fmt::format("sketch {} not found", sketch.debug())));
    }
    const SketchNode& node = it->second;
    // Checking first gives a suppressed or rolled-back feature its own message, before any
    // geometry is tried.
    if (auto problem = plane_ref_evaluate(document, node.plane, 0)) return std::unexpected(std::move(*problem));
    auto plane = resolve_sketch_plane_spec(evaluation_plane_resolution(outcomes), node);
    if (!plane) return std::unexpected(std::move(plane.error()));
    // The sketch is pointed to, not copied, so the document must outlive the frame.
    return SketchFrame{.sketch = &node.sketch, .plane = *plane};
}

std::expected<SketchFrame, CadError> sketch_frame(const FeatureBuildContext& context, const SketchId& sketch) {
    return sketch_frame(context.document, context.results, sketch);
}

std::expected<DraftNeutralPlane, CadError> neutral_plane_for_draft(const FeatureOutcomes& outcomes,
                                                                   const Vec3& pull_direction,
                                                                   const Vec3& neutral_plane_origin,
                                                                   const Vec3& neutral_plane_normal,
                                                                   const std::optional<PlaneRef>& neutral_plane) {
    if (!neutral_plane) {
        return DraftNeutralPlane{
            .pull_direction = pull_direction, .origin = neutral_plane_origin, .normal = neutral_plane_normal};
    }
    auto plane = resolve_plane_ref(evaluation_plane_resolution(outcomes), *neutral_plane);
    if (!plane) return std::unexpected(std::move(plane.error()));
    const Vec3 c = cross(plane->x_axis, plane->y_axis);
    const Vec3 n = c * (1.0 / norm(c));
    // The stored vectors now serve only to choose the side. With a stored pull of (0,0,-1) and a
    // stored normal of (0,0,1) the dot product is -1, so the pull becomes -n, while the normal
    // handed on stays n. A dot product of zero counts as the side of n.
    const Vec3 pull = dot(pull_direction, neutral_plane_normal) < 0 ? -n : n;
    return DraftNeutralPlane{.pull_direction = pull, .origin = plane->origin, .normal = n};
}

// Builds I - 2nn^T with the translation 2dn, where d is the plane's distance from the origin along
// n. Reversing n reverses d too, so both orientations of a plane give the same matrix.
Matrix4 mirror_matrix(const Plane& plane) {
    Vec3 n = cross(plane.x_axis, plane.y_axis);
    n = n * (1.0 / norm(n));
    // The second scaling takes up rounding error left by the first; a length other than 1 would
    // make the matrix scale as well as reflect.
    n = n * (1.0 / norm(n));
    const double d = dot(plane.origin, n);
    Matrix4 out;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            // Entries are stored column by column, row r of column c at 4c + r. For the plane z =
            // 5, n is (0,0,1) and d is 5, so m[10] is -1 and m[14] is 10, and a point at z = 7
            // goes to -7 + 10 = 3.
            out.m[static_cast<std::size_t>(4 * c + r)] = (r == c ? 1.0 : 0.0) - 2.0 * n[r] * n[c];
        }
        out.m[static_cast<std::size_t>(4 * c + 3)] = 0.0;
    }
    for (int r = 0; r < 3; ++r) out.m[static_cast<std::size_t>(12 + r)] = 2.0 * d * n[r];
    out.m[15] = 1.0;
    return out;
}

}  // namespace cad
