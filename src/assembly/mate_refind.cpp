#include "assembly/mate_refind.h"
#include "cad_core/vec_checks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "assembly/mate_pick_rules.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// A key point that moved less than this, across or along its element, is where it was: the
// kernel recomputes an unchanged element to the last few bits, and no edit moves one so little.
constexpr double kInPlace = 1e-6;
// The same for unit directions, by the length of their cross product or difference.
constexpr double kSameDirection = 1e-9;

enum class Family : std::uint8_t { Plane, CirclePlane, Axis, Line, Cylinder, Point };

struct FamilyKey {
    std::string_view prefix;
    Family family;
    MateEntityKind kind;
};

// The key families that spell their element's geometry; no prefix is the start of another.
constexpr std::array<FamilyKey, 6> kFamilies{{
    {"plane:", Family::Plane, MateEntityKind::Plane},
    {"circle-plane:", Family::CirclePlane, MateEntityKind::Plane},
    {"axis:", Family::Axis, MateEntityKind::Axis},
    {"line:", Family::Line, MateEntityKind::Axis},
    {"cylinder:", Family::Cylinder, MateEntityKind::Cylinder},
    {"point:", Family::Point, MateEntityKind::Point},
}};

MateEntityGeometry plane_at(const Vec3& origin, const Vec3& normal) {
    MateEntityGeometry e;
    e.plane = MatePlane{origin, normal};
    return e;
}

MateEntityGeometry axis_at(const Vec3& origin, const Vec3& direction) {
    MateEntityGeometry e;
    e.axis = MateAxis{origin, direction};
    return e;
}

const FamilyKey* family_of(std::string_view key) {
    for (const FamilyKey& f : kFamilies)
        if (key.starts_with(f.prefix)) return &f;
    return nullptr;
}

// One key number, the whole of `text`, finite.
std::optional<double> read_number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Vec3> read_vector(std::string_view text) {
    Vec3 v{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i == 2;
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        const auto number = read_number(text.substr(0, comma));
        if (!number) return std::nullopt;
        v[i] = *number;
        if (!last) text.remove_prefix(comma + 1);
    }
    return v;
}

// The ";"-separated fields after the prefix; exactly `count` of them.
std::optional<std::vector<std::string_view>> fields(std::string_view text, std::size_t count) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t semicolon = text.find(';');
        out.push_back(text.substr(0, semicolon));
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

// The point a key names its element by.
Vec3 key_point(const MateEntityGeometry& e) {
    if (e.plane) return e.plane->origin;
    if (e.axis) return e.axis->origin;
    if (e.cylinder) return e.cylinder->origin;
    return e.point.value_or(Vec3{});
}

// The direction a key runs its element along: a plane's normal, an axis's or a cylinder's
// direction; none for a point.
Vec3 direction_of(const MateEntityGeometry& e) {
    if (e.plane) return e.plane->normal;
    if (e.axis) return e.axis->direction;
    if (e.cylinder) return e.cylinder->axis;
    return Vec3{};
}

bool same_sense(const Vec3& a, const Vec3& b) { return norm(a - b) <= kSameDirection; }

// The same line, whichever way either runs.
bool same_line(const Vec3& origin_a, const Vec3& direction_a, const Vec3& origin_b, const Vec3& direction_b) {
    if (norm(cross(direction_a, direction_b)) > kSameDirection) return false;
    const Vec3 offset = origin_a - origin_b;
    return norm(offset - direction_b * dot(offset, direction_b)) <= kInPlace;
}

// `now` stands where `was` stood, for the family's sense of place: a face's plane facing the same
// way; a circle's centre in the same plane; an axis or an edge's line; a cylinder's axis line and
// radius (a cylinder's key runs its axis whichever way the kernel met its circles); a point.
bool stands_in_place(Family family, const MateEntityGeometry& was, const MateEntityGeometry& now) {
    switch (family) {
        case Family::Plane:
            return now.plane && same_sense(was.plane->normal, now.plane->normal) &&
                   std::abs(dot(was.plane->normal, now.plane->origin - was.plane->origin)) <= kInPlace;
        case Family::CirclePlane:
            return now.plane && same_sense(was.plane->normal, now.plane->normal) &&
                   norm(now.plane->origin - was.plane->origin) <= kInPlace;
        case Family::Axis:
        case Family::Line:
            return now.axis && same_line(was.axis->origin, was.axis->direction, now.axis->origin, now.axis->direction);
        case Family::Cylinder:
            return now.cylinder && std::abs(now.cylinder->radius - was.cylinder->radius) <= kInPlace &&
                   same_line(was.cylinder->origin, was.cylinder->axis, now.cylinder->origin, now.cylinder->axis);
        case Family::Point: return now.point && norm(*now.point - *was.point) <= kInPlace;
    }
    return false;
}

// Every element of the family the body offers: its geometry as its key spells it, its index among
// the faces, edges or vertices, and how to make its keyed entity. The keys are written only for
// the elements in place: writing one for every face of a large body would cost most of the scan.
template <typename Visit>
void each_of_family(const TopologyDescription& topology, Family family, std::string_view prefix, Visit&& visit) {
    MateEntityGeometry at;
    const auto circles = [&](auto&& geometry, auto&& keyed) {
        for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
            const std::optional<CircleEdge> circle = circle_edge_of_topology(topology, i);
            if (!circle) continue;
            at = geometry(*circle);
            visit(at, i, [&] { return keyed(i); });
        }
    };
    switch (family) {
        case Family::Plane:
            for (std::uint32_t f = 0; f < topology.faces.size(); ++f) {
                const FaceInfo& face = topology.faces[f];
                if (face.surface != SurfaceKind::Plane) continue;
                const Vec3 n = mate_key_unit(face.normal);
                if (!finite(n) || dot(n, n) < 1e-18) continue;
                at = plane_at(face.centroid, n);
                visit(at, f, [&] { return face_mate_entities(topology, f).front(); });
            }
            return;
        case Family::Cylinder:
        case Family::Axis:
            for (std::uint32_t f = 0; f < topology.faces.size(); ++f) {
                if (topology.faces[f].surface != SurfaceKind::Cylinder) continue;
                for (const MateEntityGeometry& e : face_mate_entities(topology, f))
                    if (e.signature.starts_with(prefix)) visit(e, f, [&] { return e; });
            }
            if (family == Family::Cylinder) return;
            circles([](const CircleEdge& c) { return axis_at(c.center, mate_key_unit(c.axis)); },
                    [&](std::uint32_t i) { return *circle_edge_entity(topology, i); });
            return;
        case Family::CirclePlane:
            circles([](const CircleEdge& c) { return plane_at(c.center, c.axis); },
                    [&](std::uint32_t i) { return *circle_plane_entity_key(topology, i); });
            return;
        case Family::Line:
            for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
                const std::optional<LineEdge> line = line_edge_of_topology(topology, i);
                if (!line) continue;
                at = axis_at(line->origin, line->direction);
                visit(at, i, [&] { return *line_entity_key(topology, i); });
            }
            return;
        case Family::Point:
            for (std::uint32_t i = 0; i < topology.vertices.size(); ++i) {
                if (!finite(topology.vertices[i])) continue;
                at = MateEntityGeometry{};
                at.point = topology.vertices[i];
                visit(at, i, [&] { return *point_entity_key(topology, i); });
            }
            return;
    }
}

}  // namespace

std::optional<MateEntityGeometry> mate_entity_of_key(const EntityRef& ref) {
    const FamilyKey* family = family_of(ref.signature);
    if (!family || family->kind != ref.kind) return std::nullopt;
    const std::string_view body = std::string_view(ref.signature).substr(family->prefix.size());
    const std::size_t count = family->family == Family::Point ? 1 : family->family == Family::Cylinder ? 3 : 2;
    const auto parts = fields(body, count);
    if (!parts) return std::nullopt;
    const auto origin = read_vector((*parts)[0]);
    if (!origin) return std::nullopt;
    MateEntityGeometry e;
    e.signature = ref.signature;
    e.kind = ref.kind;
    if (family->family == Family::Point) {
        e.point = *origin;
        return e;
    }
    const auto direction = read_vector((*parts)[1]);
    if (!direction || !(norm(*direction) > 0.5)) return std::nullopt;
    switch (family->family) {
        case Family::Plane:
        case Family::CirclePlane: e.plane = MatePlane{*origin, *direction}; break;
        case Family::Axis:
        case Family::Line: e.axis = MateAxis{*origin, *direction}; break;
        case Family::Cylinder: {
            const auto radius = read_number((*parts)[2]);
            if (!radius || !(*radius > 0)) return std::nullopt;
            e.cylinder = MateCylinder{*origin, *direction, *radius};
            break;
        }
        case Family::Point: break;
    }
    return e;
}

std::optional<MateEntityGeometry> refound_mate_entity(const TopologyDescription& topology,
                                                      std::span<const MateEntityGeometry> listed,
                                                      const EntityRef& ref) {
    std::optional<MateEntityGeometry> was = mate_entity_of_key(ref);
    if (!was) return std::nullopt;
    const FamilyKey& family = *family_of(ref.signature);
    const Vec3 at = key_point(*was);
    std::optional<MateEntityGeometry> best;
    std::uint32_t best_index = 0;
    std::pair<bool, double> best_rank{};
    each_of_family(topology, family.family, family.prefix,
                   [&](const MateEntityGeometry& geometry, std::uint32_t index, auto&& keyed) {
                       if (!stands_in_place(family.family, *was, geometry)) return;
                       MateEntityGeometry now = keyed();
                       // The element with the very key first; then one running the same way (an
                       // axis or a cylinder may run either way along its line), the nearest; of
                       // two as near, the first met, so that the choice does not hang on rounding.
                       const bool exact = now.signature == ref.signature;
                       const std::pair<bool, double> rank{!exact && !same_sense(direction_of(*was), direction_of(now)),
                                                          exact ? -1.0 : norm(key_point(now) - at)};
                       if (best && !(rank.first < best_rank.first ||
                                     (rank.first == best_rank.first && rank.second < best_rank.second - kInPlace)))
                           return;
                       best = std::move(now);
                       best_index = index;
                       best_rank = rank;
                   });
    if (!best) return std::nullopt;
    const auto shown = std::find_if(listed.begin(), listed.end(), [&](const MateEntityGeometry& e) {
        return e.kind == best->kind && e.signature == best->signature;
    });
    if (shown != listed.end()) {
        was->label = shown->label;
    } else if (entity_key_family(best->signature)) {
        was->label = unlisted_entity_label(*best, best_index);  // an edge or vertex past the listed ones
    }
    return was;
}

void refound_mate_entities(const TopologyDescription& topology, std::vector<MateEntityGeometry>& listed,
                           std::span<const EntityRef> referenced) {
    for (const EntityRef& ref : referenced) {
        const bool held = std::any_of(listed.begin(), listed.end(), [&](const MateEntityGeometry& e) {
            return e.kind == ref.kind && e.signature == ref.signature;
        });
        if (held) continue;
        if (std::optional<MateEntityGeometry> found = refound_mate_entity(topology, listed, ref))
            listed.push_back(std::move(*found));
    }
}

EntityRef current_entity_ref(std::span<const MateEntityGeometry> listed, const EntityRef& ref) {
    const auto same = [&](const MateEntityGeometry& e) { return e.kind == ref.kind && e.signature == ref.signature; };
    const auto entry = std::find_if(listed.begin(), listed.end(), same);
    if (entry == listed.end() || entry->label.empty()) return ref;
    const auto element = std::find_if(listed.begin(), entry, [&](const MateEntityGeometry& e) {
        return e.kind == entry->kind && e.label == entry->label;
    });
    return element == entry ? ref : EntityRef{element->kind, element->signature};
}

}  // namespace cad
