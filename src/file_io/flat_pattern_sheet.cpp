/*
 * Turns a flat pattern into drawables, one for each loop, and those into a sheet of three layers
 * with outlines, bend lines and bend notes. The layers are reached by their position in the list,
 * so the order in which they are created is part of the logic. The first loop or bend that fails
 * its check ends the build with an error, and no partial sheet is returned.
 */
#include "file_io/flat_pattern_sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "file_io/drawing_geometry.h"
#include "file_io/drawing_layout.h"

namespace cad {

namespace {

bool finite(Vec2 v) { return std::isfinite(v[0]) && std::isfinite(v[1]); }
Point2 point(Vec2 v) { return Point2{v[0], v[1]}; }

}  // namespace

std::expected<std::vector<FlatDrawable>, CadError> flat_pattern_drawables(const FlatPattern& pattern) {
    std::vector<FlatDrawable> items;
    items.reserve(pattern.loops.size());
    for (std::size_t i = 0; i < pattern.loops.size(); ++i) {
        // Holes and slots refer to their loop by its index. If both name the same loop the hole
        // wins; a loop named by neither keeps its own points.
        auto hole = std::ranges::find(pattern.holes, i, &FlatHole::loop_index);
        auto slot = std::ranges::find(pattern.slots, i, &FlatSlot::loop_index);
        if (hole != pattern.holes.end()) {
            items.emplace_back(flat_drawable::Circle{hole->radius_mm, hole->center});
        } else if (slot != pattern.slots.end()) {
            items.emplace_back(flat_drawable::Slot{slot->width_mm, slot->length_mm, slot->angle, slot->center});
        } else {
            items.emplace_back(flat_drawable::Loop{pattern.loops[i].points, pattern.loops[i].closed});
        }
    }
    return items;
}

std::string bend_note_text(bool down, double angle_deg, double radius_mm) {
    return fmt::format("{} {}\u00b0 R{}", down ? "DOWN" : "UP", format_trimmed_number(angle_deg),
                       format_trimmed_number(radius_mm));
}

std::expected<DrawingSheet, CadError> build_flat_pattern_sheet(const FlatPattern& pattern) {
    auto items = flat_pattern_drawables(pattern);
    if (!items) return std::unexpected(items.error());
    DrawingSheet sheet;
    sheet.layers = {Layer{"PROFILE", {}}, Layer{"BEND", {}}, Layer{"NOTES", {}}};
    // Stays valid because no layer is added to the vector after this line.
    Layer& profile = sheet.layers[0];
    for (const FlatDrawable& item : *items) {
        if (const auto* loop = std::get_if<flat_drawable::Loop>(&item)) {
            // Fewer than three points enclose no area; the rule holds for open loops as well.
            if (loop->points.size() < 3)
                return std::unexpected(CadError::other("flat-pattern drawing: outline needs at least three points"));
            drawing_entity::Polyline polyline;
            polyline.closed = loop->closed;
            for (Vec2 p : loop->points) {
                if (!finite(p))
                    return std::unexpected(CadError::other("flat-pattern drawing: outline point is not finite"));
                polyline.points.push_back(point(p));
            }
            push_entity(profile, std::move(polyline));
        } else if (const auto* circle = std::get_if<flat_drawable::Circle>(&item)) {
            push_entity(profile, drawing_entity::Circle{point(circle->center), circle->radius});
        } else {
            const auto& slot = std::get<flat_drawable::Slot>(item);
            // u runs along the slot and p is u turned a quarter turn counterclockwise; a and b are
            // the centres of the end arcs. With centre (0, 0), angle 0, length 10 and width 4, a
            // is (-5, 0), b is (5, 0) and h is 2. The outline then runs from (-5, -2) to (5, -2),
            // round b from -90 to 90 degrees, back from (5, 2) to (-5, 2) and round a from 90 to
            // 270 degrees. Each piece starts where the one before it ended.
            const Vec2 u{std::cos(slot.angle), std::sin(slot.angle)};
            const Vec2 p{-std::sin(slot.angle), std::cos(slot.angle)};
            const Vec2 a = slot.center - (slot.length / 2) * u;
            const Vec2 b = slot.center + (slot.length / 2) * u;
            const double h = slot.width / 2;
            constexpr double kQuarter = std::numbers::pi / 2;
            push_entity(profile, drawing_entity::Line{point(a - h * p), point(b - h * p)});
            push_entity(profile, drawing_entity::Arc{point(b), h, slot.angle - kQuarter, slot.angle + kQuarter, false});
            push_entity(profile, drawing_entity::Line{point(b + h * p), point(a + h * p)});
            push_entity(profile,
                        drawing_entity::Arc{point(a), h, slot.angle + kQuarter, slot.angle + 3 * kQuarter, false});
        }
    }
    for (const BendLine& bend : pattern.bend_lines) {
        if (!finite(bend.start) || !finite(bend.end) || !std::isfinite(bend.angle_deg))
            return std::unexpected(CadError::other("flat-pattern drawing: bend geometry is not finite"));
        push_entity(sheet.layers[1], drawing_entity::Line{point(bend.start), point(bend.end)});
        // The note sits 2 mm right of and 2 mm above the middle of the bend, off a horizontal or
        // vertical line: a bend from (0, 0) to (10, 0) gets it at (7, 2).
        const Point2 mid{(bend.start[0] + bend.end[0]) / 2 + 2, (bend.start[1] + bend.end[1]) / 2 + 2};
        push_entity(sheet.layers[2],
                    drawing_entity::Text{mid, bend_note_text(bend.down, bend.angle_deg, bend.radius_mm), 2.5, 0.0,
                                         TextRole::Auto});
    }
    return sheet;
}

std::expected<DrawingSheet, CadError> flat_pattern_drawing(const FlatPattern& pattern) {
    return build_flat_pattern_sheet(pattern);
}

}  // namespace cad
