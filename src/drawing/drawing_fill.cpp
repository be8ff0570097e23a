// Face candidates from a body's topology and mesh, and the shading driver that runs them over the
// bodies of a view. The tones and the painter's order are in drawing_fill_order.cpp.

#include "drawing/drawing_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "drawing/model_projection.h"
#include "drawing/standard_view_sheets.h"
#include "drawing/view_vectors.h"
#include "geometry/view_frame.h"

namespace cad {

namespace {

Vec3 widen(const Vec3f& v) { return {v[0], v[1], v[2]}; }

// round(x · 10000) as a signed 64-bit integer: half away from zero, NaN to 0, saturating.
std::int64_t grid_coordinate(double x) {
    // Welding compares rounded cells, not distances: 0.00004 scales to 0.4 and lands in cell 0,
    // while 0.00006 scales to 0.6 and lands in cell 1.
    const double r = std::round(x * 10000.0);
    if (std::isnan(r)) return 0;
    // 2^63 is exact as a double but the largest int64 is not, so the upper test must include
    // equality. The lower one may exclude it, because -2^63 fits. Casting an out-of-range double
    // would be undefined behaviour.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (r >= limit) return std::numeric_limits<std::int64_t>::max();
    if (r < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// A vertex position in steps of 0.0001. Two mesh vertices with equal keys become one vertex in
// face_outline_loops.
struct GridKey {
    std::int64_t x, y, z;
    friend bool operator==(const GridKey&, const GridKey&) = default;
};

// Spreads high bits into the low ones, which are all that FlatTable's mask looks at. An edge key
// holds its smaller index in the upper 32 bits, so unmixed, all edges with the same larger index
// would start at the same slot.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct GridKeyHash {
    std::uint64_t operator()(const GridKey& k) const {
        // The nested mixing makes the order of the coordinates count; a plain xor of the three
        // would give (1, 2, 3) and (3, 2, 1) the same hash.
        return mix(static_cast<std::uint64_t>(k.x) ^
                   mix(static_cast<std::uint64_t>(k.y) ^ mix(static_cast<std::uint64_t>(k.z))));
    }
};

struct IndexHash {
    std::uint64_t operator()(std::uint64_t k) const { return mix(k); }
};

// A hash table with open addressing for the weld and edge maps, which see a few keys per
// triangle: a few allocations per table rather than one per key. Kept at most half full.
template <class Key, class Value, class Hash>
class FlatTable {
public:
    explicit FlatTable(std::size_t expected) {
        // The size has to stay a power of two, since probe wraps with a mask. For 20 expected keys
        // it goes 16, 32, 64, the first that is at least 40. A low estimate costs only a later
        // grow.
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.resize(size);
    }
    // The value under the key, stored as `fresh` when the key is new (the second member says so).
    // The pointer holds until the next insertion.
    std::pair<Value*, bool> try_emplace(const Key& key, Value fresh) {
        // Growing comes before the probe so that the slot found stays valid. It also happens
        // before the key is known to be new: with 16 slots and 8 keys, a call for a stored key
        // still moves the table, so take no earlier pointer across any call.
        if (2 * (count_ + 1) > slots_.size()) grow();
        Slot& slot = slots_[probe(key)];
        if (slot.used) return {&slot.value, false};
        slot = {key, fresh, true};
        ++count_;
        return {&slot.value, true};
    }
    // Null when the key is absent. It does not grow the table, so pointers already handed out stay
    // good.
    const Value* find(const Key& key) const {
        const Slot& slot = slots_[probe(key)];
        return slot.used ? &slot.value : nullptr;
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };
    // The key's slot, or the free slot where it would go.
    std::size_t probe(const Key& key) const {
        // Linear probing. The loop ends because at least half the slots are free, and a free slot
        // proves the key absent because keys are not removed from the table.
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>(Hash{}(key)) & mask;
        while (slots_[i].used && !(slots_[i].key == key)) i = (i + 1) & mask;
        return i;
    }
    // After the swap `old` holds the filled slots and `slots_` the empty array of twice the size.
    // Each key is probed anew because the wider mask changes its place; `count_` stays as it was.
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.used) slots_[probe(slot.key)] = slot;
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The same key for both directions, so two triangles sharing an edge count on one entry whichever
// way they run along it: (7, 3) and (3, 7) both give 3 in the upper half and 7 in the lower.
std::uint64_t edge_key(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t lo = a < b ? a : b;
    const std::uint32_t hi = a < b ? b : a;
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// A concave cylinder or cone counts as a hole only if it also has a full circle among its edges; a
// concave fillet bounded by arcs stays an ordinary curved face.
bool is_hole_like(const TopologyDescription& topology, const FaceInfo& face, double concavity) {
    if (face.surface != SurfaceKind::Cylinder && face.surface != SurfaceKind::Cone) return false;
    // Written as a negation so that a NaN sum, from a NaN vertex normal for instance, also means
    // no hole.
    if (!(concavity > 0)) return false;
    for (const std::uint32_t e : face.edges) {
        if (e >= topology.edges.size()) continue;
        const EdgeInfo& edge = topology.edges[e];
        if (edge.curve == CurveKind::Circle && edge.circle && edge.circle->full) return true;
    }
    return false;
}

std::optional<FaceCandidate> planar_candidate(const FaceInfo& face, std::span<const IndexTriangle> triangles,
                                              const BodyMesh& mesh) {
    // Rejects normals of length 1e-9 or less, and NaN ones through the negation. Unlike the curved
    // case, nothing here tests whether the plane faces the viewer.
    if (!(dot(face.normal, face.normal) > 1e-18)) return std::nullopt;
    auto loops = face_outline_loops(triangles, mesh);
    if (!loops) return std::nullopt;
    // The triangle list stays empty for a plane, whose loops alone describe the fill.
    return FaceCandidate{std::move(*loops), {}, unit_or_zero(face.normal), FaceHint::Planar};
}

// One pass over the triangles does three things: it sums the concavity over the whole face,
// collects the triangles turned towards the viewer, and averages their normals. The outline is
// then taken from the collected triangles alone, so it follows the silhouette where the face turns
// away.
std::optional<FaceCandidate> curved_candidate(const TopologyDescription& topology, const FaceInfo& face,
                                              std::span<const IndexTriangle> triangles, const BodyMesh& mesh,
                                              const Vec3& n) {
    double concavity = 0;
    Vec3 normal_sum{0, 0, 0};
    std::vector<IndexTriangle> facing;
    for (const IndexTriangle& t : triangles) {
        if (t[0] >= mesh.positions.size() || t[1] >= mesh.positions.size() || t[2] >= mesh.positions.size()) continue;
        std::array<Vec3, 3> p;
        std::array<Vec3, 3> normals;
        for (std::size_t k = 0; k < 3; ++k) {
            p[k] = widen(mesh.positions[t[k]]);
            // A missing normal counts as zero. If all three are missing, the sum below is zero and
            // the triangle is dropped as not facing, so a mesh without normals yields no curved
            // candidates.
            normals[k] = t[k] < mesh.normals.size() ? widen(mesh.normals[t[k]]) : Vec3{0, 0, 0};
            // Positive where the normals point towards the face's centroid. With the centroid on
            // the axis, a vertex 5 out along x with normal (-1, 0, 0) adds 5, as in a bore; with
            // normal (1, 0, 0) it adds -5, as on a shaft. This must stay ahead of the facing test,
            // so that the sign comes from the whole face and not from its visible half.
            concavity += dot(face.centroid - p[k], normals[k]);
        }
        const Vec3 s = normals[0] + normals[1] + normals[2];
        // A NaN normal counts as facing: better a stray triangle than a hole in the fill.
        if (-dot(n, s) <= 1e-6) continue;
        facing.push_back(t);
        // Weighting by area keeps the mean normal independent of how finely a part of the face is
        // meshed.
        const double area = 0.5 * norm(cross(p[1] - p[0], p[2] - p[0]));
        const double inv = 1.0 / norm(s);
        // A sum of normals that is NaN has no usable direction: the triangle stays in the fill but
        // has no say in the mean normal.
        if (std::isfinite(inv) && inv > 0) normal_sum = normal_sum + s * (inv * area);
    }
    // The normal sum stays zero when every facing triangle had NaN normals; dividing by its length
    // further down would then give no direction.
    if (facing.empty() || !(dot(normal_sum, normal_sum) >= 1e-18)) return std::nullopt;
    auto loops = face_outline_loops(facing, mesh);
    if (!loops) return std::nullopt;
    const FaceHint hint = is_hole_like(topology, face, concavity) ? FaceHint::Hole : FaceHint::Curved;
    return FaceCandidate{std::move(*loops), mesh_triangles(facing, mesh.positions),
                         normal_sum * (1.0 / norm(normal_sum)), hint};
}

}  // namespace

// The box of the projected lines, or nothing when no polyline has two finite points.
std::optional<std::array<Vec2, 2>> hlr_edge_bounds(std::span<const HlrPolyline> edges) {
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const HlrPolyline& edge : edges) {
        std::size_t finite = 0;
        for (const Vec2& p : edge.points)
            if (std::isfinite(p[0]) && std::isfinite(p[1])) ++finite;
        // A polyline needs two finite points to count, so a lone stray point cannot stretch the
        // box. (0, 0), (NaN, 1), (4, 2) still counts and gives the box from (0, 0) to (4, 2).
        if (finite < 2) continue;
        for (const Vec2& p : edge.points) {
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
            min_x = std::fmin(min_x, p[0]);
            min_y = std::fmin(min_y, p[1]);
            max_x = std::fmax(max_x, p[0]);
            max_y = std::fmax(max_y, p[1]);
        }
    }
    // The starting infinities survive when no polyline counted, and that is how an empty result
    // shows.
    if (!std::isfinite(min_x) || !std::isfinite(min_y) || !std::isfinite(max_x) || !std::isfinite(max_y))
        return std::nullopt;
    return std::array<Vec2, 2>{Vec2{min_x, min_y}, Vec2{max_x, max_y}};
}

// Sorts the mesh triangles by face in one pass, then builds at most one candidate per face, in
// topology order. A frame without a usable basis gives an empty list, not an error.
std::vector<FaceCandidate> face_candidates(const TopologyDescription& topology, const BodyMesh& mesh,
                                           const HlrView& frame) {
    const auto basis = orthonormal_view_frame(frame);
    if (!basis) return {};
    const Vec3 n = basis->normal;

    std::vector<std::vector<IndexTriangle>> by_face(topology.faces.size());
    for (std::size_t j = 0; j < mesh.face_ids.size(); ++j) {
        const std::uint32_t f = mesh.face_ids[j];
        // Triangle j needs indices up to 3j + 2, so j = 2 needs nine of them. Triangles with a
        // cut-off index list or an unknown face id are left out.
        if (f >= topology.faces.size() || mesh.indices.size() < 3 * (j + 1)) continue;
        by_face[f].push_back({mesh.indices[3 * j], mesh.indices[3 * j + 1], mesh.indices[3 * j + 2]});
    }

    std::vector<FaceCandidate> out;
    for (std::size_t f = 0; f < topology.faces.size(); ++f) {
        if (by_face[f].empty()) continue;
        const FaceInfo& face = topology.faces[f];
        auto candidate = face.surface == SurfaceKind::Plane ? planar_candidate(face, by_face[f], mesh)
                                                            : curved_candidate(topology, face, by_face[f], mesh, n);
        if (candidate) out.push_back(std::move(*candidate));
    }
    return out;
}

// Finds the outline as the edges used by a single triangle. That works only if neighbours share
// vertex indices, so coincident vertices are welded first; otherwise a seam of doubled vertices
// would show up as an outline.
std::optional<std::vector<std::vector<Vec3>>> face_outline_loops(std::span<const IndexTriangle> triangles,
                                                                 const BodyMesh& mesh) {
    std::vector<std::uint32_t> corners;
    corners.reserve(triangles.size() * 3);
    for (const IndexTriangle& t : triangles) corners.insert(corners.end(), t.begin(), t.end());
    const auto points = mesh_vertices_by_index(corners, mesh.positions);
    // One index out of range fails the whole face here, whereas mesh_triangles just skips the
    // triangle.
    if (!points) return std::nullopt;

    FlatTable<GridKey, std::uint32_t, GridKeyHash> welded_index(points->size() / 4);
    std::vector<Vec3> welded;
    std::vector<IndexTriangle> welded_triangles;
    welded_triangles.reserve(triangles.size());
    IndexTriangle current{};
    for (std::size_t i = 0; i < points->size(); ++i) {
        const Vec3& p = (*points)[i];
        const GridKey key{grid_coordinate(p[0]), grid_coordinate(p[1]), grid_coordinate(p[2])};
        // The new id is the current size of `welded`, so ids match positions in it as long as each
        // insertion is followed by the push. The first vertex of a cell stands for the others,
        // with its own unrounded coordinates.
        const auto [id, inserted] = welded_index.try_emplace(key, static_cast<std::uint32_t>(welded.size()));
        if (inserted) welded.push_back(p);
        current[i % 3] = *id;
        // Every third corner completes a triangle. One that welding has collapsed must go: (4, 4,
        // 9) would count edge 4-9 twice, and a true outline edge there would no longer have a
        // count of one.
        if (i % 3 == 2 && current[0] != current[1] && current[1] != current[2] && current[0] != current[2])
            welded_triangles.push_back(current);
    }

    std::vector<std::vector<Vec3>> loops;
    for (const auto& loop : boundary_loops(welded_triangles)) {
        std::vector<Vec3>& out = loops.emplace_back();
        out.reserve(loop.size());
        for (const std::uint32_t v : loop) out.push_back(welded[v]);
    }
    // A closed surface has no edge used just once and therefore no outline.
    if (loops.empty()) return std::nullopt;
    return loops;
}

// Counts how many triangles use each edge, keeps those used once in the direction of their
// triangle, and chains them into loops. Triangles (0, 1, 2) and (0, 2, 3) share 0-2, leaving 0→1,
// 1→2, 2→3 and 3→0, which give the loop 0, 1, 2, 3.
std::vector<std::vector<std::uint32_t>> boundary_loops(std::span<const IndexTriangle> triangles) {
    const std::size_t corners = 3 * triangles.size();
    // In a closed mesh each edge belongs to two triangles, so there are half as many edges as
    // corners.
    FlatTable<std::uint64_t, std::uint32_t, IndexHash> uses(corners / 2);
    for (const IndexTriangle& t : triangles)
        for (std::size_t k = 0; k < 3; ++k) ++*uses.try_emplace(edge_key(t[k], t[(k + 1) % 3]), 0).first;

    // The vertices renumbered densely in order of appearance, so that the successor lists are
    // runs of one array.
    FlatTable<std::uint64_t, std::uint32_t, IndexHash> dense(corners / 8);
    std::vector<std::uint32_t> original;
    auto dense_of = [&](std::uint32_t v) {
        const auto [id, inserted] = dense.try_emplace(v, static_cast<std::uint32_t>(original.size()));
        if (inserted) original.push_back(v);
        return *id;
    };
    std::vector<std::array<std::uint32_t, 2>> boundary;  // e -> f, in triangle order
    for (const IndexTriangle& t : triangles)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t e = t[k];
            const std::uint32_t f = t[(k + 1) % 3];
            const std::uint32_t* count = uses.find(edge_key(e, f));
            if (!count) fatal("boundary loops: a triangle edge was not counted");
            // Braced initialisers are evaluated left to right, so the dense numbers, and with them
            // the loops, are the same on every run.
            if (*count == 1) boundary.push_back({dense_of(e), dense_of(f)});
        }

    // Successors of vertex v: successors[first[v] .. first[v] + left[v]), used from the back.
    std::vector<std::uint32_t> first(original.size() + 1, 0);
    // Counts go one place up so that the running sum turns them into start positions: vertices
    // with 1, 2 and 1 outgoing edges give 0, 1, 3, 4.
    for (const auto& [e, f] : boundary) ++first[e + 1];
    for (std::size_t v = 1; v < first.size(); ++v) first[v] += first[v - 1];
    std::vector<std::uint32_t> left(original.size(), 0);
    std::vector<std::uint32_t> successors(boundary.size());
    // `left` serves as the write position here and ends up as the number of unused successors,
    // which is what `take` counts down.
    for (const auto& [e, f] : boundary) successors[first[e] + left[e]++] = f;
    // Hands out each outgoing edge once. Where several outline edges leave a vertex, the last in
    // triangle order goes first.
    auto take = [&](std::uint32_t v) -> std::optional<std::uint32_t> {
        if (left[v] == 0) return std::nullopt;
        return successors[first[v] + --left[v]];
    };

    const std::size_t step_limit = corners;
    std::vector<std::vector<std::uint32_t>> loops;
    for (const auto& start : boundary) {
        const std::uint32_t e = start[0];
        const auto next_of_start = take(e);
        // The edges of this vertex were already used up by earlier walks.
        if (!next_of_start) continue;
        std::uint32_t o = *next_of_start;
        if (o == e) continue;
        std::vector<std::uint32_t> loop{original[e]};
        // Each step uses up one outline edge and there are at most `corners` of them, so the limit
        // is only a backstop.
        for (std::size_t steps = 0; steps < step_limit; ++steps) {
            loop.push_back(original[o]);
            const auto v = take(o);
            // A chain that runs out before returning to its start is dropped, and its edges stay
            // used.
            if (!v) break;
            if (*v == e) {
                // Two vertices joined back and forth enclose nothing, so a loop needs at least
                // three.
                if (loop.size() > 2) loops.push_back(std::move(loop));
                break;
            }
            o = *v;
        }
    }
    return loops;
}

// Pools the faces of all bodies before ordering them, so that faces of different bodies are sorted
// against each other. Without bounds it succeeds with an empty optional and leaves the kernel
// alone; an error on one body fails the whole view.
std::expected<std::optional<ViewShading>, KernelError> shade_view(GeometryKernel& kernel,
                                                                  std::span<const ShapeHandle> bodies,
                                                                  const HlrView& frame,
                                                                  const std::optional<std::array<Vec2, 2>>& bounds,
                                                                  ViewId view, double deflection) {
    if (!bounds) return std::optional<ViewShading>{};
    std::vector<FaceCandidate> candidates;
    for (const ShapeHandle body : bodies) {
        auto topology = kernel.topology(body);
        if (!topology) return std::unexpected(std::move(topology.error()));
        // The faces alone, meshed beside the display mesh rather than over it: the fills need
        // no edge lines, and a plane's fill is its boundary whatever its triangles.
        auto mesh = kernel.tessellate_faces(body, deflection);
        if (!mesh) return std::unexpected(std::move(mesh.error()));
        auto faces = face_candidates(*topology, *mesh, frame);
        candidates.insert(candidates.end(), std::make_move_iterator(faces.begin()),
                          std::make_move_iterator(faces.end()));
    }
    return ViewShading{view, true, order_face_fills(candidates, frame), *bounds};
}

namespace {

// Turns the three outcomes of shade_view into two: a kernel error and an empty result both become
// texts for the caller.
std::expected<ViewShading, std::string> iso_shading_in(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                       const HlrView& frame,
                                                       const std::optional<std::array<Vec2, 2>>& bounds, ViewId view) {
    auto shading = shade_view(kernel, shapes, frame, bounds, view, 0.05);
    if (!shading) return std::unexpected(fmt::format("ISO shading failed: {}", shading.error().to_string()));
    if (!*shading) return std::unexpected(std::string("The ISO view has no edges to shade"));
    return std::move(**shading);
}

}  // namespace

HlrView iso_shading_frame() {
    // The first triple is the third reversed and scaled by 10000 (10000 / √3 = 5773.50), so it
    // lies 10000 from the model origin on the (1, -1, 1) diagonal. The second is perpendicular to
    // the third.
    return HlrView{{5773.5026918962585, -5773.5026918962585, 5773.5026918962585},
                   {0.7071067811865475, 0.7071067811865475, 0},
                   {-0.5773502691896258, 0.5773502691896258, -0.5773502691896258}};
}

std::expected<ViewShading, std::string> iso_view_frame(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                       ViewId view) {
    const HlrView frame = iso_shading_frame();
    const auto edges = kernel.hlr_project_many(std::vector<ShapeHandle>(shapes.begin(), shapes.end()), frame);
    if (!edges) return std::unexpected(fmt::format("ISO shading projection failed: {}", edges.error().to_string()));
    return iso_shading_in(kernel, shapes, frame, hlr_edge_bounds(*edges), view);
}

// Saves a second hidden-line projection by reusing the bounds of one already made. That holds only
// if both frames have the same axes, since then the pictures differ by a mere shift; otherwise it
// falls back to projecting afresh.
std::expected<ViewShading, std::string> iso_view_frame(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                       ViewId view, const MadeProjection& made) {
    const HlrView frame = iso_shading_frame();
    const auto from = view_basis(made.frame);
    const auto to = view_basis(frame);
    // The two bases come of directions written to the last digit: equal to well below this.
    constexpr double kSameAxis = 1e-12;
    if (!from || !to || norm(from->x_axis - to->x_axis) > kSameAxis || norm(from->y_axis - to->y_axis) > kSameAxis ||
        norm(from->direction - to->direction) > kSameAxis)
        return iso_view_frame(kernel, shapes, view);
    std::optional<std::array<Vec2, 2>> bounds = made.bounds;
    if (bounds) {
        // Coordinates count from each frame's origin, so changing origin adds the difference along
        // the axes. If the made frame's origin lies 10 further along the x axis, a corner at 3
        // moves to 13. A difference along the view direction has no effect.
        const Vec3 shift = from->origin - to->origin;
        const Vec2 offset{dot(shift, to->x_axis), dot(shift, to->y_axis)};
        for (Vec2& corner : *bounds) corner = {corner[0] + offset[0], corner[1] + offset[1]};
    }
    return iso_shading_in(kernel, shapes, frame, bounds, view);
}

std::expected<void, std::string> shade_iso_view(DrawingSheetPage& page, GeometryKernel& kernel,
                                                std::span<const ShapeHandle> shapes,
                                                const std::optional<MadeProjection>& made) {
    // Cleared before anything can fail, so an error leaves the page without shading and not with
    // that of an earlier state.
    page.view_shading.clear();
    if (!page.standard_views) return std::unexpected(std::string("The drawing has no ISO view to shade"));
    const auto iso = page.standard_views->views.find(StandardViewOrientation::Isometric);
    if (iso == page.standard_views->views.end())
        return std::unexpected(std::string("The drawing has no ISO view to shade"));
    auto shading =
        made ? iso_view_frame(kernel, shapes, iso->second, *made) : iso_view_frame(kernel, shapes, iso->second);
    if (!shading) return std::unexpected(std::move(shading.error()));
    page.view_shading.push_back(std::move(*shading));
    return {};
}

std::vector<Triangle3> mesh_triangles(std::span<const IndexTriangle> triangles, std::span<const Vec3f> positions) {
    std::vector<Triangle3> out;
    out.reserve(triangles.size());
    for (const IndexTriangle& t : triangles) {
        if (t[0] >= positions.size() || t[1] >= positions.size() || t[2] >= positions.size()) continue;
        out.push_back({widen(positions[t[0]]), widen(positions[t[1]]), widen(positions[t[2]])});
    }
    return out;
}

// All or nothing, because face_outline_loops reads the result in threes: leaving out one vertex
// would shift every later triangle.
std::optional<std::vector<Vec3>> mesh_vertices_by_index(std::span<const std::uint32_t> indices,
                                                        std::span<const Vec3f> positions) {
    std::vector<Vec3> out;
    out.reserve(indices.size());
    for (const std::uint32_t i : indices) {
        if (i >= positions.size()) return std::nullopt;
        out.push_back(widen(positions[i]));
    }
    return out;
}

std::vector<std::vector<Vec2>> project_loops_to_plane(std::span<const std::vector<Vec3>> loops, const Vec3& origin,
                                                      const Vec3& u, const Vec3& v) {
    std::vector<std::vector<Vec2>> out;
    for (const auto& loop : loops) {
        // Loops too short to enclose an area are left out, so positions in the result need not
        // match those in the input.
        if (loop.size() < 3) continue;
        std::vector<Vec2>& projected = out.emplace_back();
        projected.reserve(loop.size());
        for (const Vec3& p : loop) projected.push_back({dot(p - origin, u), dot(p - origin, v)});
    }
    return out;
}

// Rebuilds the projection's bounds from the isometric edges already in the set, without projecting
// again. Nothing comes back if the set has no isometric view; if that view has no usable edges,
// the result is there but its bounds are empty.
std::optional<MadeProjection> standard_iso_projection(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                      const StandardViewSet& set) {
    const auto iso = std::ranges::find(set.views, StandardViewOrientation::Isometric, &TypedView::orientation);
    if (iso == set.views.end()) return std::nullopt;
    std::vector<HlrPolyline> lines(iso->edges.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].points.reserve(iso->edges[i].points.size());
        for (const Point2& p : iso->edges[i].points) lines[i].points.push_back({p.x, p.y});
    }
    // The same box of vertices standard_view_layout placed its eyes by (the kernel keeps it).
    const ProjectionDepth depth = projection_depth(kernel, shapes);
    // This frame is placed by the bodies' centre and distance, not at the fixed position of
    // iso_shading_frame, which is why iso_view_frame shifts the bounds.
    return MadeProjection{standard_projection_frame(StandardViewOrientation::Isometric, depth.centre, depth.distance),
                          hlr_edge_bounds(lines)};
}

}  // namespace cad
