/*
 * Evaluates the features that work on whole bodies, reaching shapes through handles in the
 * context's kernel. Each function checks its inputs first, then makes its shapes under an owner
 * that holds them until the work has succeeded, and last fills a FeatureBuildOutput. Handles
 * looked up for existing bodies are borrowed: Combine and Knit release their tools' handles only
 * after the last step that can fail. Deleting or keeping bodies makes no shapes and works on ids
 * alone.
 */
#include "features/body_ops_eval.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/plane_eval.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// A body as a message names it: "{kind} 'Boss1'" by the feature that made it, or `unnamed` when
// that feature is gone (never its id).
std::string named_body(const Document& document, const BodyId& body, std::string_view kind, std::string_view unnamed) {
    const FeatureNode* owner = find_feature(document, feature_id_of(body));
    return owner ? fmt::format("{} '{}'", kind, owner->name) : std::string(unnamed);
}

// The ids in order with repeats dropped.
std::vector<BodyId> without_repeats(std::span<const BodyId> ids) {
    // The first appearance keeps its place, so A, B, A gives A, B. Combine and Knit release one
    // handle for each tool, so a repeat left in would release the same shape twice.
    std::vector<BodyId> out;
    out.reserve(ids.size());
    for (const BodyId& id : ids)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}

BooleanOp combine_boolean(CombineOp op) {
    switch (op) {
        case CombineOp::Add: return BooleanOp::Union;
        case CombineOp::Subtract: return BooleanOp::Cut;
        case CombineOp::Intersect: return BooleanOp::Intersect;
    }
    // Reached only by a value outside the enumerators, which is treated as a union.
    return BooleanOp::Union;
}

// Translation, then rotation by `angle_deg` about the unit axis through the rotation origin:
// p -> translation + o + R (p - o).
Matrix4 move_copy_placement(const MoveCopyBody& move) {
    // Divides by the axis length, so the caller must have refused a zero axis already.
    const Vec3 axis = move.rotation_axis * (1.0 / norm(move.rotation_axis));
    const Matrix4 rotation = quaternion_matrix(quaternion_about_axis(axis, move.angle_deg * kDegToRad));
    // The rightmost factor acts first: the rotation origin is brought to zero, the turn is made,
    // then the origin is put back and the translation added. With origin (1,0,0), 180 degrees
    // about z and translation (0,0,5), the point (2,0,0) goes to (1,0,0), (-1,0,0), (0,0,0) and at
    // last (0,0,5).
    Matrix4 m = multiply_transforms(translation_matrix(move.translation), translation_matrix(move.rotation_origin));
    m = multiply_transforms(m, rotation);
    return multiply_transforms(m, translation_matrix(-move.rotation_origin));
}

}  // namespace

// ---- Combine -------------------------------------------------------------------------------

FeatureBuildResult combine_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                   const Combine& combine) {
    if (!context.target_body) return fail(node, "combine requires an existing target body");
    if (combine.tool_bodies.empty()) return fail(node, "combine requires at least one tool body");
    const std::vector<BodyId> tools = without_repeats(combine.tool_bodies);
    // Without this the target would be combined with itself and then listed among the removed
    // bodies.
    if (std::find(tools.begin(), tools.end(), combine.target_body) != tools.end())
        return fail(node, "combine: a tool body cannot also be the target body");

    GeometryKernel& kernel = context.kernel;
    const BooleanOp op = combine_boolean(combine.op);
    // The tools' shapes belong to the bodies until the whole combine has succeeded; only the
    // intermediate results are this evaluation's.
    RunningShape current(kernel, *context.target_body);
    std::vector<ShapeHandle> tool_shapes;
    tool_shapes.reserve(tools.size());
    std::optional<BooleanHistory> history;
    for (const BodyId& tool : tools) {
        auto shape = body_list(context, node, tool);
        if (!shape) return std::unexpected(std::move(shape.error()));
        auto report = kernel.boolean_with_report(current.get(), *shape, op);
        if (!report) return kernel_failure(node, std::move(report.error()));
        // The result is handed over before the check below, so the early return there leaves it
        // with an owner.
        current.advance(report->result);
        // A subtraction whose tool lies beside the body would consume the tool body and change
        // nothing: refused as the other cuts are, rather than reported as done.
        if (op == BooleanOp::Cut && cut_removed_nothing(*report)) {
            return fail(node,
                        fmt::format("combine: {} does not intersect the target body; no material would be removed",
                                    named_body(context.document, tool, "the tool body", "a tool body")));
        }
        // The first tool's history is taken as it is, and each later one is chained onto it. A
        // target face that the first Boolean turns into face 2, and the second turns from 2 into
        // 5, ends up mapped straight to 5.
        history = history ? compose_histories(*history, report->body) : std::move(report->body);
        // Only noted here: a later tool may still fail, and this body must then keep its shape.
        tool_shapes.push_back(*shape);
    }

    FeatureBuildOutput out;
    out.body = current.take();
    out.removed_bodies = tools;
    out.face_history = std::move(history);
    // Runs after the last step that can refuse. Releasing inside the loop would lose the earlier
    // tools' bodies when a later tool fails.
    for (const ShapeHandle shape : tool_shapes) kernel.release_shape(shape);
    return out;
}

// ---- Split ---------------------------------------------------------------------------------

FeatureBuildResult split_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                      const SplitBody& split) {
    if (!context.target_body) return fail(node, "split requires an existing body");
    const ShapeHandle body = *context.target_body;
    auto plane = plane_for_plane_ref(context, split.plane);
    if (!plane) return std::unexpected(std::move(plane.error()));
    // The sign of this normal decides which piece becomes `body`: the one on the side it points
    // to.
    const Vec3 n = normalized(cross(plane->x_axis, plane->y_axis));

    GeometryKernel& kernel = context.kernel;
    auto topology = kernel.topology(body);
    if (!topology) return kernel_failure(node, std::move(topology.error()));
    // Starting from zero keeps both extents non-negative even when all vertices lie on one side of
    // the plane.
    double above = 0;
    double below = 0;
    double radius = 0;
    for (const Vec3& v : topology->vertices) {
        const Vec3 r = v - plane->origin;
        // s is the signed height above the plane, and r - n * s is what remains within it.
        // Vertices at heights 3 and -2 give extents of 3 and 2, and depths of 4 and 3 after the
        // margin.
        const double s = dot(r, n);
        above = std::max(above, s);
        below = std::max(below, -s);
        radius = std::max(radius, norm(r - n * s));
    }
    // The margin of 1 also keeps each depth and the square's half-side above zero, so neither box
    // is ever flat.
    above += 1;
    below += 1;
    radius += 1;

    // The square on the plane, from -R to R on both axes.
    const Vec3 x = normalized(plane->x_axis);
    // The second axis is recomputed from the normal, which makes the square's axes perpendicular
    // unit vectors whatever the lengths of the plane's own.
    const Plane square_plane{plane->origin, x, cross(n, x)};
    const Profile square{
        {rectangle_contour({-radius, -radius}, {radius, -radius}, {radius, radius}, {-radius, radius})}, square_plane};

    OwnedShapes made(kernel);
    // One side's piece: the body intersected with a box on that side of the plane.
    const auto piece = [&](double depth, bool reverse) -> KernelResult<BooleanOutcome> {
        auto box = kernel.extrude(square, ExtrudeParams{.distance = depth, .reverse = reverse});
        if (!box) return std::unexpected(std::move(box.error()));
        // The box is needed only for the intersection and is let go when the lambda returns. The
        // piece goes to `made`, which holds it in case the other side fails.
        const OwnedShape held_box(kernel, *box);
        auto cut = kernel.boolean_with_report(body, held_box.get(), BooleanOp::Intersect);
        if (cut) made.add(cut->result);
        return cut;
    };
    auto first = piece(above, false);
    if (!first) return kernel_failure(node, std::move(first.error()));
    auto second = piece(below, true);
    if (!second) return kernel_failure(node, std::move(second.error()));

    const std::vector<ShapeHandle> pieces = made.take_all();
    FeatureBuildOutput out;
    // The pieces come back in the order they were added: the front one is from the `above` box,
    // the back one from the `below` box.
    out.body = pieces.front();
    out.extra_bodies = {pieces.back()};
    // The answer's face history is that of the first piece alone.
    out.face_history = std::move(first->body);
    return out;
}

// ---- Knit ----------------------------------------------------------------------------------

FeatureBuildResult knit_feature(const FeatureBuildContext& context, const FeatureNode& node, const Knit& knit) {
    if (knit.bodies.size() < 2) return fail(node, "knit requires at least two surface bodies");
    if (!context.target_body) return fail(node, "knit requires an existing target surface body");
    // The first listed body is the target and the rest are tools. The size check above makes
    // subspan(1) valid, and bodies A, B, B leave the single tool B.
    const std::vector<BodyId> tools = without_repeats(std::span<const BodyId>(knit.bodies).subspan(1));
    if (std::find(tools.begin(), tools.end(), knit.bodies.front()) != tools.end())
        return fail(node, "knit: the target body cannot also be a tool body");

    auto tool_shapes = collect_body_handles(context, node, tools);
    if (!tool_shapes) return std::unexpected(std::move(tool_shapes.error()));
    // The target's handle sits at index 0, which is why the release loop below starts at 1.
    std::vector<ShapeHandle> handles{*context.target_body};
    handles.insert(handles.end(), tool_shapes->begin(), tool_shapes->end());
    auto knitted = context.kernel.knit(handles, knit.tolerance_mm);
    if (!knitted) return kernel_failure(node, std::move(knitted.error()));
    // The knitted shape replaces the tools: they are consumed only now that it exists.
    for (std::size_t i = 1; i < handles.size(); ++i) context.kernel.release_shape(handles[i]);

    FeatureBuildOutput out;
    out.body = *knitted;
    out.removed_bodies = tools;
    return out;
}

std::expected<std::vector<ShapeHandle>, CadError> collect_body_handles(const FeatureBuildContext& context,
                                                                       const FeatureNode& node,
                                                                       std::span<const BodyId> bodies) {
    // The handles still belong to their bodies, so returning early has nothing to release.
    std::vector<ShapeHandle> out;
    out.reserve(bodies.size());
    for (const BodyId& body : bodies) {
        auto shape = body_list(context, node, body);
        if (!shape) return std::unexpected(std::move(shape.error()));
        out.push_back(*shape);
    }
    return out;
}

// ---- Move/Copy Body ------------------------------------------------------------------------

FeatureBuildResult move_copy_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const MoveCopyBody& move) {
    if (move.bodies.empty()) return fail(node, "move/copy body requires at least one body");
    const Vec3& axis = move.rotation_axis;
    // The squared length is compared, so an axis shorter than about 1e-9 is refused. This must run
    // before move_copy_placement, which divides by the length, and it applies even when the angle
    // is zero.
    if (!std::isfinite(axis[0]) || !std::isfinite(axis[1]) || !std::isfinite(axis[2]) || !(dot(axis, axis) > 1e-18))
        return fail(node, "move/copy body rotation axis must be non-zero");
    const Matrix4 placement = move_copy_placement(move);

    auto collected = collect_body_handles(context, node, move.bodies);
    if (!collected) return std::unexpected(std::move(collected.error()));
    const std::vector<ShapeHandle> shapes = std::move(*collected);

    GeometryKernel& kernel = context.kernel;
    OwnedShapes made(kernel);
    FeatureBuildOutput out;
    if (move.copies == 0) {
        for (const ShapeHandle shape : shapes) {
            auto moved = kernel.transform_shape(shape, placement);
            if (!moved) return kernel_failure(node, std::move(moved.error()));
            made.add(*moved);
        }
        // The moved shapes keep the order of the listed bodies, so the first listed body becomes
        // `body`. Until this call `made` holds them, in case a later transform fails.
        std::vector<ShapeHandle> moved = made.take_all();
        if (!moved.empty()) {
            out.body = moved.front();
            out.extra_bodies.assign(moved.begin() + 1, moved.end());
        }
        return out;
    }

    // One id is needed for each body in each copy: 2 bodies with 3 copies need 6. A mismatch is
    // refused before any shape is made.
    const std::size_t expected = shapes.size() * move.copies;
    if (move.copy_body_ids.size() != expected) {
        return fail(node, fmt::format("move/copy body needs {} persisted copy ids, found {}", expected,
                                      move.copy_body_ids.size()));
    }
    // `step` is the placement applied k times, so a plain move of 10 puts the copies at 10, 20 and
    // 30.
    Matrix4 step = placement;
    for (std::uint32_t k = 1; k <= move.copies; ++k) {
        if (k > 1) step = multiply_transforms(placement, step);
        // Each copy is made from the source shape, not from the copy before it. Bodies A and B
        // with two copies give A1, B1, A2, B2, and that order carries over into extra_bodies.
        for (const ShapeHandle shape : shapes) {
            auto copy = kernel.transform_shape(shape, step);
            if (!copy) return kernel_failure(node, std::move(copy.error()));
            made.add(*copy);
        }
    }
    // `body` stays unset, which is how the answer leaves the target alone.
    out.extra_bodies = made.take_all();
    return out;
}

// ---- Delete/Keep Body ----------------------------------------------------------------------

FeatureBuildResult delete_keep_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                            const DeleteKeepBody& bodies) {
    // The bodies that exist, in history order of the features that built them.
    std::vector<BodyId> existing;
    const auto collect = [&](const BodyId& id) {
        // Several features can report the same body id, because later features change a body an
        // earlier one made; it is listed once, at its first appearance.
        if (std::find(existing.begin(), existing.end(), id) == existing.end()) existing.push_back(id);
    };
    for (const FeatureNode& feature : context.document.features) {
        const auto it = context.results.find(feature.id);
        // A feature without an outcome contributes no bodies.
        if (it == context.results.end()) continue;
        const FeatureOutcome& outcome = it->second;
        if (outcome.body && outcome.body_id) collect(*outcome.body_id);
        // Further bodies under their own ids: Move/Copy Body copies, a split's second piece.
        for (std::size_t k = 0; k < outcome.extra_shapes.size(); ++k) collect(extra_shape_body_id(feature, k));
    }
    // A named body that is gone (its feature suppressed, rolled back or deleted upstream) would
    // leave the delete doing nothing, or the keep removing every body: refused, naming it.
    for (const BodyId& id : bodies.bodies) {
        // All names are checked before anything is answered, so one missing body refuses the whole
        // feature.
        if (std::find(existing.begin(), existing.end(), id) != existing.end()) continue;
        return fail(node, fmt::format("{}: {} no longer exists", feature_def_label(node.def),
                                      named_body(context.document, id, "body", "the body of a deleted feature")));
    }
    FeatureBuildOutput out;
    if (!bodies.keep) {
        out.removed_bodies = bodies.bodies;
        return out;
    }
    // Keep is turned into a removal list: with A, B and C existing and B named, A and C are
    // removed.
    for (const BodyId& id : existing)
        if (std::find(bodies.bodies.begin(), bodies.bodies.end(), id) == bodies.bodies.end())
            out.removed_bodies.push_back(id);
    return out;
}

}  // namespace cad
