/*
 * Turns a sketch's geometric relations and its fixed entities into badges: where each one sits,
 * which relations it stands for and what it says on hover. Control runs through
 * relation_badge_layout, where each constraint yields places, places of one kind on one rounded
 * spot merge into a group, and groups and fixed badges sharing a spot are then numbered side by
 * side. The anchor functions decide where a badge on an entity sits and which way the curve runs
 * there, so the two must agree on the same point. The text functions and the click cycling work on
 * a group once it is laid out. The sketch is only read, and nothing is kept between calls.
 */
#include "sketch/relation_badges.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "sketch/constraint_refs.h"
#include "sketch/intersect.h"
#include "sketch/labels.h"
#include "sketch/point_keys.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;
using G = RelationGlyphKind;
using sketch::PointRef;

struct Glyph {
    std::string_view name, description;
};
// Indexed by the numeric value of RelationGlyphKind, so the rows must stand in the enum's order. A
// swapped pair would still compile and give badges each other's text.
constexpr std::array<Glyph, kRelationGlyphKindCount> kGlyphs = {{
    {"Horizontal", "the line stays level with the sketch X axis"},
    {"Vertical", "the line stays parallel to the sketch Y axis"},
    {"Parallel", "the two lines keep the same direction"},
    {"Perpendicular", "the two lines stay at 90 degrees"},
    {"Tangent", "the two meet smoothly, with no corner"},
    {"Equal", "the two keep the same length or radius"},
    {"Coincident", "the two points stay joined, so the corner cannot come apart"},
    {"Concentric", "the two share one centre point"},
    {"Collinear", "the two lines lie on one straight line"},
    {"Midpoint", "the point stays halfway along the line"},
    {"Point on circle", "the point stays on the circle"},
    {"On curve", "the point stays on the ellipse or conic, free to slide along it"},
    {"On line", "the point stays on the line, free to slide along it"},
    {"Symmetric", "the two stay mirror images about the centreline"},
}};

// A spline's display polyline: eight segments per span between control points.
std::vector<Vec2> spline_display_points(const sketch::Spline& s) {
    // Also keeps size() - 1 from wrapping round on an empty spline. With 4 control points the call
    // below asks for 8 * 3 + 1 = 25 points, one more than the 24 segments.
    if (s.control.size() < 2) return {};
    return sketch::spline_polyline(s.control, 8 * (s.control.size() - 1) + 1);
}

// The pointer leads into the sketch's own map, so it must not outlive the entity. An unknown id
// gives null.
const sketch::Entity* find_entity(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    return it == sketch.entities.end() ? nullptr : &it->second;
}

// None when the vector has no usable direction. A zero vector gives an infinite inverse, an
// infinite one gives 0, and NaN fails the negated comparison, so one line turns away all three.
std::optional<Vec2> unit(Vec2 v) {
    const double inverse = 1.0 / norm(v);
    if (!(inverse > 0.0) || !std::isfinite(inverse)) return std::nullopt;
    return v * inverse;
}

// One spot a relation wants a badge on, before places are merged into groups. The tangent stays
// empty for badges that mark a point rather than an entity.
struct Place {
    RelationGlyphKind kind;
    Vec2 position;
    std::optional<Vec2> tangent;
};

using SpotKey = std::array<std::int64_t, 2>;
struct SpotHash {
    // The product binds tighter than the xor, so only the first coordinate is scaled. A bare xor
    // would send every spot with equal coordinates to 0.
    std::size_t operator()(const SpotKey& k) const {
        return std::hash<std::int64_t>{}(k[0]) * 0x9E3779B97F4A7C15ull ^ std::hash<std::int64_t>{}(k[1]);
    }
};
// The kind is part of the key, so a Horizontal and a Tangent badge on one spot stay two groups and
// are only set side by side later.
struct KindSpotKey {
    SpotKey spot;
    RelationGlyphKind kind;
    bool operator==(const KindSpotKey&) const = default;
};
struct KindSpotHash {
    std::size_t operator()(const KindSpotKey& k) const {
        return SpotHash{}(k.spot) * 31u + static_cast<unsigned>(k.kind);
    }
};

// The negated comparisons also turn away NaN, which is below nothing. A coordinate of 1e13 scales
// to 1e19, past the limit, and gives none, so callers drop that badge.
std::optional<SpotKey> spot_of(Vec2 p) {
    // Beyond this the key is pinned at the end of its range; such a spot is as good as unknown.
    if (!(std::abs(p[0] * 1e6) < 9e18) || !(std::abs(p[1] * 1e6) < 9e18)) return std::nullopt;
    const PointKey key = point_key(p);
    return SpotKey{key.first, key.second};
}

// A relation may name an entity the sketch does not hold; that gives none, and the caller then
// adds no place.
std::optional<Vec2> point_of(const sketch::Sketch& sketch, const PointRef& ref) {
    const auto it = sketch.entities.find(ref.entity);
    if (it == sketch.entities.end()) return std::nullopt;
    return sketch::entity_point_by_role(it->second.geo, ref.role);
}

bool is_end(const PointRef& p) {
    const sketch::PointRoleKind k = p.role.kind();
    return k == sketch::PointRoleKind::Start || k == sketch::PointRoleKind::End;
}

void add_point_place(const sketch::Sketch& sketch, RelationGlyphKind kind, const PointRef& ref,
                     std::vector<Place>& out) {
    if (auto p = point_of(sketch, ref)) out.push_back({kind, *p, std::nullopt});
}

void add_anchor_place(const sketch::Sketch& sketch, RelationGlyphKind kind, const SketchEntityId& entity,
                      std::vector<Place>& out) {
    if (auto p = entity_anchor_point(sketch, entity)) out.push_back({kind, *p, entity_anchor_tangent(sketch, entity)});
}

// The two-point relations that level or plumb one entity sit on that entity; between points of
// different entities they mark each point.
template <class R>
void level_places(const sketch::Sketch& sketch, RelationGlyphKind kind, const R& r, std::vector<Place>& out) {
    // A Horizontal on the start and end of one line gives a single badge at the line's middle,
    // with its direction. Any other pair, such as the ends of two lines, gives up to two places
    // without a direction, both for the same relation.
    if (r.a.entity == r.b.entity && is_end(r.a) && is_end(r.b)) {
        add_anchor_place(sketch, kind, r.a.entity, out);
        return;
    }
    add_point_place(sketch, kind, r.a, out);
    add_point_place(sketch, kind, r.b, out);
}

void places_of(const sketch::Sketch& sketch, const sketch::Constraint& c, std::vector<Place>& out) {
    // A Parallel between two lines puts a badge on each, so one relation can appear in two groups.
    // An entity without an anchor is passed over.
    const auto on_entities = [&](RelationGlyphKind kind) {
        for (const SketchEntityId& e : sketch::constraint_entity_ids(c)) add_anchor_place(sketch, kind, e, out);
    };
    std::visit(
        [&](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, sketch::Horizontal>) {
                level_places(sketch, G::Horizontal, r, out);
            } else if constexpr (std::is_same_v<T, sketch::Vertical>) {
                level_places(sketch, G::Vertical, r, out);
            } else if constexpr (std::is_same_v<T, sketch::Coincident>) {
                // Two ends of different entities joined is an ordinary corner: not worth a badge.
                if (is_end(r.a) && is_end(r.b) && r.a.entity != r.b.entity) return;
                // One badge is enough, as the relation holds both points at one place. This is
                // reached when one of the points is not an end, or when both are ends of the same
                // entity.
                add_point_place(sketch, G::Coincident, r.a, out);
            } else if constexpr (std::is_same_v<T, sketch::Parallel>) {
                on_entities(G::Parallel);
            } else if constexpr (std::is_same_v<T, sketch::Perpendicular>) {
                on_entities(G::Perpendicular);
            } else if constexpr (std::is_same_v<T, sketch::Tangent>) {
                on_entities(G::Tangent);
            } else if constexpr (std::is_same_v<T, sketch::Equal>) {
                on_entities(G::Equal);
            } else if constexpr (std::is_same_v<T, sketch::Concentric>) {
                on_entities(G::Concentric);
            } else if constexpr (std::is_same_v<T, sketch::Collinear>) {
                on_entities(G::Collinear);
            } else if constexpr (std::is_same_v<T, sketch::Symmetric>) {
                on_entities(G::Symmetric);
            } else if constexpr (std::is_same_v<T, sketch::Midpoint>) {
                add_point_place(sketch, G::Midpoint, r.point, out);
            } else if constexpr (std::is_same_v<T, sketch::PointOnCircle>) {
                add_point_place(sketch, G::PointOnCircle, r.point, out);
            } else if constexpr (std::is_same_v<T, sketch::PointOnCurve>) {
                add_point_place(sketch, G::OnCurve, r.point, out);
            } else if constexpr (std::is_same_v<T, sketch::PointOnLine>) {
                add_point_place(sketch, G::OnLine, r.point, out);
            } else if constexpr (std::is_same_v<T, sketch::LineDistance> || std::is_same_v<T, sketch::Distance> ||
                                 std::is_same_v<T, sketch::HorizontalDistance> ||
                                 std::is_same_v<T, sketch::VerticalDistance> || std::is_same_v<T, sketch::Radius> ||
                                 std::is_same_v<T, sketch::Diameter> || std::is_same_v<T, sketch::Angle>) {
                // Dimensions show as labels, not badges.
            } else {
                // The condition depends on T, so it fails only when a relation type reaches this
                // branch. Adding a type to Constraint therefore stops the build until it is given
                // badges or listed with the dimensions.
                static_assert(sizeof(T) == 0, "every relation kind decides its badges");
            }
        },
        c);
}

}  // namespace

std::string_view relation_glyph_name(RelationGlyphKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kGlyphs.size() ? kGlyphs[i].name : std::string_view{};
}

// Unlike relation_glyph_name, which answers an out-of-range kind with empty text, at() throws
// std::out_of_range here.
std::string relation_glyph_hover_text(RelationGlyphKind kind) {
    const Glyph& g = kGlyphs.at(static_cast<std::size_t>(kind));
    return fmt::format("{} relation\n{}\n\nClick to select it; Delete removes it.", g.name, g.description);
}

std::string_view relation_glyph_explanation(RelationGlyphKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kGlyphs.size() ? kGlyphs[i].description : std::string_view{};
}

std::optional<Vec2> entity_anchor_point(const sketch::Sketch& sketch, const SketchEntityId& entity) {
    const sketch::Entity* e = find_entity(sketch, entity);
    if (!e) return std::nullopt;
    return std::visit(
        [](const auto& g) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Line>) {
                return (g.start + g.end) * 0.5;
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                // The top of the circle, not its centre, so that the badge sits on the curve.
                // entity_anchor_tangent relies on this choice when it answers with the X
                // direction.
                return g.center + Vec2{0.0, g.radius};
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                const auto [start, end] = sketch::arc_angle_range(g.center, g.start, g.end);
                // The mean is the arc's middle only if the range runs on past a full turn: 350 to
                // 370 degrees gives 360, whereas 350 and 10 would give 180, on the far side.
                const double mid = (start + end) * 0.5;
                const double r = norm(g.start - g.center);
                return g.center + Vec2{r * std::cos(mid), r * std::sin(mid)};
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                return g.center + g.major_axis;
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                return g.control;
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                const std::vector<Vec2> points = spline_display_points(g);
                // The middle by index, not by length: of 25 points, number 12. A spline with a
                // single control point has no polyline and falls back to that point; one with none
                // has no anchor.
                if (!points.empty()) return points[points.size() / 2];
                if (!g.control.empty()) return g.control.front();
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, sketch::Point>) {
                return g.pos;
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                return g.position;
            } else {
                static_assert(sizeof(T) == 0, "every entity kind has an anchor");
            }
        },
        e->geo);
}

// The direction of the curve at the point entity_anchor_point gives, as a unit vector. Moving an
// anchor there means changing its branch here too. None where the entity has no direction or is
// too degenerate to have one.
std::optional<Vec2> entity_anchor_tangent(const sketch::Sketch& sketch, const SketchEntityId& entity) {
    const sketch::Entity* e = find_entity(sketch, entity);
    if (!e) return std::nullopt;
    const std::optional<Vec2> anchor = entity_anchor_point(sketch, entity);
    return std::visit(
        [&](const auto& g) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Line>) {
                return unit(g.end - g.start);
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                return Vec2{1.0, 0.0};
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                if (!anchor) return std::nullopt;
                const Vec2 r = *anchor - g.center;
                // The radius turned a quarter turn counterclockwise: a radius of (0, 2) gives (-1,
                // 0). An arc of zero radius gives none.
                return unit(Vec2{-r[1], r[0]});
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                // The anchor is the tip of the major axis, where the ellipse runs square to that
                // axis.
                return unit(Vec2{-g.major_axis[1], g.major_axis[0]});
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                const std::vector<Vec2> points = spline_display_points(g);
                const std::size_t mid = points.size() / 2;
                // Both neighbours of the middle point must exist for the difference below. An
                // empty polyline stops at mid == 0; with 25 points the direction runs from point
                // 11 to point 13.
                if (mid == 0 || mid + 1 >= points.size()) return std::nullopt;
                return unit(points[mid + 1] - points[mid - 1]);
            } else if constexpr (std::is_same_v<T, sketch::Point> || std::is_same_v<T, sketch::Text> ||
                                 std::is_same_v<T, sketch::Conic>) {
                return std::nullopt;
            } else {
                static_assert(sizeof(T) == 0, "every entity kind decides its anchor direction");
            }
        },
        e->geo);
}

// A heading such as "2 Parallel relations here:" followed by one line per relation, in the order
// of the ids given.
std::string relation_group_text(const sketch::Sketch& sketch, std::uint8_t group,
                                const std::vector<ConstraintId>& ids) {
    std::string out =
        fmt::format("{} {} relations here:", ids.size(), relation_glyph_name(static_cast<RelationGlyphKind>(group)));
    for (const ConstraintId& id : ids) out += "\n- " + sketch::constraint_label(sketch, id);
    return out;
}

std::optional<std::string> relation_cluster_tooltip(const sketch::Sketch& sketch, std::uint8_t kind,
                                                    std::span<const ConstraintId> relations) {
    // A lone relation needs no list; badge_hover_text words that case itself.
    if (relations.size() < 2) return std::nullopt;
    return relation_group_text(sketch, kind, {relations.begin(), relations.end()});
}

// Gives each position its slot and the size of its stack, in input order. Positions A, B, A give
// (0, 2), (0, 1), (1, 2).
std::vector<std::pair<std::uint64_t, std::uint64_t>> glyph_stack_positions(std::span<const Vec2> positions) {
    // One count per spot; each glyph keeps where its spot's count stands (the map's values stay
    // put as it grows), so the totals are read back without hashing again.
    std::unordered_map<PointKey, std::uint64_t, PointKeyHash> sizes;
    sizes.reserve(positions.size());
    std::vector<const std::uint64_t*> totals;
    totals.reserve(positions.size());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    out.reserve(positions.size());
    for (const Vec2& p : positions) {
        std::uint64_t& size = sizes[point_key(p)];
        // The count before the increment is the slot. The total is not known until every position
        // has been seen, so 0 holds its place until the loop below.
        out.emplace_back(size++, 0);
        totals.push_back(&size);
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i].second = *totals[i];
    return out;
}

BadgeLayout relation_badge_layout(const sketch::Sketch& sketch) {
    BadgeLayout layout;
    // Holds indices into layout.groups rather than pointers, which would dangle whenever the
    // vector grew.
    std::unordered_map<KindSpotKey, std::size_t, KindSpotHash> group_of;
    group_of.reserve(2 * sketch.constraints.size());
    layout.groups.reserve(2 * sketch.constraints.size());
    std::vector<Place> places;
    for (const auto& [id, relation] : sketch.constraints) {
        places.clear();
        places_of(sketch, relation, places);
        for (const Place& place : places) {
            const std::optional<SpotKey> spot = spot_of(place.position);
            if (!spot) continue;
            // The size passed in is the index the new group will get, so a fresh entry must be
            // followed by its push_back before anything else is added to groups.
            const auto [it, fresh] = group_of.try_emplace(KindSpotKey{*spot, place.kind}, layout.groups.size());
            if (fresh) {
                BadgeGroup g;
                g.key = *spot;
                g.kind = place.kind;
                // The first place to reach a spot sets the group's position and tangent; later
                // ones only add to its counts and its list.
                g.position = place.position;
                g.tangent = place.tangent;
                layout.groups.push_back(std::move(g));
            }
            BadgeGroup& g = layout.groups[it->second];
            ++g.places;
            // The places of one relation come one after another, so comparing with the last id is
            // enough to list it once. A relation with two places on this spot adds 2 to places but
            // one id to relations.
            if (g.relations.empty() || g.relations.back() != id) g.relations.push_back(id);
        }
    }
    for (const auto& [id, entity] : sketch.entities) {
        // The origin is the sketch's own reference point, not geometry the user fixed.
        if (!entity.fixed || id == sketch.origin) continue;
        const std::optional<Vec2> at = entity_anchor_point(sketch, id);
        // The same range test the groups passed, so glyph_stack_positions, which has none of its
        // own, gets only positions whose key is meaningful.
        if (!at || !spot_of(*at)) continue;
        layout.fixed.push_back({id, *at, entity_anchor_tangent(sketch, id)});
    }

    // The badges of one spot stand side by side: each takes its place in the stack of its spot.
    std::vector<Vec2> positions;
    // Groups go in first and fixed badges after them, which decides two things: a fixed badge
    // takes a later slot than the groups on its spot, and the result is read back with an offset.
    // With 3 groups, the first fixed badge is stacks[3].
    positions.reserve(layout.groups.size() + layout.fixed.size());
    for (const BadgeGroup& g : layout.groups) positions.push_back(g.position);
    for (const FixedBadge& f : layout.fixed) positions.push_back(f.position);
    const auto stacks = glyph_stack_positions(positions);
    for (std::size_t i = 0; i < layout.groups.size(); ++i)
        std::tie(layout.groups[i].slot, layout.groups[i].stack) = stacks[i];
    for (std::size_t i = 0; i < layout.fixed.size(); ++i)
        std::tie(layout.fixed[i].slot, layout.fixed[i].stack) = stacks[layout.groups.size() + i];
    return layout;
}

// Clicking a badge again walks through its relations and wraps round: with A, B, C, a selected B
// gives C and C gives A. No selection, or one outside the group, starts at the first. The group
// must hold at least one relation, as each group from relation_badge_layout does.
ConstraintId next_badge_relation(const BadgeGroup& group, const std::optional<ConstraintId>& selected) {
    if (selected) {
        const auto it = std::ranges::find(group.relations, *selected);
        if (it != group.relations.end())
            return std::next(it) == group.relations.end() ? group.relations.front() : *std::next(it);
    }
    return group.relations.front();
}

std::string_view relation_explanation(const sketch::Constraint& relation) {
    // By the relation's own kind: the variant order of Constraint, geometric relations only.
    static constexpr std::array<G, 14> kByVariant{
        G::Coincident, G::Horizontal,    G::Vertical, G::Parallel, G::Perpendicular, G::Tangent,   G::Equal,
        G::Concentric, G::PointOnCircle, G::OnCurve,  G::OnLine,   G::Midpoint,      G::Collinear, G::Symmetric};
    // The variant's order differs from that of RelationGlyphKind, so the index goes through the
    // table and cannot be cast to a kind. Alternatives past the 14 listed get empty text, and so
    // would a valueless variant, whose index is the largest possible.
    if (relation.index() >= kByVariant.size()) return {};
    return relation_glyph_explanation(kByVariant[relation.index()]);
}

std::string badge_hover_text(const sketch::Sketch& sketch, const BadgeGroup& group, bool select_tool) {
    if (group.relations.size() <= 1) {
        const std::string_view name = relation_glyph_name(group.kind);
        const std::string_view explanation = relation_glyph_explanation(group.kind);
        // The wording with the click and Delete hint is used only while the select tool is active;
        // otherwise the same name and explanation go out without it.
        if (select_tool) return relation_glyph_hover_text(group.kind);
        return fmt::format("{} relation\n{}", name, explanation);
    }
    // At least two relations are left here, so the tooltip has a value and the empty fallback is
    // not reached.
    const std::string list =
        relation_cluster_tooltip(sketch, static_cast<std::uint8_t>(group.kind), group.relations).value_or("");
    if (!select_tool) return list;
    return fmt::format("{}\n\nClick to select one; click again for the next. Delete removes the selected one.", list);
}

}  // namespace cad
