/*
 * Deletes entities from the layers named HIDDEN by three tests: point lists taken from section
 * views, cover by visible segments, and cover by hidden entities at least as long in the same
 * layer. Both cover tests sample points on an entity's segments and measure their distance to
 * nearby segments, which a box grid picks out first to save exact measurements. The sheet is
 * changed in place.
 */
#include "drawing/hidden_cleanup.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "drawing/box_grid.h"
#include "drawing/sheet_layer_filters.h"

namespace cad {

namespace {

// Both the greatest distance that counts as covered and the growth of the boxes; with less growth
// the grid could miss a segment that is near enough.
constexpr double kNear = 0.001;
// On a 10 mm segment these are the points at 0, 2.5, 5, 7.5 and 10 mm; each may be covered by a
// different segment.
constexpr double kSamples[] = {0.0, 0.25, 0.5, 0.75, 1.0};

using Segment = SheetSegment;

using Extent = GridExtent;

Extent segment_box(const Segment& s) {
    return {{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y)}, {std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)}};
}

Point2 sample(const Segment& s, double t) { return {s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y)}; }

bool hidden(const Layer& layer) { return layer.name == "HIDDEN"; }

// Keeps the entities of `layer` whose flag is false, in their order.
void erase_marked(Layer& layer, const std::vector<bool>& marked) {
    std::size_t cursor = 0;
    remove_flagged_entities(layer.entities, marked, cursor);
}

}  // namespace

double point_segment_distance(Point2 p, Point2 a, Point2 b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The clamp keeps the closest point on the segment: for a (0, 0), b (10, 0) and p (13, 4), 130
    // / 100 is cut from 1.3 to 1 and the distance is 5. The length test prevents a division by
    // zero.
    const double t = len2 <= 1e-24 ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void drop_section_hidden_lines(DrawingSheet& sheet, const std::vector<DrawingView>& views) {
    const auto lists = hidden_point_lists_of_section_views(views);
    if (lists.empty()) return;
    for (Layer& layer : sheet.layers)
        if (hidden(layer)) remove_section_view_hidden_duplicates(layer.entities, lists);
}

void remove_covered_hidden_entities(std::vector<DrawingEntity>& entities, std::span<const SheetSegment> reference,
                                    double tolerance) {
    if (reference.empty()) return;
    std::vector<Extent> boxes;
    boxes.reserve(reference.size());
    for (const Segment& s : reference) boxes.push_back(segment_box(s).grown(tolerance));
    BoxGrid grid(boxes);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) grid.insert(boxes[i], i);

    std::vector<std::uint32_t> near;
    const auto covered = [&](Point2 p) {
        grid.query({p, p}, near);
        return std::ranges::any_of(near, [&](std::uint32_t i) {
            return boxes[i].contains(p) && point_segment_distance(p, reference[i].a, reference[i].b) <= tolerance;
        });
    };
    std::erase_if(entities, [&](const DrawingEntity& entity) {
        const std::vector<Segment> own = polyline_from_edge(entity);
        // An entity that yields no segments has to be kept explicitly, since all_of over an empty
        // list is true.
        return !own.empty() && std::ranges::all_of(own, [&](const Segment& s) {
            return std::ranges::all_of(kSamples, [&](double t) { return covered(sample(s, t)); });
        });
    });
}

void drop_hidden_under_visible(DrawingSheet& sheet) {
    const std::vector<Segment> visible = visible_layer_segments(sheet.layers);
    if (visible.empty()) return;
    for (Layer& layer : sheet.layers)
        if (hidden(layer)) remove_covered_hidden_entities(layer.entities, visible, kNear);
}

void drop_covered_hidden_lines(DrawingSheet& sheet) {
    struct Item {
        std::size_t index = 0;
        double length = 0;
        std::vector<Segment> segments;
        Extent box;
    };
    for (Layer& layer : sheet.layers) {
        if (!hidden(layer)) continue;
        std::vector<Item> items;
        for (SegmentRun& run : entity_segment_runs(layer.entities)) {
            Item item{run.index, run.length, std::move(run.segments), {}};
            // Starts inverted so that the first point sets both corners; fmin and fmax pass over a
            // NaN coordinate instead of spreading it.
            item.box = {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
            for (const Segment& s : item.segments) {
                for (Point2 p : {s.a, s.b}) {
                    item.box.min = {std::fmin(item.box.min.x, p.x), std::fmin(item.box.min.y, p.y)};
                    item.box.max = {std::fmax(item.box.max.x, p.x), std::fmax(item.box.max.y, p.y)};
                }
            }
            items.push_back(std::move(item));
        }
        if (items.empty()) continue;
        // Longest first, so that an item is only tested against items at least as long. Equal
        // lengths keep their order, so the first of two duplicates stays; strong_order keeps the
        // comparison valid even for a NaN length.
        std::ranges::stable_sort(
            items, [](const Item& a, const Item& b) { return std::strong_order(a.length, b.length) > 0; });

        std::vector<Extent> grown;
        grown.reserve(items.size());
        for (const Item& item : items) grown.push_back(item.box.grown(kNear));
        BoxGrid grid(grown);
        std::vector<bool> marked(layer.entities.size(), false);
        std::vector<std::uint32_t> near;
        std::vector<std::uint32_t> candidates;
        for (std::uint32_t k = 0; k < items.size(); ++k) {
            const Item& item = items[k];
            grid.query(item.box, near);
            candidates.clear();
            for (std::uint32_t c : near)
                if (grown[c].meets(item.box)) candidates.push_back(c);
            const auto covered = [&](Point2 p) {
                return std::ranges::any_of(candidates, [&](std::uint32_t c) {
                    return std::ranges::any_of(items[c].segments, [&](const Segment& s) {
                        return point_segment_distance(p, s.a, s.b) <= kNear;
                    });
                });
            };
            if (!candidates.empty() && std::ranges::all_of(item.segments, [&](const Segment& s) {
                    return std::ranges::all_of(kSamples, [&](double t) { return covered(sample(s, t)); });
                })) {
                // The flag goes to the entity's place in the layer, not to k, which counts in
                // sorted order.
                marked[item.index] = true;
            } else {
                // Only kept items enter the grid, so a removed line never justifies removing
                // another: of lengths 10, 10 and 4 on one line, the first stays and both others
                // are measured against it.
                grid.insert(grown[k], k);
            }
        }
        // Erasing waits until the loop ends because the stored indices refer to the unchanged
        // entity list.
        erase_marked(layer, marked);
    }
}

}  // namespace cad
