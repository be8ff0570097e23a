/*
 * Draws a sheet-metal flat pattern as three layers: cut contours, bend lines and bend notes. The
 * recognised items become polylines, circles or slot outlines one by one, then each bend adds a
 * line and a note beside its middle. The first outline or bend that fails a check ends the work
 * with an error, so no partial sheet is returned. The functions taking a pattern fetch its items
 * first and hand them, with the pattern's bend lines, to the same drawing code.
 */
#include "drawing/flat_pattern_sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad_core/vec_checks.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"

namespace cad {

namespace {

Point2 point(Vec2 v) { return Point2{v[0], v[1]}; }

}  // namespace

std::string bend_note_text(bool down, double angle_deg, double radius_mm) {
    return fmt::format("{} {}\u00b0 R{}", down ? "DOWN" : "UP", format_trimmed_number(angle_deg),
                       format_trimmed_number(radius_mm));
}

std::expected<DrawingSheet, CadError> flat_items_sheet(const std::vector<FlatViewItem>& items,
                                                       const std::vector<BendLine>& bend_lines) {
    DrawingSheet sheet;
    sheet.layers = {Layer{"PROFILE", {}}, Layer{"BEND", {}}, Layer{"NOTES", {}}};
    // Stays valid because the layer list is not resized after this. The other two layers are
    // reached by index 1 and 2, so the order in the list above matters.
    Layer& profile = sheet.layers[0];
    for (const FlatViewItem& entry : items) {
        const auto& item = entry.item;
        if (const auto* loop = std::get_if<FlatViewItem::Ring>(&item)) {
            if (loop->loop.points.size() < 3)
                return std::unexpected(CadError::other("flat-pattern drawing: outline needs at least three points"));
            drawing_entity::Polyline polyline;
            polyline.closed = loop->loop.closed;
            for (Vec2 p : loop->loop.points) {
                if (!finite(p))
                    return std::unexpected(CadError::other("flat-pattern drawing: outline point is not finite"));
                polyline.points.push_back(point(p));
            }
            push_entity(profile, std::move(polyline));
        } else if (const auto* circle = std::get_if<FlatViewItem::RoundHole>(&item)) {
            push_entity(profile, drawing_entity::Circle{point(circle->center), circle->radius_mm});
        } else {
            const auto& slot = std::get<FlatViewItem::SlotCutout>(item);
            // u runs along the slot and p is u turned a quarter counter-clockwise, so h * p
            // reaches a long side.
            const Vec2 u{std::cos(slot.angle), std::sin(slot.angle)};
            const Vec2 p{-std::sin(slot.angle), std::cos(slot.angle)};
            // a and b are the centres of the round ends, so length_mm counts between them. Length
            // 10, width 4 and angle 0 about the origin give a = (-5, 0), b = (5, 0) and h = 2,
            // hence a slot 14 long overall.
            const Vec2 a = slot.center - (slot.length_mm / 2) * u;
            const Vec2 b = slot.center + (slot.length_mm / 2) * u;
            const double h = slot.width_mm / 2;
            constexpr double kQuarter = std::numbers::pi / 2;
            // One side, the end at b, the other side back, the end at a: each piece starts where
            // the one before stopped, closing the outline counter-clockwise.
            push_entity(profile, drawing_entity::Line{point(a - h * p), point(b - h * p)});
            push_entity(profile, drawing_entity::Arc{point(b), h, slot.angle - kQuarter, slot.angle + kQuarter, false});
            push_entity(profile, drawing_entity::Line{point(b + h * p), point(a + h * p)});
            push_entity(profile,
                        drawing_entity::Arc{point(a), h, slot.angle + kQuarter, slot.angle + 3 * kQuarter, false});
        }
    }
    for (const BendLine& bend : bend_lines) {
        if (!finite(bend.start) || !finite(bend.end) || !std::isfinite(bend.angle_deg))
            return std::unexpected(CadError::other("flat-pattern drawing: bend geometry is not finite"));
        push_entity(sheet.layers[1], drawing_entity::Line{point(bend.start), point(bend.end)});
        // A bend from (0, 10) to (40, 10) has its middle at (20, 10) and its note at (22, 12).
        const Point2 mid{(bend.start[0] + bend.end[0]) / 2 + 2, (bend.start[1] + bend.end[1]) / 2 + 2};
        push_entity(sheet.layers[2],
                    drawing_entity::Text{mid, bend_note_text(bend.down, bend.angle_deg, bend.radius_mm), 2.5, 0.0,
                                         TextRole::Auto});
    }
    return sheet;
}

std::expected<DrawingSheet, CadError> build_flat_pattern_sheet(const FlatPattern& pattern) {
    auto items = flat_pattern_view_geometry(pattern);
    if (!items) return std::unexpected(items.error());
    return flat_items_sheet(*items, pattern.bend_lines);
}

std::expected<DrawingSheet, CadError> flat_pattern_drawing(const FlatPattern& pattern) {
    return build_flat_pattern_sheet(pattern);
}

}  // namespace cad
