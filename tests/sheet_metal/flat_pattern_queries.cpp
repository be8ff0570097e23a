/*
 * Builds the lists that a flat-pattern development works from: the features that count, the bends
 * and allowances of one feature, contour crossings and splits, and rip gaps as one face sees them.
 * The queries share no state but can be chained: the effective features give the node whose bends
 * are picked out, those references go on to the allowance lookup, and the vertex pairs of a face
 * feed the edge splitting.
 */
#include "flat_pattern_queries.h"

#include "document/configurations.h"
#include "document/rebuild_bookkeeping.h"
#include "document/sheet_params.h"
#include "sheet_metal/convert_sheet_panels.h"

namespace cad {

std::vector<FeatureNode> effective_flat_features(const Document& document) {
    std::vector<FeatureNode> result;
    for (std::size_t position = 0; position < document.features.size(); ++position) {
        const FeatureNode& node = document.features[position];
        // The rollback index counts positions in the full history, so the test uses the document
        // position and not the size of the result. With the second of four features suppressed and
        // a rollback index of 3, the first and third remain.
        if (feature_excluded(node, position, document.rollback_index)) continue;
        FeatureNode copy = node;
        apply_config_param_overrides(document, copy.id, copy.def);
        result.push_back(std::move(copy));
    }
    return result;
}

// The result refers into `bends` instead of copying, so that vector must outlive it and must not
// reallocate while it is in use.
std::vector<std::reference_wrapper<const BendRecord>> bends_of_feature(const std::vector<BendRecord>& bends,
                                                                       const FeatureNode& feature) {
    std::vector<std::reference_wrapper<const BendRecord>> result;
    for (const BendRecord& bend : bends) {
        if (bend.feature == feature.id) result.push_back(std::cref(bend));
    }
    return result;
}

std::expected<std::vector<double>, CadError> bend_allowances(
    const Document& document, double thickness_mm, const std::vector<std::reference_wrapper<const BendRecord>>& bends) {
    std::vector<double> result;
    result.reserve(bends.size());
    for (const BendRecord& bend : bends) {
        auto allowance = resolve_bend_allowance(document, thickness_mm, bend);
        if (!allowance) return std::unexpected(std::move(allowance.error()));
        result.push_back(*allowance);
    }
    return result;
}

std::vector<double> zone_crossings(double zone_start, double zone_width, double a, double b) {
    std::vector<double> result;
    // Fractions come out in zone order, not in order along the segment: for the zone 2 to 5 and
    // the segment 6 -> 1 they are 0.8, then 0.2. With a == b neither strict test can hold, so the
    // division never sees a zero.
    for (const double v : {zone_start, zone_start + zone_width}) {
        if ((a < v && v < b) || (a > v && v > b)) result.push_back((v - a) / (b - a));
    }
    return result;
}

std::vector<double> bend_quarter_positions(double region_length, double y0, double y1, double tolerance) {
    std::vector<double> result;
    for (int k = 0; k <= 4; ++k) {
        const double v = k * region_length / 4;
        if (std::abs(v - y0) > tolerance && std::abs(v - y1) > tolerance) result.push_back(v);
    }
    return result;
}

std::vector<std::size_t> region_changes(const std::vector<TaggedPoint>& contour) {
    std::vector<std::size_t> result;
    const std::size_t n = contour.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo compares the last point with the first; an empty contour never enters the
        // loop, and a single point is compared with itself.
        if (contour[i].region != contour[(i + 1) % n].region) result.push_back(i);
    }
    return result;
}

std::vector<EdgeSplit> edge_split_points(const std::vector<LoopVertex>& pairs, std::size_t current_loop,
                                         const std::vector<Vec2>& loop, const Vec2& start, const Vec2& direction,
                                         double squared_tolerance) {
    std::vector<EdgeSplit> result;
    const double e = dot(direction, direction);
    // Written as a negation so that a NaN length is turned away along with zero, before the
    // division by e below.
    if (!(e > 0)) return result;
    for (const LoopVertex& pair : pairs) {
        if (pair.loop == current_loop) continue;
        const Vec2& p = pair.vertex;
        const double t = dot(p - start, direction) / e;
        if (!(t > 0 && t < 1)) continue;
        const Vec2 foot = start + direction * t;
        if (dot(foot - p, foot - p) > squared_tolerance) continue;
        bool own = false;
        for (const Vec2& v : loop) {
            if (v[0] == p[0] && v[1] == p[1]) {
                own = true;
                break;
            }
        }
        // The split takes the other loop's vertex and not its foot on the edge, so both loops end
        // up with the same point: (3, 1e-8) keeps its y.
        if (!own) result.push_back(EdgeSplit{t, p[0], p[1]});
    }
    return result;
}

std::vector<LoopVertex> loop_vertex_pairs(const std::vector<std::vector<Vec2>>& loops) {
    std::vector<LoopVertex> result;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        for (const Vec2& v : loops[i]) result.push_back(LoopVertex{i, v});
    }
    return result;
}

std::vector<OrientedRipGap> face_rip_gaps(const std::vector<RipGap>& gaps, std::uint32_t face) {
    std::vector<OrientedRipGap> result;
    for (const RipGap& gap : gaps) {
        // A gap with the same face on both sides is taken once, with its normal unchanged.
        if (gap.first_face == face) {
            result.push_back(OrientedRipGap{gap.point, gap.normal, gap.width});
        } else if (gap.second_face == face) {
            result.push_back(OrientedRipGap{gap.point, -gap.normal, gap.width});
        }
    }
    return result;
}

std::optional<std::array<double, 2>> rip_wall_thicknesses(
    const std::function<std::optional<double>(std::uint32_t)>& wall_thickness, std::uint32_t first_face,
    std::uint32_t second_face) {
    const std::optional<double> first = wall_thickness(first_face);
    if (!first) return std::nullopt;
    const std::optional<double> second = wall_thickness(second_face);
    if (!second) return std::nullopt;
    return std::array<double, 2>{*first, *second};
}

std::optional<std::array<double, 2>> rip_wall_thicknesses(PanelFaceCache& panels, std::uint32_t first_face,
                                                          std::uint32_t second_face) {
    return rip_wall_thicknesses(
        [&](std::uint32_t face) -> std::optional<double> {
            const auto wall = wall_behind(panels, face);
            if (!wall) return std::nullopt;
            return wall->distance_mm;
        },
        first_face, second_face);
}

}  // namespace cad
