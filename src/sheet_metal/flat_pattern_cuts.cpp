/*
 * Keeps cuts away from bends and records accepted cuts in the pattern's lists. For each bend, the
 * check derives how far the feature reaches to either side of its edge, projects every cut loop
 * into a frame on that edge, and refuses the cut unless the loop's box lies wholly outside the
 * bend's envelope. Appending is separate: it moves the loops into the shared list and stores their
 * positions, so those indices hold only while earlier loops keep their places.
 */
#include "sheet_metal/flat_pattern_cuts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/refusal.h"
#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/flat_pattern_frames.h"
#include "sheet_metal/hem_jog_rules.h"

namespace cad {
namespace {

// How far a bend and what it raises reach from its edge, outward (l) and over the base panel
// (t), with the feature size that must be positive (o) and the relief clearance at its ends (h).
struct Reach {
    double outward = 0;
    double inward = 0;
    double size = 0;
    // Stays 0 for hems and jogs, and for flanges whose relief is not taken from the sheet.
    double relief = 0;
    // Only the jog branch changes this; the caller turns false into an invalid-envelope refusal.
    bool offset_ok = true;
};

// The side matters only for hems and jogs; when it is absent, the larger reach is assumed inward.
// A feature that is none of the four handled kinds is refused, so it cannot slip through without
// an envelope.
std::expected<Reach, CadError> bend_reach(const FeatureNode& cut, const FeatureNode& feature, const BendRecord& bend,
                                          const SheetParams& sheet, std::optional<double> side) {
    const double R = bend.radius;
    const double T = sheet.thickness_mm;
    const FeatureDef& def = feature.def;
    Reach reach;
    const auto* edge = std::get_if<EdgeFlange>(&def);
    const auto* miter = std::get_if<MiterFlange>(&def);
    if (edge || miter) {
        auto wall = flange_flat_length(feature, def, sheet);
        if (!wall) return std::unexpected(wall.error());
        const double a = bend.angle;
        // With wall 20, R 1 and T 1, a 60-degree bend gives 0.5 * 21 + 2 = 12.5 and a 180-degree
        // bend gives 23. The lower bound below takes effect past 180 degrees, where the cosine
        // shrinks again: at 270 degrees with R 2 and T 1 this line gives about 3, and the bound
        // raises it to 5.
        double r = std::abs(std::cos(a)) * (*wall + R) + T + R;
        // Folded back on itself, the bend's own round still sticks out past the wall.
        if (a >= std::numbers::pi) r = std::max(r, 2 * R + T);
        double s = 0;
        // Miter flanges are never flush, because edge is null for them, so they always add the
        // setback, as do the remaining edge flange positions.
        const bool flush = edge && (edge->position == EdgeFlangePosition::MaterialInside ||
                                    edge->position == EdgeFlangePosition::MaterialOutside ||
                                    edge->position == EdgeFlangePosition::BendOutside);
        if (!flush) s = flange_setback(def, R, T);
        // A flange gets the same reach on both sides of its edge, so the bend direction need not
        // be known.
        reach.outward = reach.inward = r + s;
        reach.size = *wall;
        const FlangeRelief relief = edge ? edge->relief : miter->relief;
        if (relief == FlangeRelief::FromSheet) reach.relief = std::max(sheet.relief_width_mm, sheet.relief_depth_mm);
        return reach;
    }
    if (const auto* hem = std::get_if<Hem>(&def)) {
        auto leg = hem_length(hem->hem_type, hem->length_mm);
        if (!leg) return std::unexpected(flat_pattern_hem_error(feature.name, leg.error()));
        const double s = flange_setback(def, R, T);
        reach.outward = T + R + s;
        // A leg shorter than T + R is raised to that value, so the size never falls below the
        // round of the bend.
        reach.size = std::max(*leg, T + R) + s;
        if (!side) {
            reach.inward = std::max(reach.outward, reach.size);
        } else {
            // With T 1, R 1, no setback and a leg of 10, outward is 2 and size is 10. A negative
            // side gives an inward reach of 10, zero or positive gives 2, and an unknown side
            // gives 10.
            reach.inward = *side < 0 ? reach.size : reach.outward;
        }
        return reach;
    }
    if (const auto* jog = std::get_if<Jog>(&def)) {
        // With R 1, T 1 and length 10 this is 13. The inward reach is then 1 for a positive side,
        // 11 for zero or negative, and 13 when the side is unknown.
        reach.outward = 2 * R + T + jog->length_mm;
        reach.size = jog->length_mm;
        if (!side) {
            reach.inward = reach.outward;
        } else {
            reach.inward = *side > 0 ? R : T + jog->length_mm;
        }
        // An offset of zero is accepted; a negative, infinite or NaN one is only flagged here and
        // refused by the caller.
        reach.offset_ok = std::isfinite(jog->offset_mm) && jog->offset_mm >= 0;
        return reach;
    }
    return refuse(
        fmt::format("flat pattern cut '{}' with '{}' requires bend-aware cut mapping", cut.name, feature.name));
}

}  // namespace

std::expected<void, CadError> check_cut_clear_of_bends(const Document& document, const FeatureNode& cut,
                                                       std::span<const BendRecord> bends, std::span<const Vec2> outline,
                                                       std::span<const FlatLoop> cut_loops,
                                                       const HemJogSides& hem_jog_sides) {
    if (!document.sheet_params) return refuse("flat pattern requires sheet params");
    const SheetParams& sheet = *document.sheet_params;
    const double T = sheet.thickness_mm;
    const double area = polygon_signed_area(outline);
    // Written as a negation, so an area that is NaN counts as clockwise.
    const bool clockwise = !(area >= 0);
    for (const BendRecord& bend : bends) {
        const FeatureNode* feature = find_feature(document, bend.feature);
        if (!feature) return refuse("flat pattern bend feature is missing");
        std::optional<double> side;
        // A feature without an entry leaves side empty, which selects the cautious inward reach.
        if (auto found = hem_jog_sides.find(feature->id); found != hem_jog_sides.end()) side = found->second;
        auto reach = bend_reach(cut, *feature, bend, sheet, side);
        if (!reach) return std::unexpected(reach.error());

        const TopoHint& hint = bend.edge_ref.hint;
        const Vec2 hint_point{hint.point[0], hint.point[1]};
        auto edge = find_outline_edge(outline, hint_point, hint.measure, hint.direction);
        if (!edge) return refuse("flat pattern bend edge is unresolved");
        const auto [S, E] = edge_span(edge->start, edge->end, hint);
        const double C = norm(E - S);
        const Vec2 e = (E - S) * (1.0 / C);
        // This normal points out of the panel: on a counter-clockwise outline, e = (1, 0) gives
        // (0, -1). In the frame at S, u therefore runs from 0 to C along the edge, and w is
        // positive outside and negative over the panel.
        const Vec2 n = clockwise ? Vec2{-e[1], e[0]} : Vec2{e[1], -e[0]};

        const double R = bend.radius;
        const double l = reach->outward;
        const double t = reach->inward;
        const double end_reach = R + T + reach->relief;
        // These tests come before any comparison with a loop. A negative inward reach, for
        // instance, would shrink the envelope and let a cut pass.
        if (!(std::isfinite(reach->size) && reach->size > 0) || !reach->offset_ok || !std::isfinite(l) ||
            !(std::isfinite(t) && t > 0) || !std::isfinite(end_reach)) {
            return refuse("flat pattern cut/bend envelope is invalid");
        }

        for (const FlatLoop& loop : cut_loops) {
            // The limits start inverted. A loop without points leaves them so, which makes K
            // infinite and ends in the bounds refusal.
            double u_min = std::numeric_limits<double>::infinity();
            double w_min = u_min;
            double u_max = -u_min;
            double w_max = -u_min;
            for (const Vec2& p : loop.points) {
                if (!finite(p)) return refuse("flat pattern cut contains nonfinite points");
                const double u = dot(p - S, e);
                const double w = dot(p - S, n);
                // Finite points can still overflow in the subtraction or the dot product, so the
                // projections are tested again.
                if (!std::isfinite(u) || !std::isfinite(w)) return refuse("flat pattern cut projection overflowed");
                u_min = std::min(u_min, u);
                u_max = std::max(u_max, u);
                w_min = std::min(w_min, w);
                w_max = std::max(w_max, w);
            }
            // A small margin proportional to the loop's size keeps loops that only touch the
            // footprint from passing on rounding.
            const double du = u_max - u_min;
            const double dw = w_max - w_min;
            // A loop box of 30 by 40 has a diagonal of 50 and so a margin of just over 0.5.
            const double K = 0.01 * std::sqrt(du * du + dw * dw) + 1e-7;
            if (!std::isfinite(K)) return refuse("flat pattern cut bounds overflow");
            // One separated side is enough. With t = 10, a loop spanning u 40 to 64 and w -30 to
            // -12 has K of about 0.3, and -11.7 < -10 clears it. Only the box is compared, so a
            // slanted or hollow loop can be refused without touching the envelope itself.
            const bool clear = u_min - K > C + end_reach || u_max + K < -end_reach || w_max + K < -t || w_min - K > l;
            if (!clear) {
                return refuse(fmt::format(
                    "flat pattern cut '{}' may intersect bend or wall '{}'; bend-aware cut mapping is not supported",
                    cut.name, feature->name));
            }
        }
    }
    return {};
}

std::expected<void, CadError> append_cut_profile(std::vector<FlatLoop>& loops, std::vector<std::size_t>& cutout_loops,
                                                 std::vector<std::vector<std::size_t>>& cut_groups,
                                                 std::vector<FlatHole>& holes, DevelopedCut cut) {
    // Both checks run before any list is changed, so a refused cut leaves the pattern as it was.
    if (cut.loops.empty()) return refuse("flat pattern cut sketch has no closed contour");
    // A hole record names its loop by position; more circles than loops would point past the cut.
    if (cut.circles.size() > cut.loops.size()) fatal("developed cut has more circles than loops");
    // Must be read before the loops are appended. With 4 loops present, a cut of two gets
    // positions 4 and 5, and circle k belongs to loop 4 + k, so circles have to be in loop order.
    const std::size_t first = loops.size();
    std::vector<std::size_t> added;
    added.reserve(cut.loops.size());
    for (FlatLoop& loop : cut.loops) {
        added.push_back(loops.size());
        loops.push_back(std::move(loop));
    }
    // Copies the indices; the group branch below moves the same vector away, so this has to come
    // first.
    cutout_loops.insert(cutout_loops.end(), added.begin(), added.end());
    // A cut is recorded either as holes or as one group of loops, not both; in both cases its
    // loops are listed as cutouts.
    if (!cut.circles.empty()) {
        for (std::size_t k = 0; k < cut.circles.size(); ++k) {
            holes.push_back(
                FlatHole{.center = cut.circles[k].center, .loop_index = first + k, .radius_mm = cut.circles[k].radius});
        }
    } else {
        cut_groups.push_back(std::move(added));
    }
    return {};
}

}  // namespace cad
