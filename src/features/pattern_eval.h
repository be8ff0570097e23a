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
// or removed by a tool; holes take the hole cuts' own combined path. Where such tools do meet and
// there are many of them (a ring of overlapping cuts), they are united first and the body meets
// their union once: the same material, with faces of the union that lie on one surface merged,
// in seconds where one at a time takes minutes. Anything else, and any failure, takes the
// one-at-a-time order, so error texts are always its own.
//
// Every tool and intermediate body is released on every path; the body handed in stays with
// the caller, and on success the store holds exactly the answer's body more than before.
//
// The evaluations and the mirror's check are in pattern_eval.cpp, the instances applied in
// order (and combined) in pattern_instances.cpp, the seeds in pattern_seeds.{h,cpp}, and the
// pure arithmetic of numbering and placements in pattern_layout.{h,cpp}.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_pattern.h"
#include "document/rebuild_records.h"
#include "features/pattern_layout.h"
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
// The rows are the feature's offsets, or, when it has none, the offsets its CSV text reads as
// (parse_table_pattern_csv); a text that does not read fails with the reader's message.
FeatureBuildResult table_pattern_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const TablePattern& pattern);
// Each mirrored feature is checked against the body before it (check_mirror_result).
FeatureBuildResult mirror_feature(const FeatureBuildContext& context, const FeatureNode& node, const Mirror& mirror);

// ---- re-applying seeds ---------------------------------------------------------------------

// One application of a seed feature at a placement.
struct PatternInstance {
    FeatureId seed;
    Matrix4 placement;
    // How the pattern's page counts the copy, for its messages: its number along the first
    // direction and its row along the second (0: the first row); no number for a copy the page
    // does not number (a mirror's).
    std::optional<std::uint32_t> number{};
    std::uint32_t row = 0;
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

// ---- the value tests the pattern kinds' rules share

// All components finite and the squared length above 1e-18.
bool is_nonzero_vector(const Vec3& v);
// Some feature listed more than once.
bool has_repeated_feature(std::span<const FeatureId> features);
// The seed and the extra features of a pattern all different, else "The pattern lists the same
// feature twice".
CheckMessage check_pattern_features(const FeatureId& seed, const std::vector<FeatureId>& extra);

// The skipped instances of a pattern of `count` instances (the seed is instance 0), with the
// pattern word "Linear" or "Circular" in the texts:
//   "{} pattern cannot skip instance 0: it is the seed feature"
//   "{} pattern skip index {} is out of range: instances are numbered 1 to {}"
//   "{} pattern skips instance {} more than once"
CheckMessage check_pattern_skips(std::string_view word, std::uint32_t count, std::span<const std::uint32_t> skipped);

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const LinearPattern& def);
CheckMessage kind_value_rules(const CircularPattern& def);
CheckMessage kind_value_rules(const Mirror& def);
inline CheckMessage kind_value_rules(const SketchPattern&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const CurvePattern&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const FillPattern&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const TablePattern&) { return std::nullopt; }

}  // namespace cad
