/*
 * Turns sketches, contours and bend data into the flat polygons and lengths the development is
 * built from. Curves become point lists in segment_points, contours are chained from those into
 * closed loops, and cut profiles keep their exact arcs and circles beside the polygons. Further
 * helpers find the outline edge a bend hint refers to, work out the corners of miter chains, widen
 * outlines across a bend and trace the mitred side of a flange. The functions keep no state
 * between calls. Tolerances are absolute, mostly 1e-6 or 1e-7 in model units, so a point list
 * should not be rescaled between steps.
 */
#include "sheet_metal/flat_pattern_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_def.h"
#include "geometry/contour.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/flat_pattern_outline.h"
#include "sheet_metal/sheet_sampling.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

CadError error(std::string text) { return CadError::other(std::move(text)); }
bool within(const Vec2& a, const Vec2& b, double tolerance) { return norm(a - b) <= tolerance; }
Vec2 flat(const Vec3& v) { return {v[0], v[1]}; }
// Divides by the length without a test, so v must not be zero.
Vec2 unit(const Vec2& v) { return v * (1.0 / norm(v)); }
double angle_of(const Vec2& v) { return std::atan2(v[1], v[0]); }

// The circles that mark hole and slot centres, in entity order.
std::vector<const sketch::Circle*> hole_centres(const sketch::Sketch& sketch) {
    // Construction circles are skipped. The pointers lead into the sketch's own entities, so the
    // result must not outlive the sketch or a change to its entities.
    std::vector<const sketch::Circle*> out;
    for (const auto& [id, entity] : sketch.entities) {
        if (entity.construction) continue;
        if (const auto* c = std::get_if<sketch::Circle>(&entity.geo)) out.push_back(c);
    }
    return out;
}

}  // namespace

std::expected<std::vector<Vec2>, CadError> segment_points(const CurveSeg& seg) {
    if (const auto* line = seg.as<CurveSeg::Line>()) return std::vector<Vec2>{line->start, line->end};
    if (const auto* arc = seg.as<CurveSeg::Arc>()) {
        // The radius comes from the start point alone; the end point contributes just its angle.
        const double r = norm(arc->start - arc->center);
        if (!std::isfinite(r) || r == 0) return std::unexpected(error("flat pattern arc radius is invalid"));
        const double a0 = angle_of(arc->start - arc->center);
        // Arcs run counterclockwise. From 170 to -170 degrees the difference is -340, and adding a
        // full turn gives the true sweep of 20 degrees.
        double sweep = angle_of(arc->end - arc->center) - a0;
        // An arc ending where it starts is a full turn, not an empty arc.
        if (sweep <= 0) sweep += kTwoPi;
        return sheet::arc_points(arc->center, r, a0, sweep, sheet::ArcSegments::ThirtyTwo, 0, 32);
    }
    if (const auto* circle = seg.as<CurveSeg::Circle>())
        return sheet::circle_points(circle->center, circle->radius, 0, 64);
    if (const auto* ellipse = seg.as<CurveSeg::Ellipse>())
        return ellipse_polyline(ellipse->center, ellipse->major_axis, ellipse->minor_radius, 64);
    if (const auto* conic = seg.as<CurveSeg::Conic>())
        return conic_polyline(conic->start, conic->control, conic->end, conic->weight, 33);
    // What is left is taken to be a spline without a test, so a new kind of segment must be
    // handled above this line.
    return seg.as<CurveSeg::Spline>()->points;
}

std::expected<FlatLoop, CadError> contour_loop(const Contour& contour) {
    // One contour goes in as a single chain, so its loop is the first in the result.
    auto loops = chain_outline_points({contour.segments}, segment_points);
    if (!loops) return std::unexpected(std::move(loops.error()));
    return FlatLoop{std::move(loops->front().points), true};
}

std::expected<std::vector<FlatLoop>, CadError> loops_from_contours(std::span<const Contour> contours) {
    std::vector<FlatLoop> out;
    out.reserve(contours.size());
    for (const Contour& contour : contours) {
        auto loop = contour_loop(contour);
        if (!loop) return std::unexpected(loop.error());
        out.push_back(std::move(*loop));
    }
    return out;
}

std::expected<std::vector<FlatLoop>, CadError> flat_profile_from_sketch(const sketch::Sketch& sketch,
                                                                        const Plane& plane) {
    auto profile = sketch::sketch_profile(sketch, plane);
    if (!profile) return std::unexpected(profile.error());
    return loops_from_contours(profile->contours);
}

std::expected<CutProfile, CadError> read_cut_profile(const sketch::Sketch& sketch, const Plane& plane,
                                                     const std::optional<std::vector<ContourFingerprint>>& selected,
                                                     bool hole_mode, double hole_size) {
    CutProfile out;
    // In hole mode the sketch's circles mark centres and hole_size sets the outline; neither the
    // plane nor the contour selection is consulted.
    if (hole_mode) {
        auto holes = develop_hole_outline(sketch, hole_size);
        if (!holes) return std::unexpected(holes.error());
        std::vector<std::vector<Vec2>> outlines;
        outlines.reserve(holes->size());
        // The points are copied because the loops themselves are moved into the result further
        // down.
        for (const FlatLoop& hole : *holes) outlines.push_back(hole.points);
        auto centres = sheet::cutout_centres(outlines, hole_size);
        if (!centres) return std::unexpected(centres.error());
        for (const auto& [centre, radius] : *centres) out.circles.push_back({centre, radius});
        out.loops = std::move(*holes);
        out.separate_circles = true;
        return out;
    }
    auto profile = sketch::sketch_profile(sketch, plane);
    if (!profile) return std::unexpected(profile.error());
    auto chosen = resolve_selected_contours(std::move(*profile), selected);
    if (!chosen) return std::unexpected(chosen.error());
    if (chosen->contours.empty())
        return std::unexpected(error("flat pattern flange-wall cut sketch has no closed contour"));
    for (const Contour& contour : chosen->contours) {
        for (const CurveSeg& seg : contour.segments) {
            // Lines need no record of their own since the polygon already holds them exactly. Arcs
            // and circles are noted with their true geometry, because the loops below keep just
            // sampled points. Other curves are refused here, although segment_points could sample
            // them.
            if (seg.is<CurveSeg::Line>()) continue;
            if (const auto* arc = seg.as<CurveSeg::Arc>()) {
                out.arcs.push_back({arc->center, arc->start, arc->end});
            } else if (const auto* circle = seg.as<CurveSeg::Circle>()) {
                out.circles.push_back({circle->center, circle->radius});
            } else {
                return std::unexpected(
                    error("flat pattern flange-wall cut supports only line, arc, and circle contours"));
            }
        }
    }
    auto loops = loops_from_contours(chosen->contours);
    if (!loops) return std::unexpected(loops.error());
    out.loops = std::move(*loops);
    // A full circle closes a contour by itself, while a contour of lines and arcs adds a loop and
    // no circle. Equal counts therefore mean that the profile consists of circles alone.
    if (out.loops.size() == out.circles.size()) {
        out.separate_circles = true;
        for (std::size_t i = 0; i < out.circles.size() && out.separate_circles; ++i) {
            for (std::size_t j = i + 1; j < out.circles.size(); ++j) {
                const CutCircle& a = out.circles[i];
                const CutCircle& b = out.circles[j];
                // Touching circles do not count as separate: radii 2 and 3 with centres 5 apart
                // fail, since the distance must exceed 5 by more than 1e-7. One such pair settles
                // the matter for the whole profile.
                if (!(norm(a.center - b.center) > a.radius + b.radius + 1e-7)) {
                    out.separate_circles = false;
                    break;
                }
            }
        }
    }
    return out;
}

FlatLoop circle_polygon(Vec2 center, double radius) { return {sheet::circle_points(center, radius, 0, 64), true}; }

std::expected<std::vector<FlatLoop>, CadError> develop_hole_outline(const sketch::Sketch& sketch, double r) {
    if (!std::isfinite(r) || !(r > 0))
        return std::unexpected(error("flat pattern hole diameter must be finite and positive"));
    std::vector<FlatLoop> out;
    // The drawn circle gives the position; its own radius plays no part in the outline.
    for (const sketch::Circle* c : hole_centres(sketch)) out.push_back(circle_polygon(c->center, r));
    if (out.empty()) return std::unexpected(error("flat pattern hole sketch has no hole centers"));
    return out;
}

std::expected<std::vector<FlatLoop>, CadError> develop_slot(const sketch::Sketch& sketch, double width, double length,
                                                            double angle) {
    if (!std::isfinite(width) || !(width > 0) || !std::isfinite(length) || !(length > 0) || !std::isfinite(angle))
        return std::unexpected(error("flat pattern slot dimensions must be finite and positive"));
    // t runs along the slot and n across it; the angle is in radians, measured from the sketch's x
    // axis.
    const Vec2 t{std::cos(angle), std::sin(angle)};
    const Vec2 n{-t[1], t[0]};
    const double half_w = width / 2;
    const double half_l = length / 2;
    std::vector<FlatLoop> out;
    for (const sketch::Circle* c : hole_centres(sketch)) {
        FlatLoop loop;
        loop.points.reserve(66);
        for (int k = 0; k <= 32; ++k) {
            // The first cap turns from -90 to +90 degrees around the centre at +half_l, the second
            // from 90 to 270 around the one at -half_l. The straight sides need no points of their
            // own, as they join the end of one cap to the start of the next. The length is
            // measured between the cap centres: width 4 and length 10 reach 5 + 2 = 7 to each
            // side, 14 overall.
            const double phi = -std::numbers::pi / 2 + std::numbers::pi * k / 32;
            loop.points.push_back(c->center + t * (half_l + half_w * std::cos(phi)) + n * (half_w * std::sin(phi)));
        }
        for (int k = 0; k <= 32; ++k) {
            const double phi = std::numbers::pi / 2 + std::numbers::pi * k / 32;
            loop.points.push_back(c->center + t * (-half_l + half_w * std::cos(phi)) + n * (half_w * std::sin(phi)));
        }
        out.push_back(std::move(loop));
    }
    if (out.empty()) return std::unexpected(error("flat pattern slot sketch has no slot centers"));
    return out;
}

std::expected<std::vector<FlatLoop>, CadError> relief_outline(Vec2 u, Vec2 a, Vec2 v, double w, double d,
                                                              Relief shape) {
    if (!std::isfinite(w) || !(w > 0) || !std::isfinite(d) || !(d > 0))
        return std::unexpected(error("flat pattern relief width and depth must be finite and positive"));
    // u is the corner on the bend edge, a the direction along the edge and v the direction into
    // the sheet. Both must be unit vectors, otherwise w and d are not true lengths.
    const FlatLoop rect{{u, u + a * w, u + a * w + v * d, u + v * d}, true};
    const double c = std::min(w, d);
    switch (shape) {
        case Relief::Rect: return std::vector<FlatLoop>{rect};
        case Relief::Obround: {
            // The arc has the smaller of the two dimensions as its radius and rounds the corner
            // opposite u. With u at the origin, a = (1, 0), v = (0, 1), w = 4 and d = 10, c is 4
            // and the centre (0, 6), so the arc runs from (4, 6) to (0, 10).
            const Vec2 f = u + a * (w - c) + v * (d - c);
            const double b0 = angle_of(a);
            double sweep = angle_of(v) - b0;
            if (sweep <= 0) sweep += kTwoPi;
            FlatLoop loop{{u, u + a * w}, true};
            auto arc = sheet::arc_points(f, c, b0, sweep, sheet::ArcSegments::Eight, 0, 8);
            loop.points.insert(loop.points.end(), arc.begin(), arc.end());
            loop.points.push_back(u + v * d);
            return std::vector<FlatLoop>{std::move(loop)};
        }
        case Relief::Tear:
            // A tear yields two loops, the plain rectangle first and the tear shape after it, so
            // callers must not expect a single loop.
            return std::vector<FlatLoop>{rect, {sheet::tear_relief_points(u, a, w, v, d, c / 2, 0, 32), true}};
    }
    return std::vector<FlatLoop>{rect};
}

// Shoelace sum, positive for a counterclockwise polygon: the unit square taken counterclockwise
// gives +1, clockwise -1. The last point is joined to the first, so the start need not be
// repeated.
double polygon_signed_area(std::span<const Vec2> p) {
    if (p.empty()) return -0.0;
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * sum;
}

std::optional<std::pair<std::size_t, FlatLoop>> largest_area_loop(std::span<const FlatLoop> loops) {
    std::optional<std::size_t> best;
    double best_area = 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const double area = std::fabs(polygon_signed_area(loops[i].points));
        // The comparison includes equality, so among loops of the same area the last one wins.
        if (!best || area >= best_area) {
            best = i;
            best_area = area;
        }
    }
    if (!best) return std::nullopt;
    return std::pair{*best, loops[*best]};
}

// Looks for the outline edge that contains a stretch of the given length centred on the point.
// Several edges may qualify; the one whose length and midpoint come closest to the hint is
// returned in full, not trimmed to the stretch.
std::optional<FlatSegment> find_outline_edge(std::span<const Vec2> outline, Vec2 point, double length,
                                             const std::optional<Vec3>& direction) {
    if (!finite(point) || !std::isfinite(length) || !(length > 0)) return std::nullopt;
    std::optional<Vec2> filter;
    if (direction) {
        const Vec3& d = *direction;
        if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2]) || !(dot(d, d) > 1e-12))
            return std::nullopt;
        const Vec2 xy = flat(d);
        // A direction that stands upright has no part in the plane and filters nothing; a zero one
        // was refused above.
        if (dot(xy, xy) > 1e-12) filter = unit(xy);
    }
    std::optional<FlatSegment> kept;
    double kept_score = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        const double l = norm(b - a);
        // Repeated outline points give edges without a direction, which would divide by zero
        // below.
        if (!std::isfinite(l) || l <= 1e-9) continue;
        const Vec2 e = (b - a) * (1.0 / l);
        const double t = dot(point - a, e);
        const double off_line = std::fabs(cross(e, point - a));
        // t is the point's distance from the edge's start. Both ends of the stretch must lie on
        // the edge: on an edge of length 10, a stretch of 6 centred at 4 covers 1 to 7 and fits,
        // one centred at 8 would reach 11 and does not.
        if (!(t - length / 2 >= -1e-6 && off_line <= 1e-6 && t + length / 2 <= l + 1e-6)) continue;
        // Allows about 26 degrees of deviation in either sense, since the edge may run against the
        // hint.
        if (filter && !(std::fabs(dot(e, *filter)) >= 0.9)) continue;
        // Difference in length plus distance between midpoints. For a stretch of 10 centred at 5,
        // an edge from 0 to 10 scores 0 and one from 0 to 20 scores 10 + 5 = 15. On a tie the
        // earlier edge stays.
        const double score = std::fabs(l - length) + norm((a + b) * 0.5 - point);
        if (!kept || score < kept_score) {
            kept = FlatSegment{a, b};
            kept_score = score;
        }
    }
    return kept;
}

// Sends one known edge through the same cut as a whole miter chain, so a single flange and a chain
// trim their edges by the same rule.
FlatSegment edge_span(Vec2 s, Vec2 e, const TopoHint& hint) {
    // The edge is given, so the mapping cannot fail.
    auto pieces =
        miter_cut_segment({MiterCutRecord{0, flat(hint.point), hint.measure}}, [&](std::uint64_t, Vec2, double) {
            return std::optional(FlatSegment{s, e});
        });
    return pieces->front();
}

std::expected<std::vector<FlatSegment>, CadError> miter_chain_segments(std::span<const Vec2> outline,
                                                                       std::span<const TopoHint> edge_hints) {
    // A record's edge key is its hint's place in the chain.
    std::vector<MiterCutRecord> records;
    records.reserve(edge_hints.size());
    for (std::size_t i = 0; i < edge_hints.size(); ++i)
        records.push_back(MiterCutRecord{i, flat(edge_hints[i].point), edge_hints[i].measure});
    return miter_cut_segment(records, [&](std::uint64_t key, Vec2 point, double width) {
        return find_outline_edge(outline, point, width, edge_hints[key].direction);
    });
}

std::expected<MiterSegmentInfo, CadError> miter_segment_info(std::span<const FlatSegment> segments, std::size_t index) {
    if (index >= segments.size()) return std::unexpected(error("flat pattern miter chain segment is missing"));
    auto near = [](const Vec2& p, const Vec2& q) { return within(p, q, 1e-6); };
    // The whole chain is tested, not just the neighbours of the segment asked for. Segments may
    // run in either sense, hence the four pairings of ends.
    for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
        const FlatSegment& s = segments[k];
        const FlatSegment& t = segments[k + 1];
        if (!(near(s.start, t.start) || near(s.start, t.end) || near(s.end, t.start) || near(s.end, t.end))) {
            return std::unexpected(error("flat pattern miter chain is not connected"));
        }
    }
    MiterSegmentInfo info;
    const auto& [a, b] = segments[index];
    const Vec2 d = unit(b - a);
    auto examine = [&](const FlatSegment& neighbour) {
        const Vec2 dn = unit(neighbour.end - neighbour.start);
        // Corner directions are recorded for right angles alone; at any other angle the corner
        // stays unset.
        if (!(std::fabs(dot(d, dn)) <= 1e-6)) return;
        for (const bool at_start : {true, false}) {
            const Vec2& shared = at_start ? a : b;
            // For the segment (0, 0) to (10, 0) and a neighbour between (10, 0) and (10, 5), the
            // end corner is (0, 1) whichever way the neighbour runs, because it is reversed when
            // its end is the shared point.
            const bool from_start = near(neighbour.start, shared);
            if (!from_start && !near(neighbour.end, shared)) continue;
            // Pointing away from the shared point along the neighbour.
            (at_start ? info.start_corner : info.end_corner) = from_start ? dn : dn * -1.0;
            return;
        }
    };
    if (index > 0) examine(segments[index - 1]);
    if (index + 1 < segments.size()) examine(segments[index + 1]);
    return info;
}

std::expected<MiterSegmentInfo, CadError> miter_segment_info(std::span<const Vec2> outline,
                                                             std::span<const TopoHint> edge_hints, std::size_t index) {
    auto segments = miter_chain_segments(outline, edge_hints);
    if (!segments) return std::unexpected(segments.error());
    return miter_segment_info(*segments, index);
}

Vec2 panel_direction(const Vec3& axis_x, const Vec3& axis_y, const Vec3& v) {
    const Vec2 p{dot(v, axis_x), dot(v, axis_y)};
    const double inverse = 1.0 / norm(p);
    // A vector perpendicular to the panel projects to length zero and an infinite inverse; the
    // zero result tells the caller there is no direction.
    if (!std::isfinite(inverse) || !(inverse > 0)) return {0, 0};
    return p * inverse;
}

namespace {

double across(const OutlineStretch& s, const Vec2& p) { return dot(p - s.origin, s.direction); }

}  // namespace

Vec2 stretch_point_across_bend(const OutlineStretch& s, Vec2 p) {
    const double o = across(s, p);
    double shift = 0;
    // Tested first, so a model width of zero never reaches the division below. With start 10,
    // model width 4 and developed width 6, a point at 14 or beyond moves by 2, one at 12 by 1, and
    // one at 10 or less stays.
    if (o >= s.start + s.model_width) {
        shift = s.developed_width - s.model_width;
    } else if (o > s.start) {
        shift = (o - s.start) * (s.developed_width / s.model_width - 1);
    }
    return p + s.direction * shift;
}

FlatLoop stretch_polyline_across_bend(const OutlineStretch& s, const FlatLoop& loop) {
    FlatLoop out;
    out.closed = loop.closed;
    const std::size_t n = loop.points.size();
    out.points.reserve(n * 2);
    const double bounds[2] = {s.start, s.start + s.model_width};
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& p = loop.points[i];
        out.points.push_back(stretch_point_across_bend(s, p));
        // The last point of an open line has no edge after it to split.
        if (i + 1 == n && !loop.closed) break;
        const Vec2& q = loop.points[(i + 1) % n];
        const double o0 = across(s, p);
        const double o1 = across(s, q);
        double ts[2];
        std::size_t count = 0;
        for (double c : bounds) {
            // The stretch changes its rate at the two bounds, so a straight edge crossing one gets
            // a kink there and needs an extra point. The strict comparisons leave out edges that
            // merely start or end on a bound, whose vertex is already in the list.
            if ((o0 < c && c < o1) || (o1 < c && c < o0)) ts[count++] = (c - o0) / (o1 - o0);
        }
        // An edge running against the stretch direction meets the far bound first; the extra
        // points must follow the edge's own order.
        if (count == 2 && ts[1] < ts[0]) std::swap(ts[0], ts[1]);
        for (std::size_t k = 0; k < count; ++k) out.points.push_back(stretch_point_across_bend(s, p + (q - p) * ts[k]));
    }
    return out;
}

Vec2 corner_trace_point(const CornerTraceBend& bend, Vec2 base, Vec2 along, Vec2 across_dir,
                        const std::optional<Vec2>& neighbour, double f) {
    if (!neighbour) return base + along * f;
    const double e = bend.arc_length;
    const double g = bend.angle;
    // The radius at which arc length and angle agree: an arc of 3 over 1.5 radians gives 2. An
    // angle of zero has no radius and leaves it at 0.
    const double rho = g > 0 ? e / g : 0;
    double o = 0;
    // o is how far the folded flange reaches out from the base at flat distance f: along the arc
    // first, then along the straight wall tilted by the bend angle.
    if (f <= e) {
        o = rho == 0 ? 0 : rho * std::sin(f / rho);
    } else {
        o = (f - e) * std::cos(g) + rho * std::sin(g);
    }
    const Vec2 m = *neighbour + across_dir;
    // Solves for the shift that keeps the folded point half the gap away from the mitre plane,
    // whose normal is m. With along (0, -1), across_dir (1, 0), neighbour (0, 1) and no gap, m is
    // (1, 1) and the shift equals o, a 45 degree mitre. The divisor vanishes when across_dir is
    // perpendicular to m, so neighbour must not be opposite to across_dir.
    const double lambda = (-(bend.gap / 2) * norm(m) - dot(along, m) * o) / dot(across_dir, m);
    return base + along * f + across_dir * lambda;
}

std::vector<Vec2> corner_trace(const CornerTraceBend& bend, Vec2 base, Vec2 along, Vec2 across_dir,
                               const std::optional<Vec2>& neighbour) {
    if (!neighbour) return {base, base + along * bend.total_length};
    std::vector<Vec2> raw =
        sheet::flange_side_points({bend.arc_length, bend.angle, bend.gap}, base, along, across_dir, neighbour, 0, 24);
    // Beyond the arc the reach changes linearly with f, so the side is straight and one point at
    // its end is enough.
    if (bend.arc_length < bend.total_length)
        raw.push_back(corner_trace_point(bend, base, along, across_dir, neighbour, bend.total_length));
    drop_repeated_points(raw);
    return raw;
}

// An explicit radius on the feature wins over the sheet's default. A hem instead takes its radius
// from its type: 0 when closed, half the gap when open, so a gap of 3 bends at 1.5. Features of
// other kinds get the default.
double feature_bend_radius(const FeatureDef& def, double default_radius) {
    if (const auto* flange = std::get_if<EdgeFlange>(&def)) return flange->options.radius_mm.value_or(default_radius);
    if (const auto* miter = std::get_if<MiterFlange>(&def)) return miter->radius_mm.value_or(default_radius);
    if (const auto* bend = std::get_if<SketchedBend>(&def)) return bend->options.radius_mm.value_or(default_radius);
    if (const auto* hem = std::get_if<Hem>(&def)) {
        if (std::holds_alternative<hem_type::Closed>(hem->hem_type)) return 0;
        if (std::holds_alternative<hem_type::Open>(hem->hem_type)) return hem->gap_mm / 2;
        if (const auto* tear = std::get_if<hem_type::TearDrop>(&hem->hem_type)) return tear->radius_mm;
        if (const auto* rolled = std::get_if<hem_type::Rolled>(&hem->hem_type)) return rolled->radius_mm;
    }
    return default_radius;
}

std::expected<double, CadError> check_flat_length(const FeatureNode& node, double value) {
    if (std::isfinite(value) && value > 0) return value;
    return std::unexpected(
        error(fmt::format("flat pattern {} length must be finite and positive", feature_def_label(node.def))));
}

// The definition is passed apart from the node, and the numbers are read from it; the node
// supplies the name and label for the refusals. The length is checked on its own before the length
// reference and bend are used to turn it into the wall length.
std::expected<double, CadError> flange_flat_length(const FeatureNode& node, const FeatureDef& def,
                                                   const SheetParams& sheet) {
    double length = 0;
    double angle_deg = 0;
    FlangeLengthReference reference{};
    if (const auto* flange = std::get_if<EdgeFlange>(&def)) {
        length = flange->length_mm;
        angle_deg = flange->angle_deg;
        reference = flange->length_reference;
    } else if (const auto* miter = std::get_if<MiterFlange>(&def)) {
        length = miter->length_mm;
        angle_deg = miter->angle_deg;
        reference = miter->length_reference;
    } else {
        return std::unexpected(error(fmt::format("flat pattern '{}' is not an edge or miter flange", node.name)));
    }
    const double radius = feature_bend_radius(def, sheet.bend_radius_mm);
    auto checked = check_flat_length(node, length);
    if (!checked) return std::unexpected(checked.error());
    auto wall = check_flange_length(reference, length, angle_deg * std::numbers::pi / 180, radius, sheet.thickness_mm);
    if (!wall) return std::unexpected(error(fmt::format("flat pattern '{}': {}", node.name, wall.error())));
    return *wall;
}

std::optional<std::pair<double, double>> cut_depth_interval(const FeatureDef& def) {
    const auto* cut = std::get_if<ExtrudeCut>(&def);
    if (!cut) return std::nullopt;
    const double d = cut->distance;
    // Depths are signed distances from the sketch plane. A mid-plane cut of 10 spans -5 to 5 and
    // ignores the reverse flag; a blind one spans 0 to 10, or -10 to 0 when reversed.
    if (std::holds_alternative<extrude_end::MidPlane>(cut->end)) return std::pair{-d / 2, d / 2};
    if (std::holds_alternative<extrude_end::Blind>(cut->end) && !cut->through_all) {
        return cut->reverse ? std::pair{-d, 0.0} : std::pair{0.0, d};
    }
    // Blind cuts marked through-all, and the remaining end conditions, have no fixed interval.
    return std::nullopt;
}

std::optional<OpenFlangeSection> open_flange_for_flat(const Document& document, const SketchId& sketch_id,
                                                      bool reverse_thickness) {
    if (!document.sheet_params) return std::nullopt;
    auto node = document.sketches.find(sketch_id);
    if (node == document.sketches.end()) return std::nullopt;
    auto chain = open_flange_profile(node->second.sketch);
    // A sketch that cannot be read and one without an open chain give the same empty result, so
    // the caller learns that there is no section but not why.
    if (!chain || !*chain) return std::nullopt;
    auto section = build_open_profile_flange(**chain, document.sheet_params->bend_radius_mm,
                                             document.sheet_params->thickness_mm, reverse_thickness);
    if (!section) return std::nullopt;
    return std::move(*section);
}

}  // namespace cad
