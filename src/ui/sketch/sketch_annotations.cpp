/*
 * Paints sketch annotations on top of the view: the strip of relations beside the pointer,
 * dimension graphics, label boxes and hole outlines. Dimensions are laid out in sketch units, with
 * DimensionLook::px turning screen sizes into sketch lengths, and SketchPen then projects the
 * result through the working plane and the camera. The radial leader is the exception: it is
 * trimmed in screen points, because the label's box is upright on the screen. Geometry that does
 * not project is left out.
 */
#include "ui/sketch/sketch_annotations.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/sketch/sketch_badges.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/state/app_state.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

constexpr Color32 kStripGlyph = Color32::opaque(255, 170, 40);
constexpr Color32 kStripBox{0, 0, 0, 170};

using G = RelationGlyphKind;

G axis_glyph(sketch::SnapAxis axis) { return axis == sketch::SnapAxis::Horizontal ? G::Horizontal : G::Vertical; }

// The glyph of the relation a snap will add; none for the tangency, which is lettered.
std::optional<G> strip_glyph(const sketch::SnapRelation& relation) {
    return std::visit(
        [](const auto& r) -> std::optional<G> {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, sketch::snap::LineAxis> || std::is_same_v<T, sketch::snap::OriginAxis>) {
                return axis_glyph(r.axis);
            } else if constexpr (std::is_same_v<T, sketch::snap::AtPoint> ||
                                 std::is_same_v<T, sketch::snap::AtModelVertex>) {
                return G::Coincident;
            } else if constexpr (std::is_same_v<T, sketch::snap::TangentTo>) {
                // No glyph here makes paint_inferred_relation_strip draw the letter "T" instead.
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, sketch::snap::OnLine>) {
                return G::OnLine;
            } else if constexpr (std::is_same_v<T, sketch::snap::AtMidpoint>) {
                return G::Midpoint;
            } else if constexpr (std::is_same_v<T, sketch::snap::OnCircle>) {
                return G::PointOnCircle;
            } else {
                // The condition depends on T, so it fails only when this branch is instantiated: a
                // relation type added to the variant without a glyph stops the build.
                static_assert(sizeof(T) == 0, "every snap relation has its glyph in the strip");
            }
        },
        relation);
}

}  // namespace

void paint_inferred_relation_strip(Painter& painter, Pos2 pointer, std::span<const sketch::SnapRelation> relations) {
    for (std::size_t i = 0; i < relations.size(); ++i) {
        // With the pointer at (100, 100) the first box starts at (114, 93) and the second at (131,
        // 93), which leaves 4 points between boxes 13 wide.
        const Pos2 corner{pointer.x + 14.0f + 17.0f * static_cast<float>(i), pointer.y - 7.0f};
        const Rect box = Rect::from_min_size(corner, {13.0f, 13.0f});
        painter.rect_filled(box, 0.0f, kCornerAll, kStripBox);
        if (const std::optional<G> glyph = strip_glyph(relations[i])) {
            // A half size of 5 in a box of 13 keeps a margin of 1.5 points around the glyph.
            paint_glyph_strokes(painter, box.center(), 5.0f, kStripGlyph, *glyph, 1.6f);
        } else {
            painter.text(box.center(), TextAlign::Center, "T", FontRequest{11.0f, FontFamily::proportional()},
                         kStripGlyph);
        }
    }
}

// ---- dimensions

namespace {

// Draws through the painter in sketch coordinates; a part that does not project is left out.
struct SketchPen {
    Painter& painter;
    // The projector below is initialised from state and view, so both must stay declared before
    // it. The pen keeps references to the painter, view and frame and must not outlive them.
    ConstSketchContext state;
    const Rect& view;
    const Plane& frame;
    Stroke stroke;
    // The camera's matrices made once for the pen's many points.
    ViewProjector project{state.session.camera, view};

    std::optional<Pos2> at(Vec2 p) const { return project(frame.to_3d(p)); }
    void segment(Vec2 a, Vec2 b) const {
        // The limit is in sketch units; a shorter segment has no usable direction and is skipped.
        if (norm(b - a) < 1e-9) return;
        const auto sa = at(a), sb = at(b);
        if (sa && sb) painter.line(*sa, *sb, stroke);
    }
    void arrow(Vec2 tip, Vec2 base, double half_width) const {
        const auto st = at(tip), sb = at(base);
        if (!st || !sb) return;
        // The half width in screen points: the screen length of the arrow scaled like the sketch.
        const double l = norm(base - tip);
        // Ratio of screen length to sketch length along the arrow: 2 units that cover 20 points
        // give 10, so a half width of 0.9 becomes 9 points. An arrow of no length gets 0 rather
        // than a division by zero.
        const float scale = l > 1e-12 ? length(*sb - *st) / static_cast<float>(l) : 0.0f;
        paint_arrow_head(painter, *st, *sb, static_cast<float>(half_width) * scale, stroke.color);
    }
    // One segment per 4 points of arc, 16 to 512 of them; 16 when the centre does not project.
    void arc(Vec2 centre, double radius, double from, double to) const {
        const double sweep = to - from;
        std::size_t n = 16;
        if (const auto c = at(centre)) {
            // The radius is measured on screen along both axes of the plane and the larger one is
            // kept, since a tilted plane shortens one of them. A quarter turn at 100 points gives
            // ceil(1.571 * 100 * 0.25) = 40 segments.
            float r_px = 0.0f;
            for (const Vec2 d : {Vec2{radius, 0.0}, Vec2{0.0, radius}})
                if (const auto q = at(centre + d)) r_px = std::max(r_px, length(*q - *c));
            // The finite checks matter because clamp lets NaN through, and converting NaN to an
            // integer is undefined.
            if (r_px > 0.0f && std::isfinite(r_px) && std::isfinite(sweep))
                n = static_cast<std::size_t>(std::clamp(std::ceil(std::abs(sweep) * r_px * 0.25), 16.0, 512.0));
        }
        std::vector<Pos2> run;
        const auto flush = [&] {
            // A single projected point makes no line, so such a run is dropped.
            if (run.size() >= 2) painter.path(run, false, stroke);
            run.clear();
        };
        // Runs to n inclusive, since n segments need n + 1 points and the last one lands on the
        // end angle.
        for (std::size_t i = 0; i <= n; ++i) {
            const double t = from + sweep * static_cast<double>(i) / static_cast<double>(n);
            // A point that does not project ends the current run, so the visible parts on its two
            // sides are not joined by a false chord.
            if (const auto p = at(centre + Vec2{std::cos(t), std::sin(t)} * radius)) run.push_back(*p);
            else flush();
        }
        flush();
    }
};

}  // namespace

// Tries the linear layout first, then radius or diameter, then angle. The result is empty when the
// constraint is none of these or its geometry cannot be worked out, and the caller then has no
// place for a label.
std::optional<Vec2> paint_dimension_graphics(Painter& painter, const Rect& view, ConstSketchContext context,
                                             const Plane& frame, const sketch::Sketch& sketch,
                                             const sketch::Constraint& dimension, Vec2 label,
                                             const DimensionLook& look) {
    const SketchPen pen{painter, context, view, frame, look.stroke};
    const double a = std::max(look.arrow, 0.0);
    // Room for the label on the dimension line: 4 points and half the label on each side.
    const double g = (4.0 + 0.5 * static_cast<double>(look.label_size.x)) * look.px;
    if (const auto f = dimension_linear_frame(sketch, dimension, label)) {
        pen.segment(f->p1, f->e1);
        pen.segment(f->p2, f->e2);
        // Run from the first end to the second, whichever way the axis of the dimension points.
        const Vec2 d = dot(f->e2 - f->e1, f->direction) < 0.0 ? f->direction * -1.0 : f->direction;
        // The two pieces leave room for the label; a piece that room swallows is left out, so a
        // dimension of no length keeps only its extension lines and arrows.
        const auto piece = [&](Vec2 from, Vec2 to) {
            if (dot(to - from, d) >= 1e-9) pen.segment(from, to);
        };
        // The line starts at the arrows' outer bases and stops g short of the label's centre. With
        // a unit direction, ends at 0 and 20, centre 10, a = 1 and g = 2.4, the pieces run from -1
        // to 7.6 and from 12.4 to 21. With ends at 0 and 2 the first would run from -1 to -1.4,
        // against d, and is left out.
        piece(f->e1 - d * a, f->centre - d * g);
        piece(f->centre + d * g, f->e2 + d * a);
        // The tips touch the ends of the dimension and the bases lie outside, so the two arrows
        // point at each other.
        pen.arrow(f->e1, f->e1 - d * a, 0.45 * a);
        pen.arrow(f->e2, f->e2 + d * a, 0.45 * a);
        return f->centre;
    }
    if (is_radial_dimension(dimension)) {
        const auto round = dimension_round(sketch, dimension);
        if (!round) return std::nullopt;
        const auto [centre, r] = *round;
        const Vec2 dir = dimension_leader_direction(centre, label);
        const Vec2 s = centre + dir * r;
        // The arrow's base lies beyond the curve, so the arrow points inward at the curve even
        // when the label is inside the circle.
        const Vec2 base = centre + dir * (r + a);
        const auto ss = pen.at(s), sl = pen.at(label), sb = pen.at(base);
        if (ss && sl && sb) {
            const Pos2 v = *sl - *ss;
            const float dist = length(v);
            Pos2 end = *sl;
            if (dist > 0.001f) {
                const Pos2 u = v * (1.0f / dist);
                // Starting from the full distance keeps the leader's end from being pulled back
                // past the curve point.
                float back = dist;
                // Finds where the leader meets the label's box grown by 3 points; the nearer side
                // wins. For a 40 x 12 label and direction (0.6, 0.8), the sides give 23 / 0.6 =
                // 38.3 and 9 / 0.8 = 11.25, so the line stops 11.25 points before the centre. A
                // component near zero never reaches its side and is skipped, which also avoids
                // dividing by it.
                if (std::abs(u.x) >= 1e-6f) back = std::min(back, (look.label_size.x * 0.5f + 3.0f) / std::abs(u.x));
                if (std::abs(u.y) >= 1e-6f) back = std::min(back, (look.label_size.y * 0.5f + 3.0f) / std::abs(u.y));
                end = *sl - u * back;
            }
            painter.line(*sb, end, look.stroke);
        }
        // Drawn even when the label does not project, because the arrow depends on its own two
        // points alone.
        pen.arrow(s, base, 0.45 * a);
        return label;
    }
    if (const auto* angle = std::get_if<sketch::Angle>(&dimension)) {
        const auto arc = dimension_angle_arc(sketch, *angle, label);
        if (!arc) return std::nullopt;
        // Turns the label's room from a length along the arc into an angle: 2.4 units at radius 12
        // are 0.2 radians on each side of the middle. The floor on the radius prevents a division
        // by zero.
        const double half_gap = g / std::max(arc->radius, 1e-9);
        const double mid = arc->start_angle + arc->sweep * 0.5;
        if (arc->sweep * 0.5 > half_gap) pen.arc(arc->centre, arc->radius, arc->start_angle, mid - half_gap);
        pen.arc(arc->centre, arc->radius, mid + half_gap, arc->start_angle + arc->sweep);
        return arc->text_point;
    }
    return std::nullopt;
}

void paint_dimension_label_box(Painter& painter, Pos2 centre, std::string_view text, Pos2 text_size,
                               const FontRequest& font, Color32 fill, Color32 text_colour) {
    // Adds 2 points on each side, so a 40 x 12 text gets a 44 x 16 box.
    const Pos2 half{text_size.x * 0.5f + 2.0f, text_size.y * 0.5f + 2.0f};
    painter.rect_filled(Rect{centre - half, centre + half}, 2.0f, kCornerAll, fill);
    painter.text(centre, TextAlign::Center, text, font, text_colour);
}

// ---- hole positions

void paint_hole_outlines(Painter& painter, const Rect& view, ConstSketchContext context, const Plane& frame,
                         const sketch::Sketch& sketch, const HolePreviewShape& shape, std::optional<Vec2> hovered) {
    const bool dark = context.theme == ThemeMode::dark;
    const Color32 base = dark ? Color32::opaque(169, 139, 255) : Color32::opaque(91, 31, 209);
    const Color32 fill = dark ? Color32::from_straight(169, 139, 255, 26) : Color32::from_straight(91, 31, 209, 26);
    const Color32 hot = Color32::from_straight(255, 170, 40, 48);
    // Projects a whole outline or gives nothing: leaving out single points would close the polygon
    // across the gap and fill a wrong shape.
    const auto screen = [&](Vec2 centre) -> std::optional<std::vector<Pos2>> {
        const std::vector<Vec2> outline = hole_preview_outline(shape, centre);
        if (outline.empty()) return std::nullopt;
        std::vector<Pos2> out;
        out.reserve(outline.size());
        for (const Vec2& p : outline) {
            const auto s = sketch_to_screen(context.session.camera, view, frame, p);
            if (!s) return std::nullopt;
            out.push_back(*s);
        }
        return out;
    };
    for (const auto& [id, entity] : sketch.entities) {
        const auto* point = std::get_if<sketch::Point>(&entity.geo);
        if (!point || entity.construction) continue;
        if (const auto shape_px = screen(point->pos)) {
            painter.convex_fill(*shape_px, fill);
            painter.path(*shape_px, true, {2.0f, base});
        }
    }
    // Comes after the loop so that the orange lies over the ordinary outline. The position is used
    // as given and is not compared with the sketch's points.
    if (hovered) {
        if (const auto shape_px = screen(*hovered)) {
            painter.convex_fill(*shape_px, hot);
            painter.path(*shape_px, true, {2.0f, Color32::opaque(255, 170, 40)});
        }
    }
}

}  // namespace cad::ui
