/*
 * Answers separate questions about a section before it is cut, with no state shared between the
 * functions. The name, history and box checks stop at the first item that settles the answer; the
 * viewing side comes from the line's two ends alone.
 */
#include "drawing/section_source_rules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <variant>

#include "cad_core/mat4.h"
#include "cad_core/unicode.h"
#include "document/feature_def.h"

namespace cad {

bool usable_section_name(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t at = pos;
        const auto c = decode_utf8(name, pos);
        if (c && (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F))) return false;
        if (pos == at) ++pos;  // an undecodable byte is no control character
    }
    return true;
}

bool history_has_active_sweep(const Document& part) {
    for (std::size_t i = 0; i < part.features.size(); ++i) {
        // The bar's index is the first feature left out: with the bar at 2, only features 0 and 1
        // count.
        if (part.rollback_index && i >= *part.rollback_index) break;
        const FeatureNode& node = part.features[i];
        if (!node.suppressed && std::holds_alternative<Sweep>(node.def)) return true;
    }
    return false;
}

std::optional<std::pair<Vec3, Vec3>> placed_shapes_box(GeometryKernel& kernel, std::span<const PlacedShape> shapes,
                                                       BoxPrecision precision) {
    if (shapes.empty()) return std::nullopt;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Vec3 lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
    for (const PlacedShape& placed : shapes) {
        const auto bounds = precision == BoxPrecision::Exact ? kernel.exact_bounds(placed.shape)
                                                             : kernel.conservative_bounds(placed.shape);
        // One shape without bounds voids the whole answer, since a box of the others alone could
        // be too small.
        if (!bounds) return std::nullopt;
        // All eight corners are moved, because under a rotation any of them can become the extreme
        // one. Bits 1, 2 and 4 pick x, y and z, so corner 5 is max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{(corner & 1) ? bounds->max[0] : bounds->min[0], (corner & 2) ? bounds->max[1] : bounds->min[1],
                         (corner & 4) ? bounds->max[2] : bounds->min[2]};
            const Vec3 q = transform_point(placed.transform, p);
            for (std::size_t k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], q[k]);
                hi[k] = std::max(hi[k], q[k]);
            }
        }
    }
    return std::pair{lo, hi};
}

Point2 right_side_of_line(Point2 start, Point2 end) {
    const Point2 mid{(start.x + end.x) / 2, (start.y + end.y) / 2};
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length = std::hypot(dx, dy);
    // The negated test also catches a NaN length.
    if (!(length > 0) || !std::isfinite(length)) return mid;
    Point2 n{-dy / length, dx / length};
    // A line from (0, 0) to (10, 0) has the normal (0, 1), which is flipped to (0, -1) and gives
    // (5, -10); swapping the ends gives the same point.
    if (n.x < -1e-9 || (std::abs(n.x) <= 1e-9 && n.y > 0)) n = {-n.x, -n.y};
    return {mid.x + n.x * length, mid.y + n.y * length};
}

}  // namespace cad
