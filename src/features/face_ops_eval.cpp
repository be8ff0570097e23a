/*
 * Carries out move-face, draft and shell features in one pattern: take the existing body, resolve
 * the face references on it, call the kernel, and let body_answer pack the shape, the reference
 * counters and an optional history, or turn the kernel's error into a feature error. A failed step
 * returns at once, so the operation runs only with a body and a successful resolution. The face
 * indices belong to the body as it was before the operation, so the two must be passed on
 * together. The kind_value_rules overloads judge the stored values alone, without body or kernel.
 */
#include "features/face_ops_eval.h"

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "features/draft_failure.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/fillet_eval.h"
#include "features/plane_eval.h"

namespace cad {

namespace {

// The shape is read only after the error test, since dereferencing a failed result is undefined.
// The counters come from the same resolution that fed the kernel, and a failure carries none of
// them.
FeatureBuildResult body_answer(const FeatureNode& node, KernelResult<ShapeHandle> shape, const ResolvedFaces& faces,
                               std::optional<BooleanHistory> history = std::nullopt) {
    if (!shape) return std::unexpected(kernel_error_to_feature_error(node, std::move(shape.error())));
    FeatureBuildOutput out;
    out.body = *shape;
    out.face_history = std::move(history);
    out.direct_matches = faces.direct;
    out.rematched = faces.matched;
    return out;
}

std::unexpected<CadError> neutral_plane_error(const FeatureNode& node, const CadError& error) {
    // The reference's own words behind the prefix, not its kind's display text as well.
    return fail(node, fmt::format("draft neutral plane: {}", error.text()));
}

}  // namespace

FeatureBuildResult move_face_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                     const MoveFace& move) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    // The finite test is needed because NaN would slip past the size test, every comparison with
    // it being false. The limit matches kind_value_rules for MoveFace: 1e-10 is refused, -0.5
    // passes.
    if (!std::isfinite(move.offset) || std::abs(move.offset) < 1e-9) {
        return fail(node, "move face: offset must be a finite non-zero distance");
    }
    auto faces = resolve_faces(context, node, std::span<const GeometryRef>(&move.face, 1));
    if (!faces) return std::unexpected(std::move(faces.error()));
    // front() on an empty list is undefined, so a resolution that succeeds without a face must end
    // here.
    if (faces->faces.empty()) return fail(node, "move face: the face reference did not resolve on this body");
    return body_answer(node, context.kernel.move_face(*body, faces->faces.front(), move.offset), *faces);
}

FeatureBuildResult draft_feature(const FeatureBuildContext& context, const FeatureNode& node, const Draft& draft) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto faces = resolve_faces(context, node, draft.faces);
    if (!faces) return std::unexpected(std::move(faces.error()));
    if (draft.neutral_plane) {
        if (auto problem = plane_ref_evaluate(context, *draft.neutral_plane))
            return neutral_plane_error(node, *problem);
    }
    auto neutral = neutral_plane_for_draft(context.results, draft.pull_direction, draft.neutral_plane_origin,
                                           draft.neutral_plane_normal, draft.neutral_plane);
    if (!neutral) return neutral_plane_error(node, neutral.error());
    auto drafted = context.kernel.draft(*body, faces->faces, neutral->pull_direction, draft.angle, neutral->origin,
                                        neutral->normal);
    if (!drafted) {
        // The specific explanation is tried first and is handed the error before the fallback
        // below moves it away.
        if (auto told = draft_failure_text(context, node, draft, *body, *neutral, drafted.error()))
            return fail(node, std::move(*told));
        return body_answer(node, std::unexpected(std::move(drafted.error())), *faces);
    }
    // The taper moves the edges round the drafted faces off their lines: a later feature's
    // reference to one of them follows it through this history rather than looking for it where
    // it was. A kernel that keeps no history leaves those references to be found by their hints.
    std::optional<BooleanHistory> history;
    // `body` holds the history and `result` the new shape. Two empty maps count as no history, so
    // the answer then carries none instead of an empty one.
    if (!drafted->body.faces.empty() || !drafted->body.edges.empty()) history = std::move(drafted->body);
    return body_answer(node, drafted->result, *faces, std::move(history));
}

FeatureBuildResult shell_feature(const FeatureBuildContext& context, const FeatureNode& node, const Shell& shell) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto faces = resolve_faces(context, node, shell.faces);
    if (!faces) return std::unexpected(std::move(faces.error()));
    BooleanHistory history;
    // The keys are face indices of the body before shelling; emplace keeps a single entry if an
    // index comes twice.
    for (std::uint32_t f : faces->faces) history.faces.emplace(f, std::vector<std::uint32_t>{});
    auto shape = shell.outward ? context.kernel.shell_outward(*body, faces->faces, shell.thickness)
                               : context.kernel.shell_inward(*body, faces->faces, shell.thickness);
    return body_answer(node, std::move(shape), *faces, std::move(history));
}

CheckMessage kind_value_rules(const MoveFace& m) {
    if (!(std::isfinite(m.offset) && std::abs(m.offset) >= 1e-9))
        return "Move Face offset must be a finite non-zero distance";
    return std::nullopt;
}

CheckMessage kind_value_rules(const Draft& d) {
    // The angle is stored in radians and judged in degrees: 1.5 gives about 85.9 and passes, 1.6
    // gives about 91.7 and is refused.
    if (!(std::isfinite(d.angle) && std::abs(d.angle * kRadToDeg) < 90)) {
        return "Draft angle must be finite and between -90 and 90 degrees";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const Shell& s) {
    if (s.faces.empty()) return "Select at least one face to remove";
    return check_positive("Shell thickness", s.thickness);
}

}  // namespace cad
