// Cap faces of a section cut as loops in their cutting plane: a real cut of an L-shaped block with
// a hole, then hand-made topologies for the orderings, the circle sampling and every refusal.

#include "drawing/section_caps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

using namespace cad::test;

// A topology of straight edges between the given vertices and optional full circles, and one
// planar face on z = 0 bounded by `face_edges`.
struct TopologyBuilder {
    TopologyDescription t;
    // Appends a straight edge and returns its index, which is what face edge lists hold. The
    // vertex indices are not checked here, so a case can build edges to vertices that do not
    // exist.
    std::uint32_t line(std::uint32_t a, std::uint32_t b) {
        EdgeInfo e;
        e.vertices = {a, b};
        e.curve = CurveKind::Line;
        t.edges.push_back(e);
        return static_cast<std::uint32_t>(t.edges.size() - 1);
    }
    // The single vertex 0 is the same for every circle, whatever its centre. Passing full = false
    // turns the edge into an arc, which cap_face_loops refuses.
    std::uint32_t circle(Vec3 centre, double radius, bool full = true) {
        EdgeInfo e;
        e.vertices = {0};
        e.curve = CurveKind::Circle;
        e.circle = CircleInfo{centre, radius, {0, 0, 1}, full};
        t.edges.push_back(e);
        return static_cast<std::uint32_t>(t.edges.size() - 1);
    }
    // Returns the face without adding it to t, because cap_face_loops takes the topology and the
    // face separately. Everything but the edge list is fixed, so a case that needs another normal
    // or surface changes the returned value.
    FaceInfo face(std::vector<std::uint32_t> edges) const {
        return FaceInfo{std::move(edges), {0, 0, 0}, 1.0, {0, 0, 1}, SurfaceKind::Plane};
    }
};

// A 10 by 5 rectangle on z = 0, counter-clockwise from the origin: edge 0 runs along the bottom, 1
// up the right side, 2 back along the top and 3 down the left side. The cases below rely on these
// indices.
TopologyBuilder rectangle() {
    TopologyBuilder b;
    b.t.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
    b.line(0, 1);
    b.line(1, 2);
    b.line(2, 3);
    b.line(3, 0);
    return b;
}

// Shoelace formula; the modulo joins the last point to the first. Counter-clockwise loops come out
// positive: the 10 by 5 rectangle sums to 0 + 50 + 50 + 0 = 100, halved to 50.
double signed_area(const CapLoop& loop) {
    double a = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2& p = loop[i];
        const Point2& q = loop[(i + 1) % loop.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Success gives an empty string, so a call that wrongly succeeds fails the comparison with the
// expected message and no error is read from a result that has none.
std::string error_of(const std::expected<std::vector<CapLoop>, std::string>& r) { return r ? "" : r.error(); }

TEST(SectionCaps, RealCutOfAnAsymmetricPartGivesItsCapInPlaneCoordinates) {
    OcctKernel kernel;
    // The L is uneven in x and y, so swapped or flipped axes cannot pass unnoticed. The hole of
    // radius 2 about (20, 5) lies inside the lower arm, clear of the outline.
    const Contour l_shape{{CurveSeg::Line{{0, 0}, {30, 0}}, CurveSeg::Line{{30, 0}, {30, 10}},
                           CurveSeg::Line{{30, 10}, {10, 10}}, CurveSeg::Line{{10, 10}, {10, 25}},
                           CurveSeg::Line{{10, 25}, {0, 25}}, CurveSeg::Line{{0, 25}, {0, 0}}}};
    const ShapeHandle body = ok(kernel.extrude(profile_of({l_shape, circle_contour(20, 5, 2)}), distance(10)));
    const Plane cut{{0, 0, 4}, {1, 0, 0}, {0, 1, 0}};
    const ShapeHandle kept = ok(kernel.section_cut(body, cut, false));
    const TopologyDescription topology = ok(kernel.topology(kept));

    // The same cap read in a plane whose up axis points the other way comes out mirrored.
    for (const double up : {1.0, -1.0}) {
        // Only the up axis changes. With up = -1 the plane's normal turns round and each y changes
        // sign, so the hole is then expected about (20, -5).
        const Plane plane{cut.origin, cut.x_axis, {0, up, 0}};
        std::vector<std::vector<CapLoop>> caps;
        for (const FaceInfo& face : topology.faces)
            if (face.surface == SurfaceKind::Plane && std::abs(face.centroid[2] - 4) < 1e-6) {
                // The block's straight side walls are planar too, so the face is picked by its
                // centroid height as well as by its surface kind.
                auto loops = cap_face_loops(topology, face, plane);
                ASSERT_TRUE(loops) << loops.error();
                caps.push_back(*loops);
            }
        ASSERT_EQ(caps.size(), 1u) << "one cap face on the cutting plane";
        const std::vector<CapLoop>& loops = caps[0];
        ASSERT_EQ(loops.size(), 2u);
        // The chord limit gives the count: pi / acos(1 - 0.001 / 2) is about 99.3, rounded up to
        // 100.
        EXPECT_EQ(loops[0].size(), 100u) << "the hole comes first, sampled";
        for (const Point2& p : loops[0]) EXPECT_NEAR(std::hypot(p.x - 20, p.y - 5 * up), 2, 1e-9);
        ASSERT_EQ(loops[1].size(), 6u);
        // The area is 30 x 10 for the lower arm plus 10 x 15 for the upright, 450. The absolute
        // value is taken because mirroring the plane reverses the loop's direction.
        EXPECT_NEAR(std::abs(signed_area(loops[1])), 450, 1e-9);
        for (const Point2 corner :
             {Point2{0, 0}, Point2{30, 0}, Point2{30, 10}, Point2{10, 10}, Point2{10, 25}, Point2{0, 25}}) {
            // Looks for the corner anywhere in the loop, since the start vertex depends on the
            // kernel's edge order. Together with the size of 6, finding all six corners leaves no
            // room for extra points.
            const bool found = std::ranges::any_of(loops[1], [&](const Point2& p) {
                return std::abs(p.x - corner.x) < 1e-9 && std::abs(p.y - corner.y * up) < 1e-9;
            });
            EXPECT_TRUE(found) << corner.x << ", " << corner.y * up;
        }
    }
}

TEST(SectionCaps, StraightEdgesChainFromTheLastListedEdgeInAnyOrder) {
    TopologyBuilder b = rectangle();
    const Plane plane;
    // The list is shuffled on purpose: the edges must be joined by their shared vertices and not
    // by their place in the list.
    auto loops = cap_face_loops(b.t, b.face({2, 0, 3, 1}), plane);
    ASSERT_TRUE(loops) << loops.error();
    ASSERT_EQ(loops->size(), 1u);
    // Seeded by edge 1 (1 -> 2), then the edge at vertex 2, and so on.
    EXPECT_EQ((*loops)[0], (CapLoop{{10, 0}, {10, 5}, {0, 5}, {0, 0}}));

    // A second, separate rectangle on the same face is a second loop; a triangle is a loop too.
    b.t.vertices.insert(b.t.vertices.end(),
                        {{20, 0, 0}, {30, 0, 0}, {30, 5, 0}, {20, 5, 0}, {40, 0, 0}, {45, 0, 0}, {40, 4, 0}});
    // The line calls append one after another, so first is 4 and tri is 8, and first + 1 and the
    // like name the edges that follow.
    const std::uint32_t first = b.line(4, 5);
    b.line(5, 6);
    b.line(6, 7);
    b.line(7, 4);
    const std::uint32_t tri = b.line(8, 9);
    b.line(9, 10);
    b.line(10, 8);
    loops =
        cap_face_loops(b.t, b.face({0, 1, 2, 3, first, first + 1, first + 2, first + 3, tri, tri + 1, tri + 2}), plane);
    ASSERT_TRUE(loops) << loops.error();
    ASSERT_EQ(loops->size(), 3u);
    EXPECT_EQ((*loops)[0].size(), 3u) << "the last listed edge seeds the first component";
    EXPECT_EQ((*loops)[1].size(), 4u);
    // An x of 20 belongs to vertices 4 and 7, the two ends of the edge first + 3, which is the
    // last one listed for this rectangle.
    EXPECT_EQ((*loops)[1][0].x, 20.0);
    EXPECT_EQ((*loops)[2].size(), 4u);
}

TEST(SectionCaps, CirclesComeFirstAndAreSampledWithinTheChordLimit) {
    // The count is pi / acos(1 - 0.001 / radius) rounded up, but at least 64. Radius 0.5 would
    // need just 50 and gets 64, radius 0.83 needs 64 itself, and radius 1 gives 70.2 and so 71.
    struct Case {
        double radius;
        std::size_t points;
    };
    for (const Case c :
         {Case{0.5, 64}, Case{0.83, 64}, Case{1, 71}, Case{10, 223}, Case{1000, 2222}, Case{1'000'000, 70249}}) {
        TopologyBuilder b = rectangle();
        const std::uint32_t hole = b.circle({5, 2.5, 0}, c.radius);
        // From radius 10 on, the circle is larger than the rectangle and the call still succeeds,
        // so callers cannot count on a check that a hole lies inside the outline.
        auto loops = cap_face_loops(b.t, b.face({0, 1, 2, 3, hole}), Plane{});
        ASSERT_TRUE(loops) << loops.error();
        ASSERT_EQ(loops->size(), 2u);
        ASSERT_EQ((*loops)[0].size(), c.points) << c.radius;
        // Sampling starts at angle 0, straight along +x from the centre, where the coordinates can
        // be compared exactly.
        EXPECT_EQ((*loops)[0][0], (Point2{5 + c.radius, 2.5}));
        EXPECT_EQ((*loops)[1].size(), 4u);
        // The sagitta of one chord stays within 0.001 mm.
        const double half = std::numbers::pi / static_cast<double>(c.points);
        EXPECT_LE(c.radius * (1 - std::cos(half)), 0.001 + 1e-12) << c.radius;
    }
}

TEST(SectionCaps, RefusalsNameTheirCause) {
    struct Case {
        const char* what;
        std::string expected;
        // Edits a valid rectangle face (edges 0..3 on z = 0) or its plane into the faulty one.
        std::function<void(TopologyBuilder&, FaceInfo&, Plane&)> spoil;
    };
    const std::vector<Case> cases{
        {"parallel axes", "cap face loops: invalid projection plane",
         [](TopologyBuilder&, FaceInfo&, Plane& p) {
             // Both axes now point along x, so they span no plane and have no normal.
             p.y_axis = {2, 0, 0};
         }},
        {"skew axes", "cap face loops: invalid projection plane",
         [](TopologyBuilder&, FaceInfo&, Plane& p) {
             // The dot product with the x axis is 0.01, enough to be refused: the axes must be
             // perpendicular, not merely independent.
             p.y_axis = {0.01, 1, 0};
         }},
        {"curved face", "cap face loops: face is not parallel to the section plane",
         [](TopologyBuilder&, FaceInfo& f, Plane&) { f.surface = SurfaceKind::Cylinder; }},
        {"tilted face", "cap face loops: face is not parallel to the section plane",
         [](TopologyBuilder&, FaceInfo& f, Plane&) {
             // A tilt of about 0.6 degrees is already too much.
             f.normal = {0, 0.01, 1};
         }},
        {"edge twice", "cap face loops: duplicate boundary edge",
         [](TopologyBuilder&, FaceInfo& f, Plane&) { f.edges.push_back(2); }},
        {"edge out of range", "cap face loops: no edge 9",
         [](TopologyBuilder&, FaceInfo& f, Plane&) { f.edges.push_back(9); }},
        {"arc", "cap face loops: circular arcs need sampled boundary support",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             f.edges.push_back(b.circle({5, 2, 0}, 1, false));
         }},
        {"circle of unknown span", "cap face loops: circular arcs need sampled boundary support",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             f.edges.push_back(b.circle({5, 2, 0}, 1));
             // The edge is still marked as a circle but has lost its data, so nothing tells
             // whether it is full; it gets the same refusal as an arc.
             b.t.edges.back().circle.reset();
         }},
        {"circle off the plane", "cap face loops: invalid circular boundary",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             f.edges.push_back(b.circle({5, 2, 0.01}, 1));
         }},
        {"zero radius", "cap face loops: invalid circular boundary",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             f.edges.push_back(b.circle({5, 2, 0}, 0));
         }},
        {"huge circle", "cap face loops: circular boundary exceeds sampling limit",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             // Radius 3,000,000 would need about 121,700 points. The 70,249 points of radius
             // 1,000,000 are accepted above, so the limit lies between the two.
             f.edges.push_back(b.circle({5, 2, 0}, 3'000'000));
         }},
        {"ellipse", "cap face loops: unsupported curved boundary",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             // The end vertices exist and the edge is otherwise an ordinary line, so the curve
             // kind set next is the sole reason for the refusal.
             f.edges.push_back(b.line(0, 2));
             b.t.edges.back().curve = CurveKind::Ellipse;
         }},
        {"no edges", "cap face loops: face has no boundary",
         [](TopologyBuilder&, FaceInfo& f, Plane&) { f.edges = {}; }},
        {"lone edge", "cap face polygon: boundary is not closed",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             b.t.vertices.push_back({20, 0, 0});
             b.t.vertices.push_back({30, 0, 0});
             // Joins the new vertices 4 and 5, which no other edge touches, so the chain from it
             // cannot return to its start.
             f.edges.push_back(b.line(4, 5));
         }},
        {"two edges between two vertices", "cap face polygon: boundary is not closed",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             // Edge 0 and its reverse do lead back to the start, but two edges enclose no area, so
             // this counts as not closed.
             f.edges = {0, b.line(1, 0)};
         }},
        {"figure eight", "cap face polygon: repeated boundary vertex",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             b.t.vertices.push_back({20, 0, 0});
             b.t.vertices.push_back({20, 5, 0});
             // The new triangle 2, 4, 5 touches the rectangle at vertex 2, where four edges now
             // meet and a single loop would have to pass twice.
             f.edges.push_back(b.line(2, 4));
             f.edges.push_back(b.line(4, 5));
             f.edges.push_back(b.line(5, 2));
         }},
        {"branch", "cap face polygon: boundary edges do not form a single closed loop",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             b.t.vertices.push_back({20, 0, 0});
             // A spur from corner 1 to a loose vertex. It goes to the front of the list because
             // the last listed edge seeds the chain; edge 3 of the rectangle stays the seed this
             // way.
             f.edges.insert(f.edges.begin(), b.line(1, 4));
         }},
        {"vertex off the plane", "cap face polygon: vertex is invalid or off plane",
         [](TopologyBuilder& b, FaceInfo&, Plane&) { b.t.vertices[2][2] = 0.001; }},
        {"vertex missing", "cap face polygon: no vertex 7",
         [](TopologyBuilder& b, FaceInfo& f, Plane&) {
             b.t.vertices.resize(3);
             // Edges 2 and 3 are redirected from the removed corner to index 7, which is past the
             // end, so the message has that number to name.
             b.t.edges[2].vertices = {2, 7};
             b.t.edges[3].vertices = {7, 0};
             (void)f;
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh rectangle, so a fault never carries over to the next one.
        TopologyBuilder b = rectangle();
        FaceInfo face = b.face({0, 1, 2, 3});
        Plane plane;
        c.spoil(b, face, plane);
        EXPECT_EQ(error_of(cap_face_loops(b.t, face, plane)), c.expected) << c.what;
    }
}

TEST(SectionCaps, OppositeFaceNormalIsAccepted) {
    TopologyBuilder b = rectangle();
    FaceInfo face = b.face({0, 1, 2, 3});
    // Parallel means either direction: a cap may face towards or away from the plane's normal.
    face.normal = {0, 0, -1};
    EXPECT_TRUE(cap_face_loops(b.t, face, Plane{}));
}

TEST(SectionCaps, PolygonRefusesWhatItCannotChain) {
    TopologyBuilder b = rectangle();
    // This is edge 4, so the topology has five edges and index 12 below is out of range.
    // cap_face_polygon takes a bare list of edge indices and chains straight edges only.
    const std::uint32_t arc = b.circle({5, 2, 0}, 1);
    const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t> out_of_range{0, 12};
    const std::vector<std::uint32_t> curved{0, arc};
    EXPECT_EQ(cap_face_polygon(b.t, none, Plane{}).error(), "cap face polygon: face has no boundary edges");
    EXPECT_EQ(cap_face_polygon(b.t, out_of_range, Plane{}).error(), "cap face polygon: no edge 12");
    EXPECT_EQ(cap_face_polygon(b.t, curved, Plane{}).error(),
              "cap face polygon: curved boundaries require cap_face_loops");
    const std::vector<std::uint32_t> all{0, 1, 2, 3};
    EXPECT_EQ(cap_face_polygon(b.t, all, Plane{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}).error(),
              "cap face polygon: invalid projection plane");
    // Finite axes are not enough: 1e300 squared is beyond the range of a double and becomes
    // infinite, so lengths and the normal cannot be computed.
    EXPECT_EQ(cap_face_polygon(b.t, all, Plane{{1e308, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}}).error(),
              "cap face polygon: invalid projection plane");
}

TEST(SectionCaps, StepPlaneIsTheNearestOffsetAndTheBasePlaneWinsTies) {
    // The axes have lengths 2 and 3, so their cross product is (0, 0, 6). It has to be normalised
    // before an offset is applied: a step of 5 moves the plane by 5, not by 30.
    const Plane base{{1, 2, 3}, {2, 0, 0}, {0, 3, 0}};
    // The second number of a step is its offset along the normal; the results below depend on that
    // number and not on the first.
    const std::vector<SectionStep> steps{{0, 5}, {10, -5}};
    struct Case {
        double depth;
        double chosen;
    };
    // Depth 2.5 is equally far from 0 and 5, so the base plane wins. At 2.6 the step is nearer,
    // 2.4 against 2.6. Depth 100 still takes 5, as there is no limit on the distance.
    for (const Case c : {Case{2.5, 0}, Case{2.6, 5}, Case{-2.6, -5}, Case{100, 5}, Case{0, 0}}) {
        FaceInfo face;
        face.centroid = {7, 7, 3 + c.depth};
        const Plane chosen = cap_face_section_plane(base, steps, face);
        // Only the origin moves, along the normal; the axes keep their lengths of 2 and 3.
        EXPECT_EQ(chosen, (Plane{{1, 2, 3 + c.chosen}, {2, 0, 0}, {0, 3, 0}})) << c.depth;
    }
    FaceInfo deep;
    deep.centroid = {0, 0, 50};
    // Without steps the base plane comes back unchanged, however far away the face lies.
    EXPECT_EQ(cap_face_section_plane(base, {}, deep), base);
}

}  // namespace
}  // namespace cad
