/*
 * Repeats features of a body by pattern or by mirror. The linear, circular, sketch, curve, fill
 * and table evaluations each reduce their definition to a list of placements, given as moves from
 * the seed's own place, and hand it to one shared step that builds the body and refuses results
 * that did nothing or left a loose lump. The mirror works copy by copy instead, since it checks
 * each against the body before it. The value rules at the end look at a definition alone, without
 * body or kernel. Body handles pass through with care: the target is the caller's, while a refused
 * result has to be released here.
 */
#include "features/pattern_eval.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/sheet_tables.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/pattern_seeds.h"
#include "features/plane_eval.h"
#include "features/reference_eval.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

// ---- placements ----------------------------------------------------------------------------

// One instance per seed at the placement, in seed order.
void add_instances(std::vector<PatternInstance>& out, std::span<const FeatureId> seeds, const Matrix4& placement,
                   std::uint32_t number, std::uint32_t row = 0) {
    for (const FeatureId& seed : seeds) out.push_back(PatternInstance{seed, placement, number, row});
}

std::vector<FeatureId> seed_list(const FeatureId& first, std::span<const FeatureId> extra) {
    std::vector<FeatureId> out;
    out.reserve(extra.size() + 1);
    out.push_back(first);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// Whether the body kept its volume (to a millionth of it, or of 1 mm^3 for a small one).
bool same_volume(GeometryKernel& kernel, ShapeHandle before, ShapeHandle after) {
    // A volume that cannot be measured gives false, so a failed measurement does not lead to a
    // refusal. For a body of 2,000,000 mm^3 a difference of up to 2 mm^3 counts as the same.
    const auto mass_before = kernel.mass_properties(before);
    const auto mass_after = kernel.mass_properties(after);
    return mass_before && mass_after &&
           std::abs(mass_after->volume - mass_before->volume) <= std::max(std::abs(mass_before->volume), 1.0) * 1e-6;
}

// The box holding the box `b` once moved by `m`.
ShapeBounds moved_box(const ShapeBounds& b, const Matrix4& m) {
    // Starts from corner 0, so the loop begins at 1. The bits of `corner` choose max or min per
    // axis: 5 is binary 101, that is max x, min y, max z. All eight are needed, because after a
    // rotation any of them may be the outermost.
    ShapeBounds out{transform_point(m, b.min), transform_point(m, b.min)};
    for (int corner = 1; corner < 8; ++corner) {
        const Vec3 p = transform_point(m, Vec3{corner & 1 ? b.max[0] : b.min[0], corner & 2 ? b.max[1] : b.min[1],
                                               corner & 4 ? b.max[2] : b.min[2]});
        for (int k = 0; k < 3; ++k) {
            out.min[k] = std::min(out.min[k], p[k]);
            out.max[k] = std::max(out.max[k], p[k]);
        }
    }
    return out;
}

// The comparison is strict, so boxes that just touch count as meeting and the copy gets the
// benefit of the doubt.
bool boxes_meet(const ShapeBounds& a, const ShapeBounds& b) {
    for (int k = 0; k < 3; ++k)
        if (a.max[k] < b.min[k] || b.max[k] < a.min[k]) return false;
    return true;
}

// The instance must carry a number. Rows are stored from 0 and printed from 1: number 2 in row 1
// reads "2 of row 2", while in the first row it is plainly "2".
std::string copy_name(const PatternInstance& instance) {
    return instance.row == 0 ? std::to_string(*instance.number)
                             : fmt::format("{} of row {}", *instance.number, instance.row + 1);
}

// Whether the pattern left a lump beside the body: more solids than the body had and more
// material, yet fewer new solids than copies, so that some copies joined the body and another
// missed it (a boss pushed off the plate). A pattern whose every copy stands on its own (pins
// patterned from a lone pin) makes that many solids; copies of a cut may part a body into pieces.
bool copy_stands_apart(GeometryKernel& kernel, ShapeHandle before, ShapeHandle after, std::size_t copies) {
    // Four bosses on a one-solid plate that end as two solids give one new solid for four copies,
    // so one stands apart. Five solids would give four for four, which is accepted. If the solids
    // cannot be counted, nothing is reported.
    const auto solids_before = kernel.solid_count(before);
    const auto solids_after = kernel.solid_count(after);
    if (!solids_before || !solids_after) return false;
    const std::uint32_t had = std::max<std::uint32_t>(*solids_before, 1);
    // The first test also protects the subtraction: these are unsigned, and fewer solids than
    // before would wrap to a huge number.
    if (*solids_after <= had || *solids_after - had >= copies) return false;
    const auto mass_before = kernel.mass_properties(before);
    const auto mass_after = kernel.mass_properties(after);
    // Added material tells a stray boss from a cut that split the body, which loses volume.
    return mass_before && mass_after && mass_after->volume > mass_before->volume;
}

// The numbered copies of a cut whose tool lies wholly beside the body (the boxes of the two, each
// holding its shape, do not meet): such a copy removes nothing, and the pattern would have
// dropped it without a word. A copy of a boss beside the body stands apart (copy_stands_apart).
std::vector<const PatternInstance*> copies_beside_body(const FeatureBuildContext& context, const FeatureNode& node,
                                                       ShapeHandle body, std::span<const PatternInstance> instances) {
    // The pointers refer into `instances`, so the list must outlive the answer. Whatever cannot be
    // decided, such as a body without a box or a tool that fails to build, is left out of it.
    std::vector<const PatternInstance*> beside;
    const auto body_box = context.kernel.conservative_bounds(body);
    if (!body_box) return beside;
    SeedCache seeds(context, node);
    // One entry per seed, including seeds without a usable box, so that a tool is built at most
    // once however many copies there are.
    std::vector<std::pair<FeatureId, std::optional<ShapeBounds>>> tool_boxes;
    for (const PatternInstance& instance : instances) {
        // Numbers are set by the linear and circular patterns; the copies of the others have none
        // to be named by and are passed over.
        if (!instance.number) continue;
        auto known = std::find_if(tool_boxes.begin(), tool_boxes.end(),
                                  [&](const auto& entry) { return entry.first == instance.seed; });
        if (known == tool_boxes.end()) {
            std::optional<ShapeBounds> box;
            const auto& seed = seeds.get(instance.seed);
            // A through cut reaches through the body from wherever its copy stands, whatever its
            // seed's tool is: only cuts of a set length are told by their tool's box.
            const Matrix4 here = Matrix4::identity();
            const auto through = seed ? common_through_depth(context, *seed, body, std::span<const Matrix4>(&here, 1))
                                      : std::expected<std::optional<double>, CadError>(std::nullopt);
            // `through` must have been answered and hold no depth: a failed lookup is no proof of
            // a set length. Holes, and seeds that add material, get no box and are therefore not
            // reported.
            if (seed && seed->kind != SeedKind::Hole && seed_operation(*seed) == BooleanOp::Cut && through &&
                !*through) {
                if (auto tool = seed_tool(context, node, *seed, body, Matrix4::identity())) {
                    // The tool is needed just for its box, which is copied out before `held` ends.
                    const OwnedShape held(context.kernel, *tool);
                    if (auto bounds = context.kernel.conservative_bounds(held.get())) box = *bounds;
                }
            }
            // insert may move the vector's storage, so `known` is taken anew from its return
            // value.
            known = tool_boxes.insert(tool_boxes.end(), {instance.seed, box});
        }
        // The box was measured at the seed's own place, so the instance's placement is applied to
        // it here. The moved box holds the moved tool, so two boxes apart prove that the shapes
        // are apart.
        if (known->second && !boxes_meet(moved_box(*known->second, instance.placement), *body_box))
            beside.push_back(&instance);
    }
    return beside;
}

// "linear pattern: instance 3 lies beside the body and removes nothing: …", and what would do:
// Skip instances takes copies of the first row only.
std::string beside_body_text(std::string_view kind, std::span<const PatternInstance* const> beside) {
    std::vector<std::string> names;
    bool skippable = true;
    for (const PatternInstance* instance : beside) {
        names.push_back(copy_name(*instance));
        // One copy outside the first row is enough to drop the advice to skip, since it would not
        // help for that copy.
        skippable = skippable && instance->row == 0;
    }
    const bool one = names.size() == 1;
    // Copies 3 and 4 of the first row read "linear pattern: instances 3, 4 lie beside the body and
    // remove nothing; leave them out with Skip instances, or change the spacing or the count".
    return fmt::format("{} pattern: {} {} {} beside the body and {} nothing; {}change the spacing or the count", kind,
                       one ? "instance" : "instances", fmt::join(names, ", "), one ? "lies" : "lie",
                       one ? "removes" : "remove",
                       skippable ? (one ? "leave it out with Skip instances, or "
                                        : "leave them out with Skip "
                                          "instances, or ")
                                 : "");
}

// The instances applied to the body. When none of them changed it (every copy beside the body,
// or on the seed's own place) the pattern is refused rather than reported as made; so is one
// whose numbered copies of a cut lie beside the body, naming them.
FeatureBuildResult applied(const FeatureBuildContext& context, const FeatureNode& node, ShapeHandle body,
                           std::span<const PatternInstance> instances, std::string_view kind) {
    // When all copies lie beside the body this is passed by, and the volume test below gives the
    // plainer message that no instance changes it. The test runs before the pattern is built, so
    // there is nothing to release yet.
    if (const auto beside = copies_beside_body(context, node, body, instances);
        !beside.empty() && beside.size() < instances.size())
        return fail(node, beside_body_text(kind, beside));
    auto result = apply_pattern_instances(context, node, body, instances);
    if (!result) return std::unexpected(std::move(result.error()));
    // The result can be the target's own handle, which must not be released; comparing the handles
    // first keeps it out of this branch. An empty list is let through as a pattern with nothing to
    // do.
    if (!instances.empty() && *result != body && same_volume(context.kernel, body, *result)) {
        context.kernel.release_shape(*result);
        return fail(node, fmt::format("{} pattern: no instance changes the body; every copy misses the body or "
                                      "lands on the seed",
                                      kind));
    }
    // The number of copies is placements times seeds: two seeds at three places count as six. When
    // the result is the target itself the solid counts are equal, so this branch does not release
    // it.
    if (copy_stands_apart(context.kernel, body, *result, instances.size())) {
        context.kernel.release_shape(*result);
        return fail(node, fmt::format("{} pattern: a copy stands apart from the body; change the spacing or the "
                                      "count, or leave it out with Skip instances",
                                      kind));
    }
    return body_answer(*result);
}

// The seed alone moved by every offset after the first (the first is the seed's own place).
std::vector<PatternInstance> offset_instances(const FeatureId& seed, std::span<const Vec3> offsets) {
    std::vector<PatternInstance> out;
    // size() - 1 would wrap around for an empty list. Lists of no or one offset yield no instance
    // at all.
    if (offsets.size() > 1) out.reserve(offsets.size() - 1);
    for (std::size_t k = 1; k < offsets.size(); ++k)
        out.push_back(PatternInstance{seed, translation_matrix(offsets[k])});
    return out;
}

}  // namespace

// ---- the mirror's check --------------------------------------------------------------------

std::expected<void, CadError> check_mirror_result(const FeatureBuildContext& context, const FeatureNode& node,
                                                  const FeatureId& seed, ShapeHandle before, ShapeHandle after) {
    GeometryKernel& kernel = context.kernel;
    // The name serves the messages alone, so a seed that is not found does not stop the check.
    const FeatureNode* seed_node = find_feature(context.document, seed);
    const std::string name = seed_node ? seed_node->name : "the feature";
    // Comes before the solid count, because a copy that changed nothing would pass that test.
    if (same_volume(kernel, before, after)) {
        return fail(node, fmt::format("the mirrored copy of '{}' does not change the body: it misses the body or "
                                      "lands on the original; choose another mirror plane",
                                      name));
    }
    // A body already in several solids may stay so; just an increase is refused. If the count
    // before fails, one solid is assumed, and if the count after fails, the copy is accepted.
    const auto solids_before = kernel.solid_count(before);
    const std::uint32_t expected = solids_before ? std::max<std::uint32_t>(*solids_before, 1) : 1;
    if (const auto solids_after = kernel.solid_count(after); solids_after && *solids_after > expected) {
        return fail(
            node, fmt::format("the mirrored copy of '{}' does not touch the body; choose another mirror plane", name));
    }
    return {};
}

// ---- the evaluations -----------------------------------------------------------------------

FeatureBuildResult linear_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const LinearPattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    if (pattern.count == 0) return fail(node, "linear pattern count must be at least 1");
    if (auto ok = pattern_skip_check(node, "linear", pattern.skipped); !ok)
        return std::unexpected(std::move(ok.error()));

    Vec3 direction = pattern.direction;
    // A referenced axis takes the place of the stored direction, which is then not read here.
    if (pattern.axis_ref) {
        auto axis = pattern_axis(context.document, context.results, node, *pattern.axis_ref);
        if (!axis) return std::unexpected(std::move(axis.error()));
        direction = axis->direction;
    }
    const double length = norm(direction);
    // The vector is divided by this length further down, so a near-zero or non-finite one must
    // stop here.
    if (!(std::isfinite(length) && length >= 1e-7)) return fail(node, "linear pattern direction must be non-zero");

    // Without a second direction there is one row with no offset, and the loops below need no
    // special case.
    Vec3 direction_2{0, 0, 0};
    std::uint32_t count_2 = 1;
    double spacing_2 = 0;
    if (pattern.direction_2) {
        const PatternDirection2& second = *pattern.direction_2;
        direction_2 = second.direction;
        if (second.axis_ref) {
            auto axis = pattern_axis(context.document, context.results, node, *second.axis_ref);
            if (!axis) return std::unexpected(std::move(axis.error()));
            // The stored direction decides the sense of the referenced axis: with the axis along
            // (1, 0, 0) and (-1, 0, 0) stored, the dot product is negative and the rows run
            // towards -x.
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
    // Multiplied as doubles because two 32-bit counts can overflow: 70000 by 70000 is 4.9e9. The
    // limit is tested before the loops so that they cannot fill an oversized list.
    const double positions = static_cast<double>(pattern.count) * static_cast<double>(count_2);
    if (positions > static_cast<double>(kMaxPatternInstances)) {
        return fail(node, too_many_instances("linear", positions));
    }

    const std::vector<FeatureId> seeds = seed_list(pattern.feature, pattern.extra_features);
    std::vector<PatternInstance> instances;
    // Count 3 in two rows gives positions 1 and 2 in the first row and 0, 1 and 2 in the second,
    // five placements in all. Position 0 of a later row is a true copy, not the seed.
    for (std::uint32_t j = 0; j < count_2; ++j) {
        for (std::uint32_t i = 0; i < pattern.count; ++i) {
            // Only the first row leaves out the seed and the skipped numbers.
            if (j == 0 && (i == 0 || is_skipped(pattern.skipped, i))) continue;
            // With spacings 10 and 5, i = 2 and j = 1 lie 20 along the first direction and 5 along
            // the second. A skipped number leaves a gap, as the others keep their index.
            const Vec3 offset = (i * pattern.spacing) * direction + (j * spacing_2) * direction_2;
            add_instances(instances, seeds, translation_matrix(offset), i, j);
        }
    }
    return applied(context, node, *body, instances, "linear");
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
    // The reference supplies both a point on the axis and its direction, replacing the stored pair
    // together.
    if (pattern.axis_ref) {
        auto axis = pattern_axis(context.document, context.results, node, *pattern.axis_ref);
        if (!axis) return std::unexpected(std::move(axis.error()));
        origin = axis->origin;
        direction = axis->direction;
    }
    // One instance is the seed itself. Leaving here also keeps count - 1 from becoming a zero
    // divisor below. It comes after the axis is resolved, so a broken reference is still reported.
    if (pattern.count == 1) return body_answer(*body);
    const double length = norm(direction);
    if (!(length >= 1e-7)) return fail(node, "circular pattern axis must be non-zero");
    direction = direction * (1.0 / length);

    // A full turn divides into `count` steps so the last copy does not land on the seed.
    const bool full_turn = std::abs(std::abs(pattern.total_angle) - 2 * std::numbers::pi) <= 1e-9;
    // Four instances over a full turn step by 90 degrees, to 90, 180 and 270. Four over a quarter
    // turn divide by 3 and step by 30, so the last one lands on the end angle.
    const double divisor = full_turn ? pattern.count : pattern.count - 1.0;
    const std::vector<FeatureId> seeds = seed_list(pattern.feature, pattern.extra_features);
    std::vector<PatternInstance> instances;
    // Counts from 1, as 0 is the seed. The angle comes from the instance's own number, so skipping
    // one does not shift those after it.
    InstanceCounter counter{1, pattern.count};
    while (const auto k = next_unskipped_instance(counter, pattern.skipped)) {
        const double angle = *k * pattern.total_angle / divisor;
        const Matrix4 rotation = quaternion_matrix(quaternion_about_axis(direction, angle));
        // Read from the right: the axis point is moved to the origin, the rotation is applied
        // there, and the point is moved back. Without the two translations the copies would turn
        // about the world origin.
        add_instances(
            instances, seeds,
            multiply_transforms(translation_matrix(origin), multiply_transforms(rotation, translation_matrix(-origin))),
            *k);
    }
    return applied(context, node, *body, instances, "circular");
}

FeatureBuildResult sketch_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const SketchPattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto frame = sketch_frame(context, pattern.sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    std::vector<Vec2> points = sketch_point_positions(frame->sketch->entities);
    if (points.empty()) return fail(node, "sketch pattern: driving sketch has no points");
    // Sorting fixes which point stands for the seed, independent of the order in which the sketch
    // lists its entities.
    sort_points_xy(points);

    const Plane& plane = frame->plane;
    // Only differences from this point are used, so the seed need not lie on it. Points (0, 0),
    // (10, 0) and (0, 5) place copies at 10 along x and at 5 along y from the seed.
    const Vec3 seed_place = plane.origin + points.front()[0] * plane.x_axis + points.front()[1] * plane.y_axis;
    std::vector<PatternInstance> instances;
    // The list was found not empty above, so the subtraction cannot wrap. A single point leaves no
    // copies.
    instances.reserve(points.size() - 1);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Vec3 place = plane.origin + points[k][0] * plane.x_axis + points[k][1] * plane.y_axis;
        instances.push_back(PatternInstance{pattern.feature, translation_matrix(place - seed_place)});
    }
    return applied(context, node, *body, instances, "sketch");
}

FeatureBuildResult curve_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const CurvePattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    const auto finite3 = [](const Vec3& v) {
        return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    };
    // The path is the straight line between the two ends.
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
    // Count 0 was refused above, so this is the seed alone. It must come before the equal spacing,
    // which divides by count - 1.
    if (pattern.count < 2) return body_answer(*body);

    const Vec3 d = path * (1.0 / length);
    // Equal spacing puts the last copy on the curve's end: length 90 with four instances gives
    // steps of 30.
    const double spacing = pattern.equal_spacing ? length / (pattern.count - 1.0) : pattern.spacing;
    Matrix4 turn;
    if (pattern.align_tangent) {
        // Turns the x axis onto the path's direction about the curve's start, so that point stays
        // where it is. The path is straight, so one turn serves all copies.
        turn = multiply_transforms(
            translation_matrix(pattern.curve_start),
            multiply_transforms(quaternion_matrix(rotation_from_x_axis(d)), translation_matrix(-pattern.curve_start)));
    }
    std::vector<PatternInstance> instances;
    instances.reserve(pattern.count - 1);
    for (std::uint32_t i = 1; i < pattern.count; ++i) {
        const Matrix4 moved = translation_matrix((i * spacing) * d);
        instances.push_back(
            PatternInstance{pattern.feature, pattern.align_tangent ? multiply_transforms(moved, turn) : moved});
    }
    return applied(context, node, *body, instances, "curve");
}

FeatureBuildResult fill_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const FillPattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    // The layout answers with offsets, the first of which offset_instances takes as the seed's
    // place, or with a message that becomes this node's failure.
    auto offsets = fill_pattern_layout(pattern.origin, pattern.x_axis, pattern.y_axis, pattern.width, pattern.height,
                                       pattern.spacing, pattern.margin, pattern.layout, pattern.stagger_angle);
    if (!offsets) return fail(node, std::move(offsets.error()));
    return applied(context, node, *body, offset_instances(pattern.feature, *offsets), "fill");
}

FeatureBuildResult table_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const TablePattern& pattern) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    std::vector<Vec3> rows;
    // Stored rows win over the CSV text, which is parsed just when there are none. With neither,
    // the list stays empty and is refused below.
    if (!pattern.offsets.empty() || !pattern.csv) {
        rows.reserve(pattern.offsets.size());
        for (const TablePatternRow& row : pattern.offsets) rows.push_back(row.offset);
    } else {
        auto parsed = parse_table_pattern_csv(*pattern.csv);
        if (!parsed) return fail(node, std::move(parsed.error()));
        rows = std::move(*parsed);
    }
    if (rows.empty()) return fail(node, "table pattern needs at least one row");
    // The first row stands for the seed and makes no copy; the others are moves from the seed, not
    // from the row before. Rows at 0, 10 and 20 along x give two copies, moved by 10 and 20.
    return applied(context, node, *body, offset_instances(pattern.feature, rows), "table");
}

FeatureBuildResult mirror_feature(const FeatureBuildContext& context, const FeatureNode& node, const Mirror& mirror) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    Matrix4 reflection;
    // The first source that is set decides: a face, then a plane reference, then the plane stored
    // in the definition.
    if (mirror.plane_face) {
        auto plane = plane_for_plane_ref(context, PlaneRef(plane_ref::Face{*mirror.plane_face}));
        if (!plane) return fail(node, fmt::format("mirror face: {}", plane.error().text()));
        reflection = mirror_matrix(*plane);
    } else if (mirror.plane_ref) {
        auto plane = mirror_plane(context.document, context.results, node, *mirror.plane_ref);
        if (!plane) return std::unexpected(std::move(plane.error()));
        reflection = mirror_matrix(*plane);
    } else {
        reflection = plane_reflection(mirror.plane);
    }

    // Each mirrored copy is checked against the body before it, so the copies go one at a time.
    RunningShape current(context.kernel, *body);
    for (const FeatureId& seed : mirror.features) {
        // Each feature is mirrored onto the body that already carries the copies before it, so
        // `current` serves as both input and yardstick.
        auto next = pattern_feature(context, node, seed, current.get(), reflection);
        if (!next) return std::unexpected(std::move(next.error()));
        // Held separately until the check has passed, so that a refused copy is released; take()
        // then hands it to the running body.
        OwnedShape copy(context.kernel, *next);
        if (auto checked = check_mirror_result(context, node, seed, current.get(), copy.get()); !checked) {
            return std::unexpected(std::move(checked.error()));
        }
        current.advance(copy.take());
    }
    return body_answer(current.take());
}

bool has_repeated_feature(std::span<const FeatureId> features) {
    for (std::size_t i = 1; i < features.size(); ++i) {
        // Compares with the earlier entries alone, which covers each pair once. Empty and
        // single-entry lists have no pairs and give false.
        for (std::size_t j = 0; j < i; ++j) {
            if (features[i] == features[j]) return true;
        }
    }
    return false;
}

CheckMessage check_pattern_features(const FeatureId& seed, const std::vector<FeatureId>& extra) {
    // Two cases count as twice: the seed appearing again among the extras, and an extra repeated
    // among themselves.
    const bool twice = std::ranges::find(extra, seed) != extra.end() || has_repeated_feature(extra);
    if (twice) return "The pattern lists the same feature twice";
    return std::nullopt;
}

bool is_nonzero_vector(const Vec3& v) {
    // The finite test is needed because an infinite component would pass the size test. 1e-18 is
    // compared with the squared length, so the length must exceed 1e-9.
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) &&
           v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-18;
}

// `count` must be at least 1 when anything is skipped, as count - 1 in the message would wrap at
// 0; both callers here test the count first. Zero is looked for before the range, to get its own
// message. With count 5 the numbers 1 to 4 are accepted, each once.
CheckMessage check_pattern_skips(std::string_view word, std::uint32_t count, std::span<const std::uint32_t> skipped) {
    for (std::uint32_t k : skipped) {
        if (k == 0) return fmt::format("{} pattern cannot skip instance 0: it is the seed feature", word);
    }
    for (std::uint32_t k : skipped) {
        if (k >= count) {
            return fmt::format("{} pattern skip index {} is out of range: instances are numbered 1 to {}", word, k,
                               count - 1);
        }
    }
    for (std::size_t i = 1; i < skipped.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (skipped[i] == skipped[j]) {
                return fmt::format("{} pattern skips instance {} more than once", word, skipped[i]);
            }
        }
    }
    return std::nullopt;
}

// Answers with the first rule broken, or nothing when all hold. It is stricter than
// linear_pattern_feature, which also takes a count of 1. The stored direction is tested even when
// an axis reference will replace it.
CheckMessage kind_value_rules(const LinearPattern& p) {
    if (p.count < 2) return "Linear pattern needs at least two instances";
    if (!is_nonzero_vector(p.direction)) return "Linear pattern direction must be finite and non-zero";
    if (auto m = check_positive("Linear pattern spacing", p.spacing)) return m;
    if (auto m = check_pattern_skips("Linear", p.count, p.skipped)) return m;
    if (auto m = check_pattern_features(p.feature, p.extra_features)) return m;
    if (p.direction_2) {
        const PatternDirection2& d2 = *p.direction_2;
        if (d2.count < 2) return "Linear pattern direction 2 needs at least two instances";
        if (!is_nonzero_vector(d2.direction)) return "Linear pattern direction 2 must be finite and non-zero";
        // The last rule, so its answer, empty or not, is the answer for the whole definition.
        return check_positive("Linear pattern spacing 2", d2.spacing);
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const CircularPattern& p) {
    if (auto m = check_pattern_features(p.feature, p.extra_features)) return m;
    if (p.count < 2) return "Circular pattern needs at least two instances";
    if (!finite(p.axis_origin)) return "Circular pattern axis point must be finite";
    if (!is_nonzero_vector(p.axis_dir)) return "Circular pattern axis direction must be finite and non-zero";
    // The message speaks of degrees, but the value is in radians: circular_pattern_feature
    // compares it with 2 * pi.
    if (!within_full_turn(p.total_angle)) {
        return "Circular pattern angle must be finite and between 0 and 360 degrees";
    }
    return check_pattern_skips("Circular", p.count, p.skipped);
}

CheckMessage kind_value_rules(const Mirror& m) {
    if (m.features.empty()) return "Mirror needs at least one feature to mirror";
    // A feature listed twice would put its second copy on top of the first, and
    // check_mirror_result would then refuse it as changing nothing.
    if (has_repeated_feature(m.features)) return "Mirror lists the same feature twice";
    return std::nullopt;
}

}  // namespace cad
