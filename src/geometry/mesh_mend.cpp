#include "geometry/mesh_mend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace cad {

namespace {

Vec3 to_double(const Vec3f& v) { return {v[0], v[1], v[2]}; }

using Triangle = std::array<std::uint32_t, 3>;

std::uint64_t edge_key(std::uint32_t from, std::uint32_t to) { return (std::uint64_t{from} << 32) | to; }

// The flips of the triangles whose corners lie on a line: each with the triangle across its
// longest side, found by that side's corners (a face's triangles share their nodes), in rounds,
// since a flip's neighbour may be such a triangle itself.
std::size_t flip_collinear(std::span<const Vec3f> positions, std::vector<Triangle>& triangles,
                           std::vector<std::uint32_t>* faces, const std::vector<bool>& alive) {
    std::unordered_map<std::uint64_t, std::uint32_t> sides;
    sides.reserve(triangles.size() * 3);
    for (std::uint32_t t = 0; t < triangles.size(); ++t) {
        if (!alive[t]) continue;
        const Triangle& c = triangles[t];
        for (int k = 0; k < 3; ++k) sides.emplace(edge_key(c[k], c[(k + 1) % 3]), t);
    }
    const auto corner = [&](std::uint32_t i) -> const Vec3f& { return positions[i]; };
    const auto degenerate = [&](const Triangle& c) {
        return degenerate_triangle(corner(c[0]), corner(c[1]), corner(c[2]));
    };
    const auto forget = [&](std::uint32_t t) {
        const Triangle& c = triangles[t];
        for (int k = 0; k < 3; ++k) {
            const auto it = sides.find(edge_key(c[k], c[(k + 1) % 3]));
            if (it != sides.end() && it->second == t) sides.erase(it);
        }
    };
    const auto learn = [&](std::uint32_t t) {
        const Triangle& c = triangles[t];
        for (int k = 0; k < 3; ++k) sides.insert_or_assign(edge_key(c[k], c[(k + 1) % 3]), t);
    };
    std::size_t flipped = 0;
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        bool progress = false;
        for (std::uint32_t t = 0; t < triangles.size(); ++t) {
            if (!alive[t] || !degenerate(triangles[t])) continue;
            // The triangle as (u, v, w), u → v its longest side and w on it between them.
            Triangle c = triangles[t];
            int longest = 0;
            double most = -1;
            for (int k = 0; k < 3; ++k) {
                const Vec3 side = to_double(corner(c[(k + 1) % 3])) - to_double(corner(c[k]));
                if (dot(side, side) > most) {
                    most = dot(side, side);
                    longest = k;
                }
            }
            const std::uint32_t u = c[longest], v = c[(longest + 1) % 3], w = c[(longest + 2) % 3];
            const auto across = sides.find(edge_key(v, u));
            if (across == sides.end() || across->second == t || !alive[across->second]) continue;
            const std::uint32_t n = across->second;
            const Triangle& other = triangles[n];
            std::uint32_t d = other[0];
            for (std::uint32_t x : other) {
                if (x != u && x != v) d = x;
            }
            if (d == w) continue;
            // (v, u, d) and (u, v, w) become (v, w, d) and (w, u, d): the same quadrilateral
            // v, w, u, d, cut along w–d instead of u–v, each side wound as before.
            forget(t);
            forget(n);
            triangles[t] = {v, w, d};
            triangles[n] = {w, u, d};
            if (faces != nullptr) (*faces)[t] = (*faces)[n];
            learn(t);
            learn(n);
            ++flipped;
            progress = true;
        }
        if (!progress) break;
    }
    return flipped;
}

}  // namespace

bool degenerate_triangle(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    const Vec3 pa = to_double(a);
    const Vec3 n = cross(to_double(b) - pa, to_double(c) - pa);
    // The squared length: positive and finite exactly when the length is.
    const double squared = dot(n, n);
    return !(squared > 0.0) || !std::isfinite(squared);
}

std::size_t mend_degenerate_triangles(BodyMesh& mesh) {
    const std::size_t count = mesh.indices.size() / 3;
    const auto in_range = [&](std::size_t t) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (mesh.indices[3 * t + k] >= mesh.positions.size()) return false;
        }
        return true;
    };
    // Most meshes have none: one pass over the triangles, nothing copied.
    bool any = false;
    bool any_line = false;
    for (std::size_t t = 0; t < count; ++t) {
        if (!in_range(t)) continue;
        const Vec3f& a = mesh.positions[mesh.indices[3 * t]];
        const Vec3f& b = mesh.positions[mesh.indices[3 * t + 1]];
        const Vec3f& c = mesh.positions[mesh.indices[3 * t + 2]];
        if (!degenerate_triangle(a, b, c)) continue;
        any = true;
        any_line = any_line || (a != b && b != c && a != c);
    }
    if (!any) return 0;

    std::vector<Triangle> triangles(count);
    std::vector<bool> alive(count, true);
    for (std::size_t t = 0; t < count; ++t)
        triangles[t] = {mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]};
    std::vector<std::uint32_t>* faces = mesh.face_ids.size() == count ? &mesh.face_ids : nullptr;
    std::size_t changed = 0;
    if (any_line) {
        // A triangle that reaches past the positions is left for the writer to refuse, as it was.
        for (std::size_t t = 0; t < count; ++t) alive[t] = in_range(t);
        changed += flip_collinear(mesh.positions, triangles, faces, alive);
        std::fill(alive.begin(), alive.end(), true);
    }
    for (std::size_t t = 0; t < count; ++t) {
        const Triangle& c = triangles[t];
        if (!in_range(t)) continue;
        if (degenerate_triangle(mesh.positions[c[0]], mesh.positions[c[1]], mesh.positions[c[2]])) {
            alive[t] = false;
            ++changed;
        }
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    std::vector<std::uint32_t> kept_faces;
    if (faces != nullptr) kept_faces.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        if (!alive[t]) continue;
        indices.insert(indices.end(), triangles[t].begin(), triangles[t].end());
        if (faces != nullptr) kept_faces.push_back((*faces)[t]);
    }
    // Index values past the last whole triangle stay for the writer to refuse.
    indices.insert(indices.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * count), mesh.indices.end());
    mesh.indices = std::move(indices);
    if (faces != nullptr) mesh.face_ids = std::move(kept_faces);
    return changed;
}

}  // namespace cad
