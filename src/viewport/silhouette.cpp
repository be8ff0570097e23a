#include "viewport/silhouette.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "viewport/mat4.h"

namespace cad {

namespace {

Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f cross3(const Vec3f& a, const Vec3f& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot3(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) { return (std::uint64_t{a} << 32) | b; }

bool same_bits(const Vec3f& a, const Vec3f& b) {
    return std::bit_cast<std::uint32_t>(a[0]) == std::bit_cast<std::uint32_t>(b[0]) &&
           std::bit_cast<std::uint32_t>(a[1]) == std::bit_cast<std::uint32_t>(b[1]) &&
           std::bit_cast<std::uint32_t>(a[2]) == std::bit_cast<std::uint32_t>(b[2]);
}

}  // namespace

SilhouetteData build_silhouette_data(const BodyMesh& mesh) {
    SilhouetteData d;
    if (mesh.positions.empty() || mesh.indices.size() < 3) return d;
    d.positions = mesh.positions;
    const std::size_t triangles = mesh.indices.size() / 3;
    const std::size_t count = mesh.positions.size();
    auto at = [&](std::uint32_t i) { return i < count ? mesh.positions[i] : Vec3f{0, 0, 0}; };
    d.triangle_normals.reserve(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        Vec3f p0 = at(mesh.indices[3 * t]), p1 = at(mesh.indices[3 * t + 1]), p2 = at(mesh.indices[3 * t + 2]);
        d.triangle_normals.push_back(cross3(sub(p1, p0), sub(p2, p0)));
    }
    // A face is often triangulated with its vertices repeated along a seam (the seam of a
    // cylinder: one position, two indices). Corners of one face at bit-identical positions count
    // as one vertex here; otherwise the outline of a curved face would break off exactly where
    // its seam lies on the outline (the front view of any cylinder), and seam edges themselves
    // are not drawn.
    struct CornerKey {
        std::uint32_t face;
        std::array<std::uint32_t, 3> bits;
        bool operator==(const CornerKey&) const = default;
    };
    struct CornerHash {
        std::size_t operator()(const CornerKey& k) const noexcept {
            std::uint64_t h = k.face;
            for (std::uint32_t b : k.bits) h = h * 0x100000001B3ull ^ b;
            return std::hash<std::uint64_t>{}(h);
        }
    };
    std::unordered_map<CornerKey, std::uint32_t, CornerHash> welded;
    welded.reserve(count);
    auto canonical = [&](std::uint32_t i, std::uint32_t face) {
        if (i >= count) return i;
        const Vec3f& p = mesh.positions[i];
        CornerKey key{face, {std::bit_cast<std::uint32_t>(p[0]), std::bit_cast<std::uint32_t>(p[1]),
                             std::bit_cast<std::uint32_t>(p[2])}};
        return welded.try_emplace(key, i).first->second;
    };

    std::unordered_map<std::uint64_t, std::uint32_t> first;
    std::unordered_set<std::uint64_t> paired;
    first.reserve(triangles * 2);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t face = t < mesh.face_ids.size() ? mesh.face_ids[t] : 0;
        const std::uint32_t idx[3] = {canonical(mesh.indices[3 * t], face), canonical(mesh.indices[3 * t + 1], face),
                                      canonical(mesh.indices[3 * t + 2], face)};
        const std::uint32_t edges[3][2] = {{idx[0], idx[1]}, {idx[1], idx[2]}, {idx[2], idx[0]}};
        for (const auto& e : edges) {
            if (e[0] == e[1]) continue;
            std::uint32_t lo = std::min(e[0], e[1]), hi = std::max(e[0], e[1]);
            std::uint64_t key = pair_key(lo, hi);
            auto [it, inserted] = first.try_emplace(key, static_cast<std::uint32_t>(t));
            if (inserted) continue;
            if (!paired.insert(key).second) continue;  // a third triangle on one edge
            std::uint32_t t0 = it->second;
            std::uint32_t face0 = t0 < mesh.face_ids.size() ? mesh.face_ids[t0] : 0;
            if (face0 == face) d.candidates.push_back({lo, hi, t0, static_cast<std::uint32_t>(t)});
        }
    }
    return d;
}

Vec3f mesh_space_view_vector(const Mat4& placement, const Vec3& view_vector, bool orthographic) {
    Mat4 inv = mat4_inverse(placement).value_or(mat4_identity());
    Vec3 v = orthographic ? mat4_transform_direction(inv, view_vector) : mat4_transform_point(inv, view_vector);
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

std::vector<std::vector<Vec3f>> silhouette_polylines(const SilhouetteData& data, const Vec3f& view,
                                                     bool orthographic) {
    const std::size_t count = data.positions.size();
    const std::size_t tris = data.triangle_normals.size();
    auto pos = [&](std::uint32_t i) { return i < count ? data.positions[i] : Vec3f{0, 0, 0}; };
    auto nrm = [&](std::uint32_t t) { return t < tris ? data.triangle_normals[t] : Vec3f{0, 0, 0}; };

    std::vector<std::array<std::uint32_t, 2>> edges;
    for (const auto& c : data.candidates) {
        Vec3f d = view;
        if (!orthographic) {
            Vec3f pa = pos(c[0]), pb = pos(c[1]);
            Vec3f mid{(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2};
            d = sub(mid, view);
        }
        if (dot3(nrm(c[2]), d) * dot3(nrm(c[3]), d) < 0) edges.push_back({c[0], c[1]});
    }

    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> touching;
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        touching[edges[e][0]].push_back(e);
        touching[edges[e][1]].push_back(e);
    }
    std::vector<bool> taken(edges.size(), false);
    auto take_free = [&](std::uint32_t vertex) -> std::optional<std::uint32_t> {
        for (std::uint32_t e : touching[vertex]) {
            if (!taken[e]) {
                taken[e] = true;
                return edges[e][0] == vertex ? edges[e][1] : edges[e][0];
            }
        }
        return std::nullopt;
    };

    std::vector<std::vector<Vec3f>> out;
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        if (taken[e]) continue;
        taken[e] = true;
        std::vector<std::uint32_t> chain{edges[e][0], edges[e][1]};
        bool closed = false;
        while (auto v = take_free(chain.back())) {
            chain.push_back(*v);
            if (*v == chain.front()) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            std::vector<std::uint32_t> front;
            while (auto v = take_free(front.empty() ? chain.front() : front.back())) {
                front.push_back(*v);
                if (*v == chain.back()) break;
            }
            chain.insert(chain.begin(), front.rbegin(), front.rend());
        }
        std::vector<Vec3f> line;
        line.reserve(chain.size());
        for (std::uint32_t v : chain) line.push_back(pos(v));
        out.push_back(std::move(line));
    }
    return out;
}

bool update_silhouettes(SilhouetteState& state, const SilhouetteData& data, std::uint64_t mesh_identity,
                        std::uint64_t position_count, const Vec3f& view, bool orthographic,
                        std::vector<EdgeVertex>& out) {
    if (data.candidates.empty()) {
        state.vertex_count = 0;
        return false;
    }
    auto projection = orthographic ? SilhouetteProjection::Orthographic : SilhouetteProjection::Perspective;
    if (state.projection == projection && state.mesh_identity == mesh_identity && state.position_count == position_count &&
        same_bits(state.view, view)) {
        return false;
    }
    out.clear();
    for (const auto& line : silhouette_polylines(data, view, orthographic)) {
        append_polyline_vertices(line, kSilhouetteEdgeId, out);
    }
    state.projection = projection;
    state.mesh_identity = mesh_identity;
    state.position_count = position_count;
    state.view = view;
    state.vertex_count = static_cast<std::uint32_t>(out.size());
    return true;
}

}  // namespace cad
