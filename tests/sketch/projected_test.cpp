/*
 * Projects model edges onto a sketch plane and checks the resulting geometry or the reason for
 * refusing. An EdgeInfo holds indices into a separate vertex list, so each call needs the list
 * that belongs to its edge. project_edge_geometry gives one entity or a refusal,
 * project_source_edge renews existing geometry in its kind and direction, and
 * project_edge_entities can fall back on sample points.
 */
#include "sketch/projected.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cad::sketch {
namespace {

// Sketch plane z = 2 with its axes swapped, so that plane coordinates differ from model x/y.
const Plane kPlane{{0, 0, 2}, {0, 1, 0}, {1, 0, 0}};  // normal -Z

EdgeInfo line_edge(std::vector<std::uint32_t> v) {
    EdgeInfo e;
    e.curve = CurveKind::Line;
    e.vertices = std::move(v);
    return e;
}

// mid matters for a partial circle: the two end vertices alone fit two different arcs. Full
// circles leave both v and mid at their defaults.
EdgeInfo circle_edge(Vec3 center, double r, Vec3 axis, bool full, std::vector<std::uint32_t> v = {}, Vec3 mid = {}) {
    EdgeInfo e;
    e.curve = CurveKind::Circle;
    e.circle = CircleInfo{center, r, axis, full};
    e.vertices = std::move(v);
    e.midpoint = mid;
    return e;
}

std::optional<ProjectionRefusal> refusal(const ProjectionResult& r) {
    if (auto* p = std::get_if<ProjectionRefusal>(&r)) return *p;
    return std::nullopt;
}

TEST(ProjectEdge, LinesAndTheirRefusals) {
    // The plane takes model (x, y, z) to (y, x), so (4, 6, 2) becomes (6, 4). The third vertex
    // lies straight above the first along the normal; both land on (2, 1), which makes the edge
    // between them degenerate.
    const std::vector<Vec3> verts = {{1, 2, 2}, {4, 6, 2}, {1, 2, 9}};
    auto r = project_edge_geometry(kPlane, line_edge({0, 1}), verts);
    ASSERT_TRUE(std::holds_alternative<Entity>(r));
    const Entity& e = std::get<Entity>(r);
    EXPECT_TRUE(e.fixed);
    EXPECT_FALSE(e.construction);
    EXPECT_EQ(e.geo, (EntityGeo{Line{{2, 1}, {6, 4}}}));
    EXPECT_EQ(refusal(project_edge_geometry(kPlane, line_edge({0, 2}), verts)), ProjectionRefusal::Degenerate);
    EXPECT_EQ(refusal(project_edge_geometry(kPlane, line_edge({0}), verts)), ProjectionRefusal::NoEndpointGeometry);
    // Index 3 is one past the last vertex and has to be refused, not read.
    EXPECT_EQ(refusal(project_edge_geometry(kPlane, line_edge({0, 3}), verts)), ProjectionRefusal::NoEndpointGeometry);
    EdgeInfo other = line_edge({0, 1});
    for (CurveKind k : {CurveKind::Ellipse, CurveKind::Other}) {
        other.curve = k;
        EXPECT_EQ(refusal(project_edge_geometry(kPlane, other, verts)), ProjectionRefusal::UnsupportedCurve);
    }
    EXPECT_EQ(projection_refusal_text(ProjectionRefusal::TiltedCircle),
              "a tilted circular edge would project as an ellipse");
}

TEST(ProjectEdge, CirclesArcsAndTilt) {
    const Vec3 c{3, 0, 2};
    // Neither the sign nor the length of the axis may matter, only whether it is parallel to the
    // plane normal.
    for (Vec3 axis : {Vec3{0, 0, 1}, Vec3{0, 0, -5}}) {
        auto full = project_edge_geometry(kPlane, circle_edge(c, 2, axis, true), {});
        ASSERT_TRUE(std::holds_alternative<Entity>(full));
        EXPECT_EQ(std::get<Entity>(full).geo, (EntityGeo{Circle{{0, 3}, 2}}));
    }
    const Vec3 tilted{0, std::sin(0.01), std::cos(0.01)};
    EXPECT_EQ(refusal(project_edge_geometry(kPlane, circle_edge(c, 2, tilted, true), {})),
              ProjectionRefusal::TiltedCircle);
    EXPECT_EQ(refusal(project_edge_geometry(kPlane, circle_edge(c, 0, {0, 0, 1}, true), {})),
              ProjectionRefusal::Degenerate);
    EXPECT_EQ(refusal(project_edge_geometry(kPlane, circle_edge(c, 2, {0, 0, 0}, true), {})),
              ProjectionRefusal::Degenerate);
    EdgeInfo bare;
    bare.curve = CurveKind::Circle;
    EXPECT_EQ(refusal(project_edge_geometry(kPlane, bare, {})), ProjectionRefusal::NoEndpointGeometry);

    // Half circle: model points (5,0) and (1,0) are plane points (0,5) and (0,1) about (0,3).
    const std::vector<Vec3> verts = {{5, 0, 2}, {1, 0, 2}};
    auto arc_with_mid = [&](Vec3 mid) {
        auto r = project_edge_geometry(kPlane, circle_edge(c, 2, {0, 0, 1}, false, {0, 1}, mid), verts);
        EXPECT_TRUE(std::holds_alternative<Entity>(r));
        return std::get<Arc>(std::get<Entity>(r).geo);
    };
    const Arc left = arc_with_mid({3, -2, 2});  // plane (-2, 3): counter-clockwise from (0,5)
    EXPECT_EQ(left.start, (Vec2{0, 5}));
    EXPECT_EQ(left.end, (Vec2{0, 1}));
    // The midpoint maps to (2, 3), so going from (0, 5) through it to (0, 1) is clockwise. Sketch
    // arcs run counter-clockwise, hence the swapped ends.
    const Arc right = arc_with_mid({3, 2, 2});
    EXPECT_EQ(right.start, (Vec2{0, 1}));
    EXPECT_EQ(right.end, (Vec2{0, 5}));
}

TEST(ProjectEdge, ArcEndsArePutOnTheirCircle) {
    // Vertices off the circle by a kernel tolerance of 1e-5.
    const Vec3 c{0, 0, 2};
    // One end lies 1e-5 outside the radius and the other 1e-5 inside. Both must be moved onto the
    // circle, as an arc with unequal radii is not a valid sketch arc.
    const std::vector<Vec3> verts = {{0, 2 + 1e-5, 2}, {2 - 1e-5, 1e-6, 2}};
    auto r = project_edge_geometry(kPlane, circle_edge(c, 2, {0, 0, 1}, false, {0, 1}, {1.4, 1.4, 2}), verts);
    ASSERT_TRUE(std::holds_alternative<Entity>(r));
    const Arc a = std::get<Arc>(std::get<Entity>(r).geo);
    EXPECT_NEAR(norm(a.start - a.center), 2.0, 1e-12);
    EXPECT_NEAR(norm(a.end - a.center), 2.0, 1e-12);
}

TEST(ProjectEdge, ReprojectionKeepsKindAndDirection) {
    const std::vector<Vec3> verts = {{0, 0, 2}, {0, 5, 2}};  // plane (0,0) -> (5,0)
    // The edge itself projects to (0, 0) -> (5, 0). The old line started near (5, 0), so the
    // renewed one is turned round to match it.
    const EntityGeo reversed = Line{{5.1, 0}, {0, 0.1}};
    EXPECT_EQ(project_source_edge(kPlane, line_edge({0, 1}), verts, reversed), (EntityGeo{Line{{5, 0}, {0, 0}}}));
    EXPECT_EQ(project_source_edge(kPlane, line_edge({0, 1}), verts, Line{{0, 0}, {4, 0}}),
              (EntityGeo{Line{{0, 0}, {5, 0}}}));
    const std::vector<Vec3> arc_verts = {{2, 0, 2}, {-2, 0, 2}};
    const auto cut = circle_edge({0, 0, 2}, 2, {0, 0, 1}, false, {0, 1}, {0, 2, 2});
    // The edge is now a half circle, so it cannot renew a full Circle. For an Arc the matching
    // kind is enough, even with default values.
    EXPECT_FALSE(project_source_edge(kPlane, cut, arc_verts, Circle{{0, 0}, 2}));
    EXPECT_TRUE(project_source_edge(kPlane, cut, arc_verts, Arc{}));
    EXPECT_FALSE(project_source_edge(kPlane, line_edge({0}), verts, reversed));
}

TEST(ProjectEdge, SampleFallback) {
    EdgeInfo spline;
    spline.curve = CurveKind::Other;
    // The second and third samples are only 1e-10 apart and give no line, so four samples yield
    // two lines.
    const std::vector<Vec3> samples = {{0, 0, 2}, {0, 1, 2}, {0, 1 + 1e-10, 2}, {1, 1, 2}};
    auto lines = project_edge_entities(kPlane, spline, {}, samples);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::get<Line>(lines[1].geo).end, (Vec2{1, 1}));  // from the sample after the skipped pair
    EXPECT_TRUE(lines[0].fixed);
    EXPECT_TRUE(project_edge_entities(kPlane, spline, {}, std::nullopt).empty());
    // Degenerate and tilted edges do not fall back.
    EXPECT_TRUE(project_edge_entities(kPlane, line_edge({0, 0}), {{1, 1, 1}}, samples).empty());
    // An edge that projects directly gives its one line; the samples, which would give two, are
    // ignored.
    EXPECT_EQ(project_edge_entities(kPlane, line_edge({0, 1}), {{0, 0, 2}, {1, 0, 2}}, samples).size(), 1u);
}

}  // namespace
}  // namespace cad::sketch
