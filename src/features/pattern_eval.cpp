#include "features/pattern_eval.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "document/feature_def.h"
#include "document/history.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/hole_eval.h"
#include "features/plane_eval.h"
#include "features/reference_eval.h"
#include "features/revolve_eval.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

// The counts fill layouts take from floor and ceiling are clamped to this (the u32 range).
constexpr double kCountClamp = 4294967295.0;
// Tool boxes closer than this may meet.
constexpr double kToolGap = 1e-6;

bool contains(std::span<const std::uint32_t> list, std::uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string too_many_instances(std::string_view kind, double count) {
    return fmt::format("{} pattern would place {} instances; at most {} are allowed", kind,
                       static_cast<unsigned long long>(count), kMaxPatternInstances);
}

// ---- seeds -----------------------------------------------------------------------------------

enum class SeedKind : std::uint8_t { Cut, Boss, Revolve, Hole };

// What one seed needs for every instance: checked once, then reused. None of it depends on the
// running body.
struct PreparedSeed {
    SeedKind kind = SeedKind::Cut;
    const FeatureNode* node = nullptr;
    Profile placed;        // extrusions: the profile on its start plane
    RevolveInput revolve;  // revolves
    Plane frame;           // holes: the sketch placement
    std::vector<Vec2> centres;  // holes: the non-construction points
};

std::expected<PreparedSeed, CadError> prepare_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                   const FeatureId& seed_id) {
    const FeatureNode* seed = find_feature(context.document, seed_id);
    if (seed == nullptr) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("pattern/mirror references feature {} which does not exist", seed_id.debug())));
    }
    if (seed->suppressed) {
        return fail(node, fmt::format("cannot pattern '{}': the referenced feature is suppressed", seed->name));
    }
    PreparedSeed prepared;
    prepared.node = seed;
    return std::visit(
        [&]<class Def>(const Def& def) -> std::expected<PreparedSeed, CadError> {
            if constexpr (std::is_same_v<Def, ExtrudeCut> || std::is_same_v<Def, ExtrudeBoss>) {
                auto profile = extrude_profile(context, def.sketch, def.selected_contours);
                if (!profile) return std::unexpected(std::move(profile.error()));
                prepared.kind = std::is_same_v<Def, ExtrudeCut> ? SeedKind::Cut : SeedKind::Boss;
                prepared.placed = extrude_direction(std::move(*profile), def.start);
                return prepared;
            } else if constexpr (std::is_same_v<Def, Revolve>) {
                auto profile = extrude_profile(context, def.sketch, std::nullopt);
                if (!profile) return std::unexpected(std::move(profile.error()));
                auto axis = revolve_axis(context, node, def.sketch, def.axis_origin, def.axis_dir, def.axis_ref);
                if (!axis) return std::unexpected(std::move(axis.error()));
                auto input = revolve_profile(node, *profile, *axis, def.angle, def.direction);
                if (!input) return std::unexpected(std::move(input.error()));
                prepared.kind = SeedKind::Revolve;
                prepared.revolve = std::move(*input);
                return prepared;
            } else if constexpr (std::is_same_v<Def, Hole>) {
                auto frame = sketch_frame(context, def.sketch);
                if (!frame) return std::unexpected(std::move(frame.error()));
                prepared.kind = SeedKind::Hole;
                prepared.frame = frame->plane;
                prepared.centres = sketch_point_positions(frame->sketch->entities);
                if (prepared.centres.empty()) return fail(node, "pattern of hole: sketch has no points to place holes at");
                return prepared;
            } else if constexpr (std::is_same_v<Def, ImportedBody> || std::is_same_v<Def, EmbeddedStep> ||
                                 std::is_same_v<Def, DerivedBody>) {
                return fail(node, "cannot pattern an imported STEP body: it has no parametric profile to re-apply");
            } else if constexpr (std::is_same_v<Def, Loft> || std::is_same_v<Def, LinearPattern> ||
                                 std::is_same_v<Def, CircularPattern> || std::is_same_v<Def, Mirror> ||
                                 std::is_same_v<Def, SketchPattern> || std::is_same_v<Def, CurvePattern> ||
                                 std::is_same_v<Def, FillPattern> || std::is_same_v<Def, TablePattern>) {
                return fail(node, fmt::format("cannot pattern a {}: nested patterns are not supported yet",
                                              feature_def_label(seed->def)));
            } else {
                return fail(node, fmt::format("cannot pattern a {}: only cut/union features can be patterned",
                                              feature_def_label(seed->def)));
            }
        },
        seed->def);
}

BooleanOp seed_operation(const PreparedSeed& seed) {
    switch (seed.kind) {
        case SeedKind::Boss: return BooleanOp::Union;
        case SeedKind::Revolve: return std::get<Revolve>(seed.node->def).cut ? BooleanOp::Cut : BooleanOp::Union;
        case SeedKind::Cut:
        case SeedKind::Hole: break;
    }
    return BooleanOp::Cut;
}

// True when the seed's tool at any placement can be made from the pattern's input body alone,
// and cutting or uniting it gives the same material whichever body of the chain it meets: ends
// that stop at faces, and boss ends that reach through the body, depend on the running body.
bool tool_ignores_running_body(const PreparedSeed& seed) {
    const auto fixed_end = [](const ExtrudeEnd& end, bool cut) {
        using namespace extrude_end;
        if (std::holds_alternative<Blind>(end) || std::holds_alternative<MidPlane>(end)) return true;
        // A cut through all leaves the same material with any depth that passes the body.
        return cut && (std::holds_alternative<ThroughAll>(end) || std::holds_alternative<ThroughAllOneWay>(end));
    };
    switch (seed.kind) {
        case SeedKind::Cut: {
            const auto& cut = std::get<ExtrudeCut>(seed.node->def);
            return fixed_end(cut.end, true) && (!cut.direction_2 || fixed_end(cut.end_2, true));
        }
        case SeedKind::Boss: {
            const auto& boss = std::get<ExtrudeBoss>(seed.node->def);
            return fixed_end(boss.end, false) && (!boss.direction_2 || fixed_end(boss.end_2, false));
        }
        case SeedKind::Revolve: return true;
        case SeedKind::Hole: break;
    }
    return false;
}

// ---- tools ---------------------------------------------------------------------------------

// A solid built where the seed has it, moved by the placement; the unmoved solid is released.
std::expected<ShapeHandle, CadError> placed_solid(GeometryKernel& kernel, const FeatureNode& node,
                                                  KernelResult<ShapeHandle> built, const Matrix4& placement) {
    if (!built) return kernel_failure(node, std::move(built.error()));
    OwnedShape solid(kernel, *built);
    auto moved = kernel.transform_shape(solid.get(), placement);
    if (!moved) return kernel_failure(node, std::move(moved.error()));
    return *moved;
}

// One direction of an extrusion seed at the placement.
std::expected<ShapeHandle, CadError> extrusion_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                                    const Profile& placed, const Profile& mapped, bool mirrors,
                                                    const Matrix4& placement, ShapeHandle body, SeedKind kind,
                                                    double distance, bool reverse, bool symmetric, bool through_all,
                                                    const ExtrudeEnd& end) {
    GeometryKernel& kernel = context.kernel;
    ExtrudeParams params;
    if (kind == SeedKind::Cut && std::holds_alternative<extrude_end::Blind>(end)) {
        params = ExtrudeParams{.distance = distance, .reverse = reverse, .symmetric = through_all};
        if (through_all) {
            // Measured from the instance, so a copy far from the seed still crosses the body.
            auto depth = through_all_depth(kernel, body, transform_point(placement, placed.plane.origin));
            if (!depth) return std::unexpected(std::move(depth.error()));
            params.distance = *depth;
        }
    } else {
        if (kind == SeedKind::Boss && std::holds_alternative<extrude_end::UpToNext>(end)) {
            return fail(node, "Up to Next is a cut end condition");
        }
        auto extent = extrude_extent(context, node, mapped,
                                     ExtrudeParams{.distance = distance, .reverse = reverse, .symmetric = symmetric},
                                     body, end);
        if (!extent) return std::unexpected(std::move(extent.error()));
        params = *extent;
    }
    if (kind == SeedKind::Cut && std::holds_alternative<extrude_end::UpToNext>(end)) {
        auto tool = kernel.extrude_up_to_next(mapped, body, reverse);
        if (!tool) return kernel_failure(node, std::move(tool.error()));
        return *tool;
    }
    if (mirrors) {
        auto tool = kernel.extrude(mapped, params);
        if (!tool) return kernel_failure(node, std::move(tool.error()));
        return *tool;
    }
    return placed_solid(kernel, node, kernel.extrude(placed, params), placement);
}

// The tool solid of an extrusion or revolve seed at the placement, made against `body`.
std::expected<ShapeHandle, CadError> seed_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                               const PreparedSeed& seed, ShapeHandle body, const Matrix4& placement) {
    GeometryKernel& kernel = context.kernel;
    const bool mirrors = matrix_mirrors(placement);
    if (seed.kind == SeedKind::Revolve) {
        const RevolveInput& input = seed.revolve;
        if (!mirrors) {
            return placed_solid(kernel, node,
                                kernel.revolve(input.profile, input.axis_origin, input.axis_direction, input.angle),
                                placement);
        }
        auto tool = kernel.revolve(transform_profile(input.profile, placement),
                                   transform_point(placement, input.axis_origin),
                                   -normalized(transform_vector(placement, input.axis_direction)), input.angle);
        if (!tool) return kernel_failure(node, std::move(tool.error()));
        return *tool;
    }

    const Profile mapped = transform_profile(seed.placed, placement);
    double distance = 0;
    double distance_2 = 0;
    bool reverse = false;
    bool symmetric = false;
    bool through_all = false;
    bool direction_2 = false;
    const ExtrudeEnd* end = nullptr;
    const ExtrudeEnd* end_2 = nullptr;
    if (seed.kind == SeedKind::Cut) {
        const auto& cut = std::get<ExtrudeCut>(seed.node->def);
        distance = cut.distance;
        distance_2 = cut.distance_2;
        reverse = cut.reverse;
        through_all = cut.through_all;
        direction_2 = cut.direction_2;
        end = &cut.end;
        end_2 = &cut.end_2;
    } else {
        const auto& boss = std::get<ExtrudeBoss>(seed.node->def);
        distance = boss.distance;
        distance_2 = boss.distance_2;
        reverse = boss.reverse;
        symmetric = boss.symmetric;
        direction_2 = boss.direction_2;
        end = &boss.end;
        end_2 = &boss.end_2;
    }
    // A mirrored profile's normal points against the mirrored direction: flip it back.
    if (mirrors) reverse = !reverse;

    auto first = extrusion_tool(context, node, seed.placed, mapped, mirrors, placement, body, seed.kind, distance,
                                reverse, symmetric, through_all, *end);
    if (!first || !direction_2) return first;
    OwnedShape tool_1(kernel, *first);
    auto second = extrusion_tool(context, node, seed.placed, mapped, mirrors, placement, body, seed.kind, distance_2,
                                 !reverse, false, through_all, *end_2);
    if (!second) return std::unexpected(std::move(second.error()));
    return unite_tools(kernel, node, tool_1.take(), *second);
}

// The pieces of one hole of a hole seed at one centre, prepared on `body`, a through bore
// reaching through `body` as seen from the instance's place.
std::expected<std::vector<HoleToolSegment>, CadError> hole_pieces(const FeatureBuildContext& context,
                                                                  const FeatureNode& node, const PreparedSeed& seed,
                                                                  ShapeHandle body, const Vec2& centre,
                                                                  const Matrix4& placement) {
    auto pieces = hole_feature(context, node, body, seed.frame, centre, std::get<Hole>(seed.node->def).kind);
    if (!pieces) return pieces;
    std::optional<double> depth;
    for (HoleToolSegment& piece : *pieces) {
        auto* bore = std::get_if<hole_segment::Extrude>(&piece.piece);
        if (bore == nullptr || !bore->params.symmetric) continue;
        if (!depth) {
            auto through = through_all_depth(context.kernel, body, transform_point(placement, seed.frame.origin));
            if (!through) return std::unexpected(std::move(through.error()));
            depth = *through;
        }
        bore->params.distance = *depth;
    }
    return pieces;
}

// A hole seed applied once: one hole at every point of its sketch, each prepared on and cut
// from the body the one before left.
std::expected<ShapeHandle, CadError> apply_hole_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                     const PreparedSeed& seed, ShapeHandle body,
                                                     const Matrix4& placement) {
    GeometryKernel& kernel = context.kernel;
    ShapeHandle current = body;
    for (const Vec2& centre : seed.centres) {
        auto pieces = hole_pieces(context, node, seed, current, centre, placement);
        std::expected<HoleCut, CadError> cut = pieces ? cut_hole_segments(context, node, current, std::move(*pieces),
                                                                          placement)
                                                      : std::unexpected(std::move(pieces.error()));
        if (current != body && (!cut || cut->body != current)) kernel.release_shape(current);
        if (!cut) return std::unexpected(std::move(cut.error()));
        current = cut->body;
    }
    return current;
}

// The seed applied once: its tool combined with `body`, the tool released.
std::expected<ShapeHandle, CadError> apply_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                const PreparedSeed& seed, ShapeHandle body, const Matrix4& placement) {
    GeometryKernel& kernel = context.kernel;
    if (seed.kind == SeedKind::Hole) return apply_hole_seed(context, node, seed, body, placement);
    auto tool = seed_tool(context, node, seed, body, placement);
    if (!tool) return std::unexpected(std::move(tool.error()));
    OwnedShape held(kernel, *tool);
    auto result = kernel.boolean(body, held.get(), seed_operation(seed));
    if (!result) return kernel_failure(node, std::move(result.error()));
    return *result;
}

// The seeds of a pattern, each checked and prepared on first use; a failure is kept and
// answered at every use, so errors arrive where the one-at-a-time order meets them.
class SeedCache {
public:
    SeedCache(const FeatureBuildContext& context, const FeatureNode& node) : context_(context), node_(node) {}

    const std::expected<PreparedSeed, CadError>& get(const FeatureId& id) {
        for (const auto& [seed, prepared] : seeds_) {
            if (seed == id) return *prepared;
        }
        seeds_.emplace_back(id, std::make_unique<std::expected<PreparedSeed, CadError>>(
                                    prepare_seed(context_, node_, id)));
        return *seeds_.back().second;
    }

private:
    const FeatureBuildContext& context_;
    const FeatureNode& node_;
    std::vector<std::pair<FeatureId, std::unique_ptr<std::expected<PreparedSeed, CadError>>>> seeds_;
};

// ---- combined Booleans ---------------------------------------------------------------------

bool boxes_apart(const ShapeBounds& a, const ShapeBounds& b) {
    for (int k = 0; k < 3; ++k) {
        if (a.max[k] + kToolGap < b.min[k] || b.max[k] + kToolGap < a.min[k]) return true;
    }
    return false;
}

// True when every pair of tools keeps apart by the boxes around them (a sweep along x).
bool tools_keep_apart(std::vector<ShapeBounds> boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const ShapeBounds& a, const ShapeBounds& b) { return a.min[0] < b.min[0]; });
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
        return !map.empty() && std::all_of(map.begin(), map.end(), [](const auto& entry) { return entry.second.size() == 1; });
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
std::optional<ShapeHandle> combined_holes(const FeatureBuildContext& context, const FeatureNode& node,
                                          ShapeHandle body, std::span<const PatternInstance> instances,
                                          SeedCache& seeds) {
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

// ---- placements ----------------------------------------------------------------------------

// One instance per seed at the placement, in seed order.
void add_instances(std::vector<PatternInstance>& out, std::span<const FeatureId> seeds, const Matrix4& placement) {
    for (const FeatureId& seed : seeds) out.push_back(PatternInstance{seed, placement});
}

std::vector<FeatureId> seed_list(const FeatureId& first, std::span<const FeatureId> extra) {
    std::vector<FeatureId> out;
    out.reserve(extra.size() + 1);
    out.push_back(first);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

FeatureBuildResult body_answer(ShapeHandle body) {
    FeatureBuildOutput out;
    out.body = body;
    return out;
}

FeatureBuildResult applied(const FeatureBuildContext& context, const FeatureNode& node, ShapeHandle body,
                           std::span<const PatternInstance> instances) {
    auto result = apply_pattern_instances(context, node, body, instances);
    if (!result) return std::unexpected(std::move(result.error()));
    return body_answer(*result);
}

// The seed alone moved by every offset after the first (the first is the seed's own place).
std::vector<PatternInstance> offset_instances(const FeatureId& seed, std::span<const Vec3> offsets) {
    std::vector<PatternInstance> out;
    if (offsets.size() > 1) out.reserve(offsets.size() - 1);
    for (std::size_t k = 1; k < offsets.size(); ++k) out.push_back(PatternInstance{seed, translation_matrix(offsets[k])});
    return out;
}

std::shared_ptr<const TablePatternCsvReader>& installed_csv_reader() {
    static std::shared_ptr<const TablePatternCsvReader> reader = std::make_shared<const TablePatternCsvReader>();
    return reader;
}
std::mutex g_csv_reader_mutex;

std::shared_ptr<const TablePatternCsvReader> table_csv_reader() {
    std::lock_guard lock(g_csv_reader_mutex);
    return installed_csv_reader();
}

// The stable order of sort_points_xy on a comparison that need not be a strict order (NaN).
bool xy_less(const Vec2& a, const Vec2& b) {
    if (a[0] < b[0]) return true;
    if (b[0] < a[0]) return false;
    return a[1] < b[1];
}

std::uint32_t clamped_count(double value) {
    if (!(value > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(value, kCountClamp));
}

}  // namespace

// ---- re-applying seeds ---------------------------------------------------------------------

std::expected<ShapeHandle, CadError> pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                     const FeatureId& seed, ShapeHandle body, const Matrix4& placement) {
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

std::expected<void, CadError> check_mirror_result(const FeatureBuildContext& context, const FeatureNode& node,
                                                  const FeatureId& seed, ShapeHandle before, ShapeHandle after) {
    GeometryKernel& kernel = context.kernel;
    const FeatureNode* seed_node = find_feature(context.document, seed);
    const std::string name = seed_node ? seed_node->name : "the feature";
    const auto mass_before = kernel.mass_properties(before);
    const auto mass_after = kernel.mass_properties(after);
    if (mass_before && mass_after &&
        std::abs(mass_after->volume - mass_before->volume) <= std::max(std::abs(mass_before->volume), 1.0) * 1e-6) {
        return fail(node, fmt::format("the mirrored copy of '{}' does not change the body: it misses the body or "
                                      "lands on the original; choose another mirror plane",
                                      name));
    }
    const auto solids_before = kernel.solid_count(before);
    const std::uint32_t expected = solids_before ? std::max<std::uint32_t>(*solids_before, 1) : 1;
    if (const auto solids_after = kernel.solid_count(after); solids_after && *solids_after > expected) {
        return fail(node,
                    fmt::format("the mirrored copy of '{}' does not touch the body; choose another mirror plane", name));
    }
    return {};
}

// ---- instance numbering --------------------------------------------------------------------

std::expected<void, CadError> pattern_skip_check(const FeatureNode& node, std::string_view kind,
                                                 std::span<const std::uint32_t> skipped) {
    if (contains(skipped, 0)) {
        return fail(node, fmt::format("{} pattern cannot skip instance 0: it is the seed feature itself", kind));
    }
    return {};
}

std::optional<std::uint32_t> next_unskipped_instance(InstanceCounter& counter, std::span<const std::uint32_t> skipped) {
    while (counter.next < counter.end) {
        const std::uint32_t i = counter.next++;
        if (!contains(skipped, i)) return i;
    }
    return std::nullopt;
}

// ---- placements ----------------------------------------------------------------------------

std::expected<std::vector<Vec3>, std::string> fill_pattern_layout(const Vec3& origin, const Vec3& x_axis,
                                                                   const Vec3& y_axis, double width, double height,
                                                                   double spacing, double margin,
                                                                   FillPatternLayout layout, double stagger_angle) {
    const auto finite3 = [](const Vec3& v) {
        return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    };
    if (!(std::isfinite(width) && std::isfinite(height) && std::isfinite(spacing) && std::isfinite(margin) &&
          std::isfinite(stagger_angle) && finite3(origin) && finite3(x_axis) && finite3(y_axis) && spacing > 0 &&
          margin >= 0 && width >= 0 && height >= 0)) {
        return std::unexpected("fill pattern has invalid region, margin, or spacing");
    }
    // A vector that cannot be made unit counts as zero.
    const auto unit = [&](const Vec3& v) -> Vec3 {
        const double n = norm(v);
        if (!(n > 0 && std::isfinite(n))) return {0, 0, 0};
        const Vec3 u = v * (1.0 / n);
        return finite3(u) ? u : Vec3{0, 0, 0};
    };
    const Vec3 xh = unit(x_axis);
    const Vec3 yh = unit(y_axis);
    if (dot(xh, xh) < 1e-7 || dot(yh, yh) < 1e-7) return std::unexpected("fill pattern axes must be non-zero");
    const double w = width - 2 * margin;
    const double h = height - 2 * margin;
    if (w < -1e-7 || h < -1e-7) return std::unexpected("fill pattern margin exceeds the region");

    const double c = std::cos(stagger_angle);
    const double s = std::sin(stagger_angle);
    const Vec3 u = c * xh + s * yh;
    const Vec3 v = c * yh - s * xh;
    const double d = spacing;
    const std::string too_many = fmt::format(
        "fill pattern would place more than {} instances; increase the spacing or shrink the region",
        kMaxPatternInstances);
    const double cap = static_cast<double>(kMaxPatternInstances);

    std::vector<Vec3> out;
    switch (layout) {
        case FillPatternLayout::Square: {
            const std::uint32_t nx = clamped_count(std::floor(w / d));
            const std::uint32_t ny = clamped_count(std::floor(h / d));
            if ((static_cast<double>(nx) + 1) * (static_cast<double>(ny) + 1) > cap) return std::unexpected(too_many);
            for (std::uint32_t j = 0; j <= ny; ++j) {
                for (std::uint32_t i = 0; i <= nx; ++i) out.push_back((i * d) * u + (j * d) * v);
            }
            break;
        }
        case FillPatternLayout::Hex: {
            const double p = d * 1.7320508075688772 * 0.5;
            const std::uint32_t ny = clamped_count(std::floor(h / p));
            const std::uint32_t across = clamped_count(std::floor(w / d));
            const auto row_length = [&](double shift) -> double {
                return static_cast<double>(across) + (across * d + shift <= w + 1e-7 ? 1 : 0);
            };
            const double rows = static_cast<double>(ny) + 1;
            const double odd_rows = std::floor(rows / 2);
            if ((rows - odd_rows) * row_length(0) + odd_rows * row_length(d / 2) > cap) {
                return std::unexpected(too_many);
            }
            for (std::uint32_t j = 0; j <= ny; ++j) {
                const double shift = j % 2 == 1 ? d / 2 : 0;
                const auto count = static_cast<std::uint32_t>(row_length(shift));
                for (std::uint32_t i = 0; i < count; ++i) out.push_back((i * d + shift) * u + (j * p) * v);
            }
            break;
        }
        case FillPatternLayout::Circular: {
            out.push_back({0, 0, 0});
            const double r_max = std::min(w, h) / 2 + 1e-7;
            for (std::uint64_t k = 1;; ++k) {
                const double r = static_cast<double>(k) * d;
                if (!(r <= r_max)) break;
                const double n = std::max(std::ceil(2 * std::numbers::pi * r / d), 1.0);
                if (static_cast<double>(out.size()) + n > cap) return std::unexpected(too_many);
                const auto ring = static_cast<std::uint32_t>(n);
                for (std::uint32_t i = 0; i < ring; ++i) {
                    const double theta = 2 * std::numbers::pi * i / ring;
                    out.push_back((r * std::cos(theta)) * u + (r * std::sin(theta)) * v);
                }
            }
            break;
        }
    }
    return out;
}

void sort_points_xy(std::vector<Vec2>& points) {
    const bool ordered = std::none_of(points.begin(), points.end(),
                                      [](const Vec2& p) { return std::isnan(p[0]) || std::isnan(p[1]); });
    if (ordered) {
        std::stable_sort(points.begin(), points.end(), xy_less);
        return;
    }
    // NaN makes the comparison no strict order, which the library sorts may not be given.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 moving = points[i];
        std::size_t j = i;
        while (j > 0 && xy_less(moving, points[j - 1])) {
            points[j] = points[j - 1];
            --j;
        }
        points[j] = moving;
    }
}

bool matrix_mirrors(const Matrix4& m) {
    const double det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                       m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                       m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

Matrix4 plane_reflection(RefPlane plane) {
    Matrix4 m;
    switch (plane) {
        case RefPlane::XY: m.m[10] = -1; break;
        case RefPlane::YZ: m.m[0] = -1; break;
        case RefPlane::XZ: m.m[5] = -1; break;
    }
    return m;
}

void install_table_pattern_csv_reader(TablePatternCsvReader reader) {
    auto installed = std::make_shared<const TablePatternCsvReader>(std::move(reader));
    std::lock_guard lock(g_csv_reader_mutex);
    installed_csv_reader() = std::move(installed);
}

// ---- the evaluations -----------------------------------------------------------------------

FeatureBuildResult linear_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const LinearPattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    if (pattern.count == 0) return fail(node, "linear pattern count must be at least 1");
    if (auto ok = pattern_skip_check(node, "linear", pattern.skipped); !ok) return std::unexpected(std::move(ok.error()));

    Vec3 direction = pattern.direction;
    if (pattern.axis_ref) {
        auto axis = pattern_axis(context.document, context.results, node, *pattern.axis_ref);
        if (!axis) return std::unexpected(std::move(axis.error()));
        direction = axis->direction;
    }
    const double length = norm(direction);
    if (!(std::isfinite(length) && length >= 1e-7)) return fail(node, "linear pattern direction must be non-zero");

    Vec3 direction_2{0, 0, 0};
    std::uint32_t count_2 = 1;
    double spacing_2 = 0;
    if (pattern.direction_2) {
        const PatternDirection2& second = *pattern.direction_2;
        direction_2 = second.direction;
        if (second.axis_ref) {
            auto axis = pattern_axis(context.document, context.results, node, *second.axis_ref);
            if (!axis) return std::unexpected(std::move(axis.error()));
            direction_2 = dot(axis->direction, second.direction) < 0 ? -axis->direction : axis->direction;
        }
        const double length_2 = norm(direction_2);
        if (!(std::isfinite(length_2) && length_2 >= 1e-7)) {
            return fail(node, "linear pattern direction 2 must be non-zero");
        }
        if (second.count == 0 || !std::isfinite(second.spacing)) {
            return fail(node, "linear pattern direction 2 needs at least 1 instance and a finite spacing");
        }
        direction_2 = direction_2 * (1.0 / length_2);
        count_2 = second.count;
        spacing_2 = second.spacing;
    }
    direction = direction * (1.0 / length);
    const double positions = static_cast<double>(pattern.count) * static_cast<double>(count_2);
    if (positions > static_cast<double>(kMaxPatternInstances)) {
        return fail(node, too_many_instances("linear", positions));
    }

    const std::vector<FeatureId> seeds = seed_list(pattern.feature, pattern.extra_features);
    std::vector<PatternInstance> instances;
    for (std::uint32_t j = 0; j < count_2; ++j) {
        for (std::uint32_t i = 0; i < pattern.count; ++i) {
            // Only the first row leaves out the seed and the skipped numbers.
            if (j == 0 && (i == 0 || contains(pattern.skipped, i))) continue;
            const Vec3 offset = (i * pattern.spacing) * direction + (j * spacing_2) * direction_2;
            add_instances(instances, seeds, translation_matrix(offset));
        }
    }
    return applied(context, node, *body, instances);
}

FeatureBuildResult circular_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                            const CircularPattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    if (pattern.count == 0) return fail(node, "circular pattern count must be at least 1");
    if (auto ok = pattern_skip_check(node, "circular", pattern.skipped); !ok) {
        return std::unexpected(std::move(ok.error()));
    }
    if (!std::isfinite(pattern.total_angle)) return fail(node, "circular pattern total angle must be finite");
    if (pattern.count > kMaxPatternInstances) return fail(node, too_many_instances("circular", pattern.count));

    Vec3 origin = pattern.axis_origin;
    Vec3 direction = pattern.axis_dir;
    if (pattern.axis_ref) {
        auto axis = pattern_axis(context.document, context.results, node, *pattern.axis_ref);
        if (!axis) return std::unexpected(std::move(axis.error()));
        origin = axis->origin;
        direction = axis->direction;
    }
    if (pattern.count == 1) return body_answer(*body);
    const double length = norm(direction);
    if (!(length >= 1e-7)) return fail(node, "circular pattern axis must be non-zero");
    direction = direction * (1.0 / length);

    // A full turn divides into `count` steps so the last copy does not land on the seed.
    const bool full_turn = std::abs(std::abs(pattern.total_angle) - 2 * std::numbers::pi) <= 1e-9;
    const double divisor = full_turn ? pattern.count : pattern.count - 1.0;
    const std::vector<FeatureId> seeds = seed_list(pattern.feature, pattern.extra_features);
    std::vector<PatternInstance> instances;
    InstanceCounter counter{1, pattern.count};
    while (const auto k = next_unskipped_instance(counter, pattern.skipped)) {
        const double angle = *k * pattern.total_angle / divisor;
        const double s = std::sin(angle / 2);
        const Matrix4 rotation =
            quaternion_matrix(Quaternion{direction[0] * s, direction[1] * s, direction[2] * s, std::cos(angle / 2)});
        add_instances(instances, seeds,
                      multiply_transforms(translation_matrix(origin), multiply_transforms(rotation, translation_matrix(-origin))));
    }
    return applied(context, node, *body, instances);
}

FeatureBuildResult sketch_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const SketchPattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto frame = sketch_frame(context, pattern.sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    std::vector<Vec2> points = sketch_point_positions(frame->sketch->entities);
    if (points.empty()) return fail(node, "sketch pattern: driving sketch has no points");
    sort_points_xy(points);

    const Plane& plane = frame->plane;
    const Vec3 seed_place = plane.origin + points.front()[0] * plane.x_axis + points.front()[1] * plane.y_axis;
    std::vector<PatternInstance> instances;
    instances.reserve(points.size() - 1);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Vec3 place = plane.origin + points[k][0] * plane.x_axis + points[k][1] * plane.y_axis;
        instances.push_back(PatternInstance{pattern.feature, translation_matrix(place - seed_place)});
    }
    return applied(context, node, *body, instances);
}

FeatureBuildResult curve_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const CurvePattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    const auto finite3 = [](const Vec3& v) {
        return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    };
    const Vec3 path = pattern.curve_end - pattern.curve_start;
    const double length = norm(path);
    if (!finite3(pattern.curve_start) || !finite3(pattern.curve_end) || pattern.count == 0 ||
        !(std::isfinite(length) && length >= 1e-7)) {
        return fail(node, "curve pattern needs a non-zero curve and count");
    }
    if (!std::isfinite(pattern.spacing) || pattern.spacing < 0) {
        return fail(node, "curve pattern spacing must be finite and non-negative");
    }
    if (pattern.count > kMaxPatternInstances) return fail(node, too_many_instances("curve", pattern.count));
    if (pattern.count < 2) return body_answer(*body);

    const Vec3 d = path * (1.0 / length);
    const double spacing = pattern.equal_spacing ? length / (pattern.count - 1.0) : pattern.spacing;
    Matrix4 turn;
    if (pattern.align_tangent) {
        turn = multiply_transforms(translation_matrix(pattern.curve_start),
                                   multiply_transforms(quaternion_matrix(rotation_from_x_axis(d)),
                                                       translation_matrix(-pattern.curve_start)));
    }
    std::vector<PatternInstance> instances;
    instances.reserve(pattern.count - 1);
    for (std::uint32_t i = 1; i < pattern.count; ++i) {
        const Matrix4 moved = translation_matrix((i * spacing) * d);
        instances.push_back(
            PatternInstance{pattern.feature, pattern.align_tangent ? multiply_transforms(moved, turn) : moved});
    }
    return applied(context, node, *body, instances);
}

FeatureBuildResult fill_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const FillPattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto offsets = fill_pattern_layout(pattern.origin, pattern.x_axis, pattern.y_axis, pattern.width, pattern.height,
                                       pattern.spacing, pattern.margin, pattern.layout, pattern.stagger_angle);
    if (!offsets) return fail(node, std::move(offsets.error()));
    return applied(context, node, *body, offset_instances(pattern.feature, *offsets));
}

FeatureBuildResult table_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const TablePattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    std::vector<Vec3> rows;
    if (!pattern.offsets.empty() || !pattern.csv) {
        rows.reserve(pattern.offsets.size());
        for (const TablePatternRow& row : pattern.offsets) rows.push_back(row.offset);
    } else {
        const auto reader = table_csv_reader();
        if (!*reader) return fail(node, "table pattern CSV offsets are not available in this version");
        auto parsed = (*reader)(*pattern.csv);
        if (!parsed) return fail(node, std::move(parsed.error()));
        rows = std::move(*parsed);
    }
    if (rows.empty()) return fail(node, "table pattern needs at least one row");
    return applied(context, node, *body, offset_instances(pattern.feature, rows));
}

FeatureBuildResult mirror_feature(const FeatureBuildContext& context, const FeatureNode& node, const Mirror& mirror) {
    GeometryKernel& kernel = context.kernel;
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    Matrix4 reflection;
    if (mirror.plane_face) {
        auto plane = plane_for_plane_ref(context, PlaneRef(plane_ref::Face{*mirror.plane_face}));
        if (!plane) return fail(node, fmt::format("mirror face: {}", plane.error().to_string()));
        reflection = mirror_matrix(*plane);
    } else if (mirror.plane_ref) {
        auto plane = mirror_plane(context.document, context.results, node, *mirror.plane_ref);
        if (!plane) return std::unexpected(std::move(plane.error()));
        reflection = mirror_matrix(*plane);
    } else {
        reflection = plane_reflection(mirror.plane);
    }

    // Each mirrored copy is checked against the body before it, so the copies go one at a time.
    ShapeHandle current = *body;
    for (const FeatureId& seed : mirror.features) {
        auto next = pattern_feature(context, node, seed, current, reflection);
        if (next) {
            if (auto checked = check_mirror_result(context, node, seed, current, *next); !checked) {
                kernel.release_shape(*next);
                next = std::unexpected(std::move(checked.error()));
            }
        }
        if (current != *body) kernel.release_shape(current);
        if (!next) return std::unexpected(std::move(next.error()));
        current = *next;
    }
    return body_answer(current);
}

}  // namespace cad
