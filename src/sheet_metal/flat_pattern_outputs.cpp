#include "sheet_metal/flat_pattern_outputs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "sheet_metal/flat_pattern_outline.h"

namespace cad {
namespace {

constexpr double kOverlapArea = 1e-12;

CadError message(std::string text) { return CadError::other(std::move(text)); }

struct Roles {
    std::vector<bool> cutout;   // by loop index
    std::vector<bool> grouped;  // by loop index
};

std::expected<Roles, CadError> check_roles(const FlatPattern& pattern) {
    const std::size_t count = pattern.loops.size();
    const std::size_t outline = pattern.outline_loop_count;
    Roles roles{std::vector<bool>(count, false), std::vector<bool>(count, false)};
    if (outline < 1 || outline > count) return std::unexpected(message("flat pattern contour roles are invalid"));
    for (std::size_t index : pattern.cutout_loops) {
        if (index < outline || index >= count || roles.cutout[index])
            return std::unexpected(message("flat pattern contour roles are invalid"));
        roles.cutout[index] = true;
    }
    for (const auto& group : pattern.cut_groups) {
        if (group.empty()) return std::unexpected(message("flat pattern cut groups are invalid"));
        for (std::size_t index : group) {
            if (index >= count || !roles.cutout[index] || roles.grouped[index])
                return std::unexpected(message("flat pattern cut groups are invalid"));
            roles.grouped[index] = true;
        }
    }
    return roles;
}

struct TabBounds {
    Vec2 min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    Vec2 max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    void add(const Vec2& p) {
        min = {std::min(min[0], p[0]), std::min(min[1], p[1])};
        max = {std::max(max[0], p[0]), std::max(max[1], p[1])};
    }
    bool overlaps(const TabBounds& o) const {
        return min[0] <= o.max[0] && o.min[0] <= max[0] && min[1] <= o.max[1] && o.min[1] <= max[1];
    }
};

TabBounds box_of(const Polygon& polygon) {
    TabBounds box;
    for (const Vec2& p : polygon.exterior) box.add(p);
    return box;
}

// a ∪ b or a xor b where only the polygons whose boxes meet a polygon of the other side go
// through the Boolean; the rest are apart from everything and are kept as they are (for both
// operations a polygon that meets nothing of the other side passes unchanged). The polygons of
// each side are already disjoint, so the even-odd reading of the result is the combination.
std::expected<PolygonSet, CadError> combine_near(PolygonOp op, const PolygonSet& a, const PolygonSet& b) {
    std::vector<TabBounds> a_boxes, b_boxes;
    for (const Polygon& polygon : a) a_boxes.push_back(box_of(polygon));
    for (const Polygon& polygon : b) b_boxes.push_back(box_of(polygon));
    std::vector<bool> a_near(a.size(), false), b_near(b.size(), false);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (a_boxes[i].overlaps(b_boxes[j])) a_near[i] = b_near[j] = true;
    PolygonSet result, a_meet, b_meet;
    for (std::size_t i = 0; i < a.size(); ++i) (a_near[i] ? a_meet : result).push_back(a[i]);
    for (std::size_t j = 0; j < b.size(); ++j) (b_near[j] ? b_meet : result).push_back(b[j]);
    if (a_meet.empty() && b_meet.empty()) return result;
    auto joined = polygon_boolean(op, a_meet, b_meet);
    if (!joined) return std::unexpected(joined.error());
    result.insert(result.end(), std::make_move_iterator(joined->begin()), std::make_move_iterator(joined->end()));
    return result;
}

// Folds the operands with a union or an exclusive-or, both associative and commutative, pairwise
// in a balanced tree: folding one by one would run each step on the ever growing result, which is
// quadratic for a plate with hundreds of holes.
std::expected<PolygonSet, CadError> tree_fold(PolygonOp op, std::vector<PolygonSet> operands) {
    if (operands.empty()) return PolygonSet{};
    while (operands.size() > 1) {
        std::vector<PolygonSet> next;
        next.reserve((operands.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < operands.size(); i += 2) {
            auto joined = combine_near(op, operands[i], operands[i + 1]);
            if (!joined) return std::unexpected(joined.error());
            next.push_back(std::move(*joined));
        }
        if (operands.size() % 2 == 1) next.push_back(std::move(operands.back()));
        operands = std::move(next);
    }
    return std::move(operands.front());
}

std::expected<PolygonSet, CadError> xor_fold(const std::vector<PolygonSet>& polygons,
                                             const std::vector<std::size_t>& indices) {
    std::vector<PolygonSet> operands;
    operands.reserve(indices.size());
    for (std::size_t index : indices) operands.push_back(polygons[index]);
    return tree_fold(PolygonOp::Xor, std::move(operands));
}

// The polygons of `set` whose boxes meet `box`: the only ones a Boolean with a polygon inside
// `box` can be changed by.
PolygonSet near(const PolygonSet& set, const TabBounds& box) {
    PolygonSet result;
    for (const Polygon& polygon : set)
        if (box_of(polygon).overlaps(box)) result.push_back(polygon);
    return result;
}

// The region's rings in output order, each marked interior or not.
struct MarkedRing {
    std::vector<Vec2> points;
    bool interior = false;
};

std::vector<Vec2> open_ring(const PolygonRing& ring) {
    std::vector<Vec2> points = ring;
    if (points.size() > 1 && points.front() == points.back()) points.pop_back();
    return points;
}

std::vector<MarkedRing> marked_rings(const PolygonSet& region) {
    std::vector<MarkedRing> rings;
    for (const Polygon& polygon : region) {
        rings.push_back({open_ring(polygon.exterior), false});
        for (const PolygonRing& hole : polygon.holes) rings.push_back({open_ring(hole), true});
    }
    return rings;
}

}  // namespace

std::expected<PolygonSet, CadError> flat_pattern_material(const FlatPattern& pattern) {
    std::vector<PolygonSet> polygons;
    polygons.reserve(pattern.loops.size());
    // Every loop must be a closed finite contour before any is checked as a polygon (the polygon
    // check goes contour by contour), so an open loop is reported even when an earlier loop also
    // crosses itself.
    for (const FlatLoop& loop : pattern.loops)
        if (!loop.closed || loop.points.size() < 3 ||
            !std::ranges::all_of(loop.points, [](const Vec2& p) { return finite(p); }))
            return std::unexpected(message("flat pattern requires finite closed contours"));
    std::vector<FlatContour> contours;
    contours.reserve(pattern.loops.size());
    for (const FlatLoop& loop : pattern.loops) contours.push_back(FlatContour{loop.points, 0, loop.closed});
    auto checked = validate_flat_contours(contours);
    if (!checked) return std::unexpected(checked.error());
    for (Polygon& polygon : *checked) polygons.push_back(PolygonSet{std::move(polygon)});
    auto roles = check_roles(pattern);
    if (!roles) return std::unexpected(roles.error());

    const std::size_t count = pattern.loops.size();
    const std::size_t outline = pattern.outline_loop_count;
    std::vector<std::size_t> outline_indices(outline);
    for (std::size_t i = 0; i < outline; ++i) outline_indices[i] = i;
    auto sheet = xor_fold(polygons, outline_indices);
    if (!sheet) return std::unexpected(sheet.error());

    // Ungrouped cut-outs are unioned one by one; a group is one cut, its loops even-odd.
    std::vector<PolygonSet> cut_operands;
    for (std::size_t index : pattern.cutout_loops)
        if (!roles->grouped[index]) cut_operands.push_back(polygons[index]);
    for (const auto& group : pattern.cut_groups) {
        auto cut = xor_fold(polygons, group);
        if (!cut) return std::unexpected(cut.error());
        cut_operands.push_back(std::move(*cut));
    }
    auto all_cuts = tree_fold(PolygonOp::Union, std::move(cut_operands));
    if (!all_cuts) return std::unexpected(all_cuts.error());
    const PolygonSet& cuts = *all_cuts;

    PolygonSet tabs;
    for (std::size_t index = outline; index < count; ++index) {
        if (roles->cutout[index]) continue;
        const TabBounds tab_box = box_of(polygons[index].front());
        auto tab = polygon_difference(polygons[index], near(cuts, tab_box));
        if (!tab) return std::unexpected(tab.error());
        auto overlap = polygon_intersection(near(tabs, tab_box), *tab);
        if (!overlap) return std::unexpected(overlap.error());
        auto area = polygon_set_area(*overlap);
        if (!area || !std::isfinite(*area) || *area > kOverlapArea)
            return std::unexpected(
                message("flat pattern developed tabs overlap; shorten or reposition the flanges before exporting"));
        auto next = polygon_union(tabs, *tab);
        if (!next) return std::unexpected(next.error());
        tabs = std::move(*next);
    }

    // Every tab already has the cuts near it taken out, so (sheet - cuts) + tabs is
    // (sheet + tabs) - cuts: the few tab points join the sheet first and the many cut points go
    // through one Boolean instead of two.
    auto joined = polygon_union(*sheet, tabs);
    if (!joined) return std::unexpected(joined.error());
    auto material = polygon_difference(*joined, cuts);
    if (!material) return std::unexpected(material.error());
    if (material->empty()) return std::unexpected(message("flat pattern has no remaining material"));
    return material;
}

std::expected<std::vector<FlatTriangle>, CadError> flat_region_triangles(const PolygonSet& region) {
    std::vector<FlatTriangle> triangles;
    for (const Polygon& polygon : region) {
        auto part = triangulate_polygon(polygon);
        // Skipping the polygon would drop that piece of sheet from the display without a word.
        if (!part)
            return std::unexpected(
                message(fmt::format("flat pattern material could not be triangulated: {}", part.error().text())));
        for (const FlatTriangle& t : *part) {
            const double cross = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[1][1] - t[0][1]) * (t[2][0] - t[0][0]);
            triangles.push_back(cross < 0 ? FlatTriangle{t[2], t[1], t[0]} : t);
        }
    }
    return triangles;
}

std::expected<std::vector<FlatTriangle>, CadError> flat_pattern_triangles(const FlatPattern& pattern) {
    auto region = flat_pattern_material(pattern);
    if (!region) return std::unexpected(region.error());
    return flat_region_triangles(*region);
}

std::expected<std::vector<FlatLoop>, CadError> flat_pattern_rings(const FlatPattern& pattern) {
    auto region = flat_pattern_material(pattern);
    if (!region) return std::unexpected(region.error());
    std::vector<FlatLoop> loops;
    for (MarkedRing& ring : marked_rings(*region)) loops.push_back(FlatLoop{std::move(ring.points), true});
    return loops;
}

std::expected<std::vector<FlatViewItem>, CadError> flat_pattern_view_geometry(const FlatPattern& pattern) {
    auto region = flat_pattern_material(pattern);
    if (!region) return std::unexpected(region.error());
    // Only interior rings may be drawn as holes or slots: the exterior rings go in open, which
    // keeps them from matching while they still count as geometry near a hole.
    std::vector<FlatContour> contours;
    for (MarkedRing& ring : marked_rings(*region))
        contours.push_back(FlatContour{std::move(ring.points), 0, ring.interior});
    std::vector<ReferenceContour> references;
    references.reserve(pattern.loops.size());
    for (const FlatLoop& loop : pattern.loops) references.push_back(ReferenceContour{loop.points, loop.closed});
    // A slot's record carries its index in the pattern's slots; its values are read back from there.
    std::vector<ViewCutoutRecord> slots;
    slots.reserve(pattern.slots.size());
    for (std::size_t i = 0; i < pattern.slots.size(); ++i)
        slots.push_back(ViewCutoutRecord{.words = {i, 0}, .reference_index = pattern.slots[i].loop_index});
    std::vector<ViewCircleRecord> holes;
    holes.reserve(pattern.holes.size());
    for (const FlatHole& hole : pattern.holes)
        holes.push_back(ViewCircleRecord{hole.center, hole.loop_index, hole.radius_mm});

    const auto classified =
        classify_view_contours(contours, references, slots, holes, pattern.cutout_loops, pattern.cut_groups);
    std::vector<FlatViewItem> items;
    items.reserve(classified.size());
    for (std::size_t i = 0; i < classified.size(); ++i) {
        const ClassifiedContour& contour = classified[i];
        switch (contour.kind) {
            case ViewContourKind::Cutout: {
                const FlatSlot& slot = pattern.slots[contour.words[0]];
                items.push_back({FlatViewItem::SlotCutout{slot.length_mm, slot.width_mm, slot.angle, slot.center}});
                break;
            }
            case ViewContourKind::Circle:
                items.push_back({FlatViewItem::RoundHole{contour.radius, contour.center}});
                break;
            case ViewContourKind::Polyline:
                items.push_back({FlatViewItem::Ring{FlatLoop{std::move(contours[i].points), true}}});
                break;
        }
    }
    return items;
}

}  // namespace cad
