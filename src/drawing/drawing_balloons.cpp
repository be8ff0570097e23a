/*
 * Builds a balloon from a leader line, a circle and a number, picks a free spot for it around its
 * anchor, and finds a clear place for a BOM table that lies over balloons. The boxes from
 * balloon_obstacles go into place_balloon, which tries its candidates against them and hands the
 * chosen centre to balloon_entities. One scale has to be used for both steps, or the boxes and
 * candidates do not match. bom_clear_of_balloons works separately, on the composed page.
 */
#include "drawing/drawing_balloons.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "drawing/drawing_layout.h"
#include "drawing/hole_callout_placement.h"
#include "drawing/sheet_composer.h"
#include "drawing/view_bounds.h"

namespace cad {

namespace {
constexpr double kBalloonTextHeight = 2.5;
constexpr double kCharWidth = 0.65;
}  // namespace

std::vector<DrawingEntity> balloon_entities(Point2 anchor, Point2 center, std::uint64_t item, double scale) {
    const double r = 4.0 / scale;
    const double dx = center.x - anchor.x;
    const double dy = center.y - anchor.y;
    const double d = std::hypot(dx, dy);
    std::vector<DrawingEntity> out;
    out.reserve(3);
    // The leader stops on the rim, and the test also keeps d away from zero in the division. At
    // scale 1 an anchor (0, 0) and centre (6, 8) give d = 10, so the line ends at (3.6, 4.8).
    if (d > r + 1e-9) {
        out.emplace_back(std::in_place_type<drawing_entity::Line>, anchor,
                         Point2{center.x - r * dx / d, center.y - r * dy / d});
    }
    out.emplace_back(std::in_place_type<drawing_entity::Circle>, center, r);
    const std::string text = std::to_string(item);
    const double c = static_cast<double>(text.size());
    // The position is the lower left corner of the text, so it is moved back by half the estimated
    // size. Item 12 at scale 1 starts 1.625 left of the centre and 1.25 below it.
    out.emplace_back(std::in_place_type<drawing_entity::Text>,
                     Point2{center.x - c * kBalloonTextHeight * kCharWidth / (2 * scale),
                            center.y - kBalloonTextHeight / (2 * scale)},
                     text, kBalloonTextHeight, 0.0, TextRole::Auto);
    return out;
}

std::vector<SheetBox> balloon_obstacles(const std::vector<Layer>& layers, double scale) {
    std::vector<SheetBox> boxes;
    for (const Layer& layer : layers) {
        if (layer.name == "HIDDEN" || layer.name == "VISIBLE" || layer.name == "SECTION_HATCH") continue;
        for (const DrawingEntity& entity : layer.entities) {
            if (auto box = entity_bounds(entity, scale)) boxes.push_back(*box);
        }
    }
    return boxes;
}

std::vector<DrawingEntity> place_balloon(Point2 anchor, std::uint64_t item, double scale,
                                         const std::vector<SheetBox>& obstacles) {
    const double c = static_cast<double>(std::to_string(item).size());
    // The text outgrows the circle from five digits on: 5 * 2.5 * 0.65 / 2 is 4.06 against a
    // radius of 4.
    const double hx = std::max(4.0 / scale, c * kBalloonTextHeight * kCharWidth / (2 * scale));
    const double hy = 4.0 / scale;
    const double distance = 12.0 / scale;
    auto candidate = [&](int k) {
        const double angle = static_cast<double>(k) * std::numbers::pi / 4;
        return Point2{anchor.x + distance * std::cos(angle), anchor.y + distance * std::sin(angle)};
    };
    auto blocked = [&](Point2 p) {
        for (const SheetBox& box : obstacles) {
            // The 1e-9 slack lets a balloon touch a box without counting as blocked.
            if (p.x + hx - 1e-9 > box.min.x && p.x - hx < box.max.x - 1e-9 && p.y - hy < box.max.y - 1e-9 &&
                p.y + hy - 1e-9 > box.min.y)
                return true;
        }
        return false;
    };
    // Preset to the 45° position, which stays in force when the loop finds nothing free.
    Point2 center = candidate(1);
    for (int k = 1; k <= 8; ++k) {
        Point2 p = candidate(k);
        if (!blocked(p)) {
            center = p;
            break;
        }
    }
    return balloon_entities(anchor, center, item, scale);
}

std::optional<BomMove> bom_clear_of_balloons(const DrawingSheetPage& page) {
    const auto composed = compose_sheet(page);
    if (!composed) return std::nullopt;
    const std::vector<SheetBox> table_lines = layer_outline_boxes(*composed, "BOM");
    const std::optional<SheetBox> table = united_sheet_box(table_lines);
    if (!table) return std::nullopt;
    const std::vector<SheetBox> balloons = layer_outline_boxes(*composed, "BALLOONS");
    std::vector<SheetBox> covered;
    for (const SheetBox& b : balloons)
        if (boxes_overlap(*table, b)) covered.push_back(b);
    // Only the covered balloons set the size of the moves; the final test still looks at every
    // balloon, because the moved table may land on another one.
    const std::optional<SheetBox> under = united_sheet_box(covered);
    if (!under) return std::nullopt;
    std::vector<SheetBox> views;
    for (const DrawingView& view : page.views)
        if (auto box = view_extents(view)) views.push_back(*box);
    constexpr double kGap = 2.0;
    // Each move takes the table just past the covered balloons plus the gap. A table at y 10 to 50
    // over balloons at y 40 to 48 goes up by 40 or down by 12.
    std::vector<BomMove> moves{{"up", {0, under->max.y - table->min.y + kGap}, 0},
                               {"right", {under->max.x - table->min.x + kGap, 0}, 0},
                               {"down", {0, under->min.y - table->max.y - kGap}, 0}};
    for (BomMove& m : moves) m.distance = std::hypot(m.shift.x, m.shift.y);
    // Nearest first, so the first free move is also the least one.
    std::ranges::sort(moves, {}, &BomMove::distance);
    for (const BomMove& m : moves) {
        const SheetBox moved{{table->min.x + m.shift.x, table->min.y + m.shift.y},
                             {table->max.x + m.shift.x, table->max.y + m.shift.y}};
        const auto hits = [&](const SheetBox& b) { return boxes_overlap(moved, b); };
        if (std::ranges::none_of(balloons, hits) && std::ranges::none_of(views, hits)) return m;
    }
    return std::nullopt;
}

}  // namespace cad
