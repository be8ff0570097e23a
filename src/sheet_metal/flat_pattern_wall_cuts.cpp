/*
 * Develops a cut sketched on the wall of an edge flange into loops and circles of the flat
 * pattern, or refuses with a message. The main entry first ties cut, flange, bend record and
 * outline edge together, then fills one FlangeWallFrame that the mapping steps read. From that
 * frame a distance-limited cut goes to the single-band route, a through cut with a point at or
 * below the wall margin goes to the route across the bend, and the rest is mapped on the wall
 * alone. In the flat, "across" is measured from the start of the bend zone: base below 0, bend
 * from 0 to the allowance, wall above it.
 */
#include "sheet_metal/flat_pattern_wall_cuts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "cad_core/refusal.h"
#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/sheet_params.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/flat_cut_mapping.h"
#include "sheet_metal/sheet_sampling.h"

namespace cad {
namespace {

// As a cosine this allows about 0.00045 rad, or 0.026 degrees, between two directions.
constexpr double kParallel = 0.9999999;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Expects a non-zero vector. A zero one gives infinity times zero, hence components that are not
// numbers, so a test on the result has to be written to fail on them, as !(x >= limit) does.
Vec3 unit(const Vec3& v) { return v * (1.0 / norm(v)); }
// Turns a direction, not a point, of the panel's plane into space: the frame's origin is left out
// on purpose of the formula, so lengths and angles carry over but positions do not.
Vec3 in_plane(const PlaneFrame& frame, const Vec2& d) { return frame.x_axis * d[0] + frame.y_axis * d[1]; }

// Reference axes and planes remove or add no material, so they may stand anywhere before the cut
// without making the flange count as modified.
bool is_reference(const FeatureDef& def) {
    return std::holds_alternative<ReferenceAxis>(def) || std::holds_alternative<ReferencePlane>(def);
}

// Mixes two spaces: bend holds the edge in the base panel's 2D coordinates, while sketch, panel
// and across hold 3D vectors. Both bend-crossing routes and the on-wall route build their frames
// here, so a change reaches all three.
WallFrames wall_frames(const FlangeWallFrame& f) {
    return WallFrames{.sketch = {f.sketch.origin, f.sketch.x_axis, f.sketch.y_axis},
                      .panel = {f.base.origin, f.base.x_axis, f.base.y_axis},
                      .bend = {f.edge_start, f.edge_dir},
                      .across = {f.bend_axis, f.up}};
}

// Along D from the bend axis: where the sheet's faces and the tool's reach leave the bend zone.
std::vector<double> bend_stations(const FlangeWallFrame& f) {
    // The bend start lies one radius from the axis against the material direction, so its station
    // is -R sin(angle). With R = 2, thickness 1, 90 degrees and no relief, the stations run from
    // -3 (far face of the base) to 1.0000001 (the wall margin).
    const Vec3 to_start = f.bend_start - f.bend_axis;
    const double on_face = dot(to_start, f.up);
    // The fifth entry divides by the radius: at R = 0 it is infinity times zero, which bend_zone
    // reports as not a number and the callers refuse.
    return {0,
            f.wall_margin,
            f.thickness,
            on_face,
            (f.radius + f.thickness) / f.radius * on_face,
            dot(to_start - f.material * f.thickness, f.up),
            dot(to_start - f.out * f.end_margin, f.up),
            dot(to_start - f.out * f.end_margin - f.material * f.thickness, f.up)};
}

// The span of the stations widened by 1e-7 each way. A station that is not a number makes the
// span not a number too (a plain minimum would pass over it), so the caller refuses the frame.
std::pair<double, double> bend_zone(const std::vector<double>& stations) {
    // Reads the first station without a test, so the list must not be empty.
    double lo = stations.front();
    double hi = stations.front();
    for (const double s : stations) {
        if (std::isnan(s)) return {s, s};
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    return {lo - 1e-7, hi + 1e-7};
}

// Applied to neighbours around a closed contour, this marks the edges that run through the bend;
// side 1 is the wall.
bool crossing_sides(const CrossingVertex& a, const CrossingVertex& b) { return a.side != b.side; }

// Completes the prefix that each bend-crossing route puts before its reasons, so it starts with a
// verb.
const char* const kObliqueReason =
    "has an oblique edge across the bend; only edges perpendicular to the bend line may cross it";

}  // namespace

// Tells cuts that go through by definition from those that merely may reach far enough. Other end
// conditions, and features that are neither a hole nor an extruded cut, give false.
bool is_explicit_through_cut(const FeatureDef& def) {
    if (const auto* hole = std::get_if<Hole>(&def)) return std::holds_alternative<hole_kind::Through>(hole->kind);
    if (const auto* cut = std::get_if<ExtrudeCut>(&def)) {
        return std::holds_alternative<extrude_end::ThroughAllOneWay>(cut->end) ||
               std::holds_alternative<extrude_end::ThroughAll>(cut->end);
    }
    return false;
}

// Concerns only the one-way Through All; holes, two-way cuts and distance-limited cuts pass
// untested. Positions are measured along material_direction, with the sheet filling lower to
// upper, and the sketch must lie at the end from which the tool enters.
std::expected<void, CadError> check_through_all_direction(const FeatureNode& cut, const PlaneFrame& sketch_plane,
                                                          const Vec3& material_direction, double plane_position,
                                                          double lower, double upper) {
    const auto* extrude = std::get_if<ExtrudeCut>(&cut.def);
    if (!extrude || !std::holds_alternative<extrude_end::ThroughAllOneWay>(extrude->end)) return {};
    const double sigma = extrude->reverse ? -1.0 : 1.0;
    // The sign tells which way the tool runs through the sheet. For a sheet from 2 to 3 and a
    // sketch at 3, d = -1 passes and d = 1 is refused because the tool leaves the material at
    // once. A tool within 1e-9 of parallel to the sheet satisfies neither branch and is refused
    // too.
    const double d = sigma * dot(sketch_plane.normal(), material_direction);
    if (d > 1e-9 && plane_position <= lower + 1e-6) return {};
    if (d < -1e-9 && plane_position >= upper - 1e-6) return {};
    return refuse(
        fmt::format("flat pattern not supported: Through All cut '{}' does not pass through the sheet it is "
                    "sketched on; reverse its direction or use Through All - Both",
                    cut.name));
}

// Finds where circles and arcs reach furthest along u and v, so that clearances can be tested
// against the true curve. The points are true extremes only when u and v have unit length.
CircularExtremes circular_extreme_points(const CutProfile& profile, Vec2 u, Vec2 v) {
    CircularExtremes out;
    for (const CutCircle& circle : profile.circles) {
        const double r = circle.radius;
        // Written as a negation so that a radius that is not a number is caught with zero and
        // negative ones. The points gathered so far are still returned, and arcs are not looked
        // at.
        if (!(std::isfinite(r) && r > 0)) {
            out.invalid_radius = true;
            return out;
        }
        for (const Vec2& d : {u, u * -1.0, v, v * -1.0}) out.points.push_back(circle.center + d * r);
    }
    for (const CutArc& arc : profile.arcs) {
        const Vec2 a = arc.start - arc.center;
        const Vec2 b = arc.end - arc.center;
        const double r = norm(a);
        const double start = std::atan2(a[1], a[0]);
        // Arcs run counter-clockwise from start to end. An arc from 90 to -90 degrees gives -180,
        // which becomes 180; equal start and end angles give a full turn rather than nothing.
        double sweep = std::atan2(b[1], b[0]) - start;
        if (!(sweep > 0)) sweep += kTwoPi;
        for (const Vec2& d : {u, u * -1.0, v, v * -1.0}) {
            // fmod keeps the sign of its first argument, so a negative angle needs one more turn
            // before it can be compared with the sweep. In the arc from 90 to -90 degrees,
            // direction 180 lies 90 into the sweep and is kept, while direction 0 lies 270 in and
            // is dropped.
            double phi = std::fmod(std::atan2(d[1], d[0]) - start, kTwoPi);
            if (phi < 0) phi += kTwoPi;
            if (phi <= sweep) out.points.push_back(arc.center + d * r);
        }
    }
    return out;
}

// Adapts the caller's mapping values to the shared wall mapper and sends the loops through it one
// at a time. The first loop refused ends the whole call, so no partly mapped cut comes back. Each
// loop keeps its closed flag and its place in the list.
std::expected<std::vector<FlatLoop>, CadError> map_cut_onto_folded_wall(std::span<const FlatLoop> loops,
                                                                        const FoldedWallMapping& m) {
    const PanelFrame panel{m.panel.origin, m.panel.x_axis, m.panel.y_axis};
    const SketchPlacement sketch{m.sketch.origin, m.sketch.x_axis, m.sketch.y_axis};
    const HemJogWall wall{.flat_origin = m.origin,
                          .along = m.along,
                          .across = m.across,
                          .across_offset = m.wall_offset,
                          .flat_shift = m.shift};
    // across_min and across_max become the floor and the tip of the permitted stretch of wall, and
    // edge_length bounds it along the bend.
    const WallCutLimits limits{.clearance = m.clearance,
                               .bend_extent = m.edge_length,
                               .tip_distance = m.across_max,
                               .wall_floor = m.across_min};
    std::vector<FlatLoop> out;
    out.reserve(loops.size());
    std::vector<CarriedVertex> vertices;
    for (const FlatLoop& loop : loops) {
        vertices.clear();
        // The second value travels with a vertex through the mapping. Polygon points have none, so
        // it is 0 here and is dropped again after mapping.
        for (const Vec2& p : loop.points) vertices.push_back({p, 0});
        auto mapped = map_flange_wall_cut_c(vertices, panel, sketch, wall, limits, m.cut_name, m.wall_name);
        if (!mapped) return std::unexpected(mapped.error());
        FlatLoop flat{.points = {}, .closed = loop.closed};
        flat.points.reserve(mapped->size());
        for (const CarriedVertex& v : *mapped) flat.points.push_back(v.point);
        out.push_back(std::move(flat));
    }
    return out;
}

// Handles a through cut whose contour meets both the wall and the base. Each contour is mapped
// vertex by vertex, and edges that pass through the bend get extra vertices inside the developed
// zone.
std::expected<DevelopedCut, CadError> map_cut_across_bend(const FlangeWallFrame& f, std::span<const FlatLoop> loops) {
    auto fail = [](std::string_view reason) {
        return refuse(fmt::format("flat pattern bend-crossing cut {}", reason));
    };
    // A through cut meets the base beyond the bend only when the wall leans outward, below 90
    // degrees; at 90 degrees and beyond the base part would have no developed position.
    const double cos_lean = dot(f.out, f.up);
    // The value is the cosine of the flange angle: 0.5 at 60 degrees passes, 0 at 90 degrees does
    // not.
    if (!(std::isfinite(cos_lean) && cos_lean > 1e-6))
        return refuse("flat pattern flange-wall cut crosses a tangent, end, tip, or relief clearance");
    // Arcs arrive as polygon points whose short edges would run obliquely through the bend, where
    // only edges perpendicular to the bend line can be developed.
    if (f.curved_profile) return fail("supports only straight line contours");
    const std::vector<double> stations = bend_stations(f);
    const auto [lo, hi] = bend_zone(stations);
    // Station of the neutral layer at the bend start, -(R + kT) sin(angle). With R = 2, T = 1, k =
    // 0.4 and 60 degrees it is about -2.08.
    const double neutral = dot(f.bend_start - f.material * (f.k_factor * f.thickness) - f.bend_axis, f.up);
    if (!finite(lo) || !finite(hi) || !finite(neutral)) return fail("bend frame is invalid");

    const WallFrames frames = wall_frames(f);
    const WallCutLimits limits{.clearance = f.end_margin,
                               .bend_extent = f.edge_length,
                               .tip_distance = f.wall_length,
                               .band_top = hi,
                               .band_bottom = lo};
    DevelopedCut out;
    for (const FlatLoop& loop : loops) {
        auto mapped = map_flange_wall_cut_a(loop.points, frames, limits, f.bend_allowance, neutral, cos_lean);
        if (!mapped) return std::unexpected(mapped.error());
        const std::vector<CrossingVertex>& v = *mapped;
        // Here across already includes the bend allowance, since the mapper receives it; the
        // distance-limited route has to add it itself.
        auto at = [&](double along, double across) { return f.flat_corner + f.edge_dir * along + f.edge_out * across; };
        FlatLoop flat{.points = {}, .closed = true};
        for (std::size_t i = 0; i < v.size(); ++i) {
            const CrossingVertex& here = v[i];
            const CrossingVertex& next = v[(i + 1) % v.size()];
            flat.points.push_back(at(here.along, here.across));
            if (!crossing_sides(here, next)) continue;
            // The edge must keep one position along the bend line, because the quarter points
            // below are all taken at here.along. The negated test also refuses a difference that
            // is not a number.
            if (!(std::abs(next.along - here.along) <= 1e-6)) return fail(kObliqueReason);
            // The edge crosses the developed bend zone: give it vertices on the zone's quarter
            // lines so the flat outline follows the zone, none where it has one already.
            const std::vector<Vec2> quarters =
                sheet::bend_crossing_points(f.flat_corner, f.edge_dir, f.edge_out, here.along, f.bend_allowance, 0, 4);
            std::vector<Vec2> marks;
            double last = 0;
            for (std::size_t k = 0; k < quarters.size(); ++k) {
                // Point k is taken to lie k quarters of the allowance above the zone's start: with
                // an allowance of 4, point 3 is at 3. If an end of the edge is already there,
                // adding it would repeat a vertex.
                const double t = static_cast<double>(k) * f.bend_allowance / 4;
                if (std::abs(t - here.across) <= 1e-6 || std::abs(t - next.across) <= 1e-6) continue;
                // With an allowance near zero the quarter points fall together, and only the first
                // is kept.
                if (!marks.empty() && std::abs(t - last) <= 1e-6) continue;
                marks.push_back(quarters[k]);
                last = t;
            }
            // The quarter points run from base to wall. An edge going the other way needs them
            // reversed, or the outline would double back on itself.
            if (next.across < here.across) std::reverse(marks.begin(), marks.end());
            flat.points.insert(flat.points.end(), marks.begin(), marks.end());
        }
        // Finite input can still overflow in the sums, so the finished points are tested before
        // the loop is stored.
        for (const Vec2& p : flat.points) {
            if (!finite(p)) return fail("mapping overflowed");
        }
        out.loops.push_back(std::move(flat));
    }
    return out;
}

// Develops a cut of limited depth as one closed band: the contour's wall part as drawn, two
// straight runs through the bend, and a square end on the base where the tool stops. Depth is
// measured along the sketch normal from the sketch origin.
std::expected<DevelopedCut, CadError> develop_bend_crossing_cut(const FlangeWallFrame& f,
                                                                std::span<const FlatLoop> loops,
                                                                std::pair<double, double> depth) {
    auto fail = [](std::string_view reason) {
        return refuse(fmt::format("flat pattern distance-limited bend-crossing cut {}", reason));
    };
    const auto [d0, d1] = depth;
    // Demands an interval in rising order; a reversed, empty or not-a-number depth fails the
    // negated test.
    if (!(finite(d0) && finite(d1) && d1 - d0 > 1e-7)) return fail("depth must be finite and positive");
    if (f.curved_profile) return fail("supports only straight line contours");
    if (loops.size() != 1) return fail("requires exactly one closed contour");
    const Vec3 tool = unit(cross(f.sketch.x_axis, f.sketch.y_axis));
    const double k = dot(tool, f.out);
    // k is the divisor that turns tool depth into distance along the base; near zero the tool
    // would never advance over it.
    if (std::abs(k) <= 1e-9) return fail("tool is parallel to the base edge");

    // Where the tool's two depths meet the neutral layer of the base, measured inward from the
    // bend edge.
    const double neutral_at = dot(tool, f.bend_start - f.material * (f.k_factor * f.thickness) - f.sketch.origin);
    // A point x inward of the bend start has tool depth neutral_at - kx, solved here for x. With a
    // tool running straight inward (k = -1), neutral_at = 3 and depths 0 to 10, x runs from -3,
    // outside the bend start, to 7 inside the base. The sign of k decides which depth is the
    // nearer, hence the sorting below.
    const double x0 = (neutral_at - d0) / k;
    const double x1 = (neutral_at - d1) / k;
    const double near = x1 < x0 ? x1 : x0;
    const double far = x1 > x0 ? x1 : x0;
    const double q = -f.thickness * dot(f.out, f.wall_normal);
    const double outer = std::min({0.0, q, f.end_margin});
    const double clear = std::max({0.0, q, f.end_margin});
    if (std::isinf(clear) || !finite(outer) || !finite(near)) return fail("bend frame is invalid");
    if (near > outer + 1e-6)
        return fail("does not start at or behind the outer wall face; part of the wall thickness would remain");
    // The band's base end is drawn at across = -far, so far has to be positive and past the end
    // margin for that end to lie on the base.
    if (far <= clear + 1e-7)
        return fail("ends inside the bend zone or base edge clearance; its base end has no single developed position");

    // The tool runs on into the base as far as far, so the stations of both base faces at that
    // distance widen the zone. On a leaning wall they lie lower than those at the bend start.
    std::vector<double> stations = bend_stations(f);
    const Vec3 to_end = f.bend_start - f.out * far - f.bend_axis;
    stations.push_back(dot(to_end, f.up));
    stations.push_back(dot(to_end - f.material * f.thickness, f.up));
    const auto [lo, hi] = bend_zone(stations);
    if (!finite(lo) || !finite(hi)) return fail("bend frame is invalid");

    const WallCutLimits limits{.clearance = f.end_margin,
                               .bend_extent = f.edge_length,
                               .tip_distance = f.wall_length,
                               .band_top = hi,
                               .band_bottom = lo};
    auto mapped = map_flange_wall_cut_b(loops.front().points, wall_frames(f), limits);
    if (!mapped) return std::unexpected(mapped.error());
    const std::vector<CrossingVertex>& v = *mapped;
    const std::size_t n = v.size();
    std::size_t changes = 0;
    std::optional<std::size_t> enter;  // the first wall vertex after the contour enters the wall
    for (std::size_t i = 0; i < n; ++i) {
        const CrossingVertex& here = v[i];
        const CrossingVertex& next = v[(i + 1) % n];
        if (!crossing_sides(here, next)) continue;
        ++changes;
        // The index wraps, as the contour may start on the wall and enter it again only at its
        // closing edge.
        if (next.side == 1) enter = (i + 1) % n;
    }
    // Two changes of side around a ring are one entry and one exit. That gives enter a value for
    // the dereference below and ensures a vertex off the wall that ends the walk; an empty contour
    // has no changes and stops here as well.
    if (changes != 2) return fail("must cross the bend exactly once as one band (two crossing edges)");
    // Runs over the whole contour before any point is built, so both crossing edges are known to
    // be perpendicular when their positions set the band's sides.
    for (std::size_t i = 0; i < n; ++i) {
        const CrossingVertex& here = v[i];
        const CrossingVertex& next = v[(i + 1) % n];
        if (crossing_sides(here, next) && !(std::abs(next.along - here.along) <= 1e-6)) return fail(kObliqueReason);
    }

    // The base side becomes a straight strip of the band's width to the depth the tool reaches,
    // whatever the contour does there: the base is cut through its thickness only that far.
    auto at = [&](double along, double across) { return f.flat_corner + f.edge_dir * along + f.edge_out * across; };
    const double ba = f.bend_allowance;
    // The band starts at the base end, climbs through the bend, follows the wall vertices and
    // comes back down. With wall vertices at 10 and 30 along, far = 7 and allowance 4, its corners
    // on the base are (10, -7) and (30, -7), and the wall part begins 4 higher than mapped.
    const double v_in = v[*enter].along;
    FlatLoop band{.points = {}, .closed = true};
    band.points.push_back(at(v_in, -far));
    const std::vector<Vec2> run_in = sheet::bend_crossing_points(f.flat_corner, f.edge_dir, f.edge_out, v_in, ba, 0, 4);
    band.points.insert(band.points.end(), run_in.begin(), run_in.end());
    std::size_t j = *enter;
    double v_out = v_in;
    // Visits the run of wall vertices in contour order. v_out ends as the position of the last
    // one, where the contour leaves the wall.
    while (v[j].side == 1) {
        band.points.push_back(at(v[j].along, v[j].across + ba));
        v_out = v[j].along;
        j = (j + 1) % n;
    }
    const std::vector<Vec2> run_out =
        sheet::bend_crossing_points(f.flat_corner, f.edge_dir, f.edge_out, v_out, ba, 0, 4);
    // Taken backwards because this run goes from wall to base.
    band.points.insert(band.points.end(), run_out.rbegin(), run_out.rend());
    band.points.push_back(at(v_out, -far));
    // A contour that enters and leaves at the same position would give a strip without area on the
    // base.
    if (std::abs(v_out - v_in) <= 1e-6) return fail("band has no width");
    for (const Vec2& p : band.points) {
        if (!finite(p)) return fail("mapping overflowed");
    }
    DevelopedCut out;
    out.loops.push_back(std::move(band));
    return out;
}

namespace {

// The preconditions that tie the cut, its flange and the flange's bend record together, in the
// order they are tested. On success, the flange's node, the document's record of its bend and
// the cut's depth interval.
struct DirectFlange {
    // Both flange and def point into the request's document, so the result must not outlive it.
    const FeatureNode* flange = nullptr;
    const EdgeFlange* def = nullptr;
    const BendRecord* stored = nullptr;
    double wall_length = 0;
    // Empty for a through cut; a value selects the distance-limited route.
    std::optional<std::pair<double, double>> depth;
    // Ends of the bent edge in the base outline's 2D coordinates.
    Vec2 edge_start{};
    Vec2 edge_end{};
};

// Refuses at the first condition that fails, so the order decides which message is seen. It
// dereferences the sheet parameters, which the caller must have checked for presence.
std::expected<DirectFlange, CadError> direct_flange(const FlangeWallCutRequest& request) {
    const Document& document = request.document;
    const SheetParams& sheet = *document.sheet_params;
    if (request.bends.size() != 1)
        return refuse("flat pattern flange-wall cut requires exactly one active direct bend");
    const BendRecord& bend = request.bends.front();
    const auto flange_at = feature_position(document, bend.feature);
    if (!flange_at) return refuse("flat pattern bend feature is missing");
    const auto cut_at = feature_position(document, request.cut.id);
    if (!cut_at) return refuse("flat pattern cut feature is missing");
    // Up to the flange only base flanges and references may occur, and between flange and cut only
    // references. Base, plane, flange, cut is accepted; base, flange, hole, cut is not, because
    // the hole changes the sheet first. Features after the cut are not examined.
    bool direct = *cut_at > *flange_at;
    for (std::size_t i = 0; direct && i < *cut_at; ++i) {
        const FeatureDef& def = document.features[i].def;
        if (i < *flange_at) direct = std::holds_alternative<BaseFlange>(def) || is_reference(def);
        if (i > *flange_at) direct = is_reference(def);
    }
    if (!direct) return refuse("flat pattern flange-wall cut requires an unmodified base and direct flange");

    DirectFlange out;
    out.flange = &document.features[*flange_at];
    out.def = std::get_if<EdgeFlange>(&out.flange->def);
    if (!out.def) return refuse("flat pattern flange-wall cut supports only a direct edge flange");
    const EdgeFlange& flange = *out.def;
    if (flange.options.reverse_direction)
        return refuse("flat pattern flange-wall cut does not support a reversed edge flange (Reverse direction) yet");
    const double angle_deg = flange.angle_deg;
    // The flange stores degrees and the bend record radians, so 90 must match 1.5708 within 1e-6.
    // The open range keeps the sine of the angle above zero for the frame built later.
    if (!(finite(angle_deg) && angle_deg > 1e-6 && angle_deg < 179.999999) || !finite(bend.angle) ||
        !(std::abs(bend.angle - angle_deg * std::numbers::pi / 180) <= 1e-6) ||
        !(finite(flange.length_mm) && flange.length_mm > 0)) {
        return refuse("flat pattern flange-wall cut requires a finite flange angle between 0 and 180 degrees");
    }
    auto wall = flange_flat_length(*out.flange, out.flange->def, sheet);
    if (!wall) return std::unexpected(wall.error());
    out.wall_length = *wall;

    out.depth = cut_depth_interval(request.cut.def);
    // Without a depth interval the cut has to be through by definition; an end condition that
    // depends on other geometry is refused.
    if (!out.depth && !is_explicit_through_cut(request.cut.def))
        return refuse("flat pattern flange-wall cut requires an explicit Through All cut or Through Hole");
    const auto* face = std::get_if<plane_ref::Face>(&request.sketch.plane);
    if (!face) return refuse("flat pattern flange-wall cut requires a direct face-supported sketch");
    if (face->value.kind != TopoKind::Face || face->value.owning_feature != out.flange->id)
        return refuse("flat pattern flange-wall cut support must belong to its direct flange");
    const FeatureId& owner = flange.edge.owning_feature;
    const auto owner_at = feature_position(document, owner);
    // The flange and the bend record must name the same owner of the bent edge, and that owner
    // must be a base flange present in the document, not the flange that carries the sketch.
    if (owner != bend.edge_ref.owning_feature || owner == face->value.owning_feature || !owner_at ||
        !std::holds_alternative<BaseFlange>(document.features[*owner_at].def)) {
        return refuse("flat pattern flange-wall cut bend ownership is not direct");
    }

    const TopoHint& hint = bend.edge_ref.hint;
    // Only the first two hint coordinates of the request's bend are read, as a point in the
    // outline's plane. The 3D bend point used for the frame comes from the document's own record
    // instead.
    auto edge = find_outline_edge(request.outline, Vec2{hint.point[0], hint.point[1]}, hint.measure, hint.direction);
    if (!edge) return refuse("flat pattern flange-wall cut bend edge is unresolved");
    const FlatSegment span = edge_span(edge->start, edge->end, hint);
    out.edge_start = span.start;
    out.edge_end = span.end;
    const double L = norm(out.edge_end - out.edge_start);
    // The caller divides by this length to get the edge direction.
    if (!(finite(L) && L > 1e-7)) return refuse("flat pattern flange-wall cut bend edge is degenerate");
    return out;
}

// The document's record still describes the flange as it stands.
bool record_matches_flange(const BendRecord& stored, const BendRecord& bend, const EdgeFlange& flange,
                           const SheetParams& sheet) {
    const TopoHint& r = stored.edge_ref.hint;
    const TopoHint& f = flange.edge.hint;
    // A direction must be present on both sides or on neither. The absolute value accepts opposite
    // directions, since an edge is the same line read either way.
    if (r.direction) {
        if (!f.direction) return false;
        const Vec3& a = *r.direction;
        const Vec3& b = *f.direction;
        if (!finite(a) || !finite(b) || !(dot(a, a) > 1e-12) || !(dot(b, b) > 1e-12)) return false;
        if (!(std::abs(dot(a, b)) / (norm(a) * norm(b)) >= kParallel)) return false;
    } else if (f.direction) {
        return false;
    }
    if (!finite(f.point) || !finite(f.measure)) return false;
    if (!(norm(r.point - f.point) <= 1e-6) || !(std::abs(r.measure - f.measure) <= 1e-6)) return false;
    if (!finite(sheet.bend_radius_mm) || !finite(sheet.k_factor)) return false;
    if (stored.edge_ref.kind != TopoKind::Edge || stored.edge_ref.owning_feature != flange.edge.owning_feature)
        return false;
    // The bend must also agree with the current sheet parameters, so a radius or k-factor changed
    // after the bend was recorded is refused.
    return std::abs(bend.radius - sheet.bend_radius_mm) <= 1e-6 && std::abs(bend.k_factor - sheet.k_factor) <= 1e-6;
}

// Maps a cut with the checks of the wall mapper and without adding bend vertices. Loops keep their
// order and closed flags; circles to be kept as circles are mapped by their centres.
std::expected<DevelopedCut, CadError> develop_on_wall(const FlangeWallFrame& f, const CutProfile& profile) {
    // u and v are the directions along the bend and up the wall, in sketch coordinates. The test
    // below rejects vectors well short of unit length, which would place the extreme points too
    // near the centre.
    const Vec2 u = panel_direction(f.sketch.x_axis, f.sketch.y_axis, f.along);
    const Vec2 v = panel_direction(f.sketch.x_axis, f.sketch.y_axis, f.up);
    if (!(dot(u, u) >= 0.5) || !(dot(v, v) >= 0.5))
        return refuse("flat pattern flange-wall cut support frame is degenerate");

    const WallFrames frames = wall_frames(f);
    const WallCutLimits limits{.clearance = f.end_margin,
                               .bend_extent = f.edge_length,
                               .tip_distance = f.wall_length,
                               .wall_floor = f.wall_margin};
    // On a wall that leans, the cut's line may run on into the base panel near the bend edge.
    const LeaningWall leaning{.lean = dot(f.material, f.wall_normal),
                              .point = f.hint_point,
                              .h = f.out,
                              .g = f.material,
                              .scale = dot(f.out, f.wall_normal),
                              .depth = f.thickness};
    // One mapper for probes, loops and circle centres, so all three meet the same limits.
    auto map = [&](std::span<const CarriedVertex> points) {
        return map_flange_wall_cut_d(points, frames, limits, leaning, f.edge_out, f.bend_allowance, f.setback);
    };

    // The polygon points of a circle or arc can stay clear while the curve itself bulges into a
    // clearance, so the curves' extreme points are tested first.
    const CircularExtremes extremes = circular_extreme_points(profile, u, v);
    for (const Vec2& p : extremes.points) {
        // Only acceptance matters here; the mapped point is thrown away.
        const CarriedVertex probe{p, 0};
        if (auto mapped = map(std::span(&probe, 1)); !mapped) return std::unexpected(mapped.error());
    }
    // Comes after the probes, so a clearance crossed by an earlier circle is reported before a bad
    // radius.
    if (extremes.invalid_radius) return refuse("flat pattern flange-wall cut circle radius is invalid");

    DevelopedCut out;
    std::vector<CarriedVertex> vertices;
    for (const FlatLoop& loop : profile.loops) {
        vertices.clear();
        for (const Vec2& p : loop.points) vertices.push_back({p, 0});
        auto mapped = map(vertices);
        if (!mapped) return std::unexpected(mapped.error());
        FlatLoop flat{.points = {}, .closed = loop.closed};
        for (const CarriedVertex& c : *mapped) flat.points.push_back(c.point);
        out.loops.push_back(std::move(flat));
    }
    if (profile.separate_circles) {
        vertices.clear();
        // The radius rides along as the carried value and returns with the moved centre. When
        // separate_circles is off, the circle list stays empty.
        for (const CutCircle& c : profile.circles) vertices.push_back({c.center, c.radius});
        auto mapped = map(vertices);
        if (!mapped) return std::unexpected(mapped.error());
        for (const CarriedVertex& c : *mapped) out.circles.push_back({c.point, c.carried});
    }
    return out;
}

}  // namespace

// Checks the request, builds the wall's frame in space and in the flat, confirms that the sketch
// lies on a wall face, reads the profile, and then picks the route. Later steps use values set
// earlier, so the order of the assignments matters.
std::expected<DevelopedCut, CadError> develop_flange_wall_cut(const FlangeWallCutRequest& request) {
    const Document& document = request.document;
    if (!document.sheet_params) return refuse("flat pattern requires sheet params");
    const SheetParams& sheet = *document.sheet_params;
    auto direct = direct_flange(request);
    if (!direct) return std::unexpected(direct.error());
    const BendRecord& bend = request.bends.front();
    const EdgeFlange& flange = *direct->def;

    FlangeWallFrame f;
    f.sketch = request.cut_frame;
    f.base = request.base_frame;
    f.edge_start = direct->edge_start;
    f.edge_length = norm(direct->edge_end - direct->edge_start);
    f.edge_dir = (direct->edge_end - direct->edge_start) * (1.0 / f.edge_length);
    const Vec2& e = f.edge_dir;
    // Outward is to the right of the edge on a counter-clockwise outline and to the left on a
    // clockwise one. The edge direction (1, 0) gives (0, -1) for positive area and (0, 1) for
    // negative.
    f.edge_out = request.outline_area >= 0 ? Vec2{e[1], -e[0]} : Vec2{-e[1], e[0]};
    f.out = in_plane(f.base, f.edge_out);
    if (!finite(f.out)) return refuse("flat pattern flange-wall cut bend edge frame is invalid");
    if (request.base_direction == FlangeDirection::Mid)
        return refuse("flat pattern flange-wall cut does not support mid-plane base flanges");

    // The first record of this flange is taken. It is compared with the flange and then supplies
    // the bend's point in space.
    const BendRecord* stored = nullptr;
    for (const BendRecord& record : document.bends) {
        if (record.feature == direct->flange->id) {
            stored = &record;
            break;
        }
    }
    if (!stored) return refuse("flat pattern bend record is missing");
    if (!record_matches_flange(*stored, bend, flange, sheet))
        return refuse("flat pattern flange-wall cut bend record no longer matches the direct flange");

    const double T = sheet.thickness_mm;
    const Vec3 normal = unit(cross(f.base.x_axis, f.base.y_axis));
    const bool up = request.base_direction == FlangeDirection::Up;
    f.material = up ? normal : normal * -1.0;
    f.hint_point = stored->edge_ref.hint.point;
    // The bent edge must lie one thickness from the base sketch plane on the side where the
    // material is: +1 for an upward base of thickness 1, -1 for a downward one.
    const double height = dot(f.hint_point - f.base.origin, normal);
    if (!(finite(height) && std::abs(height - (up ? T : -T)) <= 1e-6))
        return refuse("flat pattern flange-wall cut bend edge is not on the material-side base face");
    const double R = bend.radius;
    if (!finite(R)) return refuse("flat pattern flange-wall cut bend radius is invalid");

    const double theta = flange.angle_deg * std::numbers::pi / 180;
    f.thickness = T;
    f.radius = R;
    f.k_factor = bend.k_factor;
    f.setback = flange_setback(direct->flange->def, R, T);
    f.wall_length = direct->wall_length;
    // The bend starts one setback inward of the hinted edge, and the axis stands one radius above
    // that start on the material side.
    f.bend_axis = f.hint_point + f.material * R - f.out * f.setback;
    f.bend_start = f.hint_point - f.out * f.setback;
    // The flat counterpart of bend_start: across = 0 in the developed pattern.
    f.flat_corner = f.edge_start - f.edge_out * f.setback;
    // At 90 degrees up is the material direction and wall_across is out. At 60 degrees up is 0.87
    // material + 0.5 out, so the wall leans outward.
    f.up = unit(f.material * std::sin(theta) + f.out * std::cos(theta));
    f.wall_across = unit(f.out * std::sin(theta) - f.material * std::cos(theta));
    f.along = in_plane(f.base, e);
    // Its sign depends on the outline's direction and the base's side, so the parallel test below
    // takes the absolute value.
    f.wall_normal = unit(cross(f.along, f.up));

    const Vec3 sketch_normal = unit(cross(f.sketch.x_axis, f.sketch.y_axis));
    // Distance of the sketch from the bend axis across the wall. With R = 2 and thickness 1 only 2
    // and 3, the wall's two faces, are accepted; a parallel plane elsewhere is refused.
    const double offset = dot(f.wall_across, f.sketch.origin - f.bend_axis);
    if (!(std::abs(dot(sketch_normal, f.wall_normal)) >= kParallel) || !finite(offset) ||
        !(std::abs(offset - R) <= 1e-6 || std::abs(offset - (R + T)) <= 1e-6)) {
        return refuse("flat pattern flange-wall cut support is not on the flange wall");
    }
    if (auto through = check_through_all_direction(request.cut, f.sketch, f.wall_across, offset, R, R + T); !through)
        return std::unexpected(through.error());

    auto profile = read_cut_profile(request.sketch.sketch, request.cut_frame, request.selected_contours,
                                    request.hole_mode, request.hole_size_mm);
    if (!profile) return std::unexpected(profile.error());

    double end_margin = 1e-7;
    if (flange.relief == FlangeRelief::FromSheet) end_margin = std::max(sheet.relief_width_mm, sheet.relief_depth_mm);
    // Zero or negative relief sizes still leave a small positive margin.
    if (end_margin <= 1e-7) end_margin = 1e-7;
    auto allowance = resolve_bend_allowance(document, T, bend);
    if (!allowance) return std::unexpected(allowance.error());
    f.end_margin = end_margin;
    // The margin on the wall is never less than the sheet's thickness, even without relief.
    f.wall_margin = std::max(end_margin, T + 1e-7);
    f.bend_allowance = *allowance;
    if (!finite(f.bend_allowance) || !finite(f.end_margin))
        return refuse("flat pattern flange-wall cut dimensions are invalid");
    // Both bend-crossing routes refuse curves by this flag; the on-wall route does not read it.
    f.curved_profile = !profile->arcs.empty() || !profile->circles.empty();

    // A limited depth takes this route wherever the contour lies; one that stays wholly on the
    // wall has no crossing edges and is refused there.
    if (direct->depth) return develop_bend_crossing_cut(f, profile->loops, *direct->depth);
    if (!request.hole_mode) {
        for (const FlatLoop& loop : profile->loops) {
            for (const Vec2& p : loop.points) {
                const double across = dot(f.sketch.to_3d(p) - f.bend_axis, f.up);
                // One point at or below the margin sends the whole profile across the bend, as
                // does a distance that is not a number. With thickness 1 and no relief a point at
                // 5 stays on the wall and one at -4 does not. Holes skip this test and are left to
                // the wall's limits.
                if (!(across > f.wall_margin)) return map_cut_across_bend(f, profile->loops);
            }
        }
    }
    return develop_on_wall(f, *profile);
}

}  // namespace cad
