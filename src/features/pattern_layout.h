#pragma once
// The pure arithmetic of patterns: instance numbering with skipped numbers, the instance cap and
// its refusal text, the fill layouts, the point order of sketch patterns, and reflections. No
// kernel and no document state; the pattern evaluations (pattern_eval.h) call these from any
// thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_pattern.h"
#include "geometry/kernel_values.h"

namespace cad {

// ---- instance numbering --------------------------------------------------------------------

// True when instance number `i` is among the skipped ones.
bool is_skipped(std::span<const std::uint32_t> skipped, std::uint32_t i);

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
// such patterns fail with too_many_instances (fill patterns: the text below).
inline constexpr std::size_t kMaxPatternInstances = 10000;

// "{kind} pattern would place {n} instances; at most 10000 are allowed".
std::string too_many_instances(std::string_view kind, double count);

// The fill positions as offsets from the seed, the first being the seed's own place (0, 0, 0),
// or the refusal: "fill pattern has invalid region, margin, or spacing", "fill pattern axes
// must be non-zero", "fill pattern margin exceeds the region", or "fill pattern would place
// more than 10000 instances; increase the spacing or shrink the region".
std::expected<std::vector<Vec3>, std::string> fill_pattern_layout(const Vec3& origin, const Vec3& x_axis,
                                                                  const Vec3& y_axis, double width, double height,
                                                                  double spacing, double margin,
                                                                  FillPatternLayout layout, double stagger_angle);

// Ascending by x, ties by y, both in IEEE total order (NaNs at the ends); stable.
void sort_points_xy(std::vector<Vec2>& points);

// True when the placement mirrors (negative determinant of its rotation part).
bool matrix_mirrors(const Matrix4& matrix);

// The reflection in a standard plane: the diagonal (1, 1, -1) for XY, (-1, 1, 1) for YZ,
// (1, -1, 1) for XZ. Other planes: mirror_matrix (features/plane_eval.h).
Matrix4 plane_reflection(RefPlane plane);

}  // namespace cad
