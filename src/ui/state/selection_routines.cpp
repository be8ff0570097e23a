/*
 * Turns small lists into others for several parts of the interface: codes are remapped, planes
 * built from codes, instances marked, repeated references reported and a view's circles matched to
 * its edges. The message about a repeat words the pair that find_duplicate_reference finds, and
 * visible_circles rests on the geometric helpers above it. No state outlives a call.
 */
#include "ui/state/selection_routines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

namespace cad::ui {

bool candidate_serves_kind(std::optional<std::uint8_t> geometry_code, std::uint8_t requested) {
    if (!geometry_code) return false;
    switch (requested) {
        case 0: return *geometry_code == 1;
        case 3: return *geometry_code == 3;
        case 4: return *geometry_code == 1 || *geometry_code == 2;
        default: return false;
    }
}

std::vector<std::uint8_t> convert_kind_codes(std::span<const std::uint8_t> codes) {
    static constexpr std::array<std::uint8_t, 13> kMap{0, 1, 6, 2, 3, 5, 4, 7, 8, 9, 10, 11, 12};
    std::vector<std::uint8_t> out;
    out.reserve(codes.size());
    // The table only makes codes 2, 3, 4 and 6 change places, so distinct codes stay distinct: 2,
    // 3, 4, 6 comes out as 6, 2, 3, 4. The size check keeps a larger code from reading past the
    // table.
    for (const std::uint8_t c : codes) out.push_back(c < kMap.size() ? kMap[c] : c);
    return out;
}

std::vector<StandardPlaneEntry> standard_plane_entries(std::span<const std::uint8_t> codes) {
    std::vector<StandardPlaneEntry> out;
    out.reserve(codes.size());
    for (const std::uint8_t code : codes) {
        // The view's own numbering makes an unknown plane XY; here it is the XZ plane.
        const int kind = code <= 1 ? code : 2;
        // The entry keeps the code it was given even when the plane fell back: code 7 gets the XZ
        // frame but still carries 7.
        out.push_back({PlaneEntryKind::StandardPlane, code, standard_plane_at(kind, 0.0), 200.0});
    }
    return out;
}

std::vector<SceneInstance> marked_scene_instances(std::vector<SceneInstance> instances) {
    for (SceneInstance& instance : instances) instance.marked = true;
    return instances;
}

std::optional<DuplicatePair> find_duplicate_reference(std::span<const GeometryRef> references) {
    constexpr double kTolerance = 1e-9;
    auto same = [](const GeometryRef& a, const GeometryRef& b) {
        return a.owning_feature == b.owning_feature && a.kind == b.kind &&
               norm(a.hint.point - b.hint.point) <= kTolerance &&
               std::abs(a.hint.measure - b.hint.measure) <= kTolerance;
    };
    // Walking by the later position settles which pair is reported: for A, B, B, A it is (1, 2),
    // not (0, 3).
    for (std::size_t later = 1; later < references.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (same(references[earlier], references[later])) return DuplicatePair{earlier, later};
        }
    }
    return std::nullopt;
}

std::optional<std::string> duplicate_reference_message(std::span<const ReferenceGroup> groups) {
    for (const ReferenceGroup& group : groups) {
        const std::optional<DuplicatePair> pair = find_duplicate_reference(group.references);
        if (!pair) continue;
        return fmt::format("{0} {1} is the same as {0} {2}{3}; remove the duplicate", group.label, pair->later + 1,
                           pair->earlier + 1, group.suffix);
    }
    return std::nullopt;
}

namespace {

double polyline_length(std::span<const Vec2> points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) length += norm(points[i] - points[i - 1]);
    return length;
}

double distance_to_segment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const double len2 = dot(ab, ab);
    // Clamping keeps the nearest point on the segment: for p (5, 4), a (0, 0) and b (2, 0) the raw
    // 2.5 becomes 1 and the distance is 5. A segment of no length takes t as 0, which avoids
    // dividing by zero and measures to a.
    const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return norm(p - (a + ab * t));
}

bool passes_near(const ViewEdge& edge, const Vec2& p, double tolerance) {
    // One point makes no segment, so the loop below would not test it.
    if (edge.points.size() == 1) return norm(edge.points[0] - p) <= tolerance;
    for (std::size_t i = 1; i < edge.points.size(); ++i) {
        if (distance_to_segment(p, edge.points[i - 1], edge.points[i]) <= tolerance) return true;
    }
    return false;
}

bool lies_on(const ViewEdge& edge, const ViewCircle& circle, double tolerance) {
    if (edge.points.empty()) return false;
    for (const Vec2& p : edge.points) {
        // Negating the accepted case makes a NaN distance count as off the circle.
        if (!(std::abs(norm(p - circle.center) - circle.radius) <= tolerance)) return false;
    }
    return true;
}

}  // namespace

std::vector<VisibleCircle> visible_circles(std::span<const ViewCircle> circles, std::span<const ViewEdge> edges,
                                           double tolerance) {
    std::vector<VisibleCircle> out;
    for (const ViewCircle& circle : circles) {
        double covered = 0;
        bool marked_at_first = false, marked_at_second = false;
        for (const ViewEdge& edge : edges) {
            if (!lies_on(edge, circle, tolerance)) continue;
            covered += polyline_length(edge.points);
            if (!edge.marked) continue;
            marked_at_first = marked_at_first || passes_near(edge, circle.first_point, tolerance);
            marked_at_second = marked_at_second || passes_near(edge, circle.second_point, tolerance);
        }
        // Chords are shorter than the arcs they span, so a full circle of them falls short of the
        // circumference: ten equal chords reach about 98.4 per cent and pass, nine reach 97.98 and
        // fail.
        if (!(covered >= 2.0 * std::numbers::pi * circle.radius * 0.98)) continue;
        out.push_back({circle, static_cast<std::uint8_t>(marked_at_first || marked_at_second ? 0 : 1)});
    }
    return out;
}

}  // namespace cad::ui
