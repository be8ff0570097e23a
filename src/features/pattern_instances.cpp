#include "features/pattern_eval.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "features/eval_utils.h"
#include "features/hole_eval.h"
#include "features/pattern_seeds.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

// Tool boxes closer than this may meet.
constexpr double kToolGap = 1e-6;

// ---- combined Booleans ---------------------------------------------------------------------

bool boxes_apart(const ShapeBounds& a, const ShapeBounds& b) {
    for (int k = 0; k < 3; ++k) {
        if (a.max[k] + kToolGap < b.min[k] || b.max[k] + kToolGap < a.min[k]) return true;
    }
    return false;
}

// True when every pair of tools keeps apart by the boxes around them (a sweep along x).
bool tools_keep_apart(std::vector<ShapeBounds> boxes) {
    std::sort(boxes.begin(), boxes.end(),
              [](const ShapeBounds& a, const ShapeBounds& b) { return a.min[0] < b.min[0]; });
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[j].min[0] > boxes[i].max[0] + kToolGap) break;
            if (!boxes_apart(boxes[i], boxes[j])) return false;
        }
    }
    return true;
}

void release_all(GeometryKernel& kernel, const std::vector<ShapeHandle>& shapes) {
    for (ShapeHandle shape : shapes) kernel.release_shape(shape);
}

// True when the Boolean carried every face and edge of its body into exactly one face and edge
// of the result: no tool split or removed one, so every tool only met the body's elements on
// its own. Empty maps (no history) prove nothing.
bool keeps_every_element(const ShapeHistory& history) {
    const auto one_each = [](const auto& map) {
        return !map.empty() &&
               std::all_of(map.begin(), map.end(), [](const auto& entry) { return entry.second.size() == 1; });
    };
    return one_each(history.faces) && one_each(history.edges);
}

// Every application's tool in few Booleans, when that gives what the one-at-a-time order gives:
// tools made from the input body alone, one operation for all, no two tools meeting, no face or
// edge of the body split or removed, and every step succeeding. None otherwise, with nothing left
// in the store.
//
// One at a time, a Boolean lists the faces its tool leaves in the order of its fresh cut, and
// the next Boolean on the body lists every earlier face in the order it walks the body's shells,
// whatever order they came in. So all tools but the last go in one Boolean and the last alone
// after it: the last walk and the last fresh faces are those of the one-at-a-time order. Where a
// tool splits a face or edge of the body, the pieces' order does depend on the order of the cuts.
std::optional<ShapeHandle> combined_booleans(const FeatureBuildContext& context, const FeatureNode& node,
                                             ShapeHandle body, std::span<const PatternInstance> instances,
                                             SeedCache& seeds) {
    GeometryKernel& kernel = context.kernel;
    if (instances.size() < 3) return std::nullopt;
    std::optional<BooleanOp> op;
    for (const PatternInstance& instance : instances) {
        const auto& seed = seeds.get(instance.seed);
        if (!seed || !tool_ignores_running_body(*seed)) return std::nullopt;
        const BooleanOp seed_op = seed_operation(*seed);
        if (op && *op != seed_op) return std::nullopt;
        op = seed_op;
    }
    std::vector<ShapeHandle> tools;
    std::vector<ShapeBounds> boxes;
    tools.reserve(instances.size());
    boxes.reserve(instances.size());
    const auto give_up = [&]() -> std::optional<ShapeHandle> {
        release_all(kernel, tools);
        return std::nullopt;
    };
    for (const PatternInstance& instance : instances) {
        auto tool = seed_tool(context, node, *seeds.get(instance.seed), body, instance.placement);
        if (!tool) return give_up();
        tools.push_back(*tool);
        auto box = kernel.conservative_bounds(*tool);
        if (!box) return give_up();
        boxes.push_back(*box);
    }
    if (!tools_keep_apart(std::move(boxes))) return give_up();

    const std::vector<ShapeHandle> leading(tools.begin(), tools.end() - 1);
    auto together = kernel.boolean_many_with_report(body, leading, *op);
    if (!together) return give_up();
    OwnedShape first(kernel, together->result);
    if (!keeps_every_element(together->body)) return give_up();
    auto last = kernel.boolean_with_report(first.get(), tools.back(), *op);
    release_all(kernel, tools);
    if (!last) return std::nullopt;
    if (!keeps_every_element(last->body)) {
        kernel.release_shape(last->result);
        return std::nullopt;
    }
    return last->result;
}

// A pattern of holes prepared on the input body and cut by the hole cuts' own combined path,
// which keeps the one-at-a-time result where holes keep apart. Up-to-next holes stop at faces
// earlier holes may have made, and any failure is left to the one-at-a-time order; none then,
// with nothing left in the store.
std::optional<ShapeHandle> combined_holes(const FeatureBuildContext& context, const FeatureNode& node, ShapeHandle body,
                                          std::span<const PatternInstance> instances, SeedCache& seeds) {
    std::vector<HolePlacement> holes;
    for (const PatternInstance& instance : instances) {
        const auto& seed = seeds.get(instance.seed);
        if (!seed || seed->kind != SeedKind::Hole) return std::nullopt;
        for (const Vec2& centre : seed->centres) {
            auto pieces = hole_pieces(context, node, *seed, body, centre, instance.placement);
            if (!pieces) return std::nullopt;
            for (const HoleToolSegment& piece : *pieces) {
                if (std::holds_alternative<hole_segment::UpToNext>(piece.piece)) return std::nullopt;
            }
            holes.push_back(HolePlacement{std::move(*pieces), instance.placement});
        }
    }
    if (holes.size() < 2) return std::nullopt;
    auto cut = hole_placements(context, node, body, std::move(holes));
    if (!cut) return std::nullopt;
    return cut->body;
}

}  // namespace

// ---- re-applying seeds ---------------------------------------------------------------------

std::expected<ShapeHandle, CadError> pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                     const FeatureId& seed, ShapeHandle body,
                                                     const Matrix4& placement) {
    auto prepared = prepare_seed(context, node, seed);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    return apply_seed(context, node, *prepared, body, placement);
}

std::expected<ShapeHandle, CadError> apply_pattern_instances(const FeatureBuildContext& context,
                                                             const FeatureNode& node, ShapeHandle body,
                                                             std::span<const PatternInstance> instances,
                                                             PatternBooleans booleans) {
    GeometryKernel& kernel = context.kernel;
    SeedCache seeds(context, node);
    if (booleans == PatternBooleans::Combined && !instances.empty()) {
        const auto& first = seeds.get(instances.front().seed);
        const bool holes = first && first->kind == SeedKind::Hole;
        auto combined = holes ? combined_holes(context, node, body, instances, seeds)
                              : combined_booleans(context, node, body, instances, seeds);
        if (combined) return *combined;
    }
    ShapeHandle current = body;
    for (const PatternInstance& instance : instances) {
        const auto& seed = seeds.get(instance.seed);
        std::expected<ShapeHandle, CadError> next =
            seed ? apply_seed(context, node, *seed, current, instance.placement) : std::unexpected(seed.error());
        if (current != body) kernel.release_shape(current);
        if (!next) return next;
        current = *next;
    }
    return current;
}

}  // namespace cad
