#include "file_io/mesh_polygon.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include <fmt/format.h>

namespace cad {

namespace {

std::string index_text(const std::optional<std::uint64_t>& index) {
    return index ? fmt::format("{}", *index) : std::string("none");
}

std::optional<std::string> corner_fault(const IndexedPolygonMesh& mesh, const MeshCorner& c) {
    const bool bad = c.position >= mesh.positions.size() ||
                     (c.texture && *c.texture >= mesh.texture_coordinates.size()) ||
                     (c.normal && *c.normal >= mesh.normals.size());
    if (!bad) return std::nullopt;
    return fmt::format(
        "face corner (position {}, texture {}, normal {}) lies outside the {} positions, {} texture "
        "coordinates and {} normals",
        c.position, index_text(c.texture), index_text(c.normal), mesh.positions.size(), mesh.texture_coordinates.size(),
        mesh.normals.size());
}

// Coordinates up to this size key on the grid; their cells stay below kFarKeys in magnitude.
constexpr double kGridReach = 4e12;
// A coordinate beyond the grid's reach (floats there lie far further apart than a cell) keys on its
// own value: kFarKeys plus the bits of its magnitude, with its sign, so that it merges only with
// an equal coordinate. NaN has one key of its own, below every other.
constexpr std::int64_t kFarKeys = 9000000000000000000;
constexpr std::int64_t kNanKey = std::numeric_limits<std::int64_t>::min() + 1;

// The grid cell of one coordinate, rounding to the nearest grid point (halves upwards) on both
// sides of zero, so that a point already on the grid stays on it.
std::int64_t grid_cell(float c) {
    if (std::isnan(c)) return kNanKey;
    const double v = c;
    if (std::fabs(v) <= kGridReach) return static_cast<std::int64_t>(std::floor((v + 2.5e-7) / 5e-7));
    const auto key = kFarKeys + static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(std::fabs(c)));
    return v > 0 ? key : -key;
}

// Whether a cell is a coordinate's own key rather than a grid cell.
bool off_grid_cell(std::int64_t cell) { return cell >= kFarKeys || cell <= -kFarKeys; }

std::size_t cell_hash(const VertexKeyRecord& k) noexcept {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (std::int64_t v : {k.x, k.y, k.z}) {
        h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdULL;
    }
    return static_cast<std::size_t>(h ^ (h >> 33));
}

// An open-addressing table from grid cell to the index of the first point seen in it; the
// standard map's node per entry made merging millions of points several times slower.
class GridMerge {
public:
    GridMerge(std::vector<Vec3>& out, std::size_t expected) : out_(out) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.assign(capacity, kEmpty);
        keys_.reserve(expected);
    }
    std::uint64_t add(const std::array<float, 3>& p) {
        const VertexKeyRecord key{grid_cell(p[0]), grid_cell(p[1]), grid_cell(p[2]), keys_.size()};
        if (2 * (keys_.size() + 1) > slots_.size()) grow();
        std::size_t slot = cell_hash(key) & (slots_.size() - 1);
        while (slots_[slot] != kEmpty) {
            const VertexKeyRecord& seen = keys_[slots_[slot]];
            if (seen.x == key.x && seen.y == key.y && seen.z == key.z) return slots_[slot];
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot] = key.index;
        // An off-grid key has no grid point: such a vertex keeps what was read.
        if (off_grid_cell(key.x) || off_grid_cell(key.y) || off_grid_cell(key.z))
            unkeyed_.emplace_back(key.index, Vec3{p[0], p[1], p[2]});
        keys_.push_back(key);
        return key.index;
    }

    // The merged points, numbered as `add` numbered them.
    void finish() {
        out_ = vertex_keys_to_points(std::move(keys_));
        for (const auto& [index, p] : unkeyed_) out_[index] = p;
    }

private:
    static constexpr std::uint64_t kEmpty = UINT64_MAX;
    void grow() {
        std::vector<std::uint64_t> bigger(slots_.size() * 2, kEmpty);
        for (std::uint64_t index = 0; index < keys_.size(); ++index) {
            std::size_t slot = cell_hash(keys_[index]) & (bigger.size() - 1);
            while (bigger[slot] != kEmpty) slot = (slot + 1) & (bigger.size() - 1);
            bigger[slot] = index;
        }
        slots_ = std::move(bigger);
    }
    std::vector<Vec3>& out_;
    std::vector<std::uint64_t> slots_;
    std::vector<VertexKeyRecord> keys_;
    std::vector<std::pair<std::uint64_t, Vec3>> unkeyed_;
};

float read_f32_le(const char* p) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(p[i]);
    return std::bit_cast<float>(bits);
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3f to_f32(const Vec3& v) { return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])}; }

void append_triangle(BodyMesh& out, const IndexedPolygonMesh& mesh, const MeshCorner& c0, const MeshCorner& c1,
                     const MeshCorner& c2) {
    const std::array<const MeshCorner*, 3> corners{&c0, &c1, &c2};
    const Vec3& p0 = mesh.positions[c0.position];
    const Vec3& p1 = mesh.positions[c1.position];
    const Vec3& p2 = mesh.positions[c2.position];
    const Vec3 n = cross(p1 - p0, p2 - p0);
    const double inverse = 1.0 / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const Vec3 face = std::isfinite(inverse) && inverse > 0.0 ? n * inverse : Vec3{0.0, 0.0, 0.0};
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (const MeshCorner* c : corners) {
        out.positions.push_back(to_f32(mesh.positions[c->position]));
        Vec3 normal = face;
        if (c->normal) {
            const Vec3& file = mesh.normals[*c->normal];
            if (file[0] * file[0] + file[1] * file[1] + file[2] * file[2] > 1e-12) normal = file;
        }
        out.normals.push_back(to_f32(normal));
    }
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
    out.face_ids.push_back(0);
}

}  // namespace

std::expected<void, std::string> check_polygon_mesh(const IndexedPolygonMesh& mesh) {
    for (const auto& face : mesh.triangles)
        for (const MeshCorner& c : face)
            if (auto fault = corner_fault(mesh, c)) return std::unexpected(std::move(*fault));
    for (const auto& face : mesh.quadrilaterals)
        for (const MeshCorner& c : face)
            if (auto fault = corner_fault(mesh, c)) return std::unexpected(std::move(*fault));
    for (const auto& face : mesh.polygons)
        for (const MeshCorner& c : face)
            if (auto fault = corner_fault(mesh, c)) return std::unexpected(std::move(*fault));
    return {};
}

std::vector<Vec3> vertex_keys_to_points(std::vector<VertexKeyRecord>&& records) {
    const auto coordinate = [](std::int64_t k) { return static_cast<double>(k) * 1e-6 * 0.5; };
    std::vector<Vec3> points;
    points.reserve(records.size());
    for (const VertexKeyRecord& r : records) points.push_back({coordinate(r.x), coordinate(r.y), coordinate(r.z)});
    records = {};
    return points;
}

IndexedPolygonMesh polygon_mesh_from_stl_facets(const std::vector<StlFacet>& facets) {
    IndexedPolygonMesh mesh;
    mesh.triangles.reserve(facets.size());
    GridMerge positions(mesh.positions, facets.size());
    GridMerge normals(mesh.normals, 64);
    for (const StlFacet& f : facets) {
        std::array<MeshCorner, 3> face;
        const std::uint64_t normal = normals.add(f.normal);
        for (std::size_t k = 0; k < 3; ++k) face[k] = MeshCorner{positions.add(f.vertices[k]), std::nullopt, normal};
        mesh.triangles.push_back(face);
    }
    positions.finish();
    normals.finish();
    return mesh;
}

std::expected<IndexedPolygonMesh, std::string> read_binary_stl_records(std::string_view records, std::uint32_t count) {
    if (records.size() / 50 < count) return std::unexpected(std::string("failed to fill whole buffer"));
    std::vector<StlFacet> facets(count);
    for (std::uint32_t t = 0; t < count; ++t) {
        const char* p = records.data() + static_cast<std::size_t>(t) * 50;
        StlFacet& f = facets[t];
        for (std::size_t k = 0; k < 3; ++k) f.normal[k] = read_f32_le(p + 4 * k);
        for (std::size_t v = 0; v < 3; ++v)
            for (std::size_t k = 0; k < 3; ++k) f.vertices[v][k] = read_f32_le(p + 12 + 12 * v + 4 * k);
    }
    return polygon_mesh_from_stl_facets(facets);
}

BodyMesh body_mesh_from_polygon_mesh(const IndexedPolygonMesh& mesh) {
    std::size_t triangles = mesh.triangles.size() + 2 * mesh.quadrilaterals.size();
    for (const auto& polygon : mesh.polygons) triangles += polygon.size() - 2;
    BodyMesh out;
    out.positions.reserve(3 * triangles);
    out.normals.reserve(3 * triangles);
    out.indices.reserve(3 * triangles);
    out.face_ids.reserve(triangles);
    for (const auto& f : mesh.triangles) append_triangle(out, mesh, f[0], f[1], f[2]);
    for (const auto& f : mesh.quadrilaterals) {
        append_triangle(out, mesh, f[0], f[1], f[2]);
        append_triangle(out, mesh, f[0], f[2], f[3]);
    }
    for (const auto& f : mesh.polygons)
        for (std::size_t k = 1; k + 1 < f.size(); ++k) append_triangle(out, mesh, f[0], f[k], f[k + 1]);
    return out;
}

}  // namespace cad
