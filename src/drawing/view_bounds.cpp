/*
 * Works out how much of the sheet a view occupies and uses that to keep views from overlapping.
 * sheet_geometry_bounds grows a view's extents by its label room, its rendered dimensions and the
 * detail circles drawn on it; view_boxes_from_geometry does this for a whole page, and
 * nudge_view_position steps a new view along until its box is free. Boxes are in sheet units, so
 * room given in paper millimetres is divided by the paper scale.
 */
#include "drawing/view_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/unicode.h"
#include "drawing/dimension_measure.h"
#include "drawing/dimension_render.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_labels.h"
#include "drawing/view_placement.h"

namespace cad {

namespace {

// Boxes that merely share an edge do not collide: with one ending at x = 50 and the next starting
// there, 50 - 1e-9 > 50 is false.
constexpr double kOverlapTol = 1e-9;

// Room kept beside a new view for its label, in paper millimetres.
constexpr double kNewLeft = 15.4, kNewRight = 18.0, kNewBelow = 20.5, kNewAbove = 8.4;

}  // namespace

void grow_sheet_box(SheetBox& box, Point2 p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
}

void grow_sheet_box(SheetBox& box, const SheetBox& other) {
    grow_sheet_box(box, other.min);
    grow_sheet_box(box, other.max);
}

bool sheet_boxes_collide(const SheetBox& b, const SheetBox& r) {
    return r.max.x - kOverlapTol > b.min.x && b.max.x - kOverlapTol > r.min.x && r.max.y - kOverlapTol > b.min.y &&
           b.max.y - kOverlapTol > r.min.y;
}

bool sheet_box_collides_any(const SheetBox& b, std::span<const SheetBox> others) {
    return std::ranges::any_of(others, [&](const SheetBox& r) { return sheet_boxes_collide(b, r); });
}

std::vector<SheetBox> layer_outline_boxes(const DrawingSheet& sheet, std::string_view layer) {
    std::vector<SheetBox> out;
    for (const Layer& l : sheet.layers) {
        // The search goes on after a match, so several layers of the same name all contribute.
        if (l.name != layer) continue;
        for (const DrawingEntity& e : l.entities)
            if (std::holds_alternative<drawing_entity::Line>(e) || std::holds_alternative<drawing_entity::Circle>(e))
                if (auto box = entity_bounds(e, 1.0)) out.push_back(*box);
    }
    return out;
}

std::optional<SheetBox> united_sheet_box(std::span<const SheetBox> boxes) {
    if (boxes.empty()) return std::nullopt;
    SheetBox u = boxes.front();
    for (const SheetBox& b : boxes) grow_sheet_box(u, b);
    return u;
}

bool view_is_labelled(const DrawingView& view) {
    return !view.exploded && !ascii_iequals(view.name, "isometric") && !ascii_iequals(view.name, "iso");
}

std::optional<SheetBox> sheet_geometry_bounds(const DrawingView& view, std::span<const DrawingView> views,
                                              std::span<const Dimension> dimensions, double paper_scale) {
    std::optional<SheetBox> found = view_extents(view);
    if (!found) return std::nullopt;
    SheetBox box = *found;
    const bool circles =
        std::ranges::any_of(view.edges, [](const ViewEdge& e) { return e.visible && edge_is_near_circle(e); });
    const bool labelled = view_is_labelled(view);
    Point2 upper_right{0, 0};
    Point2 lower_left{0, 8.5};
    if (circles) upper_right = {18.0, 8.4};
    else if (labelled) upper_right = {4.875, 3.4};
    if (labelled) lower_left = {15.4, 20.5};
    if (view.section) lower_left.y += 0.5;
    const double s = paper_scale;
    // At a paper scale of 0.5, a labelled view without circles gains 4.875 / 0.5 = 9.75 on the
    // right and 15.4 / 0.5 = 30.8 on the left.
    box.max = {box.max.x + upper_right.x / s, box.max.y + upper_right.y / s};
    box.min = {box.min.x - lower_left.x / s, box.min.y - lower_left.y / s};

    for (const Dimension& dimension : dimensions) {
        if (!dimension_references_view(dimension, view.id)) continue;
        auto rendered = render_dimension(views, dimension, s);
        // A dimension that cannot be rendered adds nothing; the view still gets its box.
        if (!rendered) continue;
        for (const DrawingEntity& entity : rendered->second)
            if (auto b = entity_bounds(entity, s)) grow_sheet_box(box, *b);
    }
    for (const DrawingView& other : views) {
        // The circle belongs to the parent's box, because the detail's centre and radius mark the
        // area on the parent view.
        if (!other.detail || other.detail->parent_view != view.id || !std::isfinite(other.detail->radius)) continue;
        const Point2 c = other.detail->center;
        const double r = other.detail->radius;
        grow_sheet_box(box, SheetBox{{c.x - r, c.y - r}, {c.x + r, c.y + r}});
    }
    if (!finite(box.min) || !finite(box.max)) return std::nullopt;
    return box;
}

std::vector<ViewBox> view_boxes_from_geometry(std::span<const DrawingView> views, double paper_scale) {
    std::vector<ViewBox> out;
    // Dimensions are left out, and a view without bounds gets no entry, so match results by id and
    // not by index.
    for (const DrawingView& view : views)
        if (auto b = sheet_geometry_bounds(view, views, {}, paper_scale)) out.push_back({view.id, b->min, b->max});
    return out;
}

Point2 nudge_view_position(std::span<const DrawingView> views, double paper_scale, Point2 centre, double w, double h,
                           Point2 step, std::uint32_t steps) {
    std::vector<SheetBox> boxes;
    for (const ViewBox& b : view_boxes_from_geometry(views, paper_scale)) boxes.push_back({b.min, b.max});
    const double s = paper_scale;
    auto box_at = [&](Point2 c) {
        // The box is lopsided, with more room below than above, so centre is the middle of the
        // geometry and not of the box.
        return SheetBox{{c.x - w / 2 - kNewLeft / s, c.y - h / 2 - kNewBelow / s},
                        {c.x + w / 2 + kNewRight / s, c.y + h / 2 + kNewAbove / s}};
    };
    if (!sheet_box_collides_any(box_at(centre), boxes)) return centre;
    // A step shorter than 1e-9 would never get clear, so the position is kept despite the
    // collision.
    if (step.x * step.x + step.y * step.y < 1e-18 || steps == 0) return centre;
    for (std::uint32_t k = 1; k <= steps; ++k) {
        const Point2 c{centre.x + k * step.x, centre.y + k * step.y};
        if (!sheet_box_collides_any(box_at(c), boxes)) return c;
    }
    // With no free place found, the last position tried is returned although it still collides;
    // callers cannot tell this from success.
    return {centre.x + steps * step.x, centre.y + steps * step.y};
}

double fit_scale(double content_width, double content_height, double available_width, double available_height) {
    // A flat or unmeasurable size gives no usable ratio, so the content keeps its scale.
    for (double v : {content_width, content_height, available_width, available_height})
        if (!std::isfinite(v) || !(v > 0)) return 1;
    // Content is never enlarged, nor shrunk below a quarter. At that floor it can still exceed the
    // space: 1000 into 100 gives 0.25 and thus 250, so callers must check the fit themselves.
    return std::clamp(std::min(available_width / content_width, available_height / content_height), 0.25, 1.0);
}

}  // namespace cad
