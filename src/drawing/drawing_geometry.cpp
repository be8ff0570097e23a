/*
 * Measures, splits and appends the entities held in a sheet's layers. Character counts feed the
 * text widths, and widths, radii and points feed boxes that Grow widens point by point. The
 * measurements differ on bad numbers: entity_bounds and sheet_max_corner let a NaN give way to a
 * real coordinate, while sheet_content_bounds stops with an error at the first bad entity.
 * polyline_loops and polyline_from_loops share one convention, in which the first loop's start at
 * 0 is left unlisted. No state is kept between calls.
 */
#include "drawing/drawing_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/unicode.h"
#include "cad_core/variant.h"
#include "drawing/sheet_point_checks.h"

namespace cad {

namespace {

constexpr double kCharWidth = 0.65;

// A box grown point by point; fmin and fmax let a NaN give way to the other operand.
struct Grow {
    bool any = false;
    SheetBox box;
    void add(Point2 p) {
        if (!any) {
            // The first point is stored as it comes, so a NaN in it stays until a later point
            // supplies a number for that axis.
            box = {p, p};
            any = true;
            return;
        }
        box.min = {std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y)};
        box.max = {std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y)};
    }
};

// The corners come as anchor, along, up, opposite, which is not an order for walking the outline.
// The rotation is in radians: with the anchor at (0, 0), width 10, height 2 and a quarter turn,
// they are (0, 0), (0, 10), (-2, 0) and (-2, 10), up to rounding.
std::array<Point2, 4> text_corners(Point2 anchor, double width, double height, double rotation) {
    const Point2 u{std::cos(rotation), std::sin(rotation)};
    const Point2 v{-u.y, u.x};
    const Point2 along{width * u.x, width * u.y};
    const Point2 up{height * v.x, height * v.y};
    return {anchor, Point2{anchor.x + along.x, anchor.y + along.y}, Point2{anchor.x + up.x, anchor.y + up.y},
            Point2{anchor.x + along.x + up.x, anchor.y + along.y + up.y}};
}

}  // namespace

std::size_t text_char_count(std::string_view text) {
    std::size_t count = 0;
    // Nothing in the loop but decode_utf8 moves pos, so the count ends only because each call
    // advances it.
    for (std::size_t pos = 0; pos < text.size(); ++count) (void)decode_utf8(text, pos);
    return count;
}

void push_entity(Layer& layer, DrawingEntity entity) { layer.entities.push_back(std::move(entity)); }

// Four characters of height 5 give 13 at scale 1 and 6.5 at scale 2. The scale is not checked
// here, so a caller must not pass 0.
double estimate_text_width(double scale, std::string_view text, double height) {
    return height * static_cast<double>(text_char_count(text)) * kCharWidth / scale;
}

double text_run_width(std::string_view text, double height) {
    return static_cast<double>(text_char_count(text)) * height * kCharWidth;
}

std::optional<SheetBox> entity_bounds(const DrawingEntity& entity, double scale) {
    Grow grow;
    // Two opposite corners are enough to fix the box of a circle.
    auto round = [&](Point2 c, double r) {
        grow.add({c.x - r, c.y - r});
        grow.add({c.x + r, c.y + r});
    };
    std::visit(Overloaded{
                   [&](const drawing_entity::Line& l) {
                       grow.add(l.start);
                       grow.add(l.end);
                   },
                   [&](const drawing_entity::Arc& a) { round(a.center, a.radius); },
                   [&](const drawing_entity::Circle& c) { round(c.center, c.radius); },
                   [&](const drawing_entity::Polyline& p) {
                       for (const Point2& q : p.points) grow.add(q);
                   },
                   [&](const drawing_entity::Text& t) {
                       grow.add(t.position);
                       grow.add({t.position.x + estimate_text_width(scale, t.value, t.height),
                                 t.position.y + t.height / scale});
                   },
               },
               entity);
    // A NaN reaches this test only when an axis saw no number at all: points (NaN, 1) and (2, 3)
    // still give the box (2, 1)-(2, 3). An infinite coordinate is not replaced and costs the whole
    // box.
    if (!grow.any || !finite(grow.box.min) || !finite(grow.box.max)) return std::nullopt;
    return grow.box;
}

TextRole effective_text_role(const drawing_entity::Text& text, std::string_view layer_name) {
    if (text.role != TextRole::Auto) return text.role;
    if (ascii_iequals(layer_name, "BALLOONS") || ascii_iequals(layer_name, "DIMENSIONS") ||
        ascii_iequals(layer_name, "HOLE_CALLOUTS")) {
        return TextRole::Dimension;
    }
    if (ascii_iequals(layer_name, "VIEW_LABELS")) return TextRole::Label;
    return TextRole::Note;
}

// Seven points with starts 3 and 5 give loops of 3, 2 and 2 points. Starts listed as 5, 3 give
// points 0 to 4 and then 3 to 6, so the loops overlap. The spans point into the polyline's own
// storage: it must outlive them, and its points must not be added to or removed meanwhile.
std::vector<std::span<const Point2>> polyline_loops(const drawing_entity::Polyline& polyline) {
    const std::span<const Point2> points(polyline.points);
    std::vector<std::uint64_t> cuts;
    cuts.reserve(polyline.loop_starts.size() + 2);
    cuts.push_back(0);
    for (std::uint64_t start : polyline.loop_starts) {
        // 0 and the end are added separately, and a start past the end would put subspan out of
        // range.
        if (start > 0 && start < points.size()) cuts.push_back(start);
    }
    cuts.push_back(points.size());
    std::vector<std::span<const Point2>> loops;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // Besides dropping empty loops, this keeps the unsigned subtraction from wrapping when
        // starts are out of order.
        if (cuts[i] < cuts[i + 1]) loops.push_back(points.subspan(cuts[i], cuts[i + 1] - cuts[i]));
    }
    return loops;
}

drawing_entity::Polyline polyline_from_loops(const std::vector<std::vector<Point2>>& loops,
                                             std::optional<FaceTone> fill) {
    drawing_entity::Polyline out;
    out.closed = true;
    out.fill = fill;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // The size before the insert is the index of this loop's first point: loops of 4 and 3
        // points list the single start 4. An empty loop adds a start that polyline_loops later
        // drops, so it does not survive a round trip.
        if (i > 0) out.loop_starts.push_back(out.points.size());
        out.points.insert(out.points.end(), loops[i].begin(), loops[i].end());
    }
    return out;
}

// The name match is case-sensitive, unlike the one in effective_text_role. The reference points
// into sheet.layers, so adding another layer, even through a second call here, can invalidate it.
Layer& sheet_layer_mut(DrawingSheet& sheet, std::string_view name) {
    for (Layer& layer : sheet.layers) {
        if (layer.name == name) return layer;
    }
    return sheet.layers.emplace_back(Layer{std::string(name), {}});
}

std::optional<Point2> sheet_max_corner(const std::vector<Layer>& layers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starting from NaN lets the first real number win in fmax; starting from 0 would give a wrong
    // corner for a sheet lying wholly at negative coordinates. The axes are independent, so x and
    // y may come from different entities.
    Point2 corner{nan, nan};
    auto add = [&](Point2 p) { corner = {std::fmax(corner.x, p.x), std::fmax(corner.y, p.y)}; };
    for (const Layer& layer : layers) {
        for (const DrawingEntity& entity : layer.entities) {
            std::visit(Overloaded{
                           [&](const drawing_entity::Line& l) {
                               add(l.start);
                               add(l.end);
                           },
                           [&](const drawing_entity::Arc& a) {
                               add({a.center.x + a.radius, a.center.y + a.radius});
                           },
                           [&](const drawing_entity::Circle& c) {
                               add({c.center.x + c.radius, c.center.y + c.radius});
                           },
                           [&](const drawing_entity::Polyline& p) {
                               for (const Point2& q : p.points) add(q);
                           },
                           [&](const drawing_entity::Text& t) { add(t.position); },
                       },
                       entity);
        }
    }
    // Only NaN seen, or nothing at all: no corner.
    if (std::isnan(corner.x) || std::isnan(corner.y)) return std::nullopt;
    return corner;
}

std::expected<SheetBox, CadError> sheet_content_bounds(const std::vector<Layer>& layers) {
    auto fail = [](const char* what) {
        return std::unexpected(CadError::other(std::string("engineering sheet: ") + what));
    };
    Grow grow;
    // Grow would hide a NaN behind the next number, so finiteness is recorded on each point before
    // it is added.
    bool finite_points = true;
    auto count = [&](Point2 p) {
        finite_points = finite_points && finite(p);
        grow.add(p);
    };
    for (const Layer& layer : layers) {
        for (const DrawingEntity& entity : layer.entities) {
            // The visitor's branches return nothing, so they report a failure through this
            // pointer, which is checked after each entity.
            const char* bad = nullptr;
            std::visit(Overloaded{
                           [&](const drawing_entity::Line& l) {
                               count(l.start);
                               count(l.end);
                           },
                           [&](const drawing_entity::Arc& a) {
                               if (!(std::isfinite(a.radius) && a.radius > 0)) {
                                   bad = "arc radius is invalid";
                                   return;
                               }
                               count({a.center.x - a.radius, a.center.y - a.radius});
                               count({a.center.x + a.radius, a.center.y + a.radius});
                           },
                           [&](const drawing_entity::Circle& c) {
                               if (!(std::isfinite(c.radius) && c.radius > 0)) {
                                   bad = "circle radius is invalid";
                                   return;
                               }
                               count({c.center.x - c.radius, c.center.y - c.radius});
                               count({c.center.x + c.radius, c.center.y + c.radius});
                           },
                           [&](const drawing_entity::Polyline& p) {
                               if (p.points.size() < 2) {
                                   bad = "polyline needs at least two points";
                                   return;
                               }
                               for (const Point2& q : p.points) count(q);
                           },
                           [&](const drawing_entity::Text& t) {
                               if (!(std::isfinite(t.height) && t.height > 0 && std::isfinite(t.rotation))) {
                                   bad = "text is invalid";
                                   return;
                               }
                               // kCharWidth is left out on purpose of a roomier box: ten
                               // characters of height 3 take 30 here against 19.5 in
                               // text_run_width.
                               const double width = static_cast<double>(text_char_count(t.value)) * t.height;
                               // Under rotation any of the four corners can be the extreme one, so
                               // all are counted.
                               for (Point2 p : text_corners(t.position, width, t.height, t.rotation)) count(p);
                           },
                       },
                       entity);
            if (bad) return fail(bad);
            if (!finite_points) return fail("drawing geometry is not finite");
        }
    }
    // Reached only when the layers hold no entities, since each accepted entity adds a point. A
    // lone horizontal line still gives a box of zero height, so a caller that divides by the size
    // has to allow for that.
    if (!grow.any) return SheetBox{{0, 0}, {1, 1}};
    return grow.box;
}

void push_rectangle(Layer& layer, double x, double y, double width, double height) {
    drawing_entity::Polyline rectangle;
    rectangle.points = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    rectangle.closed = true;
    layer.entities.emplace_back(std::in_place_type<drawing_entity::Polyline>, std::move(rectangle));
}

// From (0, 0) to (10, 0) the base falls at (7.5, 0), the leader ends there, and the triangle is
// (10, 0), (7.5, 0.6), (7.5, -0.6).
void push_arrow(Layer& layer, Point2 tail, Point2 tip) {
    const double dx = tip.x - tail.x;
    const double dy = tip.y - tail.y;
    const double length = std::hypot(dx, dy);
    // Guards the division by length below; the finite test also catches NaN and infinite end
    // points.
    if (!std::isfinite(length) || length <= 1e-9) return;
    const Point2 d{dx / length, dy / length};
    const double head = std::min(length, 2.5);
    const Point2 base{tip.x - head * d.x, tip.y - head * d.y};
    // An arrow no longer than 2.5 has its base at the tail, so it is drawn as the triangle alone.
    if (std::hypot(base.x - tail.x, base.y - tail.y) > 1e-9) {
        layer.entities.emplace_back(std::in_place_type<drawing_entity::Line>, tail, base);
    }
    const Point2 n{-d.y, d.x};
    drawing_entity::Polyline head_triangle;
    head_triangle.points = {tip, {base.x + 0.6 * n.x, base.y + 0.6 * n.y}, {base.x - 0.6 * n.x, base.y - 0.6 * n.y}};
    head_triangle.closed = true;
    layer.entities.emplace_back(std::in_place_type<drawing_entity::Polyline>, std::move(head_triangle));
}

std::string trimmed_or_default(std::string_view text, std::string_view default_text) {
    const std::string_view trimmed = trim_unicode_whitespace(text);
    // The trimmed view still refers to the caller's text; building a string here gives the result
    // its own copy.
    return std::string(trimmed.empty() ? default_text : trimmed);
}

}  // namespace cad
