/*
 * Copies entities across a line and ties each copy to its source with relations. mirror_entities
 * first checks the axis and every listed id, then runs a second pass in which mirrored computes
 * the reflected geometry together with the role pairs to tie, and the sketch receives the entity
 * followed by its relations. Keeping the checks in their own pass is what leaves the sketch
 * untouched on an error.
 */
#include "sketch/mirror.h"

#include <type_traits>

#include "cad_core/fatal.h"
#include "sketch/edit.h"

namespace cad::sketch {

Vec2 reflect_point(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double len = norm(d);
    if (len < 1e-12) return p;
    const Vec2 n{-d[1] / len, d[0] / len};
    // Takes away twice the signed distance to the line: for the x axis n is (0,1), and (3,4)
    // becomes (3,4) - 8 * (0,1) = (3,-4). As n enters twice, its sign cancels and swapping a and b
    // gives the same image.
    return p - 2.0 * dot(p - a, n) * n;
}

namespace {

struct MirrorCopy {
    EntityGeo geo;
    // (source role, copy role) pairs tied by Symmetric, in relation order.
    std::vector<std::pair<PointRole, PointRole>> symmetric;
    bool equal = false;  // a circle's radius follows through Equal
};

// Works on geometry alone; the pairs it returns still lack entity ids, since the copy has none
// until it is added.
MirrorCopy mirrored(const EntityGeo& geo, Vec2 a, Vec2 b) {
    auto m = [&](Vec2 p) { return reflect_point(p, a, b); };
    using K = PointRoleKind;
    return std::visit(
        [&](const auto& g) -> MirrorCopy {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, Text>) {
                // mirror_entities refuses text before its copy pass, so arriving here means that
                // check was bypassed.
                fatal("mirror: text reached the copy pass");
            } else if constexpr (std::is_same_v<G, Point>) {
                return {Point{m(g.pos)}, {{K::Position, K::Position}}};
            } else if constexpr (std::is_same_v<G, Line>) {
                return {Line{m(g.start), m(g.end)}, {{K::Start, K::Start}, {K::End, K::End}}};
            } else if constexpr (std::is_same_v<G, Circle>) {
                // Symmetry of the centre says nothing about size, hence the equal flag.
                return {Circle{m(g.center), g.radius}, {{K::Center, K::Center}}, true};
            } else if constexpr (std::is_same_v<G, Arc>) {
                // A reflection reverses the sense; swapping the ends keeps the copy counter-clockwise.
                return {Arc{m(g.center), m(g.end), m(g.start)},
                        {{K::Start, K::End}, {K::End, K::Start}, {K::Center, K::Center}}};
            } else if constexpr (std::is_same_v<G, Ellipse>) {
                const Vec2 c = m(g.center);
                // The major axis is a vector from the centre, not a position. Its tip is reflected
                // and the new centre subtracted; reflecting the vector itself would mix in the
                // axis line's offset from the origin.
                return {Ellipse{c, m(g.center + g.major_axis) - c, g.minor_radius},
                        {{K::Center, K::Center}, {K::MajorAxisEnd, K::MajorAxisEnd}}};
            } else if constexpr (std::is_same_v<G, Conic>) {
                // A reflection leaves the weight as it is. The single control point takes control
                // index 0.
                return {Conic{m(g.start), m(g.control), m(g.end), g.weight},
                        {{K::Start, K::Start}, {K::End, K::End}, {role::Control{0}, role::Control{0}}}};
            } else if constexpr (std::is_same_v<G, Spline>) {
                MirrorCopy out{Spline{}, {}};
                auto& control = std::get<Spline>(out.geo).control;
                for (std::uint32_t i = 0; i < g.control.size(); ++i) {
                    control.push_back(m(g.control[i]));
                    // The copy keeps the order of the control points, so index i ties to index i.
                    out.symmetric.emplace_back(role::Control{i}, role::Control{i});
                }
                return out;
            } else {
                static_assert(!sizeof(G), "every entity kind mirrors");
            }
        },
        geo);
}

}  // namespace

std::expected<MirrorResult, CadError> mirror_entities(Sketch& sketch, const std::vector<SketchEntityId>& ids,
                                                      const SketchEntityId& axis) {
    auto axis_it = sketch.entities.find(axis);
    const Line* axis_line = axis_it == sketch.entities.end() ? nullptr : std::get_if<Line>(&axis_it->second.geo);
    if (!axis_line) return std::unexpected(CadError::other("mirror: axis must be a line"));
    // Comes after the axis check, so a bad axis is reported even for an empty list.
    if (ids.empty()) return MirrorResult{};
    for (const SketchEntityId& id : ids) {
        if (id == axis) continue;
        auto it = sketch.entities.find(id);
        if (it == sketch.entities.end())
            return std::unexpected(CadError::other("mirror: missing entity " + id.to_string()));
        if (std::holds_alternative<Text>(it->second.geo))
            return std::unexpected(CadError::other("mirror: text is not supported yet"));
    }
    // The axis may be one of the new relations' subjects but is never moved, so its ends can be
    // read once.
    const Vec2 a = axis_line->start, b = axis_line->end;
    MirrorResult result;
    for (const SketchEntityId& id : ids) {
        if (id == axis) continue;
        // Held by value, so adding to the same collection cannot disturb it. A repeated id is
        // mirrored from the unchanged source each time.
        const Entity source = sketch.entities.at(id);
        MirrorCopy copy = mirrored(source.geo, a, b);
        // The construction flag carries over; the last flag starts false whatever the source had.
        const SketchEntityId copy_id = add_entity(sketch, Entity{std::move(copy.geo), source.construction, false});
        for (const auto& [from, to] : copy.symmetric)
            add_constraint(sketch, Symmetric{PointRef{id, from}, PointRef{copy_id, to}, axis});
        if (copy.equal) add_constraint(sketch, Equal{id, copy_id});
        result.new_entities.push_back(copy_id);
    }
    return result;
}

}  // namespace cad::sketch
