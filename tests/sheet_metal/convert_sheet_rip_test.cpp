// The cut boxes of a Rip:
// - at the four vertical outer corners of a real open box with 2 mm walls, each box is a slab of
//   the gap's width centred on the plane through the corner's outer and inner edges, running
//   past the edge's ends and past the inner edge by the overrun, reaching into the material;
// - the gap rule comes first (also for an empty list) and sets the overrun;
// - every refusal of an edge, as a table over real solids and small hand-made topologies,
//   labelled by the edge's place in the list.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/occt/occt_kernel.h"
#include "geometry/owned_shape.h"
#include "geometry/profile.h"
#include "sheet_metal/convert_sheet_rip.h"
#include "support/thin_walled.h"

namespace cad {
namespace {

constexpr double kLength = 40;
constexpr double kWidth = 30;
constexpr double kHeight = 20;
constexpr double kWall = 2;

// ---- solids from the real kernel

// The open box 40 x 30 x 20 with 2 mm walls, and the few other solids whose corners are refused.
class RipCuts : public ::testing::Test {
protected:
    static TopologyDescription open_box() { return test::shelled_open_box({kLength, kWidth, kHeight}, kWall).topology; }
    static TopologyDescription prism_of(const std::vector<Vec2>& outline, double height) {
        std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
        auto shape = test::extrude_polygon(*kernel, outline, height);
        EXPECT_TRUE(shape.has_value());
        if (!shape) return {};
        OwnedShape owned(*kernel, *shape);
        return test::describe(kernel, *shape).topology;
    }
    // An L 20 long each way, its leg along x `tx` thick and its leg along y `ty` thick, 10 high.
    static TopologyDescription bracket(double tx, double ty) {
        return prism_of({{0, 0}, {20, 0}, {20, tx}, {ty, tx}, {ty, 20}, {0, 20}}, 10);
    }
    // A triangular prism: no face has an opposed face behind it.
    static TopologyDescription wedge() { return prism_of({{0, 0}, {20, 0}, {0, 20}}, 10); }
    // A bar whose far end is a half disc: straight sides, a curved end.
    static TopologyDescription rounded_bar() {
        std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
        Contour contour;
        contour.segments = {CurveSeg::Line{{0, 0}, {20, 0}}, CurveSeg::Arc{{20, 5}, {20, 0}, {20, 10}},
                            CurveSeg::Line{{20, 10}, {0, 10}}, CurveSeg::Line{{0, 10}, {0, 0}}};
        auto shape = kernel->extrude(Profile{.contours = {std::move(contour)}, .plane = Plane::xy()},
                                     ExtrudeParams{.distance = 5});
        EXPECT_TRUE(shape.has_value());
        if (!shape) return {};
        OwnedShape owned(*kernel, *shape);
        return test::describe(kernel, *shape).topology;
    }
};

using test::edge_at;

std::uint32_t face_where(const TopologyDescription& t, const std::vector<std::uint32_t>& among, bool curved) {
    for (std::uint32_t f : among) {
        if ((t.faces[f].surface != SurfaceKind::Plane) == curved) return f;
    }
    ADD_FAILURE() << "no such face";
    return 0;
}

std::string refusal(const TopologyDescription& t, std::vector<std::uint32_t> edges, double gap = 0.5) {
    auto cuts = build_rip(t, edges, gap);
    if (cuts) return "(accepted)";
    EXPECT_EQ(cuts.error().kind(), CadError::Kind::Other);
    return cuts.error().text();
}

TEST_F(RipCuts, EachOuterCornerOfAnOpenBoxGetsASlabCentredBetweenItsWalls) {
    const TopologyDescription box = open_box();
    const double gap = 0.5;
    const double m = 0.5;
    struct Corner {
        Vec2 outer;
        Vec2 inner;
    };
    const std::array<Corner, 4> corners = {
        Corner{{0, 0}, {kWall, kWall}}, Corner{{kLength, 0}, {kLength - kWall, kWall}},
        Corner{{kLength, kWidth}, {kLength - kWall, kWidth - kWall}}, Corner{{0, kWidth}, {kWall, kWidth - kWall}}};
    std::vector<std::uint32_t> edges;
    for (const Corner& c : corners) edges.push_back(edge_at(box, {c.outer[0], c.outer[1], kHeight / 2}));
    auto cuts = build_rip(box, edges, gap);
    ASSERT_TRUE(cuts.has_value()) << cuts.error().text();
    ASSERT_EQ(cuts->size(), 4u);

    for (std::size_t k = 0; k < 4; ++k) {
        const RipCut& cut = (*cuts)[k];
        const Corner& c = corners[k];
        const Vec3 outer{c.outer[0], c.outer[1], 0};
        const Vec3 inner{c.inner[0], c.inner[1], 0};
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(cut.depth_mm, gap);
        EXPECT_DOUBLE_EQ(cut.u_min, -m);
        EXPECT_NEAR(cut.u_max, kHeight + m, 1e-9);
        EXPECT_DOUBLE_EQ(cut.v_min, -m);
        EXPECT_NEAR(cut.v_max, kWall / std::sin(std::numbers::pi / 4) + m, 1e-9);
        EXPECT_NEAR(std::abs(cut.u_axis[2]), 1, 1e-12);
        EXPECT_NEAR(dot(cut.u_axis, cut.v_axis), 0, 1e-12);
        EXPECT_NEAR(dot(cut.u_axis, cut.w_axis), 0, 1e-12);
        EXPECT_NEAR(dot(cut.v_axis, cut.w_axis), 0, 1e-12);
        // The slab's middle plane holds the outer and the inner edge of the corner.
        const Vec3 mid = cut.origin + cut.w_axis * (gap / 2);
        const Vec3 flat_mid{mid[0], mid[1], 0};
        EXPECT_NEAR(norm(flat_mid - outer), 0, 1e-9);
        EXPECT_NEAR(dot(inner - outer, cut.w_axis), 0, 1e-9);
        // It reaches from the outer edge into the material, past the inner edge.
        EXPECT_NEAR(dot(inner - outer, cut.v_axis), kWall * std::numbers::sqrt2, 1e-9);
    }
}

TEST_F(RipCuts, TheGapRuleComesFirstAndSetsTheOverrun) {
    const TopologyDescription box = open_box();
    const std::uint32_t corner = edge_at(box, {0, 0, kHeight / 2});
    const std::string too_small = "the rip gap must be at least 0.001 mm";
    EXPECT_EQ(refusal(box, {corner}, 0.0005), too_small);
    EXPECT_EQ(refusal(box, {corner}, std::numeric_limits<double>::quiet_NaN()), too_small);
    EXPECT_EQ(refusal(box, {corner}, std::numeric_limits<double>::infinity()), too_small);
    EXPECT_EQ(refusal(box, {}, 0.0005), too_small);
    // Ahead of the edges' own refusals.
    EXPECT_EQ(refusal(box, {9999}, 0.0), too_small);

    auto none = build_rip(box, {}, 0.5);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    struct Case {
        double gap;
        double overrun;
    };
    for (const Case c : {Case{0.001, 0.01}, Case{0.01, 0.01}, Case{0.5, 0.5}, Case{2, 2}}) {
        auto cuts = build_rip(box, std::vector<std::uint32_t>{corner}, c.gap);
        ASSERT_TRUE(cuts.has_value()) << c.gap;
        EXPECT_DOUBLE_EQ(cuts->front().u_min, -c.overrun) << c.gap;
        EXPECT_DOUBLE_EQ(cuts->front().v_min, -c.overrun) << c.gap;
        EXPECT_NEAR(cuts->front().v_max, kWall * std::numbers::sqrt2 + c.overrun, 1e-9) << c.gap;
        EXPECT_DOUBLE_EQ(cuts->front().depth_mm, c.gap);
    }
}

TEST_F(RipCuts, WallsMustBeEqualWithinTheirTolerance) {
    const Vec3 corner{0, 0, 5};
    const TopologyDescription near_equal = bracket(2.0, 2.00001);
    EXPECT_EQ(refusal(near_equal, {edge_at(near_equal, corner)}), "(accepted)");

    const TopologyDescription unequal = bracket(2.0, 2.1);
    const std::uint32_t edge = edge_at(unequal, corner);
    // The wall behind the face at y = 0 is the x leg (2.0), behind x = 0 the y leg (2.1).
    const bool y_face_first = unequal.faces[unequal.edges[edge].faces[0]].normal[1] < -0.5;
    EXPECT_EQ(refusal(unequal, {edge}),
              y_face_first ? "edge 1 is not a corner of a thin-walled solid: its walls are 2.000 and 2.100 mm thick"
                           : "edge 1 is not a corner of a thin-walled solid: its walls are 2.100 and 2.000 mm thick");
}

// ---- hand-made topologies for the refusals no real solid gives

// Quads and their edges: every pair of consecutive loop vertices becomes an edge, shared by
// the faces that list the same pair.
struct QuadBuilder {
    TopologyDescription t;
    std::uint32_t face(std::vector<std::uint32_t> loop, Vec3 normal) {
        const std::uint32_t f = static_cast<std::uint32_t>(t.faces.size());
        t.faces.push_back(FaceInfo{.normal = normal, .surface = SurfaceKind::Plane});
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const std::uint32_t a = loop[i];
            const std::uint32_t b = loop[(i + 1) % loop.size()];
            std::uint32_t e = 0;
            for (; e < t.edges.size(); ++e) {
                const auto& v = t.edges[e].vertices;
                if ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a)) break;
            }
            if (e == t.edges.size()) {
                t.edges.push_back(EdgeInfo{.vertices = {a, b},
                                           .midpoint = (t.vertices[a] + t.vertices[b]) * 0.5,
                                           .length = norm(t.vertices[b] - t.vertices[a]),
                                           .curve = CurveKind::Line});
            }
            t.edges[e].faces.push_back(f);
            t.faces[f].edges.push_back(e);
        }
        return f;
    }
    std::uint32_t edge(std::uint32_t a, std::uint32_t b) const {
        for (std::uint32_t e = 0; e < t.edges.size(); ++e) {
            const auto& v = t.edges[e].vertices;
            if ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a)) return e;
        }
        ADD_FAILURE() << "no edge";
        return 0;
    }
};

// Two unit squares side by side in z = 0, sharing the edge from vertex 1 to vertex 4.
QuadBuilder flat_pair() {
    QuadBuilder q;
    q.t.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    q.face({0, 1, 4, 3}, {0, 0, 1});
    q.face({1, 2, 5, 4}, {0, 0, 1});
    return q;
}

TEST_F(RipCuts, EdgesThatAreNoCornerOfTwoWallsAreRefused) {
    const TopologyDescription box = open_box();
    const std::uint32_t corner = edge_at(box, {0, 0, kHeight / 2});
    // The top outer edge of the wall at y = 0 bounds the open top's ring, which has a hole.
    const std::uint32_t rim = edge_at(box, {kLength / 2, 0, kHeight});
    const std::uint32_t ring =
        box.faces[box.edges[rim].faces[0]].normal[2] > 0.5 ? box.edges[rim].faces[0] : box.edges[rim].faces[1];

    const TopologyDescription bar = rounded_bar();
    const std::uint32_t arc = edge_at(bar, {25, 5, 0});
    // The straight edge where a flat side meets the round end.
    const std::uint32_t seam = edge_at(bar, {20, 0, 2.5});
    const std::uint32_t round_end = face_where(bar, bar.edges[seam].faces, true);

    const TopologyDescription prism = wedge();
    const std::uint32_t wedge_corner = edge_at(prism, {20, 0, 5});

    const QuadBuilder pair = flat_pair();
    const std::uint32_t shared = pair.edge(1, 4);

    QuadBuilder lonely = flat_pair();
    lonely.t.edges[lonely.edge(0, 1)].faces.push_back(1);  // face 1 does not list it
    QuadBuilder one_face = flat_pair();
    QuadBuilder one_end = flat_pair();
    one_end.t.edges[one_end.edge(1, 4)].vertices = {1};
    QuadBuilder no_length = flat_pair();
    no_length.t.vertices[4] = no_length.t.vertices[1];
    QuadBuilder stray_end = flat_pair();
    stray_end.t.edges[stray_end.edge(1, 4)].vertices = {1, 77};

    struct Case {
        const char* what;
        const TopologyDescription& topology;
        std::vector<std::uint32_t> edges;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an edge id past the list", box, {corner, 9999}, "edge 2 no longer exists"},
        {"a curved edge", bar, {arc}, "edge 1 is curved; rips need straight edges"},
        {"a straight edge of a curved face",
         bar,
         {seam},
         fmt::format("edge 1: face {} is curved; sheet-metal panels must be planar faces", round_end + 1)},
        {"a face with a hole",
         box,
         {corner, rim},
         fmt::format("edge 2: face {} has a hole; version 1 converts faces without holes", ring + 1)},
        {"one end point", one_end.t, {shared}, "edge 1 has no two end points"},
        {"an end point past the vertex list", stray_end.t, {shared}, "edge 1 has no two end points"},
        {"both ends in one place", no_length.t, {shared}, "edge 1 has no two end points"},
        {"one face", one_face.t, {one_face.edge(0, 1)}, "edge 1 is not between two faces"},
        {"missing from a face's loop",
         lonely.t,
         {lonely.edge(0, 1)},
         "edge 1 is not on the boundary of both of its faces"},
        {"coplanar faces", pair.t, {shared}, "edge 1 is not a corner between two walls"},
        {"no wall behind",
         prism,
         {wedge_corner},
         "edge 1 is not a corner of a thin-walled solid: a wall has no face behind it"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.topology, c.edges), c.message) << c.what;
}

}  // namespace
}  // namespace cad
