#include "geometry/tangent_chain.h"

#include "fixtures.h"
#include "kernel_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace cad {
namespace {

using Ids = std::vector<std::uint32_t>;

// A body described by hand: vertices, edges by their vertex indices, and one polyline per edge.
struct Body {
    TopologyDescription topology;
    BodyMesh mesh;

    std::uint32_t vertex(Vec3 p) {
        topology.vertices.push_back(p);
        return static_cast<std::uint32_t>(topology.vertices.size() - 1);
    }
    std::uint32_t edge(std::vector<std::uint32_t> vertices, std::vector<Vec3> points) {
        EdgeInfo info;
        info.vertices = std::move(vertices);
        topology.edges.push_back(info);
        const auto id = static_cast<std::uint32_t>(topology.edges.size() - 1);
        EdgePolyline line;
        line.edge_id = id;
        for (const Vec3& p : points)
            line.points.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
        mesh.edges.push_back(line);
        return id;
    }
    // A straight edge between two vertices.
    std::uint32_t line(std::uint32_t a, std::uint32_t b) {
        return edge({a, b}, {topology.vertices[a], topology.vertices[b]});
    }
    Ids chain(Ids seeds, double tolerance = kTangentChainTolerance) const {
        return tangent_edge_chain(topology, mesh, seeds, tolerance);
    }
};

Vec3 direction_deg(double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {std::cos(a), std::sin(a), 0.0};
}

TEST(TangentEdgeChain, StraightContinuationsChainAndCornersDoNot) {
    Body b;
    const auto v0 = b.vertex({0, 0, 0});
    const auto v1 = b.vertex({1, 0, 0});
    const auto v2 = b.vertex({2, 0, 0});
    const auto v3 = b.vertex({1, 1, 0});
    const auto v4 = b.vertex({3, 0, 0});
    const auto e0 = b.line(v0, v1);
    // Stored from its far end: the direction is taken at the end nearer the shared vertex.
    const auto e1 = b.edge({v1, v2}, {{2, 0, 0}, {1.5, 0, 0}, {1, 0, 0}});
    const auto e2 = b.line(v1, v3);  // a corner of 90 degrees
    const auto e3 = b.line(v2, v4);
    EXPECT_EQ(b.chain({e0}), (Ids{e0, e1, e3}));
    EXPECT_EQ(b.chain({e3}), (Ids{e0, e1, e3}));
    EXPECT_EQ(b.chain({e2}), (Ids{e2}));
    EXPECT_EQ(b.chain({e2, e3}), (Ids{e0, e1, e2, e3}));
}

TEST(TangentEdgeChain, TurnsUpToTheToleranceChain) {
    struct Case {
        double turn_deg;
        bool chained;
    };
    for (const Case c : {Case{0.0, true}, Case{2.0, true}, Case{4.9, true}, Case{-4.9, true}, Case{5.2, false},
                         Case{30.0, false}, Case{180.0, false}}) {
        Body b;
        const auto v0 = b.vertex({-1, 0, 0});
        const auto v1 = b.vertex({0, 0, 0});
        const auto v2 = b.vertex(direction_deg(c.turn_deg));
        const auto e0 = b.line(v0, v1);
        const auto e1 = b.line(v1, v2);
        EXPECT_EQ(b.chain({e0}), c.chained ? (Ids{e0, e1}) : (Ids{e0})) << c.turn_deg;
    }
}

TEST(TangentEdgeChain, EveryPassingNeighbourAtAVertexChains) {
    Body b;
    const auto centre = b.vertex({0, 0, 0});
    const auto in = b.line(b.vertex({-1, 0, 0}), centre);
    const auto up = b.line(centre, b.vertex({std::cos(0.03), std::sin(0.03), 0}));
    const auto out = b.line(centre, b.vertex({std::cos(0.04), 0, -std::sin(0.04)}));
    const auto side = b.line(centre, b.vertex({0, 1, 0}));
    EXPECT_EQ(b.chain({in}), (Ids{in, up, out}));
    // From a branch, the other branch leaves in nearly the same direction: it is reached only
    // through the incoming edge.
    EXPECT_EQ(b.chain({up}), (Ids{in, up, out}));
    EXPECT_EQ(b.chain({side}), (Ids{side}));
}

TEST(TangentEdgeChain, SmoothLoopChainsAllAroundIncludingAClosedEdge) {
    // A circle of radius 10 split into four arcs of 32 segments each (a chord turns 2.8 degrees
    // from the next at a joint); a line leaving the circle tangentially; and a closed circular
    // edge with one vertex touching that line.
    Body b;
    auto on_circle = [](double a) { return Vec3{10 * std::cos(a), 10 * std::sin(a), 0}; };
    std::vector<std::uint32_t> quarter_vertex;
    for (int q = 0; q < 4; ++q) quarter_vertex.push_back(b.vertex(on_circle(q * std::numbers::pi / 2)));
    Ids arcs;
    for (int q = 0; q < 4; ++q) {
        std::vector<Vec3> points;
        for (int i = 0; i <= 32; ++i) points.push_back(on_circle((q + i / 32.0) * std::numbers::pi / 2));
        arcs.push_back(b.edge({quarter_vertex[q], quarter_vertex[(q + 1) % 4]}, points));
    }
    // At (10, 0) the circle runs along +y; the line continues it downwards.
    const auto tangent_end = b.vertex({10, -20, 0});
    const auto tangent = b.line(quarter_vertex[0], tangent_end);
    // A closed edge at (10, -20) leaving along -y.
    std::vector<Vec3> ring;
    for (int i = 0; i <= 128; ++i) {
        const double a = i * 2 * std::numbers::pi / 128;
        ring.push_back({10 + 3 * (std::cos(a) - 1), -20 - 3 * std::sin(a), 0});
    }
    const auto closed = b.edge({tangent_end}, ring);
    EXPECT_EQ(b.chain({arcs[2]}), (Ids{arcs[0], arcs[1], arcs[2], arcs[3], tangent, closed}));
    // Below the turn of the joints' chords, the arcs stay apart.
    EXPECT_EQ(b.chain({arcs[2]}, 0.04), (Ids{arcs[2]}));
}

TEST(TangentEdgeChain, SeedsThatReachNothing) {
    Body b;
    const auto v0 = b.vertex({0, 0, 0});
    const auto v1 = b.vertex({1, 0, 0});
    const auto v2 = b.vertex({2, 0, 0});
    const auto e0 = b.line(v0, v1);
    const auto e1 = b.line(v1, v2);
    EXPECT_EQ(b.chain({}), Ids{});
    EXPECT_EQ(b.chain({e0, e0, e1, e0}), (Ids{e0, e1}));
    EXPECT_EQ(b.chain({77, e0}), (Ids{e0, e1, 77}));  // out of range: kept, reaches nothing

    // An edge without a polyline is kept but expands nothing, and is not reached either.
    Body c = b;
    const auto e2 = c.line(v2, c.vertex({3, 0, 0}));
    c.mesh.edges.erase(c.mesh.edges.begin() + e1);
    EXPECT_EQ(c.chain({e1}), (Ids{e1}));
    EXPECT_EQ(c.chain({e0}), (Ids{e0}));
    EXPECT_EQ(c.chain({e2}), (Ids{e2}));

    // A mesh without edge polylines expands nothing.
    Body d = b;
    d.mesh.edges.clear();
    EXPECT_EQ(d.chain({e0}), (Ids{e0}));
}

TEST(TangentEdgeChain, ADegenerateEndStopsTheChainAtThatVertex) {
    Body b;
    const auto v0 = b.vertex({0, 0, 0});
    const auto v1 = b.vertex({1, 0, 0});
    const auto v2 = b.vertex({2, 0, 0});
    const auto v3 = b.vertex({3, 0, 0});
    const auto e0 = b.line(v0, v1);
    // Its first two points coincide: no direction at v1, a good one at v2.
    const auto e1 = b.edge({v1, v2}, {{1, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {2, 0, 0}});
    const auto e2 = b.line(v2, v3);
    EXPECT_EQ(b.chain({e0}), (Ids{e0}));
    EXPECT_EQ(b.chain({e2}), (Ids{e1, e2}));
    // A single-point polyline has no direction at all.
    b.mesh.edges[e1].points = {{1, 0, 0}};
    EXPECT_EQ(b.chain({e1}), (Ids{e1}));
    EXPECT_EQ(b.chain({e2}), (Ids{e2}));
}

// The exact tangents decide over the mesh: a polyline whose last chord turns well past the
// tolerance still chains when the description says the curves meet tangentially.
TEST(TangentEdgeChain, ExactEndTangentsOverrideCoarseChords) {
    Body b;
    const auto v0 = b.vertex({-1, 0, 0});
    const auto v1 = b.vertex({0, 0, 0});
    const auto v2 = b.vertex({1, 1, 0});
    const auto e0 = b.line(v0, v1);
    // A quarter arc drawn with one chord: 45 degrees off the tangent at each end.
    const auto e1 = b.edge({v1, v2}, {{0, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(b.chain({e0}), (Ids{e0})) << "chords alone stop at the arc";
    b.topology.edges[e0].end_tangents = std::array<Vec3, 2>{Vec3{1, 0, 0}, Vec3{1, 0, 0}};
    b.topology.edges[e1].end_tangents = std::array<Vec3, 2>{Vec3{1, 0, 0}, Vec3{0, 1, 0}};
    EXPECT_EQ(b.chain({e0}), (Ids{e0, e1}));
    EXPECT_EQ(b.chain({e1}), (Ids{e0, e1}));
    // A real corner stays a corner whatever the chords say.
    b.topology.edges[e1].end_tangents = std::array<Vec3, 2>{Vec3{0, 1, 0}, Vec3{0, 1, 0}};
    b.mesh.edges[e1].points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    EXPECT_EQ(b.chain({e0}), (Ids{e0}));
}

// A box whose vertical edges carry r2 fillets, meshed at the viewport's deflection: a pick of one
// straight top edge must run along the arcs around the whole top outline and nowhere else.
TEST(TangentEdgeChain, RoundedBoxTopOutlineChainsAllAroundAtDisplayDeflection) {
    OcctKernel kernel;
    const ShapeHandle box = test::store_box(kernel, {0, 0, 0}, {40, 30, 10});
    const auto before = test::ok(kernel.topology(box));
    IndexList vertical;
    for (std::uint32_t i = 0; i < before.edges.size(); ++i) {
        const EdgeInfo& e = before.edges[i];
        const Vec3 d = before.vertices[e.vertices[1]] - before.vertices[e.vertices[0]];
        if (std::abs(d[2]) > 1) vertical.push_back(i);
    }
    ASSERT_EQ(vertical.size(), 4u);
    const ShapeHandle rounded = test::ok(kernel.fillet(box, vertical, std::vector<double>(4, 2.0)));
    const auto topology = test::ok(kernel.topology(rounded));
    // The viewport meshes bodies at 0.1 mm.
    const auto mesh = test::ok(kernel.tessellate(rounded, 0.1));

    Ids top;
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        const EdgeInfo& e = topology.edges[i];
        const bool at_top = std::all_of(e.vertices.begin(), e.vertices.end(),
                                        [&](std::uint32_t v) { return std::abs(topology.vertices[v][2] - 10) < 1e-6; });
        if (at_top && std::abs(e.midpoint[2] - 10) < 1e-6) top.push_back(i);
    }
    ASSERT_EQ(top.size(), 8u) << "four lines and four arcs";
    const auto seed = *std::find_if(top.begin(), top.end(),
                                    [&](std::uint32_t i) { return topology.edges[i].curve == CurveKind::Line; });
    EXPECT_EQ(tangent_edge_chain(topology, mesh, {&seed, 1}, kTangentChainTolerance), top);

    // The chords alone would not have carried it past the first arc.
    TopologyDescription chords_only = topology;
    for (EdgeInfo& e : chords_only.edges) e.end_tangents.reset();
    EXPECT_LT(tangent_edge_chain(chords_only, mesh, {&seed, 1}, kTangentChainTolerance).size(), top.size());
}

}  // namespace
}  // namespace cad
