#pragma once
// Hand-made topologies and requests for the tests of the sheet classification: faces given
// as planar vertex loops (shared corners make shared edges), the outside of an open box, loose
// back faces that stand for the other side of a wall, and the requests of Convert to Sheet
// Metal and Insert Bends with small defaults. Header-only; no kernel.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "sheet_metal/convert_sheet.h"

namespace cad::test {

// A topology built from planar faces given as vertex loops, counter-clockwise about their
// outward normal. Vertices at equal positions are one vertex, so faces that share two corners
// share the edge between them.
class HandTopology {
public:
    std::uint32_t face(const std::vector<Vec3>& loop) { return add_face(loop, false); }

    // A loose face `distance` behind `face`, facing the other way: the other side of its wall.
    std::uint32_t back(std::uint32_t face_id, double distance) {
        const Vec3 shift = topo.faces[face_id].normal * -distance;
        std::vector<Vec3> moved;
        for (auto it = loops_[face_id].rbegin(); it != loops_[face_id].rend(); ++it) moved.push_back(*it + shift);
        return add_face(moved, true);
    }

    std::uint32_t edge(const Vec3& a, const Vec3& b) const {
        for (std::uint32_t e = 0; e < topo.edges.size(); ++e) {
            const auto& v = topo.edges[e].vertices;
            const Vec3& p = topo.vertices[v[0]];
            const Vec3& q = topo.vertices[v[1]];
            if ((norm(p - a) < 1e-9 && norm(q - b) < 1e-9) || (norm(p - b) < 1e-9 && norm(q - a) < 1e-9)) return e;
        }
        ADD_FAILURE() << "no edge";
        return 0;
    }

    TopologyDescription topo;

private:
    std::uint32_t add_face(const std::vector<Vec3>& loop, bool loose) {
        auto id = static_cast<std::uint32_t>(topo.faces.size());
        std::vector<std::uint32_t> ids;
        for (const Vec3& p : loop) ids.push_back(vertex(p, loose));
        FaceInfo info;
        Vec3 newell{0, 0, 0};
        for (std::size_t k = 0; k < loop.size(); ++k) {
            newell = newell + cross(loop[k], loop[(k + 1) % loop.size()]);
            info.edges.push_back(edge_of(ids[k], ids[(k + 1) % ids.size()], id, loose));
            info.centroid = info.centroid + loop[k] * (1.0 / static_cast<double>(loop.size()));
        }
        info.area = norm(newell) / 2;
        info.normal = normalized(newell);
        info.surface = SurfaceKind::Plane;
        topo.faces.push_back(info);
        loops_.push_back(loop);
        return id;
    }

    std::uint32_t vertex(const Vec3& p, bool loose) {
        if (!loose) {
            for (std::uint32_t v = 0; v < topo.vertices.size(); ++v)
                if (norm(topo.vertices[v] - p) < 1e-9) return v;
        }
        topo.vertices.push_back(p);
        return static_cast<std::uint32_t>(topo.vertices.size() - 1);
    }

    std::uint32_t edge_of(std::uint32_t a, std::uint32_t b, std::uint32_t face_id, bool loose) {
        if (!loose) {
            for (std::uint32_t e = 0; e < topo.edges.size(); ++e) {
                auto& info = topo.edges[e];
                if ((info.vertices[0] == a && info.vertices[1] == b) ||
                    (info.vertices[0] == b && info.vertices[1] == a)) {
                    info.faces.push_back(face_id);
                    return e;
                }
            }
        }
        EdgeInfo info;
        info.vertices = {a, b};
        info.faces = {face_id};
        info.midpoint = (topo.vertices[a] + topo.vertices[b]) * 0.5;
        info.length = norm(topo.vertices[b] - topo.vertices[a]);
        info.curve = CurveKind::Line;
        topo.edges.push_back(info);
        return static_cast<std::uint32_t>(topo.edges.size() - 1);
    }

    std::vector<std::vector<Vec3>> loops_;
};

// The outside of an open box from (0, 0, 0) to (w, d, h): bottom (face 0), then the walls at
// y = 0, x = w, y = d and x = 0 (faces 1 to 4).
struct OpenBox {
    HandTopology hand;
    double w, d, h;
    std::uint32_t bottom_edge(int wall) const {
        switch (wall) {
            case 1: return hand.edge({0, 0, 0}, {w, 0, 0});
            case 2: return hand.edge({w, 0, 0}, {w, d, 0});
            case 3: return hand.edge({w, d, 0}, {0, d, 0});
            default: return hand.edge({0, d, 0}, {0, 0, 0});
        }
    }
    std::vector<std::uint32_t> bottom_edges() const {
        return {bottom_edge(1), bottom_edge(2), bottom_edge(3), bottom_edge(4)};
    }
};

inline OpenBox open_box(double w, double d, double h) {
    OpenBox box{{}, w, d, h};
    auto& t = box.hand;
    t.face({{0, 0, 0}, {0, d, 0}, {w, d, 0}, {w, 0, 0}});
    t.face({{0, 0, 0}, {w, 0, 0}, {w, 0, h}, {0, 0, h}});
    t.face({{w, 0, 0}, {w, d, 0}, {w, d, h}, {w, 0, h}});
    t.face({{w, d, 0}, {0, d, 0}, {0, d, h}, {w, d, h}});
    t.face({{0, d, 0}, {0, 0, 0}, {0, 0, h}, {0, d, h}});
    return box;
}

inline ConvertSheetSpec convert_request(std::vector<std::uint32_t> bend_edges, double t = 2, double r = 1) {
    return ConvertSheetSpec{.thickness_mm = t,
                            .relief_width_mm = 2,
                            .relief = std::nullopt,
                            .relief_depth_mm = 3,
                            .rip_edges = {},
                            .bend_edges = std::move(bend_edges),
                            .rip_gap_mm = 0.5,
                            .bend_radius_mm = r,
                            .fixed_face = 0,
                            .reverse_thickness = false};
}

inline ConvertSheetSpec insert_request(std::vector<RipEdgeGap> rips = {}, double r = 1) {
    ConvertSheetSpec request = convert_request({}, 0, r);
    request.thickness_mm.reset();
    request.bend_edges.reset();
    request.rip_edges = std::move(rips);
    return request;
}

}  // namespace cad::test
