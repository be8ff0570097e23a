/*
 * Turns sketch geometry into straight screen segments. paint_entity_geometry picks the SketchPen
 * method for the entity kind; curved kinds are sampled into points in sketch coordinates and
 * joined by polyline, and each segment is projected at its ends by `at`. Since projection comes
 * last, sampling and dashing work in the sketch plane and tilt with it. A point that cannot be
 * projected costs the segments touching it, not the whole curve.
 */
#include "ui/sketch/sketch_paint_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad_core/vec_checks.h"
#include "geometry/contour.h"
#include "sketch/arc_points.h"
#include "sketch/intersect.h"
#include "sketch/profile_extract.h"
#include "sketch/text_layout.h"
#include "ui/sketch/sketch_mode_state.h"

namespace cad::ui {

// Sketch vectors are cad's; the toolkit's points have operators of their own in this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

constexpr std::size_t kCurveSegments = 64;

}  // namespace

using sketch::layout_sketch_text;

DashCut dash_cut(double length, double dash) {
    // Written as a negated comparison so that a NaN length or dash also ends here.
    if (!(length >= 1e-9) || !std::isfinite(length) || !(dash > 0.0)) return {};
    const double wanted = std::ceil(length / dash);
    if (wanted <= static_cast<double>(kMaxDashPieces)) return {static_cast<std::size_t>(wanted), dash};
    // Past the cap the pieces are lengthened instead of dropped, so they still span the whole
    // length.
    return {kMaxDashPieces, length / static_cast<double>(kMaxDashPieces)};
}

std::optional<Pos2> SketchPen::at(const Vec2& p) const {
    if (!finite(p)) return std::nullopt;
    return project_(plane_.to_3d(p));
}

// Converts a screen size at p into sketch units, for example 18 pixels at 0.1 units per pixel into
// 1.8. The floor keeps the result above zero for a positive pixel count when the camera reports a
// vanishing pixel.
double SketchPen::sketch_length(const Vec2& p, double pixels) const {
    // The camera answers the size of one pixel there.
    const double pixel = camera_view_height_at(camera_, plane_.to_3d(p), static_cast<double>(view_.height()));
    return pixels * std::max(pixel, 1e-9);
}

void SketchPen::segment(const Vec2& a, const Vec2& b, Stroke stroke) const {
    const auto pa = at(a), pb = at(b);
    // With either end unprojected the whole segment is left out; it is not clipped.
    if (pa && pb) painter_.line(*pa, *pb, stroke);
}

// The dash is a length in the sketch, so dashes grow with the zoom. For l = 10 and dash = 3 there
// are four pieces, and 0 to 3 and 6 to 9 are drawn.
void SketchPen::dashed(const Vec2& a, const Vec2& b, Stroke stroke, double dash) const {
    const Vec2 d = b - a;
    const double l = norm(d);
    const DashCut cut = dash_cut(l, dash);
    for (std::size_t i = 0; i < cut.count; i += 2) {
        const double s0 = static_cast<double>(i) * cut.piece / l;
        const double s1 = std::min(static_cast<double>(i + 1) * cut.piece / l, 1.0);
        segment(a + s0 * d, a + s1 * d, stroke);
    }
}

void SketchPen::polyline(const std::vector<Vec2>& points, bool closed, bool dash, Stroke stroke) const {
    const std::size_t count = closed ? points.size() : (points.empty() ? 0 : points.size() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        // Dashing drops every second segment, so dash length follows the sampling of the curve,
        // not a set length.
        if (dash && i % 2 == 1) continue;
        segment(points[i], points[(i + 1) % points.size()], stroke);
    }
}

// Picks the number of steps from the arc's size on screen. The radius is measured along both
// sketch axes and the larger taken, since a tilted view shortens one of them; it stays 0 if the
// centre cannot be projected.
void SketchPen::arc(const Vec2& c, double r, double start, double end, bool dash, Stroke stroke) const {
    const double sweep = end - start;
    double r_px = 0.0;
    if (const auto pc = at(c)) {
        for (const Vec2& q : {c + Vec2{r, 0}, c + Vec2{0, r}})
            if (auto pq = at(q)) r_px = std::max(r_px, static_cast<double>(length(*pq - *pc)));
    }
    const std::size_t n = arc_segment_count(r_px, sweep);
    std::vector<Vec2> points;
    points.reserve(n + 1);
    append_arc_steps(points, c, r, start, sweep, n, 0, n);
    polyline(points, false, dash, stroke);
}

void SketchPen::ellipse(const sketch::Ellipse& e, bool dash, Stroke stroke) const {
    polyline(ellipse_polyline(e.center, e.major_axis, e.minor_radius, kCurveSegments), true, dash, stroke);
}

void SketchPen::conic(const sketch::Conic& c, bool dash, Stroke stroke) const {
    polyline(conic_polyline(c.start, c.control, c.end, c.weight, kCurveSegments), false, dash, stroke);
}

void SketchPen::spline(const std::vector<Vec2>& control, bool dash, Stroke stroke) const {
    // One bad control point drops the whole curve, as the samples are computed from the full
    // control list.
    if (control.size() < 2 || !std::ranges::all_of(control, [](const Vec2& p) { return finite(p); })) return;
    // Gives 64 segments per control polygon leg: four control points make 64 * 3 + 1 = 193
    // samples.
    const std::size_t samples = kCurveSegments * (control.size() - 1) + 1;
    polyline(sketch::spline_polyline(control, samples), false, dash, stroke);
}

void SketchPen::text(const sketch::Text& t, Stroke stroke) const {
    for (const auto& s : layout_sketch_text(t.position, t.height, t.text)) segment(s.start, s.end, stroke);
}

void paint_entity_geometry(const SketchPen& pen, const sketch::EntityGeo& geo, Stroke stroke, bool dash,
                           PointLook point) {
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Line>) {
                // A line has no samples to skip, so it is the one kind dashed by length.
                dash ? pen.dashed(g.start, g.end, stroke, kConstructionDash) : pen.segment(g.start, g.end, stroke);
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                pen.arc(g.center, g.radius, 0.0, 2.0 * std::numbers::pi, dash, stroke);
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                const auto [start, end] = sketch::arc_angle_range(g.center, g.start, g.end);
                // The radius comes from the start point alone; the end point contributes only its
                // angle.
                pen.arc(g.center, norm(g.start - g.center), start, end, dash, stroke);
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                pen.ellipse(g, dash, stroke);
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                pen.conic(g, dash, stroke);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                pen.spline(g.control, dash, stroke);
            } else if constexpr (std::is_same_v<T, sketch::Point>) {
                if (auto s = pen.at(g.pos)) {
                    if (point.ring) pen.painter().circle_stroke(*s, point.radius, stroke);
                    else pen.painter().circle_filled(*s, point.radius, stroke.color);
                }
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                pen.text(g, stroke);  // never dashed
            } else {
                // The condition depends on T, so it fails only when a kind without a branch is
                // instantiated, which stops the build when an entity kind is added but not handled
                // here.
                static_assert(sizeof(T) == 0, "every entity kind is drawn or skipped on purpose");
            }
        },
        geo);
}

}  // namespace cad::ui
