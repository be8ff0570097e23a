#pragma once
// Patterns and the mirror: the seven kinds that repeat earlier features. None copies geometry.
// Each works out one placement per instance (a 4 x 4 column-major matrix; the mirror's is a
// reflection) and re-applies each seed feature's own operation at that placement to the running
// body: Extrude Boss and Cut, Revolve and Hole can be re-applied, other kinds are refused.
//
// Instances are applied in order, every seed of an instance in turn, each on the body the one
// before produced. Large patterns are much faster with few Booleans, so where that gives the
// same body with the same topology numbering, the tools are combined instead: all but the last
// in one Boolean, the last alone after it (a Boolean lists the faces of earlier tools in the
// order it walks the body, but a tool's own faces in the order of its fresh cut). That needs
// tools made from the input body alone (no ends that stop at faces, no boss reaching through
// the body), one operation for all, no two tools meeting, and no face or edge of the body split
// or removed by a tool; holes take the hole cuts' own combined path. Anything else, and any
// failure, takes the one-at-a-time order, so results and error texts are always its own.
//
// Every tool and intermediate body is released on every path; the body handed in stays with
// the caller, and on success the store holds exactly the answer's body more than before.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_pattern.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

// ---- the evaluations of the feature builder ------------------------------------------------
// Each requires the target body ("{label} requires an existing body") and answers the last
// body of the chain (the target itself when no instance was applied).

FeatureBuildResult linear_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const LinearPattern& pattern);
FeatureBuildResult circular_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                            const CircularPattern& pattern);
FeatureBuildResult sketch_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const SketchPattern& pattern);
FeatureBuildResult curve_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const CurvePattern& pattern);
FeatureBuildResult fill_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const FillPattern& pattern);
FeatureBuildResult table_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const TablePattern& pattern);
// Each mirrored feature is checked against the body before it (check_mirror_result).
FeatureBuildResult mirror_feature(const FeatureBuildContext& context, const FeatureNode& node, const Mirror& mirror);

// ---- re-applying seeds ---------------------------------------------------------------------

// One application of a seed feature at a placement.
struct PatternInstance {
    FeatureId seed;
    Matrix4 placement;
    friend bool operator==(const PatternInstance&, const PatternInstance&) = default;
};

// Seed feature's operation re-applied at `placement` to `body`: the new body, or the first
// error. Missing seeds are DanglingReference errors "pattern/mirror references feature
// FeatureId(........) which does not exist"; suppressed seeds and kinds that cannot be
// re-applied are the node's errors. A mirroring placement builds from mirrored inputs (an
// extrusion's direction flipped, a revolve's axis negated) so the copy still runs into the
// material. `body` stays with the caller.
std::expected<ShapeHandle, CadError> pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                     const FeatureId& seed, ShapeHandle body, const Matrix4& placement);

enum class PatternBooleans : std::uint8_t {
    // Few Booleans for all tools where that gives the same body as OneAtATime.
    Combined,
    // Every application on the result of the one before, as pattern_feature does it.
    OneAtATime,
};

// The instances applied in order to `body` (the body itself when the list is empty). Bodies in
// between are released; `body` stays with the caller.
std::expected<ShapeHandle, CadError> apply_pattern_instances(const FeatureBuildContext& context,
                                                             const FeatureNode& node, ShapeHandle body,
                                                             std::span<const PatternInstance> instances,
                                                             PatternBooleans booleans = PatternBooleans::Combined);

// A mirrored copy must change the body and touch it: "the mirrored copy of '{name}' does not
// change the body: it misses the body or lands on the original; choose another mirror plane"
// when the volume stays within max(|V before|, 1) x 1e-6, "the mirrored copy of '{name}' does
// not touch the body; choose another mirror plane" when there are more solids than before.
std::expected<void, CadError> check_mirror_result(const FeatureBuildContext& context, const FeatureNode& node,
                                                  const FeatureId& seed, ShapeHandle before, ShapeHandle after);

// ---- instance numbering --------------------------------------------------------------------

// "{kind} pattern cannot skip instance 0: it is the seed feature itself" when `skipped` holds 0.
std::expected<void, CadError> pattern_skip_check(const FeatureNode& node, std::string_view kind,
                                                 std::span<const std::uint32_t> skipped);

struct InstanceCounter {
    std::uint32_t next = 0;
    std::uint32_t end = 0;
};

// The next instance number below `end` that is not skipped, the counter moved past it; none
// when the counter is used up.
std::optional<std::uint32_t> next_unskipped_instance(InstanceCounter& counter, std::span<const std::uint32_t> skipped);

// ---- placements ----------------------------------------------------------------------------

// The most places a linear, circular, curve or fill pattern has, the seed's own included. More
// would ask the kernel for millions of Booleans (a fill with a tiny spacing asks for billions);
// such patterns fail with "{kind} pattern would place {n} instances; at most 10000 are allowed"
// (fill patterns: the text below).
inline constexpr std::size_t kMaxPatternInstances = 10000;

// The fill positions as offsets from the seed, the first being the seed's own place (0, 0, 0),
// or the refusal: "fill pattern has invalid region, margin, or spacing", "fill pattern axes
// must be non-zero", "fill pattern margin exceeds the region", or "fill pattern would place {n}
// instances; at most 10000 are allowed (increase the spacing or shrink the region)".
std::expected<std::vector<Vec3>, std::string> fill_pattern_layout(const Vec3& origin, const Vec3& x_axis,
                                                                   const Vec3& y_axis, double width, double height,
                                                                   double spacing, double margin,
                                                                   FillPatternLayout layout, double stagger_angle);

// Ascending by x, ties (and unordered x) by y; stable.
void sort_points_xy(std::vector<Vec2>& points);

// True when the placement mirrors (negative determinant of its rotation part).
bool matrix_mirrors(const Matrix4& matrix);

// The reflection in a standard plane: the diagonal (1, 1, -1) for XY, (-1, 1, 1) for YZ,
// (1, -1, 1) for XZ. Other planes: mirror_matrix (features/plane_eval.h).
Matrix4 plane_reflection(RefPlane plane);

// ---- the table pattern's CSV text ----------------------------------------------------------

// Reading a table pattern's CSV text belongs to the part document's table readers; they
// install their reader here. While none is installed, a table pattern that needs its CSV text
// fails with "table pattern CSV offsets are not available in this version".
using TablePatternCsvReader = std::function<std::expected<std::vector<Vec3>, std::string>(std::string_view csv)>;

// Installs the reader for the whole process (normally once, at start-up); safe while other
// threads evaluate features.
void install_table_pattern_csv_reader(TablePatternCsvReader reader);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const LinearPattern& def) {
    return linear_pattern_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const CircularPattern& def) {
    return circular_pattern_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const Mirror& def) {
    return mirror_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const SketchPattern& def) {
    return sketch_pattern_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const CurvePattern& def) {
    return curve_pattern_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const FillPattern& def) {
    return fill_pattern_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const TablePattern& def) {
    return table_pattern_feature(context, node, def);
}

}  // namespace cad
