/*
 * Groups sketch points by their point_key, so that labels landing on one spot can be numbered or
 * given a common direction, and projects label points to the screen. share_anchor_directions looks
 * up each anchor's key in its tables, so these must come from anchor_direction_tables run on the
 * same anchors. Results keep the input order, one entry per input.
 */
#include "support/sketch_label_anchors.h"

#include <unordered_map>

namespace cad::test {

using cad::operator+;

std::vector<std::uint64_t> coincident_point_numbers(std::span<const Vec2> points) {
    std::unordered_map<PointKey, std::uint64_t, PointKeyHash> seen;
    seen.reserve(points.size());
    std::vector<std::uint64_t> numbers;
    numbers.reserve(points.size());
    // A new key starts at 0 and the post-increment yields the count before this point: keys A, B,
    // A, A give 0, 0, 1, 2.
    for (const Vec2& p : points) numbers.push_back(seen[point_key(p)]++);
    return numbers;
}

AnchorDirectionTables anchor_direction_tables(std::span<const LabelAnchor> anchors) {
    AnchorDirectionTables tables;
    for (const LabelAnchor& a : anchors) {
        const PointKey key = point_key(a.position);
        if (a.has_direction) {
            // try_emplace leaves an existing entry alone, so the earliest direction in the list
            // wins.
            tables.first_direction.try_emplace(key, a.direction);
        } else {
            tables.without_direction.insert(key);
        }
    }
    return tables;
}

std::vector<std::pair<bool, Vec2>> share_anchor_directions(std::span<const LabelAnchor> anchors,
                                                           const AnchorDirectionTables& tables) {
    std::vector<std::pair<bool, Vec2>> out;
    out.reserve(anchors.size());
    for (const LabelAnchor& a : anchors) {
        const PointKey key = point_key(a.position);
        if (!tables.without_direction.contains(key)) {
            out.emplace_back(a.has_direction, a.direction);
        } else if (const auto it = tables.first_direction.find(key); it != tables.first_direction.end()) {
            // This replaces even an anchor's own direction: three anchors at one key with d1, none
            // and d2 all come out with d1.
            out.emplace_back(true, it->second);
        } else {
            out.emplace_back(false, Vec2{});
        }
    }
    return out;
}

std::optional<std::vector<Pos2>> project_label_points(std::span<const Vec2> points, Vec2 offset, const Plane& frame,
                                                      const Camera& camera, const Rect& view) {
    std::vector<Pos2> out;
    out.reserve(points.size());
    for (const Vec2& p : points) {
        const std::optional<Pos2> s = ui::sketch_to_screen(camera, view, frame, p + offset);
        // One failure drops the points already projected, so a returned list matches `points`
        // index by index.
        if (!s) return std::nullopt;
        out.push_back(*s);
    }
    return out;
}

}  // namespace cad::test
