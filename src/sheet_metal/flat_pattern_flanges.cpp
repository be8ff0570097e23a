/*
 * Places an edge flange whose bend edge lies on the free tip of an already placed wall. The
 * request's own data is checked first: definition, bend record, wall length and edge hint. Then
 * the placed frames are tried as parents; for each one its wall tip is rebuilt in the model, and
 * the hint point has to land on the inner or the outer tip line. A match yields a candidate frame,
 * and several candidates pass as long as they describe one placement. The returned frame has the
 * same form as its parent, so a further flange can stand on it in turn.
 */
#include "sheet_metal/flat_pattern_flanges.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "sheet_metal/flange_rules.h"

namespace cad {
namespace {

constexpr double kOnTip = 1e-6;          // hint point to a parent's tip line, and span ends
constexpr double kParallel = 0.9999999;  // |cos| of the hint's direction to a parent's edge
constexpr double kSameFrame = 1e-7;      // unit vectors of two candidate frames

// +1 or -1 by the sign of `product`; a product that is not a number stays not a number, so
// whatever it scales is not a number either.
double side_sign(double product) {
    // Without this test copysign would take the sign bit of the NaN and return a plausible +1 or
    // -1.
    if (std::isnan(product)) return std::numeric_limits<double>::quiet_NaN();
    return std::copysign(1.0, product);
}

std::optional<std::size_t> history_index_of(const Document& document, const FeatureId& id) {
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        if (document.features[i].id == id) return i;
    }
    return std::nullopt;
}

bool same_placement(const WallFrame& a, const WallFrame& b) {
    // The model origin and the span are left out: what counts is where the wall starts in the
    // flat, which way it leaves and to which side it folds.
    return a.down == b.down && distance(a.flat_origin, b.flat_origin) <= kOnTip &&
           distance(a.out_dir, b.out_dir) <= kSameFrame && distance(a.normal, b.normal) <= kSameFrame &&
           distance(a.up, b.up) <= kSameFrame;
}

}  // namespace

std::expected<WallFrame, CadError> develop_edge_flange(const EdgeFlangeDevelopment& request) {
    auto refuse = [&](std::string_view why) {
        return std::unexpected(CadError::other(
            fmt::format("flat pattern not supported: flange-on-flange '{}' {}", request.node.name, why)));
    };
    const auto* flange = std::get_if<EdgeFlange>(&request.def);
    if (!flange) return refuse("is not an edge flange");

    const BendRecord& record = request.record;
    const double T = request.thickness_mm;
    const double R = record.radius;
    const double setback = flange_setback(request.def, R, T);

    const double angle = flange->angle_deg * kDegToRad;
    // The record stores radians and the feature degrees, so 90 degrees must meet 1.5707963 within
    // 1e-6. The comparison is negated so that a NaN angle in the record is refused as well.
    if (!std::isfinite(flange->angle_deg) || !(std::abs(record.angle - angle) <= 1e-6) ||
        !(std::isfinite(flange->length_mm) && flange->length_mm > 0)) {
        return refuse("has bend data that no longer matches its feature");
    }
    const auto wall = check_flange_length(flange->length_reference, flange->length_mm, angle, R, T);
    if (!wall) return refuse(wall.error());
    const double K = *wall;

    const GeometryRef& edge = record.edge_ref;
    const auto owner = history_index_of(request.document, edge.owning_feature);
    if (!owner) return refuse("references a missing topology owner");
    const TopoHint& hint = edge.hint;
    if (edge.kind != TopoKind::Edge || !finite(hint.point) || !(std::isfinite(hint.measure) && hint.measure > 0)) {
        return refuse("has an invalid edge reference");
    }
    const double h = hint.measure / 2;
    const Vec3& p = hint.point;
    const double s_new = std::sin(angle);
    const double c_new = std::cos(angle);

    std::vector<WallFrame> candidates;
    for (const WallFrame& F : request.frames) {
        // A parent must come before this flange in the history and no later than the feature that
        // owns the edge; a later feature cannot have made that edge.
        if (!F.can_carry || F.owner_index >= request.history_index || F.owner_index > *owner) continue;
        if (hint.direction) {
            const Vec3& d = *hint.direction;
            const double dd = dot(d, d);
            if (dd <= 1e-12) continue;
            // The absolute value accepts an edge recorded in either sense. The limit allows a
            // deviation of about 0.026 degrees.
            if (std::abs(dot(d, F.edge_dir)) / (std::sqrt(dd) * norm(F.edge_dir)) < kParallel) continue;
        }
        const Vec3& A = F.out_dir;
        const Vec3& B = F.normal;
        const Vec3& E = F.edge_dir;
        const double s = F.sin_angle;
        const double c = F.cos_angle;
        const double t = dot(p - F.origin, E);
        // A is the parent's outward direction and B its normal, both turned here through the
        // parent's bend. At 90 degrees wall_dir becomes B and wall_normal becomes A, so the wall
        // runs along B and its two faces lie at radius and radius + T along A from the bend
        // centre.
        const Vec3 wall_dir = normalized(A * c + B * s);
        const Vec3 wall_normal = normalized(A * s - B * c);
        const Vec3 centre = F.origin + E * t + B * F.radius_mm - A * F.setback;
        const Vec3 inner_tip = centre + wall_normal * F.radius_mm + wall_dir * F.wall_length;
        const Vec3 outer_tip = centre + wall_normal * (F.radius_mm + T) + wall_dir * F.wall_length;
        bool inner = false;
        if (distance(p, inner_tip) <= kOnTip) {
            inner = true;
        } else if (!(distance(p, outer_tip) <= kOnTip)) {
            continue;
        }
        // t is the hint's place along the parent's edge and h half the new edge's length. The
        // whole edge has to fit in the parent's span: with a span of 0 to 50, a 20 long edge
        // centred at 45 would end at 55 and is passed over.
        if (!(t - h >= F.span_start - kOnTip && t + h <= F.span_end + kOnTip)) continue;

        WallFrame frame;
        // In the flat the parent's wall ends at wall length plus bend allowance minus setback from
        // its own flat origin. A wall of 20 with allowance 3 and setback 2 puts the new flange 21
        // further out.
        frame.flat_origin =
            F.flat_origin + F.flat_along * t + F.flat_out * (F.wall_length + F.bend_allowance - F.setback);
        frame.flat_along = F.flat_along;
        frame.flat_out = F.flat_out;
        frame.span_start = -h;
        frame.span_end = h;
        frame.owner_index = request.history_index;
        frame.edge_dir = F.edge_dir;
        // Seen from its tip, the parent wall is the new flange's panel.
        frame.out_dir = wall_dir;
        // Reversing moves the new flange to the other face of the parent wall.
        const bool reverse = flange->options.reverse_direction;
        if (inner) {
            frame.origin = reverse ? p + wall_normal * T : p;
            frame.normal = reverse ? wall_normal : -wall_normal;
        } else {
            frame.origin = reverse ? p - wall_normal * T : p;
            frame.normal = reverse ? -wall_normal : wall_normal;
        }
        // The parent's normal turned through its bend is B * c - A * s; sigma carries over whether
        // the parent's up ran with or against that normal, so up stays on the same face of the
        // sheet.
        const double sigma = side_sign(dot(F.up, F.normal));
        frame.up = normalized(B * c - A * s) * sigma;
        frame.bend_allowance = request.bend_allowance;
        frame.sin_angle = s_new;
        frame.cos_angle = c_new;
        frame.radius_mm = R;
        frame.wall_length = K;
        frame.setback = setback;
        frame.can_carry =
            flange->angle_deg > 1e-6 && flange->angle_deg < 179.999999 && std::isfinite(K) && K > T + 1e-6;
        const double folds = side_sign(dot(frame.up, frame.normal)) * s_new;
        // Written as a negation so that a zero or NaN fold counts as down.
        frame.down = !(folds > 0);
        candidates.push_back(frame);
    }
    if (candidates.empty()) return refuse("does not lie on the free tip edge of an earlier developed edge flange");
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        // Two parents may describe the same tip; that is no conflict as long as the placements
        // agree, and the first in placement order is returned.
        if (!same_placement(candidates.front(), candidates[i]))
            return refuse("matches more than one parent wall frame");
    }
    return candidates.front();
}

}  // namespace cad
