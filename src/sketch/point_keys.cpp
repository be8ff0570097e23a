/*
 * Turns coordinates into integer grid keys for judging coincidence, and searches a sketch for the
 * characteristic point at or near a position. The searches ask sketch::entity_point_by_role for
 * one role of one entity at a time and skip a role that yields no point, so a candidate list may
 * name roles an entity lacks. nearest_point_ref is a narrowed call of nearest_sketch_point, while
 * sketch_point_at and endpoint_role_at use fixed tolerances of their own. These distances are
 * measured on the raw doubles, not on the keys.
 */
#include "sketch/point_keys.h"

#include <cmath>
#include <limits>

namespace cad {

namespace {

// NaN and out-of-range values are caught before the cast, because converting them to an integer is
// undefined in C++. Keys are cells of a grid: 0.6e-6 and 1.4e-6 both give 1, while 0.4e-6 gives 0.
std::int64_t key_component(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v * 1e6);  // halves away from zero
    // 2^63 is exact as a double, but the largest i64, 2^63 - 1, is not. Hence >= at the top and <
    // at the bottom, where -2^63 itself still fits. Infinities are caught here too.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (r >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (r < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

}  // namespace

PointKey point_key(double x, double y) { return {key_component(x), key_component(y)}; }

std::vector<sketch::PointRole> entity_point_roles(const sketch::EntityGeo& geo) {
    using sketch::PointRole;
    using sketch::PointRoleKind;
    std::vector<PointRole> roles = {PointRoleKind::Start, PointRoleKind::End, PointRoleKind::Center,
                                    PointRoleKind::Position};
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Text>) {
                roles.emplace_back(PointRoleKind::TextTop);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                // Written as i + 1 < size so that an empty control list cannot wrap an unsigned
                // subtraction. Five control points give the roles 1, 2 and 3.
                for (std::size_t i = 1; i + 1 < g.control.size(); ++i)
                    roles.push_back(PointRole::control(static_cast<std::uint32_t>(i)));
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                for (PointRoleKind k : {PointRoleKind::MajorAxisStart, PointRoleKind::MajorAxisEnd,
                                        PointRoleKind::MinorAxisStart, PointRoleKind::MinorAxisEnd})
                    roles.emplace_back(k);
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                roles.push_back(PointRole::control(0));
            } else if constexpr (std::is_same_v<T, sketch::Point> || std::is_same_v<T, sketch::Line> ||
                                 std::is_same_v<T, sketch::Circle> || std::is_same_v<T, sketch::Arc>) {
                // The four shared roles are all they have.
            } else {
                static_assert(sizeof(T) == 0, "every entity kind lists its candidate points");
            }
        },
        geo);
    return roles;
}

std::optional<NearestPoint> nearest_sketch_point(const sketch::Sketch& sketch, const SketchId& sketch_id, Vec2 cursor,
                                                 double radius, std::optional<NearestPoint> start,
                                                 PointCandidates candidates) {
    using sketch::PointRoleKind;
    static const std::vector<sketch::PointRole> kBasic = {PointRoleKind::Start, PointRoleKind::End,
                                                          PointRoleKind::Center, PointRoleKind::Position};
    // A hit from an earlier call can be passed in, so that several sketches are searched in turn
    // for one overall nearest. It comes back unchanged, even from beyond the radius, when nothing
    // here beats it.
    std::optional<NearestPoint> best = std::move(start);
    std::vector<sketch::PointRole> all;
    for (const auto& [id, entity] : sketch.entities) {
        if (candidates == PointCandidates::All) all = entity_point_roles(entity.geo);
        for (const sketch::PointRole& role : candidates == PointCandidates::All ? all : kBasic) {
            const std::optional<Vec2> p = sketch::entity_point_by_role(entity.geo, role);
            if (!p) continue;
            const double d = norm(*p - cursor);
            if (d < radius && (!best || d < best->distance)) best = NearestPoint{d, id, role, sketch_id};
        }
    }
    return best;
}

std::optional<sketch::PointRef> nearest_point_ref(const sketch::Sketch& sketch, Vec2 p, double tolerance) {
    // The result keeps only entity and role, so a default SketchId is enough here.
    const auto hit = nearest_sketch_point(sketch, SketchId{}, p, tolerance, std::nullopt, PointCandidates::Basic);
    if (!hit) return std::nullopt;
    return sketch::PointRef{hit->entity, hit->role};
}

std::optional<sketch::PointRef> sketch_point_at(const sketch::Sketch& sketch, Vec2 p) {
    // The origin is asked first so that it wins over a coincident point of an entity with an
    // earlier id.
    if (auto origin = sketch.entities.find(sketch.origin); origin != sketch.entities.end()) {
        auto at = sketch::entity_point_by_role(origin->second.geo, sketch::PointRoleKind::Position);
        if (at && norm(*at - p) <= 1e-9) return sketch::PointRef{sketch.origin, sketch::PointRoleKind::Position};
    }
    for (const auto& [id, entity] : sketch.entities) {
        for (sketch::PointRoleKind role : {sketch::PointRoleKind::Start, sketch::PointRoleKind::End,
                                           sketch::PointRoleKind::Center, sketch::PointRoleKind::Position}) {
            auto at = sketch::entity_point_by_role(entity.geo, role);
            // Takes the first point within the tolerance, not the nearest, so entity order and
            // then role order decide.
            if (at && norm(*at - p) <= 1e-9) return sketch::PointRef{id, role};
        }
    }
    return std::nullopt;
}

std::optional<sketch::PointRole> endpoint_role_at(const sketch::Sketch& sketch, const SketchEntityId& entity, Vec2 p) {
    auto it = sketch.entities.find(entity);
    if (it == sketch.entities.end()) return std::nullopt;
    const auto s = sketch::entity_point_by_role(it->second.geo, sketch::PointRoleKind::Start);
    const auto e = sketch::entity_point_by_role(it->second.geo, sketch::PointRoleKind::End);
    // An end the entity does not have counts as infinitely far, so it fails both tolerance tests
    // below.
    const double ds = s ? norm(*s - p) : std::numeric_limits<double>::infinity();
    const double de = e ? norm(*e - p) : std::numeric_limits<double>::infinity();
    if (ds <= 1e-6 && de <= 1e-6) return de < ds ? sketch::PointRoleKind::End : sketch::PointRoleKind::Start;
    if (ds <= 1e-6) return sketch::PointRoleKind::Start;
    if (de <= 1e-6) return sketch::PointRoleKind::End;
    return std::nullopt;
}

}  // namespace cad
