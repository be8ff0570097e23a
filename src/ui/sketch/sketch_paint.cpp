/*
 * Draws the sketch under edit, tool previews, snap markers and small guide shapes. paint_sketch
 * gathers the frame's selection, hover and highlight facts into one PaintContext, paints the
 * origin first, then the entities, the motion arrows and last the markers of picked points, so
 * later layers cover earlier ones. Sketch geometry is projected through a SketchPen, whereas the
 * snap marker, dashed line and arrow head functions take screen points directly. Previews share
 * the entity painter with the real sketch but use one translucent stroke and consult neither
 * selection nor hover.
 */
#include "ui/sketch/sketch_paint.h"

#include <algorithm>
#include <cmath>

#include "document/rebuild_outcome.h"
#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "ui/kit/theme_visuals.h"
#include "ui/sketch/sketch_paint_curves.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

constexpr Color32 kAxisX = Color32::opaque(215, 62, 62);
constexpr Color32 kAxisY = Color32::opaque(40, 155, 86);
constexpr Color32 kRevolveAxis = Color32::opaque(235, 80, 80);
constexpr Color32 kOrange = Color32::opaque(255, 170, 40);
constexpr Color32 kHoverLight = Color32::opaque(255, 226, 160);
constexpr Color32 kSnap = Color32::opaque(255, 210, 60);

// A selection item holds either a whole entity or one point of it, and an item of the other kind
// does not match. A selected end point therefore does not make its whole line look selected.
bool item_is(const SketchSelectionItem& item, const SketchEntityId& id) {
    const auto* e = std::get_if<SketchEntityId>(&item);
    return e && *e == id;
}

bool item_is(const SketchSelectionItem& item, const PointRef& point) {
    const auto* p = std::get_if<PointRef>(&item);
    return p && *p == point;
}

// The type of `what` picks the item_is overload: an id looks for a whole entity, a PointRef must
// match as an entire reference.
template <class T>
bool selection_has(const std::vector<SketchSelectionItem>& selection, const T& what) {
    return std::any_of(selection.begin(), selection.end(), [&](const auto& item) { return item_is(item, what); });
}

// What decides one entity's stroke, read once per frame.
struct PaintContext {
    // The sketch and the mode state are held by reference, so a PaintContext must not outlive the
    // frame's context or the sketch it was built from.
    const sketch::Sketch& sketch;
    const SketchModeState& mode;
    std::vector<SketchEntityId> highlighted;
    std::vector<SketchEntityId> link_problems;
    bool dimension_tool = false;
    bool dark = true;
    Color32 warning;
};

// Collects what would otherwise be looked up again for each entity: the ids lit by relations, this
// sketch's link problems and the theme's warning colour. The highlighted list may hold duplicates,
// which is harmless because it is only searched.
PaintContext paint_context(ConstSketchContext context, const sketch::Sketch& sketch, const SketchId& id) {
    PaintContext pc{sketch,
                    sketch_mode(context),
                    {},
                    {},
                    sketch_mode(context.session).active_tool == SketchTool::Dimension,
                    context.theme == ThemeMode::dark,
                    theme_visuals(context.theme == ThemeMode::dark).warn_fg_color};
    // A selected relation whose id is not in this sketch's constraints highlights nothing.
    if (const auto& rel = sketch_mode(context).selected_relation) {
        if (auto it = sketch.constraints.find(*rel); it != sketch.constraints.end())
            pc.highlighted = sketch::constraint_entity_ids(it->second);
    }
    // What a hovered row or button of the relations panel refers to lights up the same way.
    if (const auto& hovered = sketch_tab_state(context.session).relations.hover_ids)
        pc.highlighted.insert(pc.highlighted.end(), hovered->begin(), hovered->end());
    // The diagnostics are asked of the whole session, so they are narrowed to the sketch being
    // painted.
    for (const SketchLinkProblem& p : context.session.sketch_diagnostics())
        if (p.sketch == id) pc.link_problems.push_back(p.entity);
    return pc;
}

bool contains(const std::vector<SketchEntityId>& ids, const SketchEntityId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first matching state wins, so the order of the tests is the priority: hover, selection,
// highlight, revolve axis, construction, then free or not. A free construction line is thus grey,
// not blue.
Stroke entity_stroke(const PaintContext& pc, const SketchEntityId& id, const sketch::Entity& entity) {
    const bool selected = selection_has(pc.mode.sketch_selection, id);
    const bool highlighted = contains(pc.highlighted, id);
    const bool hovered = pc.mode.hover && item_is(pc.mode.hover->item, id);
    if (hovered) {
        if (pc.dimension_tool) return {2.4f, pc.dark ? Color32::opaque(169, 139, 255) : Color32::opaque(91, 31, 209)};
        // Hover widens the stroke but keeps orange on an entity already selected or highlighted,
        // so pointing at it does not make it look deselected. With the Dimension tool the violet
        // above replaces both.
        return {2.4f, selected || highlighted ? kOrange : kHoverLight};
    }
    if (selected) return {2.4f, kOrange};
    if (highlighted) return {1.8f, kOrange};
    if (pc.sketch.revolve_axis == id) return {1.8f, kRevolveAxis};
    if (entity.construction) return {1.8f, Color32::opaque(120, 120, 120)};
    if (sketch::entity_is_free(pc.sketch, id)) return {1.8f, Color32::opaque(120, 200, 255)};
    return {1.8f, Color32::opaque(40, 150, 70)};
}

// True when none of hover, selection or highlight colours the entity. These are the first three
// tests of entity_stroke; a new interactive state there has to be added here too, or the link
// warning would paint over it.
bool in_base_state(const PaintContext& pc, const SketchEntityId& id) {
    return !selection_has(pc.mode.sketch_selection, id) && !contains(pc.highlighted, id) &&
           !(pc.mode.hover && item_is(pc.mode.hover->item, id));
}

void paint_origin_and_axes(const SketchPen& pen, ConstSketchContext context) {
    const auto o = pen.at({0, 0});
    if (!o) return;
    // The arm length is converted from 18 pixels at the origin, so the axes keep about the same
    // size at any zoom. Each arm reaches out both ways, 36 pixels in all when seen face on, and
    // shortens as the plane tilts.
    const double s = pen.sketch_length({0, 0}, 18.0);
    pen.segment({-s, 0}, {s, 0}, {1.6f, kAxisX});
    pen.segment({0, -s}, {0, s}, {1.6f, kAxisY});
    const Rect square{{o->x - 3.5f, o->y - 3.5f}, {o->x + 3.5f, o->y + 3.5f}};
    const bool dark = context.theme == ThemeMode::dark;
    pen.painter().rect_filled(square, 1.0f, kCornerAll,
                              dark ? Color32::opaque(4, 6, 11) : Color32::opaque(212, 219, 227));
    // The stroke lies inside the square: its centre line runs half a width in.
    pen.painter().rect_stroke(square.expand(-0.8f), 1.0f, kCornerAll, {1.6f, kAxisX});
    // Below and left of the marker: above and right is where the badges of the relations on the
    // origin go (a rectangle's corner held on it), and they would hide the word.
    pen.painter().text({o->x - 8.0f, o->y + 7.0f}, TextAlign::RightTop, "Origin",
                       FontRequest{11.0f, FontFamily::proportional()}, kAxisX);
}

// Draws the control polygon and a marker on each control point, for selected and unselected
// splines alike. Only selection turns the handles orange; hover and relation highlights change
// just the curve.
void paint_spline_handles(const SketchPen& pen, const sketch::Spline& spline, const sketch::Entity& entity,
                          bool selected) {
    const Stroke polygon =
        selected ? Stroke{1.4f, kOrange}
                 : Stroke{1.0f, entity.construction ? Color32::opaque(120, 120, 120) : Color32::opaque(150, 150, 150)};
    const auto& c = spline.control;
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        // One NaN or infinite coordinate makes the whole sum non-finite, so a single test covers
        // both points.
        if (!std::isfinite(c[i][0] + c[i][1] + c[i + 1][0] + c[i + 1][1])) continue;
        if (norm(c[i + 1] - c[i]) < 1e-9) continue;
        pen.segment(c[i], c[i + 1], polygon);
    }
    const Stroke marker{1.0f, polygon.color};
    for (std::size_t i = 0; i < c.size(); ++i) {
        const auto p = pen.at(c[i]);
        if (!p) continue;
        // The two ends get squares and the inner control points circles, which tells the ends from
        // the points that shape the curve.
        if (i == 0 || i + 1 == c.size())
            pen.painter().rect_stroke({{p->x - 4.5f, p->y - 4.5f}, {p->x + 4.5f, p->y + 4.5f}}, 1.0f, kCornerAll,
                                      marker);
        else pen.painter().circle_stroke(*p, 3.5f, marker);
    }
}

void paint_entity(const SketchPen& pen, const PaintContext& pc, const SketchEntityId& id,
                  const sketch::Entity& entity) {
    const Stroke stroke = entity_stroke(pc, id, entity);
    Painter& painter = pen.painter();
    if (const auto* p = std::get_if<sketch::Point>(&entity.geo)) {
        const auto s = pen.at(p->pos);
        if (!s) return;
        if (pc.sketch.vertex_links.contains(id)) {
            // The warning colour applies only in the base state, so a linked point with a problem
            // still shows selection and hover.
            Color32 colour = stroke.color;
            if (in_base_state(pc, id) && contains(pc.link_problems, id)) colour = pc.warning;
            painter.rect_stroke({{s->x - 3.5f, s->y - 3.5f}, {s->x + 3.5f, s->y + 3.5f}}, 0.0f, kCornerNone,
                                {1.5f, colour});
        } else {
            painter.circle_filled(*s, 3.0f, stroke.color);
        }
        return;
    }
    // The handles go first so that the curve lies over its control polygon.
    if (const auto* spline = std::get_if<sketch::Spline>(&entity.geo))
        paint_spline_handles(pen, *spline, entity, selection_has(pc.mode.sketch_selection, id));
    // Points have returned above, so the PointLook passed here has no effect.
    paint_entity_geometry(pen, entity.geo, stroke, entity.construction, PointLook{});
    if (const auto* conic = std::get_if<sketch::Conic>(&entity.geo)) {
        // The control point is marked separately because the curve painter strokes only the conic
        // itself.
        if (auto c = pen.at(conic->control)) painter.circle_stroke(*c, 3.5f, {1.0f, stroke.color});
    }
    if (const auto* line = std::get_if<sketch::Line>(&entity.geo); line && pc.sketch.revolve_axis == id) {
        if (auto m = pen.at((line->start + line->end) * 0.5)) {
            const FontRequest font{12.5f, FontFamily::proportional()};
            // The text hangs from its top edge, so the font size is added to the gap: 6 + 12.5
            // puts the top 18.5 above the line's midpoint and leaves about 6 below the word.
            painter.text({m->x, m->y - 6.0f - font.size}, TextAlign::CenterTop, "axis", font, kRevolveAxis);
        }
    }
}

// Marks single selected or hovered points of an entity. Selection is tested first, so a point that
// is both stays orange.
void paint_point_markers(const SketchPen& pen, const PaintContext& pc, const SketchEntityId& id,
                         const sketch::Entity& entity) {
    using K = sketch::PointRoleKind;
    for (K role : {K::Start, K::End, K::Center, K::Position}) {
        const PointRef ref{id, role};
        Color32 colour;
        if (selection_has(pc.mode.sketch_selection, ref)) colour = kOrange;
        else if (pc.mode.hover && item_is(pc.mode.hover->item, ref)) colour = kHoverLight;
        else continue;
        const auto p = sketch::entity_point_by_role(entity.geo, role);
        // An entity without a point in this role has nothing to mark.
        if (!p) continue;
        if (auto s = pen.at(*p)) pen.painter().circle_filled(*s, 4.5f, colour);
    }
}

}  // namespace

// The motion picked under "Remaining freedom": from each point it moves, an arrow along its motion.
void paint_motion_arrows(const SketchPen& pen, ConstSketchContext context, const sketch::Sketch& sketch,
                         const SketchId& sketch_id) {
    const auto& cache = sketch_tab_state(context.session).relations.motion;
    // The cached motions may belong to another sketch, and the selected index is checked against
    // the list before it is used.
    if (!cache || cache->sketch != sketch_id || !cache->selected || *cache->selected >= cache->motions.size()) return;
    for (const sketch::MotionArrow& arrow : cache->motions[*cache->selected].arrows) {
        auto it = sketch.entities.find(arrow.point.entity);
        if (it == sketch.entities.end()) continue;
        const std::optional<Vec2> from = sketch::entity_point_by_role(it->second.geo, arrow.point.role);
        const double n = std::hypot(arrow.direction[0], arrow.direction[1]);
        // The negated comparison also rejects NaN, which n <= 0.0 would let through; zero would
        // divide by zero below.
        if (!from || !(n > 0.0) || !std::isfinite(n)) continue;
        // Dividing by n makes the arrow 28 pixels long whatever the size of the motion. With
        // direction (3, 4), n is 5; at 0.1 sketch units per pixel the length is 2.8, reach is 0.56
        // and the tip lies (1.68, 2.24) from the point.
        const double reach = pen.sketch_length(*from, 28.0) / n;
        const Vec2 tip{(*from)[0] + arrow.direction[0] * reach, (*from)[1] + arrow.direction[1] * reach};
        pen.segment(*from, tip, {2.0f, kOrange});
        const auto a = pen.at(*from), b = pen.at(tip);
        if (!a || !b) continue;
        const Pos2 d = *b - *a;
        const float l = length(d);
        // The head is laid out on screen, 8 long and 4 to each side, along the projected shaft. A
        // motion pointing almost straight at the viewer projects to nearly no length and gets no
        // head.
        if (l > 1e-3f) paint_arrow_head(pen.painter(), *b, *b - d * (8.0f / l), 4.0f, kOrange);
    }
}

void paint_sketch(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                  const SketchId& sketch_id) {
    auto node = context.session.part.sketches.find(sketch_id);
    // An id without a sketch in the part draws nothing, not even the axes.
    if (node == context.session.part.sketches.end()) return;
    const sketch::Sketch& sketch = node->second.sketch;
    const SketchPen pen(painter, context.session.camera, view, frame);
    paint_origin_and_axes(pen, context);
    const PaintContext pc = paint_context(context, sketch, sketch_id);
    for (const auto& [id, entity] : sketch.entities) {
        if (id == sketch.origin) continue;
        paint_entity(pen, pc, id, entity);
    }
    paint_motion_arrows(pen, context, sketch, sketch_id);
    // Only selected or hovered points get markers, so the second walk over the entities is skipped
    // when there is neither.
    if (pc.mode.sketch_selection.empty() && !pc.mode.hover) return;
    // A separate pass keeps the markers above all curves. Unlike the loop above it includes the
    // origin, so a picked origin point is marked too.
    for (const auto& [id, entity] : sketch.entities) paint_point_markers(pen, pc, id, entity);
}

void paint_sketch_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                          std::span<const sketch::EntityGeo> geometry) {
    const SketchPen pen(painter, context.session.camera, view, frame);
    const Stroke stroke = preview_stroke(PreviewStyle::Geometry);
    for (const sketch::EntityGeo& geo : geometry) paint_entity_geometry(pen, geo, stroke, false, PointLook{4.0f, true});
}

Stroke preview_stroke(PreviewStyle style) {
    // One style so far; a new one gets its stroke here (the switch warns when it is missing).
    switch (style) {
        case PreviewStyle::Geometry: break;
    }
    // The same orange as the selection colour, with alpha 175 so that what lies beneath shows
    // through.
    return {2.0f, Color32::from_straight(255, 170, 40, 175)};
}

// Paints in list order, so later primitives cover earlier ones. Shapes, point lists and text
// positions are all in sketch coordinates and go through the pen.
void paint_preview_primitives(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                              std::span<const PreviewPaintPrimitive> primitives) {
    const SketchPen pen(painter, context.session.camera, view, frame);
    for (const PreviewPaintPrimitive& p : primitives) {
        const Stroke stroke = preview_stroke(p.style);
        if (const auto* geo = std::get_if<sketch::EntityGeo>(&p.shape)) {
            paint_entity_geometry(pen, *geo, stroke, false, PointLook{4.0f, true});
        } else if (const auto* points = std::get_if<PreviewPaintPrimitive::Points>(&p.shape)) {
            pen.polyline(points->points, false, false, stroke);
        } else if (const auto* text = std::get_if<PreviewPaintPrimitive::Text>(&p.shape)) {
            const auto at = pen.at({text->numbers[0], text->numbers[1]});
            // The first two numbers place the text on the sketch plane and the third is its height
            // on screen, which zoom does not change. A zero, negative or NaN height skips the
            // text.
            if (!at || !(text->numbers[2] > 0)) continue;
            painter.text(*at, TextAlign::Center, text->text,
                         FontRequest{static_cast<float>(text->numbers[2]), FontFamily::proportional()}, stroke.color);
        }
    }
}

// The switch has no default, so the compiler can warn about a new snap kind; the return after it
// covers a value outside the enum. RingAndSquare is not chosen here, because being the origin is a
// separate flag of paint_snap_marker.
SnapMarker snap_marker_for(sketch::SnapKind kind) {
    switch (kind) {
        case sketch::SnapKind::Endpoint:
        case sketch::SnapKind::PositionPoint: return SnapMarker::Square;
        case sketch::SnapKind::LineMidpoint: return SnapMarker::Triangle;
        case sketch::SnapKind::CenterPoint: return SnapMarker::Circle;
        case sketch::SnapKind::OnXAxis: return SnapMarker::HorizontalBar;
        case sketch::SnapKind::OnYAxis: return SnapMarker::VerticalBar;
        case sketch::SnapKind::NearestOnLine: return SnapMarker::DotOnBar;
        case sketch::SnapKind::NearestOnCircle: return SnapMarker::DotInRing;
    }
    return SnapMarker::Square;
}

void paint_snap_marker_shape(Painter& painter, Pos2 at, SnapMarker marker) {
    const float x = at.x, y = at.y;
    auto square = [&](float h, float width) {
        painter.rect_stroke({{x - h, y - h}, {x + h, y + h}}, 0.0f, kCornerNone, {width, kSnap});
    };
    switch (marker) {
        case SnapMarker::Square: square(4.0f, 1.5f); return;
        case SnapMarker::Triangle:
            // Screen y grows downwards, so y - 5 is the tip and y + 4 the base.
            painter.path({{x, y - 5}, {x + 5, y + 4}, {x - 5, y + 4}}, true, {1.5f, kSnap});
            return;
        case SnapMarker::Circle: painter.circle_stroke(at, 4.5f, {1.5f, kSnap}); return;
        case SnapMarker::HorizontalBar: painter.line({x - 6, y}, {x + 6, y}, {2.0f, kSnap}); return;
        case SnapMarker::VerticalBar: painter.line({x, y - 6}, {x, y + 6}, {2.0f, kSnap}); return;
        case SnapMarker::DotOnBar:
            painter.circle_filled(at, 2.5f, kSnap);
            painter.line({x - 6, y + 5}, {x + 6, y + 5}, {1.5f, kSnap});
            return;
        case SnapMarker::DotInRing:
            painter.circle_filled(at, 2.5f, kSnap);
            painter.circle_stroke(at, 6.0f, {1.5f, kSnap});
            return;
        case SnapMarker::RingAndSquare:
            painter.circle_stroke(at, 8.0f, {2.0f, kSnap});
            square(5.0f, 1.5f);
            return;
    }
}

void paint_snap_marker(Painter& painter, Pos2 at, sketch::SnapKind kind, bool origin) {
    // A point that is not finite has no place on screen and is dropped before any shape is built
    // from it.
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    paint_snap_marker_shape(painter, at, origin ? SnapMarker::RingAndSquare : snap_marker_for(kind));
}

// Even pieces are drawn and odd ones are the gaps. For a length of 25 and a dash of 10 there are
// three pieces: 0 to 10 is drawn, 10 to 20 left open, and the last, nominally 20 to 30, is cut off
// at 25 by the clamp to 1.
void paint_dashed_line(Painter& painter, Pos2 a, Pos2 b, Color32 colour, float width, float dash) {
    const Pos2 d = b - a;
    const float l = length(d);
    const DashCut cut = dash_cut(l, dash);
    for (std::size_t i = 0; i < cut.count; i += 2) {
        const float s0 = static_cast<float>(static_cast<double>(i) * cut.piece / l);
        const float s1 = std::min(static_cast<float>(static_cast<double>(i + 1) * cut.piece / l), 1.0f);
        painter.line(a + d * s0, a + d * s1, {width, colour});
    }
}

void paint_arrow_head(Painter& painter, Pos2 tip, Pos2 base, float half_width, Color32 colour) {
    const Pos2 d = tip - base;
    const float l2 = d.x * d.x + d.y * d.y;
    if (!(l2 > 1e-12f)) return;  // no direction
    const float l = std::sqrt(l2);
    // The direction turned a quarter and scaled to half_width. With the tip at (10, 0), the base
    // at (0, 0) and a half width of 4, side is (0, 4) and the base corners are (0, 4) and (0, -4).
    const Pos2 side{-d.y / l * half_width, d.x / l * half_width};
    painter.convex_fill({tip, base + side, base - side}, colour);
}

}  // namespace cad::ui
