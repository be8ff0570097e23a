#include "features/pattern_eval.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/job_control.h"
#include "features/combined_cuts.h"
#include "features/eval_utils.h"
#include "features/hole_eval.h"
#include "features/pattern_seeds.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

// ---- combined Booleans ---------------------------------------------------------------------

// From this many instances on, tools that meet are united before they meet the body.
constexpr std::size_t kUnitedToolsFrom = 16;

// Every instance's tool, in order, into `tools` (and their boxes, when asked), the job's progress
// going from `from` to `to`; through cuts of the first instance's seed reach `through_depth` each
// way when given. False, leaving what it made to `tools`, when one cannot be made or the job was
// stopped.
bool instance_tools(const FeatureBuildContext& context, const FeatureNode& node, ShapeHandle body,
                    std::span<const PatternInstance> instances, SeedCache& seeds, std::optional<double> through_depth,
                    double from, double to, OwnedShapes& tools, std::vector<ShapeBounds>* boxes) {
    if (boxes) boxes->reserve(instances.size());
    for (std::size_t k = 0; k < instances.size(); ++k) {
        const PatternInstance& instance = instances[k];
        if (job_cancelled()) return false;
        const double step = (to - from) / instances.size();
        const ProgressShare share(from + step * k, from + step * (k + 1));
        const bool one_length = through_depth && instance.seed == instances.front().seed;
        auto tool = seed_tool(context, node, *seeds.get(instance.seed), body, instance.placement,
                              one_length ? through_depth : std::nullopt);
        if (!tool) return false;
        tools.add(*tool);
        if (!boxes) continue;
        auto box = context.kernel.conservative_bounds(*tool);
        if (!box) return false;
        boxes->push_back(*box);
    }
    return true;
}

// The body less (or with) the union of the instances' tools. Through cuts are made again with one
// length, enough from every instance, so that the ends of the united tools lie in one plane and
// merge (the cut is the same); other tools are `tools`, made to find whether they meet.
std::optional<ShapeHandle> united_tools_cut(const FeatureBuildContext& context, const FeatureNode& node,
                                            ShapeHandle body, std::span<const PatternInstance> instances,
                                            SeedCache& seeds, BooleanOp op, const OwnedShapes& tools) {
    std::vector<Matrix4> placements;
    placements.reserve(instances.size());
    for (const PatternInstance& instance : instances) placements.push_back(instance.placement);
    auto depth = common_through_depth(context, *seeds.get(instances.front().seed), body, placements);
    if (!depth) return std::nullopt;
    OwnedShapes one_length(context.kernel);
    // The first tools (made to find whether they meet) took the job's first quarter.
    if (*depth && !instance_tools(context, node, body, instances, seeds, *depth, 0.25, 0.5, one_length, nullptr))
        return std::nullopt;
    const std::span<const ShapeHandle> all = *depth ? one_length.handles() : tools.handles();
    const ProgressShare share(0.5, 1.0);
    auto united = context.kernel.boolean_with_united_tools(body, std::vector<ShapeHandle>(all.begin(), all.end()), op);
    if (!united) return std::nullopt;
    return *united;
}

// Every application's tool in few Booleans, when that gives what the one-at-a-time order gives
// (combined_cuts.h says why): tools made from the input body alone, one operation for all, no
// two tools meeting by their boxes, all but the last in one round and the last alone after it,
// no face or edge of a round's body split or removed, and every step succeeding. None
// otherwise, with nothing left in the store.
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
    OwnedShapes tools(kernel);
    std::vector<ShapeBounds> boxes;
    if (!instance_tools(context, node, body, instances, seeds, std::nullopt, 0, 0.25, tools, &boxes))
        return std::nullopt;
    if (!boxes_keep_apart(std::move(boxes))) {
        // Tools that meet cannot share one round. Past a few of them, one at a time costs a
        // Boolean over the whole grown body for each, which grows with their number: they are
        // united first, and the body meets their union once.
        if (instances.size() < kUnitedToolsFrom) return std::nullopt;
        return united_tools_cut(context, node, body, instances, seeds, *op, tools);
    }

    const std::span<const ShapeHandle> all = tools.handles();
    const auto rounds = [&](std::size_t round) -> std::optional<std::span<const ShapeHandle>> {
        return round == 0 ? all.first(all.size() - 1) : all.last(1);
    };
    const ProgressShare share(0.5, 1.0);
    auto combined = boolean_in_rounds(kernel, body, *op, 2, rounds, ElementRule::KeepEvery);
    if (!combined) return std::nullopt;
    return combined->body.take();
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
    SeedCache seeds(context, node);
    if (booleans == PatternBooleans::Combined && !instances.empty()) {
        const auto& first = seeds.get(instances.front().seed);
        const bool holes = first && first->kind == SeedKind::Hole;
        auto combined = holes ? combined_holes(context, node, body, instances, seeds)
                              : combined_booleans(context, node, body, instances, seeds);
        if (combined) return *combined;
    }
    RunningShape current(context.kernel, body);
    for (std::size_t k = 0; k < instances.size(); ++k) {
        const PatternInstance& instance = instances[k];
        // A stopped job ends here, between two instances, rather than after all of them.
        if (job_cancelled()) return std::unexpected(KernelError::stopped().to_cad_error());
        const ProgressShare share(static_cast<double>(k) / instances.size(),
                                  static_cast<double>(k + 1) / instances.size());
        const auto& seed = seeds.get(instance.seed);
        if (!seed) return std::unexpected(seed.error());
        auto next = apply_seed(context, node, *seed, current.get(), instance.placement);
        if (!next) return next;
        current.advance(*next);
    }
    return current.take();
}

}  // namespace cad
