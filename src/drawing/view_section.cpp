/*
 * Derives the projection frame of a section view from its cutting plane, and the line that shows
 * the cut on the parent view. build_cutting_line works out that line in sheet coordinates, and
 * cutting_plane_layer then draws it with its arrowheads and letters. A plane that gives no usable
 * frame or line comes back as error text or an empty optional, so callers test the result before
 * they draw. The plane and the choice of a section panel are converted into each other at the end.
 * No state is kept between calls.
 */
#include "drawing/view_section.h"
#include "drawing/view_edge_lists.h"
#include "drawing/view_vectors.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include <fmt/format.h>

#include "drawing/dimension_text.h"
#include "drawing/drawing_pens.h"
#include "drawing/sheet_layer_filters.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

// Gives nothing for a vector shorter than 1e-6, since the limit applies to the squared length. The
// negated comparison also refuses NaN, and the second test refuses a square that overflowed to
// infinity.
std::optional<Point2> unit2(Point2 v) {
    const double len2 = v.x * v.x + v.y * v.y;
    if (!(len2 >= 1e-12) || !std::isfinite(len2)) return std::nullopt;
    const double len = std::sqrt(len2);
    return Point2{v.x / len, v.y / len};
}

// Expects r and n to be perpendicular unit vectors; only then is their cross product a unit up
// axis. The eye stands back against n, so it looks along n towards the origin.
ProjectionFrame frame_record(const Vec3& origin, const Vec3& r, const Vec3& n) {
    return {r, cross(r, n), n, origin - n * 1000.0, r, n};
}

constexpr const char* kPlaneError = "section view: the cutting plane must be finite and non-degenerate";

}  // namespace

void push_arrow_barbs(Layer& layer, Point2 p, Point2 d) {
    // Cosine and sine of 0.35 rad. With p at the origin and d = (0, 1) the barbs end near (1.2,
    // -3.29) and (-1.2, -3.29), behind the tip. d is not normalised here, so its length scales the
    // barbs.
    constexpr double c = 0.9393727128473789;
    constexpr double s = 0.34289780745545134;
    layer.entities.emplace_back(
        drawing_entity::Line{p, {p.x + 3.5 * (-c * d.x + s * d.y), p.y + 3.5 * (-c * d.y - s * d.x)}});
    layer.entities.emplace_back(
        drawing_entity::Line{p, {p.x + 3.5 * (-c * d.x - s * d.y), p.y + 3.5 * (-c * d.y + s * d.x)}});
}

std::expected<ProjectionFrame, std::string> section_plane_frame(const Plane& plane) {
    const Vec3 n = unit_or_zero(cross(plane.x_axis, plane.y_axis));
    // unit_or_zero gives a length of one or zero, so a squared length below 0.5 means that the
    // plane's axes were parallel or unusable.
    if (!finite3(plane.origin) || !finite3(n) || dot(n, n) < 0.5) return std::unexpected(kPlaneError);
    // Crossing with model Z keeps the sheet's x direction horizontal in the model. For n = (0, 1,
    // 0) this gives right (1, 0, 0) and up (0, 0, 1).
    Vec3 r = cross(n, Vec3{0, 0, 1});
    // A normal along Z leaves no cross product, so model X stands in. The next line removes what X
    // has along n, because a normal that is only nearly vertical is not quite perpendicular to it.
    r = dot(r, r) > 1e-12 ? unit_or_zero(r) : Vec3{1, 0, 0};
    r = unit_or_zero(r - n * dot(r, n));
    if (dot(r, r) < 0.5) return std::unexpected(kPlaneError);
    return frame_record(plane.origin, r, n);
}

std::expected<ProjectionFrame, std::string> section_view_frame(const SectionViewSpec& section_def) {
    if (!section_def.line) return section_plane_frame(section_def.plane);
    const Vec3 n = unit_or_zero(cross(section_def.plane.x_axis, section_def.plane.y_axis));
    // The right axis follows the drawn line instead of model Z. Its part along the normal is
    // removed first, so a line direction parallel to the normal shrinks to zero and is refused
    // below.
    const Vec3 r = unit_or_zero(section_def.line->right - n * dot(section_def.line->right, n));
    if (!finite3(section_def.plane.origin) || !finite3(n) || !finite3(r) || dot(n, n) < 0.5 || dot(r, r) < 0.5)
        return std::unexpected("section view: the drawn cutting line no longer gives a valid view");
    return frame_record(section_def.plane.origin, r, n);
}

std::expected<void, std::string> check_section_view_editable(std::span<const DrawingView> views,
                                                             std::span<const Dimension> dimensions, ViewId id) {
    const auto view = std::ranges::find_if(views, [id](const DrawingView& v) { return v.id == id; });
    if (view == views.end()) return std::unexpected("The section view no longer exists");
    // Tested before the missing record, because a drawn cut has a record too but is changed by
    // drawing its line again, which needs its own message.
    if (view->section && view->section->line)
        return std::unexpected(fmt::format(
            "{}'s cutting line was drawn on a view; delete it and draw the line again to change its cut", view->name));
    if (!view->section)
        return std::unexpected(fmt::format(
            "{} was created before section views were editable; recreate it to change its cut", view->name));
    const auto count =
        std::ranges::count_if(dimensions, [&](const Dimension& d) { return dimension_references_view(d, id); });
    if (count > 0)
        return std::unexpected(
            fmt::format("Delete the {} dimension(s) on {}; their edge references would not survive the rebuild", count,
                        view->name));
    return {};
}

std::expected<std::vector<HlrPolyline>, std::string> drop_jog_edges(std::span<const HlrPolyline> polylines,
                                                                    const Plane& plane,
                                                                    std::span<const SectionStep> steps) {
    // Without steps there are no jogs, so the polylines are copied unchanged and the plane is not
    // checked at all.
    if (steps.empty()) return std::vector<HlrPolyline>(polylines.begin(), polylines.end());
    const auto frame = section_plane_frame(plane);
    if (!frame) return std::unexpected(frame.error());
    const Vec3 x = unit_or_zero(plane.x_axis);
    std::vector<double> offsets;
    offsets.reserve(steps.size());
    for (const SectionStep& step : steps) offsets.push_back(step.at);
    // Steps are measured along the plane's x axis, but the polylines use the frame's right and up.
    // The dot products express that axis in view coordinates: for a flipped XY plane it is (-1,
    // 0), so a step at 20 drops the polylines lying on x = -20.
    return drop_polylines_on_lines(polylines, Vec2{dot(frame->right, x), dot(frame->up, x)}, offsets);
}

std::vector<HlrPolyline> drop_polylines_on_lines(std::span<const HlrPolyline> polylines, Vec2 b,
                                                 std::span<const double> offsets) {
    return lists_off_lines(polylines, b, offsets);
}

std::optional<CuttingLine> build_cutting_line(const DrawingView& view, const std::optional<BrokenViewSpec>& breaks,
                                              const Vec3& right, const Vec3& up, const Vec3& line_direction,
                                              const Vec3& normal, std::optional<Point2> anchor,
                                              std::span<const SectionStep> steps, std::string_view section_name) {
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            min_x = std::min(min_x, p.x);
            min_y = std::min(min_y, p.y);
            max_x = std::max(max_x, p.x);
            max_y = std::max(max_y, p.y);
        }
    // With no finite point the limits keep their infinite start values and this test fails, so an
    // empty view gets no cutting line.
    if (!(min_x <= max_x)) return std::nullopt;
    // The model directions as seen on the sheet: o runs along the cut and u across it, the way the
    // section looks. A plane seen face on has no u, and then no line can be drawn.
    const auto o = unit2({dot(right, line_direction), dot(up, line_direction)});
    const auto u = unit2({dot(right, normal), dot(up, normal)});
    if (!o || !u) return std::nullopt;
    const double e = std::isfinite(view.scale) && view.scale > 0 ? view.scale : 1.0;
    const Point2 f = anchor.value_or(Point2{(min_x + max_x) / 2, (min_y + max_y) / 2});

    // The reach of the view's box along o, measured from f. All four corners are needed because o
    // may be slanted.
    double smin = INFINITY, smax = -INFINITY;
    for (const Point2 corner :
         {Point2{min_x, min_y}, Point2{max_x, min_y}, Point2{min_x, max_y}, Point2{max_x, max_y}}) {
        const double s = (corner.x - f.x) * o->x + (corner.y - f.y) * o->y;
        smin = std::min(smin, s);
        smax = std::max(smax, s);
    }
    std::vector<SectionStep> sorted(steps.begin(), steps.end());
    // The path is built from one end to the other, so the steps must be in order along the cut.
    // strong_order stays a valid ordering even for NaN, and the stable sort keeps steps at the
    // same position in the order given.
    std::ranges::stable_sort(
        sorted, [](const SectionStep& a, const SectionStep& b) { return std::strong_order(a.at, b.at) < 0; });
    // Each vertex along and across the cutting direction, tagged 1 where it ends a jog.
    constexpr double kJog = 1;
    // The line stands out 8 mm beyond the view at both ends. With limits -40 and 40, scale 2 and
    // one step at 10 with offset 5, the vertices are (-48, 0), (20, 0), (20, 10) tagged as a jog,
    // and (48, 10).
    std::vector<TaggedPoint> kept{{{smin - 8, 0}, 0}};
    double q0 = 0;
    for (const SectionStep& step : sorted) {
        kept.push_back({{step.at * e, q0 * e}, 0});
        // A step that keeps the current offset adds no second vertex, so no jog of zero length is
        // tagged.
        if (std::abs(step.offset - q0) > 1e-9) kept.push_back({{step.at * e, step.offset * e}, kJog});
        q0 = step.offset;
    }
    kept.push_back({{smax + 8, q0 * e}, 0});
    dedup_close_points(kept);
    if (kept.size() < 2) return std::nullopt;

    CuttingLine line;
    for (const TaggedPoint& vertex : kept) {
        const double along = vertex.point.x, across = vertex.point.y;
        Point2 p{f.x + along * o->x + across * u->x, f.y + along * o->y + across * u->y};
        if (breaks) {
            // A reference into p, so the subtraction after the loop moves the point itself along
            // the broken axis.
            double& w = breaks->axis == BreakAxis::Horizontal ? p.x : p.y;
            double removed = 0;
            for (const auto& [start, end] : breaks->breaks) {
                // Each break shrinks to its gap. For a break from 100 to 160 with gap 10, a point
                // at 200 moves to 150 and one at 130 moves to 105, halfway across the gap. w stays
                // unchanged in the loop, so every break is compared with unbroken coordinates.
                if (w >= end) removed += end - start - breaks->gap;
                else if (w > start) removed += (w - start) - (w - start) / (end - start) * breaks->gap;
            }
            w -= removed;
        }
        line.points.push_back(p);
    }
    // Thickens the first 5 mm of an end leg, or the whole leg when it is shorter.
    auto end_piece = [&](Point2 from, Point2 towards) {
        const double dx = towards.x - from.x;
        const double dy = towards.y - from.y;
        const double len = std::hypot(dx, dy);
        if (!(len > 0)) return;
        const double k = std::min(len, 5.0) / len;
        line.thick_segments.emplace_back(from, Point2{from.x + k * dx, from.y + k * dy});
    };
    const std::size_t n = line.points.size();
    end_piece(line.points[0], line.points[1]);
    end_piece(line.points[n - 1], line.points[n - 2]);
    // Jogs are thick over their full length. kept and line.points have one entry per vertex in the
    // same order, so the tag at i belongs to the leg that ends there.
    for (std::size_t i = 1; i < n; ++i)
        if (kept[i].value == kJog) line.thick_segments.emplace_back(line.points[i - 1], line.points[i]);
    line.parent = view.id;
    line.start = line.points.front();
    line.end = line.points.back();
    line.start_direction = *u;
    line.end_direction = *u;
    line.letter = view_label_letter(section_name);
    return line;
}

Point2 place_label_clear(double w, double h, double step, std::span<const SheetBox> occupied, Point2 anchor, Point2 t1,
                         Point2 t2) {
    // p is the label's lower left corner. The 1e-9 margins let boxes that merely touch count as
    // clear.
    auto overlaps = [&](Point2 p) {
        return std::ranges::any_of(occupied, [&](const SheetBox& b) {
            return p.x + w - 1e-9 > b.min.x && p.x < b.max.x - 1e-9 && p.y < b.max.y - 1e-9 && p.y + h - 1e-9 > b.min.y;
        });
    };
    if (!overlaps(anchor)) return anchor;
    const Point2 d1 = unit2(t1).value_or(Point2{0, 0});
    const Point2 d2 = unit2(t2).value_or(Point2{0, 0});
    // At each distance t1 is tried before t2. A direction too short to normalise becomes zero and
    // only tries the anchor again.
    for (int k = 1; k <= 12; ++k)
        for (const Point2 d : {d1, d2}) {
            const Point2 p{anchor.x + k * step * d.x, anchor.y + k * step * d.y};
            if (!overlaps(p)) return p;
        }
    return anchor;
}

void cutting_plane_layer(DrawingSheet& sheet, const CuttingLine& line, double paper_scale) {
    if (line.points.size() < 2) return;
    const double s = require_paper_scale(paper_scale);
    // Collected before the letters are placed, so that they avoid the texts already on the sheet.
    std::vector<SheetBox> occupied;
    for (const Layer& layer : sheet.layers) {
        if (layer.name == "VISIBLE" || layer.name == "HIDDEN" || layer.name == "SECTION_HATCH") continue;
        for (const DrawingEntity& e : layer.entities)
            if (std::holds_alternative<drawing_entity::Text>(e))
                if (auto box = entity_bounds(e, s)) occupied.push_back(*box);
    }
    const std::string letter(1, line.letter);
    // Text sizes are paper millimetres, so dividing by the scale gives sheet size: one letter is
    // 1.95 by 3 at scale 1 and 3.9 by 6 at scale 0.5.
    const double w = static_cast<double>(text_char_count(letter)) * 3 * 0.65 / s;
    const double h = 3 / s;
    auto place_end = [&](Point2 tip, Point2 inner, Point2 direction) {
        const Point2 t = unit2({tip.x - inner.x, tip.y - inner.y}).value_or(Point2{0, 0});
        const Point2 at = place_label_clear(w, h, 4 / s, occupied, {tip.x + 3 * t.x, tip.y + 3 * t.y}, t, direction);
        // The first letter joins the occupied boxes, so the second avoids it on a short cutting
        // line.
        occupied.push_back({at, {at.x + w, at.y + h}});
        return at;
    };
    const std::size_t n = line.points.size();
    const Point2 first = place_end(line.points[0], line.points[1], line.start_direction);
    const Point2 last = place_end(line.points[n - 1], line.points[n - 2], line.end_direction);

    // This layer is filled completely before the next one is fetched, so the reference is not used
    // after the sheet's layers may have grown.
    Layer& plane = ensure_sheet_layer(sheet, "CUTTING_PLANE");
    for (std::size_t i = 0; i + 1 < n; ++i)
        plane.entities.emplace_back(drawing_entity::Line{line.points[i], line.points[i + 1]});
    plane.entities.emplace_back(label_text(first, letter));
    plane.entities.emplace_back(label_text(last, letter));
    Layer& ends = ensure_sheet_layer(sheet, "CUTTING_PLANE_ENDS");
    for (const auto& [a, b] : line.thick_segments) ends.entities.emplace_back(drawing_entity::Line{a, b});
    for (const auto& [p, d] : {std::pair{line.start, line.start_direction}, std::pair{line.end, line.end_direction}})
        if (d.x * d.x + d.y * d.y >= 1e-12) push_arrow_barbs(ends, p, d);
}

Plane section_plane_from_fields(std::uint8_t plane, double offset, bool flip) {
    Plane p;
    Vec3 reference{0, 0, 1};
    switch (plane) {
        case 1:
            p.x_axis = {0, 1, 0};
            p.y_axis = {0, 0, 1};
            reference = {1, 0, 0};
            break;
        case 2:
            p.x_axis = {1, 0, 0};
            p.y_axis = {0, 0, 1};
            reference = {0, -1, 0};
            break;
        // Any value other than 1 or 2 gives the XY plane.
        default:
            p.x_axis = {1, 0, 0};
            p.y_axis = {0, 1, 0};
            break;
    }
    p.origin = {reference[0] * offset, reference[1] * offset, reference[2] * offset};
    // Reversing one axis turns the normal round. The origin was set from the unflipped reference,
    // so a flip leaves the cut where it is.
    if (flip) p.x_axis = {-p.x_axis[0], -p.x_axis[1], -p.x_axis[2]};
    return p;
}

SectionPlaneChoice section_plane_choice(const Plane& plane) {
    SectionPlaneChoice choice;
    const Vec3 n = plane.normal();
    const double ax = std::abs(n[0]), ay = std::abs(n[1]), az = std::abs(n[2]);
    Vec3 reference{0, 0, 1};
    // Ties go to XY first and then to ZX. A tilted normal loses its tilt here, while a plane from
    // section_plane_from_fields gives its fields back: ZX, offset 25 and flipped has origin (0,
    // -25, 0) and normal (0, 1, 0), which reads as 25 and flipped again.
    if (az >= ax && az >= ay) {
        choice.plane = 0;
    } else if (ay < ax) {
        choice.plane = 1;
        reference = {1, 0, 0};
    } else {
        choice.plane = 2;
        reference = {0, -1, 0};
    }
    choice.offset = dot(reference, plane.origin);
    choice.flip = dot(n, reference) < 0;
    return choice;
}

}  // namespace cad
