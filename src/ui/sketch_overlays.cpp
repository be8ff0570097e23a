/*
 * Draws a part's visible sketches as line overlays on the 3D view. draw_sketch_overlays picks the
 * sketches and finds their planes, paint_overlay_sketch filters the entities of one sketch, and
 * paint_entity turns each geometry kind into calls on a SketchPen. The pen takes 2D sketch
 * coordinates and projects them to the screen only as it draws, so dash lengths are measured in
 * sketch space, while arcs also project their radius to choose a segment count.
 */
#include "ui/sketch_overlays.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/contour.h"
#include "sketch/intersect.h"
#include "sketch/profile_extract.h"
#include "ui/app_state.h"
#include "ui/normal_to.h"
#include "ui/reference_planes.h"

namespace cad::ui {

// Sketch vectors are cad's; the toolkit's points have operators of their own in this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

constexpr double kDashLength = 5.0;  // sketch units: dashes do not follow the zoom
// Ellipses and conics get this number for the whole curve, splines for each gap between control
// points. Unlike the count in arc, it does not follow the zoom.
constexpr std::size_t kCurveSegments = 64;

bool finite(const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// Holds references to the painter, projector and plane, so all three must outlive the pen; only
// the stroke is copied.
class SketchPen {
public:
    SketchPen(Painter& painter, const ViewProjector& project, const Plane& plane, Stroke stroke)
        : painter_(painter), project_(project), plane_(plane), stroke_(stroke) {}

    std::optional<Pos2> at(const Vec2& p) const {
        if (!finite(p)) return std::nullopt;
        return project_(plane_.to_3d(p));
    }

    void segment(const Vec2& a, const Vec2& b) const {
        const auto pa = at(a), pb = at(b);
        // A segment with one end that does not project is dropped whole; it is not shortened to
        // the part that would show.
        if (pa && pb) painter_.line(*pa, *pb, stroke_);
    }

    void dashed(const Vec2& a, const Vec2& b) const {
        const Vec2 d = b - a;
        const double l = norm(d);
        // Written as a negated comparison so that a NaN length returns here too, before the
        // divisions by l.
        if (!(l >= 1e-9)) return;
        const auto n = static_cast<std::size_t>(std::ceil(l / kDashLength));
        // Steps by two, so even slots are drawn and odd ones are gaps. A length of 12 gives n = 3:
        // dashes cover 0 to 5 and 10 to 12, the last one cut off by the min with 1.0.
        for (std::size_t i = 0; i < n; i += 2) {
            const double s0 = static_cast<double>(i) * kDashLength / l;
            const double s1 = std::min(static_cast<double>(i + 1) * kDashLength / l, 1.0);
            segment(a + s0 * d, a + s1 * d);
        }
    }

    // Consecutive samples joined; a dashed curve leaves out every odd segment.
    void polyline(const std::vector<Vec2>& points, bool closed, bool dash) const {
        // Four points give four segments when closed, the last one wrapping to point 0, and three
        // when open. The empty check keeps size() - 1 from wrapping around.
        const std::size_t count = closed ? points.size() : (points.empty() ? 0 : points.size() - 1);
        for (std::size_t i = 0; i < count; ++i) {
            if (dash && i % 2 == 1) continue;
            segment(points[i], points[(i + 1) % points.size()]);
        }
    }

    // One segment per 4 pixels of arc, 16 to 512; 16 when the centre is not on screen.
    void arc(const Vec2& c, double r, double start, double end, bool dash) const {
        const double sweep = end - start;
        std::size_t n = 16;
        if (const auto pc = at(c)) {
            float r_px = 0;
            // The radius is measured along both sketch axes and the longer result wins, because a
            // tilted plane can foreshorten one of them almost to nothing.
            for (const Vec2& q : {c + Vec2{r, 0}, c + Vec2{0, r}}) {
                if (auto pq = at(q)) r_px = std::max(r_px, length(*pq - *pc));
            }
            // Converting a NaN to an integer is undefined and clamp would let it through, so such
            // values keep the default of 16.
            if (r_px > 0 && std::isfinite(r_px) && std::isfinite(sweep)) {
                // A full circle of 100 pixels radius asks for ceil(6.283 * 100 * 0.25) = 158
                // segments.
                const double wanted = std::ceil(std::abs(sweep) * r_px * 0.25);
                n = static_cast<std::size_t>(std::clamp(wanted, 16.0, 512.0));
            }
        }
        std::vector<Vec2> points(n + 1);
        for (std::size_t i = 0; i <= n; ++i) {
            const double t = start + sweep * static_cast<double>(i) / static_cast<double>(n);
            points[i] = c + Vec2{r * std::cos(t), r * std::sin(t)};
        }
        polyline(points, false, dash);
    }

    void dot(const Vec2& p) const {
        if (auto s = at(p)) painter_.circle_filled(*s, 2.5f, stroke_.color);
    }

private:
    Painter& painter_;
    const ViewProjector& project_;
    const Plane& plane_;
    Stroke stroke_;
};

void paint_entity(const SketchPen& pen, const sketch::EntityGeo& geo, bool dash) {
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Line>) {
                dash ? pen.dashed(g.start, g.end) : pen.segment(g.start, g.end);
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                pen.arc(g.center, g.radius, 0.0, 2.0 * std::numbers::pi, dash);
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                const auto [start, end] = sketch::arc_angle_range(g.center, g.start, g.end);
                pen.arc(g.center, norm(g.start - g.center), start, end, dash);
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                pen.polyline(ellipse_polyline(g.center, g.major_axis, g.minor_radius, kCurveSegments), true, dash);
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                pen.polyline(conic_polyline(g.start, g.control, g.end, g.weight, kCurveSegments), false, dash);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                // Fewer than two control points span no curve, and with none the size() - 1 below
                // would wrap.
                if (g.control.size() < 2 || !std::all_of(g.control.begin(), g.control.end(), finite)) return;
                // Four control points ask for 64 * 3 + 1 = 193 samples; the extra one is the end
                // point.
                const std::size_t samples = kCurveSegments * (g.control.size() - 1) + 1;
                pen.polyline(sketch::spline_polyline(g.control, samples), false, dash);
            } else if constexpr (std::is_same_v<T, sketch::Point>) {
                pen.dot(g.pos);
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                // Drawn as strokes of sketch mode's font, which lives with sketch mode.
            } else {
                // The condition depends on T, so it fails only when a geometry kind without a
                // branch above is instantiated.
                static_assert(sizeof(T) == 0, "every entity kind is drawn or skipped on purpose");
            }
        },
        geo);
}

}  // namespace

Stroke sketch_overlay_stroke(bool selected) {
    return selected ? Stroke{2.0f, Color32{80, 180, 255, 255}} : Stroke{1.2f, Color32{145, 155, 170, 255}};
}

void paint_overlay_sketch(Painter& painter, const Camera& camera, const Rect& viewport, const sketch::Sketch& sketch,
                          const Plane& plane, Stroke stroke) {
    const ViewProjector project(camera, viewport);
    const SketchPen pen(painter, project, plane, stroke);
    for (const auto& [id, entity] : sketch.entities) {
        // The origin and the entities that are keys in vertex_links get no overlay of their own.
        if (id == sketch.origin || sketch.vertex_links.contains(id)) continue;
        paint_entity(pen, entity.geo, entity.construction);
    }
}

void draw_sketch_overlays(Painter& painter, const Rect& viewport, const AppState& state) {
    const EditorMode mode = state.editor_mode;
    if (!state.show_sketches) return;
    if (mode != EditorMode::Part && mode != EditorMode::Sketch && mode != EditorMode::Sketch3d) return;
    for (const auto& [id, node] : state.part.sketches) {
        // The active sketch is left out only in Sketch mode; in the other two modes it is drawn
        // like the rest.
        if (!node.visible || (mode == EditorMode::Sketch && state.active_sketch == id)) continue;
        const std::optional<Plane> plane = sketch_plane_frame(state, id);
        if (!plane) continue;
        const bool selected = selection_contains(SelectionItem::sketch(id), state.selection);
        paint_overlay_sketch(painter, state.camera, viewport, node.sketch, *plane, sketch_overlay_stroke(selected));
    }
}

}  // namespace cad::ui
