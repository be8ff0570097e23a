/*
 * Builds a display mesh from a flat pattern: triangles for the faces and walls, polylines for the
 * outlines, corners and bend lines. flat_pattern_display_mesh gets triangles and boundary loops
 * from the pattern, then feeds them to one MeshBuilder, which hands out the edge ids. The top
 * face, its outline and the dashed bends come first; the bottom outline, walls and corner edges
 * follow only when there is a thickness. Face ids are 0 for the top, 1 for the bottom and 2 for
 * the walls.
 */
#include "sheet_metal/flat_pattern_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "sheet_metal/flat_pattern_outputs.h"

namespace cad {

namespace {

// An edge turning by more than 30 degrees gets a vertical corner edge.
constexpr double kCornerCosine = 0.8660254037844387;

Vec3f at_height(Vec2 p, double z) {
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(z)};
}

// Twice the signed area of a, b, c: positive when they turn counter-clockwise.
double cross(Vec2 a, Vec2 b, Vec2 c) { return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]); }

// Accepts either winding, since only a mix of signs puts p outside. A zero counts as neither sign,
// so points on an edge are inside.
bool inside_or_on(const FlatTriangle& t, Vec2 p) {
    const double d0 = cross(t[0], t[1], p);
    const double d1 = cross(t[1], t[2], p);
    const double d2 = cross(t[2], t[0], p);
    const bool has_negative = d0 < 0 || d1 < 0 || d2 < 0;
    const bool has_positive = d0 > 0 || d1 > 0 || d2 > 0;
    return !(has_negative && has_positive);
}

struct MeshBuilder {
    BodyMesh mesh;

    // Vertices are not shared between triangles, so each keeps its own flat normal and the edges
    // between faces shade sharply.
    void triangle(Vec3f a, Vec3f b, Vec3f c, Vec3f normal, std::uint32_t face) {
        for (const Vec3f& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<std::uint32_t>(mesh.positions.size()));
            mesh.positions.push_back(p);
            mesh.normals.push_back(normal);
        }
        mesh.face_ids.push_back(face);
    }
    // The id is the number of polylines so far, so ids stay unique but may skip. A bend line
    // starting at id 4 with three dashes gives all three id 4, and the next edge gets 7.
    std::uint32_t next_edge() const { return static_cast<std::uint32_t>(mesh.edges.size()); }
    void polyline(std::vector<Vec3f> points, std::uint32_t edge) {
        mesh.edges.push_back(EdgePolyline{std::move(points), edge, EdgeClass::Sharp});
    }
    void closed_loop(const FlatLoop& loop, double z) {
        std::vector<Vec3f> points;
        points.reserve(loop.points.size() + 1);
        for (const Vec2& p : loop.points) points.push_back(at_height(p, z));
        // Repeats the first point, since a polyline does not close by itself.
        if (!loop.points.empty()) points.push_back(at_height(loop.points.front(), z));
        polyline(std::move(points), next_edge());
    }
};

// Whether the material lies left of the loop as it runs, so that its walls face right. A loop is
// one closed boundary with the material on one side all along, so one probe just outside its
// longest edge decides for every edge (a probe per edge against every triangle took half a second
// on a plate of 200 holes).
bool material_on_left(const FlatLoop& loop, std::span<const FlatTriangle> faces) {
    const std::size_t n = loop.points.size();
    std::size_t longest = n;
    double longest_length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 d = loop.points[(i + 1) % n] - loop.points[i];
        const double length = std::hypot(d[0], d[1]);
        if (std::isfinite(length) && length > longest_length) longest = i, longest_length = length;
    }
    // With no usable edge or no triangles there is nothing to probe, and the loop's own direction
    // is kept.
    if (longest == n || longest_length <= 1e-12 || faces.empty()) return true;
    const Vec2 m = loop.points[longest];
    const Vec2 e = loop.points[(longest + 1) % n];
    const Vec2 normal{(e[1] - m[1]) / longest_length, -(e[0] - m[0]) / longest_length};
    // The step stays between 0.0001 and 0.001: an edge of 5 gives 0.0005, and edges of 10 or more
    // give 0.001.
    const double step = std::min(std::max(longest_length, 1.0) * 0.0001, 0.001);
    const Vec2 probe{(m[0] + e[0]) / 2 + normal[0] * step, (m[1] + e[1]) / 2 + normal[1] * step};
    // The probe just outside the wall must miss the material; when it hits, the loop runs the
    // other way and the walls would face inwards.
    return std::ranges::none_of(faces, [&](const FlatTriangle& tri) { return inside_or_on(tri, probe); });
}

void walls(MeshBuilder& out, const FlatLoop& loop, std::span<const FlatTriangle> faces, double t) {
    const bool forward = material_on_left(loop, faces);
    const std::size_t n = loop.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 m = loop.points[i];
        Vec2 e = loop.points[(i + 1) % n];
        // Swapping the ends puts the material on the left, which makes both the normal and the
        // triangle winding below face outwards. An edge from (0,0) to (10,0) with material above
        // it gets the normal (0,-1).
        if (!forward) std::swap(m, e);
        const double dx = e[0] - m[0];
        const double dy = e[1] - m[1];
        const double length = std::hypot(dx, dy);
        if (!std::isfinite(length) || length <= 1e-12) continue;
        const Vec3f nf = at_height(Vec2{dy / length, -dx / length}, 0);
        out.triangle(at_height(m, 0), at_height(e, 0), at_height(e, t), nf, 2);
        out.triangle(at_height(m, 0), at_height(e, t), at_height(m, t), nf, 2);
    }
}

void corner_edges(MeshBuilder& out, const FlatLoop& loop, double t) {
    const std::size_t n = loop.points.size();
    auto unit = [](Vec2 from, Vec2 to) -> std::optional<Vec2> {
        const Vec2 d = to - from;
        const double length = std::hypot(d[0], d[1]);
        if (!std::isfinite(length) || length <= 1e-12) return std::nullopt;
        return Vec2{d[0] / length, d[1] / length};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& p = loop.points[i];
        const auto in = unit(loop.points[(i + n - 1) % n], p);
        const auto outgoing = unit(p, loop.points[(i + 1) % n]);
        if (!in || !outgoing) continue;
        // The dot product of the two unit directions is the cosine of the turn. A square corner
        // gives 0 and gets an edge; a 15 degree step of a faceted arc gives about 0.97 and stays
        // smooth.
        if ((*in)[0] * (*outgoing)[0] + (*in)[1] * (*outgoing)[1] >= kCornerCosine) continue;
        out.polyline({at_height(p, 0), at_height(p, t)}, out.next_edge());
    }
}

}  // namespace

// For a length of 32 and the pattern 6, 2: k is round(26 / 8) = 3, the unscaled run is 3 * 8 + 6 =
// 30 and the scale is 32 / 30. That gives four dashes of 6.4 with three gaps of about 2.13 between
// them.
std::vector<std::pair<Vec2, Vec2>> dash_segment(Vec2 a, Vec2 b, std::span<const double> pattern) {
    const Vec2 d = b - a;
    const double length = std::hypot(d[0], d[1]);
    double period = 0;
    for (double v : pattern) period += v;
    // The negated comparisons also catch NaN, so a bad pattern or a zero-length line comes back
    // whole, before anything is divided by its length.
    if (pattern.empty() || !std::isfinite(length) || !(period > 0) || !(pattern.front() < length)) return {{a, b}};
    const double first = pattern.front();
    // At least one period is kept, so a line barely longer than the first dash shrinks the
    // pattern: length 7 with 6, 2 gives dashes of 3 around a gap of 1.
    const double k = std::max(1.0, std::round((length - first) / period));  // std::round: halves away from zero
    const double scale = length / (k * period + first);
    const Vec2 dir{d[0] / length, d[1] / length};
    // The extra element is the closing dash. Its index is k times the pattern size, which is even,
    // and so a dash, when the pattern consists of dash and gap pairs.
    const std::size_t elements = static_cast<std::size_t>(k) * pattern.size() + 1;
    std::vector<std::pair<Vec2, Vec2>> dashes;
    dashes.reserve(elements / 2 + 1);
    double walked = 0;
    for (std::size_t i = 0; i < elements; ++i) {
        const double u0 = walked;
        walked += pattern[i % pattern.size()] * scale;
        if (i % 2 != 0) continue;
        // The last dash ends on b itself, not on b give or take the rounding of the walk.
        dashes.emplace_back(a + dir * u0, i + 1 == elements ? b : a + dir * std::min(walked, length));
    }
    return dashes;
}

std::expected<BodyMesh, CadError> flat_pattern_display_mesh(const FlatPattern& pattern, double thickness_mm,
                                                            std::span<const double> bend_dashes) {
    const double t = std::isfinite(thickness_mm) && thickness_mm > 0 ? thickness_mm : 0.0;
    auto faces = flat_pattern_triangles(pattern);
    if (!faces) return std::unexpected(faces.error());
    auto loops = flat_pattern_rings(pattern);
    if (!loops) return std::unexpected(loops.error());

    MeshBuilder out;
    out.mesh.positions.reserve(faces->size() * 6);
    for (FlatTriangle tri : *faces) {
        // Turned counter-clockwise so that the top triangle's winding agrees with its upward
        // normal; the bottom one below takes the reverse order to face down.
        if (cross(tri[0], tri[1], tri[2]) < 0) std::swap(tri[1], tri[2]);
        out.triangle(at_height(tri[0], t), at_height(tri[1], t), at_height(tri[2], t), {0, 0, 1}, 0);
        if (t > 0) out.triangle(at_height(tri[0], 0), at_height(tri[2], 0), at_height(tri[1], 0), {0, 0, -1}, 1);
    }
    for (const FlatLoop& loop : *loops) out.closed_loop(loop, t);
    for (const BendLine& bend : pattern.bend_lines) {
        // Taken once per bend line, so that all its dashes share one edge id.
        const std::uint32_t edge = out.next_edge();
        for (const auto& [from, to] : dash_segment(bend.start, bend.end, bend_dashes))
            out.polyline({at_height(from, t), at_height(to, t)}, edge);
    }
    // At zero thickness the walls would have no area and the bottom outline would lie on the top
    // one.
    if (t > 0) {
        for (const FlatLoop& loop : *loops) {
            walls(out, loop, *faces, t);
            out.closed_loop(loop, 0);
            corner_edges(out, loop, t);
        }
    }
    out.mesh.deflection = 0.1;
    // A member of a local object is not moved implicitly, so without std::move the whole mesh
    // would be copied.
    return std::move(out.mesh);
}

}  // namespace cad
