/*
 * Builds polygons, slots and rectangles as plain lines, arcs and circles, held in shape by
 * relations. The polygon, the slot and the three-point rectangle test their input and compute the
 * risky values before they add the first entity, so a refusal leaves the sketch untouched. After
 * that come the entities and then the relations that refer to their ids. The relations are chosen
 * to hold the shape without stating what already follows from the others.
 */
#include "sketch/shapes.h"

#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/vec_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "sketch/intersect.h"

namespace cad::sketch {

namespace {

CadError refuse(std::string text) { return CadError::other(std::move(text)); }

PointRef S(SketchEntityId e) { return {e, PointRoleKind::Start}; }
PointRef E(SketchEntityId e) { return {e, PointRoleKind::End}; }
PointRef C(SketchEntityId e) { return {e, PointRoleKind::Center}; }

// Helper geometry passes true for `construction`: the polygon's circle, the slot's centerline and
// the diagonals of a centered rectangle.
SketchEntityId add_geo(Sketch& s, EntityGeo geo, bool construction = false) {
    return add_entity(s, Entity{std::move(geo), construction, false});
}

}  // namespace

std::expected<PolygonResult, CadError> polygon_tool(Sketch& sketch, Vec2 center, Vec2 first_vertex,
                                                    std::uint32_t sides) {
    if (sides < 3) return std::unexpected(refuse("polygon: need at least 3 sides"));
    if (sides > kMaxPolygonSides)
        return std::unexpected(refuse(fmt::format("polygon: side count must not exceed {}", kMaxPolygonSides)));
    if (!finite(center) || !finite(first_vertex))
        return std::unexpected(refuse("polygon: center and first vertex must be finite"));
    const Vec2 d = first_vertex - center;
    const double radius = norm(d);
    // Finite points can still lie so far apart that their difference overflows, for example 1e308
    // and -1e308.
    if (!std::isfinite(radius)) return std::unexpected(refuse("polygon: non-finite circumradius"));
    if (radius < 1e-9) return std::unexpected(refuse("polygon: center and vertex coincide"));

    PolygonResult out;
    out.circle = add_geo(sketch, Circle{center, radius}, true);
    // Starting from the angle of the first vertex makes vertex(0) land on the given point. The
    // vertices run counter-clockwise: center (0, 0), first vertex (1, 0) and 4 sides give (1, 0),
    // (0, 1), (-1, 0), (0, -1).
    const double theta0 = std::atan2(d[1], d[0]);
    const double step = 2.0 * std::numbers::pi / sides;
    auto vertex = [&](std::uint32_t k) {
        const double t = theta0 + k * step;
        return center + Vec2{radius * std::cos(t), radius * std::sin(t)};
    };
    // The last side ends at theta0 + 2 pi, computed like the others, not copied from the first.
    for (std::uint32_t k = 0; k < sides; ++k) out.lines.push_back(add_geo(sketch, Line{vertex(k), vertex(k + 1)}));
    for (std::uint32_t k = 0; k < sides; ++k)
        add_constraint(sketch, Coincident{E(out.lines[k]), S(out.lines[(k + 1) % sides])});
    for (std::uint32_t k = 1; k < sides; ++k) add_constraint(sketch, Equal{out.lines[0], out.lines[k]});
    // Only the starts are put on the circle, since each end coincides with the next start. For 6
    // sides, the lines and the circle have 27 freedoms and these relations take 12 + 5 + 6 = 23.
    // The 4 that remain are the center, the radius and the rotation.
    for (std::uint32_t k = 0; k < sides; ++k) add_constraint(sketch, PointOnCircle{S(out.lines[k]), out.circle});
    return out;
}

// The circle is added to the sketch as well, but its id is not returned.
std::expected<std::vector<SketchEntityId>, CadError> polygon_entities(Sketch& sketch, Vec2 center, Vec2 first_vertex,
                                                                      std::uint32_t sides) {
    auto made = polygon_tool(sketch, center, first_vertex, sides);
    if (!made) return std::unexpected(made.error());
    return std::move(made->lines);
}

std::expected<void, CadError> check_slot_input(Vec2 start, Vec2 end, double width) {
    if (!finite(start) || !finite(end)) return std::unexpected(refuse("slot: centerline endpoints must be finite"));
    // Written as a negated comparison so that a width that is not a number is refused too; the
    // length test below does the same.
    if (!(width > 0.0) || !std::isfinite(width)) return std::unexpected(refuse("slot: width must be positive"));
    const double length = norm(end - start);
    if (!(length > 1e-9) || !std::isfinite(length))
        return std::unexpected(refuse("slot: the centerline endpoints coincide"));
    const double radius = width / 2.0;
    if (!std::isfinite(radius) || radius <= 1e-6)
        return std::unexpected(refuse("slot: radius must be greater than 1e-6"));
    return {};
}

// For a = (0, 0), b = (10, 0) and width 4, r is 2, u is (1, 0) and o is (0, 2). The left line runs
// from (0, 2) to (10, 2), the right one from (0, -2) to (10, -2), both in the direction of the
// centerline. The caps have their apexes at (-2, 0) and (12, 0).
std::expected<SlotOutline, CadError> slot_outline_geometry(Vec2 a, Vec2 b, double width) {
    if (auto ok = check_slot_input(a, b, width); !ok) return std::unexpected(ok.error());
    const double r = width / 2.0;
    const Vec2 u = (b - a) * (1.0 / norm(b - a));
    const Vec2 o = Vec2{-u[1], u[0]} * r;
    const Vec2 al = a + o, bl = b + o, ar = a - o, br = b - o;
    // Endpoints that are finite themselves can overflow once the offset is added.
    if (!finite(al) || !finite(bl) || !finite(ar) || !finite(br))
        return std::unexpected(refuse("slot: boundary geometry is not finite"));
    // Each cap runs counter-clockwise through its apex, so that it bulges away from the slot.
    const Arc start_cap = arc_contains_angle(a - u * r, a, al, ar) ? Arc{a, al, ar} : Arc{a, ar, al};
    const Arc end_cap = arc_contains_angle(b + u * r, b, br, bl) ? Arc{b, br, bl} : Arc{b, bl, br};
    // slot_tool reads the outline by position: left, right, start cap, end cap.
    return SlotOutline{Line{al, bl}, Line{ar, br}, start_cap, end_cap};
}

std::expected<SlotResult, CadError> slot_tool(Sketch& sketch, Vec2 start, Vec2 end, double width) {
    auto outline = slot_outline_geometry(start, end, width);
    if (!outline) return std::unexpected(outline.error());
    SlotResult out;
    out.left = add_geo(sketch, (*outline)[0]);
    out.right = add_geo(sketch, (*outline)[1]);
    out.start_cap = add_geo(sketch, (*outline)[2]);
    out.end_cap = add_geo(sketch, (*outline)[3]);
    // `kind` is the position of the expected type in the EntityGeo variant, 3 for Line and 5 for
    // Arc in the calls below. Reordering the variant means changing these numbers.
    auto geo_of = [&](SketchEntityId id, std::size_t kind) -> const EntityGeo& {
        const EntityGeo& g = sketch.entities.at(id).geo;
        if (g.index() != kind) fatal("slot: an added outline entity changed its kind");
        return g;
    };
    // These refer into the sketch, so no entity may be added while they are in use. line_ends
    // copies the coordinates, and the centerline is added only later.
    const Line& left = std::get<Line>(geo_of(out.left, 3));
    const Line& right = std::get<Line>(geo_of(out.right, 3));
    const std::array<std::pair<PointRef, Vec2>, 4> line_ends{
        {{S(out.left), left.start}, {S(out.right), right.start}, {E(out.left), left.end}, {E(out.right), right.end}}};
    // Finds the line end by position, because which end a cap starts at depends on its
    // orientation. The input check keeps the centerline's ends more than 1e-9 apart and the radius
    // above 1e-6, which keeps this tolerance from picking a wrong end.
    auto join_cap_end = [&](PointRef cap_end, Vec2 at) {
        for (const auto& [ref, p] : line_ends) {
            if (norm(p - at) < 1e-9) {
                add_constraint(sketch, Coincident{cap_end, ref});
                return;
            }
        }
        fatal("slot: a cap end lies on no line end");
    };
    for (SketchEntityId cap : {out.start_cap, out.end_cap}) {
        const Arc arc = std::get<Arc>(geo_of(cap, 5));
        join_cap_end(S(cap), arc.start);
        join_cap_end(E(cap), arc.end);
    }
    add_constraint(sketch, Tangent{out.start_cap, out.left});
    add_constraint(sketch, Tangent{out.start_cap, out.right});
    add_constraint(sketch, Tangent{out.end_cap, out.left});
    add_constraint(sketch, Tangent{out.end_cap, out.right});
    add_constraint(sketch, Equal{out.start_cap, out.end_cap});
    // Tied to the cap centers, so that moving the centerline moves the slot with it.
    out.centerline = add_geo(sketch, Line{start, end}, true);
    add_constraint(sketch, Coincident{S(out.centerline), C(out.start_cap)});
    add_constraint(sketch, Coincident{E(out.centerline), C(out.end_cap)});
    return out;
}

// The third point sets only the height and the side. With (0, 0), (4, 0) and (5, 3), n is (0, 1)
// and h is 3, so the other corners are (4, 3) and (0, 3). With (5, -3), h is -3 and the rectangle
// lies on the other side.
std::expected<std::array<SketchEntityId, 4>, CadError> three_point_rectangle(Sketch& sketch, Vec2 p1, Vec2 p2,
                                                                             Vec2 p3) {
    if (!finite(p1) || !finite(p2) || !finite(p3))
        return std::unexpected(refuse("three-point rectangle: points must be finite"));
    const Vec2 edge = p2 - p1;
    const double length = norm(edge);
    if (length <= 1e-9) return std::unexpected(refuse("three-point rectangle: the first two corners coincide"));
    const Vec2 n = Vec2{-edge[1], edge[0]} * (1.0 / length);
    const double h = dot(p3 - p2, n);
    if (std::abs(h) <= 1e-9)
        return std::unexpected(refuse("three-point rectangle: the third point lies on the first edge"));
    const Vec2 q2 = p2 + n * h, q1 = p1 + n * h;
    const std::array<SketchEntityId, 4> l{add_geo(sketch, Line{p1, p2}), add_geo(sketch, Line{p2, q2}),
                                          add_geo(sketch, Line{q2, q1}), add_geo(sketch, Line{q1, p1})};
    for (std::size_t k = 0; k < 4; ++k) add_constraint(sketch, Coincident{E(l[k]), S(l[(k + 1) % 4])});
    // Three right angles are enough: in a closed four-sided outline the fourth follows, and
    // stating it would be redundant.
    for (std::size_t k = 0; k < 3; ++k) add_constraint(sketch, Perpendicular{l[k], l[k + 1]});
    return l;
}

// The opposite corner is the mirror image of `corner` about the center: center (2, 1) and corner
// (4, 3) give (0, -1). The points are not checked here.
std::array<SketchEntityId, 6> add_center_rectangle(Sketch& sketch, Vec2 center, Vec2 corner) {
    const Vec2 opposite = center * 2.0 - corner;
    const std::vector<SketchEntityId> box = add_corner_rectangle(sketch, corner, opposite);
    const double x0 = std::fmin(corner[0], opposite[0]), y0 = std::fmin(corner[1], opposite[1]);
    const double x1 = std::fmax(corner[0], opposite[0]), y1 = std::fmax(corner[1], opposite[1]);
    // Relies on the order in which add_corner_rectangle returns the sides.
    const SketchEntityId bottom = box[0], right = box[1], top = box[2], left = box[3];
    // The joins below need the sides to run counter-clockwise, so that the bottom starts at (x0,
    // y0), the right at (x1, y0), the top at (x1, y1) and the left at (x0, y1). The two diagonals
    // cross at the center.
    const SketchEntityId d1 = add_geo(sketch, Line{{x0, y0}, {x1, y1}}, true);
    add_constraint(sketch, Coincident{S(d1), S(bottom)});
    add_constraint(sketch, Coincident{E(d1), S(top)});
    const SketchEntityId d2 = add_geo(sketch, Line{{x1, y0}, {x0, y1}}, true);
    add_constraint(sketch, Coincident{S(d2), S(right)});
    add_constraint(sketch, Coincident{E(d2), S(left)});
    return {bottom, right, top, left, d1, d2};
}

}  // namespace cad::sketch
