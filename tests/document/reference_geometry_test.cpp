/*
 * Checks how reference planes and lines are built from points, planes, axes and angles, first on
 * bare coordinates and then through references looked up in rebuild results. The coordinate tests
 * call the geometry functions directly, comparing positions and directions within small tolerances
 * and refusal texts exactly. The later tests share one fixture that makes its references from its
 * own topology, so an unaltered reference leads back to the vertex or edge it came from. A
 * constructed plane reference resolves its parts first and then applies the same geometry rules,
 * which is why a text such as "the three points lie on one line" is expected at both levels.
 */
#include "document/reference_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// The checks are non-fatal, so one call reports each component that is off, with its index, and
// the test goes on.
void expect_vec(const Vec3& actual, const Vec3& expected, const std::string& what = {}) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " [" << i << "]";
}

// The axes are stored exactly as given, neither normalised nor checked, which lets the tests build
// planes with zero, infinite or huge axes.
Plane plane(Vec3 origin, Vec3 x, Vec3 y) { return Plane{origin, x, y}; }
// The order of the axes sets the sign: x = (1,0,0) and y = (0,1,0) give (0,0,1), and swapping them
// gives (0,0,-1). The result has unit length only when the axes are unit and perpendicular.
Vec3 normal_of(const Plane& p) { return cross(p.x_axis, p.y_axis); }

// Turns a result into text that can be compared in one EXPECT_EQ. Success becomes "(accepted)",
// because error() may only be called on a result that holds an error.
template <class T>
std::string refusal(const std::expected<T, std::string>& result) {
    return result ? std::string("(accepted)") : result.error();
}
// Overload for the reference resolvers, picked by the error type. It compares the output of
// to_string(), so an expected text includes any prefix the error's kind adds, such as "reference
// could not be resolved: ".
template <class T>
std::string refusal(const std::expected<T, CadError>& result) {
    return result ? std::string("(accepted)") : result.error().to_string();
}

TEST(ReferenceGeometry, PlaneThroughThreePoints) {
    auto p = reference_plane_from_points({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    ASSERT_TRUE(p) << p.error();
    expect_vec(p->origin, {0, 0, 0});
    expect_vec(p->x_axis, {1, 0, 0});
    expect_vec(p->y_axis, {0, 1, 0});
    expect_vec(normal_of(*p), {0, 0, 1});
    // Exchanging the last two points reverses the cross product of the edges from the first point:
    // (0,10,0) x (10,0,0) points along -z, where the first order gave +z.
    auto swapped = reference_plane_from_points({0, 0, 0}, {0, 10, 0}, {10, 0, 0});
    ASSERT_TRUE(swapped);
    expect_vec(normal_of(*swapped), {0, 0, -1}, "the order of the points decides the side");
    // Axes are unit and perpendicular even for a slanted, uneven triangle.
    auto slanted = reference_plane_from_points({1, 2, 3}, {4, 2, 7}, {1, 9, 3});
    // The edges leaving the first point are (3,0,4) and (0,7,0), with lengths 5 and 7, so unit
    // axes show that the edge lengths have been divided out.
    ASSERT_TRUE(slanted);
    EXPECT_NEAR(norm(slanted->x_axis), 1, 1e-12);
    EXPECT_NEAR(norm(slanted->y_axis), 1, 1e-12);
    EXPECT_NEAR(dot(slanted->x_axis, slanted->y_axis), 0, 1e-12);

    struct Case {
        Vec3 a, b, c;
        const char* refusal;
    };
    // The first row is 1e-7 off a straight line and still counts as straight. In the third row the
    // last two points are 5e-8 apart, which also puts all three nearly on one line; the expected
    // text shows that coincidence is reported ahead of collinearity.
    for (const Case& c : {Case{{0, 0, 0}, {1, 0, 0}, {2, 0, 1e-7}, "the three points lie on one line"},
                          Case{{0, 0, 0}, {0, 0, 5e-8}, {0, 1, 0}, "two of the three points coincide"},
                          Case{{0, 0, 0}, {1, 0, 0}, {1, 0, 5e-8}, "two of the three points coincide"},
                          Case{{0, 0, kNaN}, {1, 0, 0}, {0, 1, 0}, "a point is out of range"},
                          Case{{0, 0, 0}, {kInf, 0, 0}, {0, 1, 0}, "a point is out of range"}}) {
        EXPECT_EQ(refusal(reference_plane_from_points(c.a, c.b, c.c)), c.refusal);
    }
}

TEST(ReferenceGeometry, LineWhereTwoPlanesMeet) {
    const Plane z0 = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const Plane x0 = plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // Same plane x = 0 as x0 with its axes swapped, so its normal is (-1,0,0) instead of (1,0,0).
    const Plane x0_flipped = plane({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // The raw cross product of the normals is (0,1,0) for z0 with x0 but (0,-1,0) for the other
    // two pairs. All three must give +y, so the result cannot depend on argument order or on the
    // sign of a normal.
    for (const auto& [a, b] : {std::pair{z0, x0}, std::pair{x0, z0}, std::pair{z0, x0_flipped}}) {
        auto line = plane_intersection_line(a, b);
        ASSERT_TRUE(line) << line.error();
        expect_vec(line->direction, {0, 1, 0}, "the y axis whichever way the normals point");
        // Only x and z are checked because they alone decide whether the point is on this line.
        // Its place along y is pinned by the next case.
        EXPECT_NEAR(line->origin[0], 0, 1e-12);
        EXPECT_NEAR(line->origin[2], 0, 1e-12);
    }
    // The point is the one nearest the midpoint of the origins.
    auto placed =
        plane_intersection_line(plane({0, 8, 3}, {1, 0, 0}, {0, 1, 0}), plane({0, -2, 0}, {0, 1, 0}, {0, 0, 1}));
    ASSERT_TRUE(placed);
    // The origins (0,8,3) and (0,-2,0) have the midpoint (0,3,1.5). The planes z = 3 and x = 0
    // meet where x is 0 and z is 3, and the nearest point there keeps y = 3.
    expect_vec(placed->origin, {0, 3, 3});

    // The second plane's normal is (0,0,-1), so planes facing opposite ways count as parallel too.
    EXPECT_EQ(refusal(plane_intersection_line(z0, plane({0, 0, 5}, {0, 1, 0}, {1, 0, 0}))),
              "the two planes are parallel, so they do not meet in a line");
    EXPECT_EQ(refusal(plane_intersection_line(z0, plane({kNaN, 0, 0}, {0, 1, 0}, {0, 0, 1}))),
              "a plane is out of range");
    // A zero x axis makes the cross product zero. This is refused as a bad plane and not mistaken
    // for a parallel one.
    EXPECT_EQ(refusal(plane_intersection_line(z0, plane({0, 0, 0}, {0, 0, 0}, {0, 0, 1}))), "a plane is out of range")
        << "a plane without a normal";
}

TEST(ReferenceGeometry, MidPlaneOfTwoPlanes) {
    const Plane z0 = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto parallel = plane_from_two_planes(z0, plane({3, 4, 10}, {0, 1, 0}, {-1, 0, 0}));
    ASSERT_TRUE(parallel);
    // The planes are 10 apart along the shared normal, so the first origin moves by 5. The second
    // origin's sideways shift of (3,4) has no effect.
    expect_vec(parallel->origin, {0, 0, 5});
    expect_vec(parallel->x_axis, {1, 0, 0}, "the first plane's axes");
    // x = 0 through (0, 5, 0) and y = 0 through (5, 0, 0): the bisector that separates the two
    // origins is the plane x = y.
    auto crossing =
        plane_from_two_planes(plane({0, 5, 0}, {0, 1, 0}, {0, 0, 1}), plane({5, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    ASSERT_TRUE(crossing) << crossing.error();
    const Vec3 n = normal_of(*crossing);
    // Of the two bisectors, x = y has the origins on opposite sides (x - y is -5 and 5), while x =
    // -y has both on one side (x + y is 5 twice). The unit normal of x = y gives a dot product of
    // sqrt(2) with (1,-1,0); abs() leaves its sign open.
    EXPECT_NEAR(std::abs(dot(n, Vec3{1, -1, 0})), std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(dot(crossing->origin, Vec3{1, -1, 0}), 0, 1e-9);
    expect_vec(crossing->x_axis, {0, 0, 1}, "along the planes' line");
    // Origins on the line: the bisector of the normals' own angle.
    auto through = plane_from_two_planes(z0, plane({0, 0, 0}, {1, 0, 0}, normalized(Vec3{0, 1, 1})));
    ASSERT_TRUE(through);
    // With both origins on the common line there are no sides to separate. The unit normals
    // (0,0,1) and (0,-1,1)/sqrt(2) are 45 degrees apart, and the sum of two unit vectors points
    // halfway between them.
    expect_vec(normal_of(*through), normalized(Vec3{0, 0, 1} + normalized(Vec3{0, -1, 1})));

    EXPECT_EQ(refusal(plane_from_two_planes(z0, plane({0, 0, 0}, {kNaN, 0, 0}, {0, 1, 0}))), "a plane is out of range");
    EXPECT_EQ(refusal(plane_from_two_planes(z0, plane({kInf, 0, 0}, {0, 1, 0}, {0, 0, 1}))), "a plane is out of range")
        << "the line's own refusal passes through";
}

TEST(ReferenceGeometry, PlaneAtAnAngleAboutAnAxisInTheBase) {
    const Plane z0 = plane({3, 4, 0}, {1, 0, 0}, {0, 1, 0});
    // The direction has length 2 on purpose, so the axis must be normalised before use. The foot
    // of (3,4,0) is at 6/4 of (2,0,0), which is (3,0,0); leaving out the division would put it
    // elsewhere.
    const AxisLine x_axis{{0, 0, 0}, {2, 0, 0}};
    auto flat = plane_at_angle(z0, x_axis, 0);
    ASSERT_TRUE(flat) << flat.error();
    expect_vec(flat->origin, {3, 0, 0}, "the base origin's foot on the axis");
    expect_vec(normal_of(*flat), {0, 0, 1});
    auto upright = plane_at_angle(z0, x_axis, 90);
    ASSERT_TRUE(upright);
    // A right-handed quarter turn about +x takes +y to +z and +z to -y, so the base normal (0,0,1)
    // ends at (0,-1,0).
    expect_vec(normal_of(*upright), {0, -1, 0}, "right-handed about +x");
    // The hint turns the axis round, and with it the sense of rotation.
    auto hinted = plane_at_angle(z0, x_axis, 90, Vec3{-1, 0, 0});
    ASSERT_TRUE(hinted);
    expect_vec(normal_of(*hinted), {0, 1, 0});
    // Without a hint the axis is made canonical: -x behaves as +x.
    auto reversed = plane_at_angle(z0, AxisLine{{0, 0, 0}, {-1, 0, 0}}, 90);
    ASSERT_TRUE(reversed);
    expect_vec(normal_of(*reversed), {0, -1, 0});
    // A hint without a length is ignored.
    auto zero_hint = plane_at_angle(z0, AxisLine{{0, 0, 0}, {-1, 0, 0}}, 90, Vec3{0, 0, 0});
    ASSERT_TRUE(zero_hint);
    expect_vec(normal_of(*zero_hint), {0, -1, 0});

    struct Case {
        AxisLine axis;
        double angle;
        const char* refusal;
    };
    // The angle, the direction and the position are each refused with their own text; an infinite
    // direction counts as no direction, while a NaN axis origin is out of range. In the last row
    // the axis climbs 2e-6 per unit, twice the 1e-6 limit, and the 5e-7 checked after the loop is
    // half of it.
    for (const Case& c :
         {Case{x_axis, kNaN, "the angle must be a finite number"},
          Case{x_axis, kInf, "the angle must be a finite number"},
          Case{{{0, 0, 0}, {0, 0, 0}}, 10, "the axis has no direction"},
          Case{{{0, 0, 0}, {kInf, 0, 0}}, 10, "the axis has no direction"},
          Case{{{kNaN, 0, 0}, {1, 0, 0}}, 10, "the axis or the plane is out of range"},
          Case{{{0, 0, 0}, {1, 0, 2e-6}}, 10, "the axis must run parallel to the plane it is angled from"}}) {
        EXPECT_EQ(refusal(plane_at_angle(z0, c.axis, c.angle)), c.refusal);
    }
    EXPECT_TRUE(plane_at_angle(z0, AxisLine{{0, 0, 0}, {1, 0, 5e-7}}, 10)) << "within 1e-6 of parallel";
}

TEST(ReferenceGeometry, PlaneParallelThroughAPoint) {
    const Plane slanted = plane({1, 1, 1}, {0, 1, 0}, normalized(Vec3{1, 0, 1}));
    auto moved = plane_parallel_at_point(slanted, {5, -3, 2});
    ASSERT_TRUE(moved);
    // Exact comparison, because the axes have to be carried over unchanged and not rebuilt from
    // the normal.
    EXPECT_EQ(moved->x_axis, slanted.x_axis);
    EXPECT_EQ(moved->y_axis, slanted.y_axis);
    // The normal is (1,0,-1)/sqrt(2) and the point is (4,-4,1) from the old origin, so the origin
    // moves by (1.5,0,-1.5) to (2.5,1,-0.5). The two checks together fix that position: one puts
    // the point in the plane, the other rules out any sideways slide.
    EXPECT_NEAR(dot(Vec3{5, -3, 2} - moved->origin, normal_of(slanted)), 0, 1e-12) << "passes through the point";
    EXPECT_NEAR(norm(cross(moved->origin - slanted.origin, normal_of(slanted))), 0, 1e-12) << "moved along the normal";
    EXPECT_EQ(refusal(plane_parallel_at_point(slanted, {kNaN, 0, 0})), "the point is out of range");
    // Each axis is finite, but their cross product needs 1e200 * 1e200, which overflows to
    // infinity. Checking the components alone would let this plane through.
    EXPECT_EQ(refusal(plane_parallel_at_point(plane({0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}), {0, 0, 1})),
              "the plane is out of range");
}

TEST(ReferenceGeometry, CanonicalDirectionAndPlaneValidation) {
    // The component of largest magnitude is made positive and the others keep their sign relative
    // to it. The next case therefore comes out as (-0.5,1,0), with a negative first component.
    expect_vec(canonical_direction({-1, 0.5, 0}), {1, -0.5, 0});
    expect_vec(canonical_direction({0.5, -1, 0}), {-0.5, 1, 0});
    // On equal magnitudes the first component decides.
    expect_vec(canonical_direction({-1, 1, 0}), {1, -1, 0});
    expect_vec(canonical_direction({0, -1, -1}), {0, 1, 1});
    EXPECT_TRUE(validate_plane(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0})));
    EXPECT_EQ(refusal(validate_plane(plane({0, 0, 0}, {1, 0, 0}, {0, kInf, 0}))), "the plane is out of range");
}

// ---- resolutions against rebuild results

// An L of two straight edges and an arc, owned by one feature.
struct Outcomes {
    // Three separate owners, each with one kind of outcome: topology, an axis or a point. Pointing
    // a reference at the wrong one gives a feature that is present but lacks the value asked for.
    FeatureId owner = FeatureId::new_id();
    FeatureId axis = FeatureId::new_id();
    FeatureId point = FeatureId::new_id();
    FeatureOutcomes map;

    Outcomes() {
        TopologyDescription t;
        t.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 0, 0}};
        // The ends are listed as 1 then 0, so the edge runs from (10,0,0) to (0,0,0). This makes
        // its own direction -x, which differs from the canonical +x.
        t.edges.push_back(EdgeInfo{.vertices = {1, 0}, .midpoint = {5, 0, 0}, .length = 10, .curve = CurveKind::Line});
        t.edges.push_back(EdgeInfo{.vertices = {1, 2}, .midpoint = {10, 5, 0}, .length = 10, .curve = CurveKind::Line});
        // The three curved edges share their ends and length, so their midpoints are set one unit
        // apart to keep the hints distinct. They take indices 2, 3 and 4.
        double bulge = 4;
        for (CurveKind curve : {CurveKind::Circle, CurveKind::Ellipse, CurveKind::Other}) {
            EdgeInfo curved{.vertices = {1, 3}, .midpoint = {15, bulge++, 0}, .length = 12, .curve = curve};
            if (curve == CurveKind::Circle) curved.circle = CircleInfo{.center = {15, 0, 0}, .radius = 5};
            t.edges.push_back(curved);
        }
        // A straight edge whose ends coincide within 1e-7.
        t.vertices.push_back({30, 0, 0});
        t.vertices.push_back({30, 0, 5e-8});
        t.edges.push_back(EdgeInfo{.vertices = {4, 5}, .midpoint = {30, 0, 0}, .length = 0, .curve = CurveKind::Line});
        // The topology is held as a shared pointer to const, so a copy of the map shares it, and
        // resetting the pointer in the copy leaves this fixture intact.
        map[owner].topology = std::make_shared<const TopologyDescription>(std::move(t));
        map[axis].axis = ReferenceAxisValue{{1, 2, 3}, {0, 0, 1}};
        map[point].point = Vec3{7, 8, 9};
    }

    // Builds a reference whose hint repeats the edge's own midpoint, length and index, so it
    // matches that edge exactly. The index is not range-checked and must be one of the edges added
    // in the constructor.
    GeometryRef edge(std::uint32_t i) const {
        const EdgeInfo& e = map.at(owner).topology->edges[i];
        return GeometryRef{
            .owning_feature = owner,
            .kind = TopoKind::Edge,
            .hint =
                TopoHint{.point = e.midpoint, .direction = std::nullopt, .measure = e.length, .index_at_creation = i}};
    }
    GeometryRef vertex(std::uint32_t i) const {
        return GeometryRef{.owning_feature = owner,
                           .kind = TopoKind::Vertex,
                           .hint = TopoHint{.point = map.at(owner).topology->vertices[i],
                                            .direction = std::nullopt,
                                            .measure = 0,
                                            .index_at_creation = i}};
    }
};

TEST(ReferenceGeometry, LineReferencesTakeStraightEdgesAndAxes) {
    const Outcomes o;
    auto line = resolve_line_ref(o.map, line_ref::Edge{o.edge(0)});
    ASSERT_TRUE(line) << line.error().to_string();
    expect_vec(line->origin, {5, 0, 0}, "the edge's sample point");
    // Edge 0 goes from vertex 1 to vertex 0, so (0,0,0) - (10,0,0) normalises to -x.
    expect_vec(line->direction, {-1, 0, 0}, "the edge's own vertex order, not canonical");
    auto axis = resolve_line_ref(o.map, line_ref::ReferenceAxis{o.axis});
    ASSERT_TRUE(axis);
    EXPECT_EQ(*axis, (ReferenceAxisValue{{1, 2, 3}, {0, 0, 1}}));

    // Circles, ellipses and splines alike: their chord is not a line the user picked.
    for (std::uint32_t curved : {2u, 3u, 4u}) {
        EXPECT_EQ(refusal(resolve_line_ref(o.map, line_ref::Edge{o.edge(curved)})), "the selected edge is not straight")
            << curved;
    }
    // Edge 5 is marked as a line, but its ends are only 5e-8 apart, so they give no usable
    // direction.
    EXPECT_EQ(refusal(resolve_line_ref(o.map, line_ref::Edge{o.edge(5)})), "the edge's endpoints are unavailable");
    EXPECT_EQ(refusal(resolve_line_ref(o.map, line_ref::Edge{o.vertex(0)})), "expected an edge for the line");
    EXPECT_EQ(refusal(resolve_line_ref(o.map, line_ref::ReferenceAxis{o.point})),
              "reference could not be resolved: the reference axis has no resolved axis");
    GeometryRef elsewhere = o.edge(0);
    elsewhere.owning_feature = FeatureId::new_id();
    // The new id has no entry in the map, so the lookup must report an error instead of assuming
    // the owner exists.
    EXPECT_EQ(refusal(resolve_line_ref(o.map, line_ref::Edge{elsewhere})),
              "reference could not be resolved: the edge has no rebuilt topology");
}

TEST(ReferenceGeometry, PointReferencesTakeVerticesAndReferencePoints) {
    const Outcomes o;
    auto vertex = resolve_point_ref(o.map, point_ref::Vertex{o.vertex(2)});
    ASSERT_TRUE(vertex) << vertex.error().to_string();
    EXPECT_EQ(*vertex, (Vec3{10, 10, 0}));
    EXPECT_EQ(*resolve_point_ref(o.map, point_ref::ReferencePoint{o.point}), (Vec3{7, 8, 9}));

    EXPECT_EQ(refusal(resolve_point_ref(o.map, point_ref::SketchPoint{SketchId::new_id(), SketchEntityId::new_id()})),
              "a sketch point cannot place a reference plane; pick a model vertex or a Reference Point");
    EXPECT_EQ(refusal(resolve_point_ref(o.map, point_ref::Vertex{o.edge(0)})), "expected a vertex for the point");
    EXPECT_EQ(refusal(resolve_point_ref(o.map, point_ref::ReferencePoint{o.axis})),
              "reference could not be resolved: the reference point has no resolved point");
    FeatureOutcomes without_topology = o.map;
    without_topology[o.owner].topology.reset();
    EXPECT_EQ(refusal(resolve_point_ref(without_topology, point_ref::Vertex{o.vertex(2)})),
              "reference could not be resolved: the vertex has no rebuilt topology");
    // Two vertices exactly as far from the hint, neither the one it was made on.
    GeometryRef ambiguous = o.vertex(0);
    // (5,5,0) is sqrt(50) from (0,0,0), (10,0,0) and (10,10,0), so distance cannot choose. Index 9
    // is beyond the six vertices and cannot break the tie, and the resolver has to refuse instead
    // of guessing.
    ambiguous.hint.point = {5, 5, 0};
    ambiguous.hint.index_at_creation = 9;
    EXPECT_EQ(refusal(resolve_point_ref(o.map, point_ref::Vertex{ambiguous})),
              "reference could not be resolved: the vertex no longer resolves on the model");
}

TEST(ReferenceGeometry, ConstructedPlaneReferencesResolveTheirPartsFirst) {
    const Outcomes o;
    const PlaneRef xy = plane_ref::Reference{RefPlane::XY};
    const PlaneResolution resolution = reference_plane_resolution(o.map);

    const PlaneRef three = plane_ref::ThreePoint{point_ref::Vertex{o.vertex(0)}, point_ref::Vertex{o.vertex(1)},
                                                 point_ref::ReferencePoint{o.point}};
    auto through = resolve_plane_ref(resolution, three);
    ASSERT_TRUE(through) << through.error().to_string();
    expect_vec(through->origin, {0, 0, 0});
    expect_vec(through->x_axis, {1, 0, 0});

    // 90 degrees about the straight edge from (10, 0) to (10, 10), offset from XY by 5.
    const PlaneRef raised = plane_ref::Offset{.base = Box<PlaneRef>(xy), .distance = 5};
    const PlaneRef angled =
        plane_ref::AtAngle{.base = Box<PlaneRef>(raised), .axis = line_ref::Edge{o.edge(1)}, .angle_deg = 90};
    auto upright = resolve_plane_ref(resolution, angled);
    ASSERT_TRUE(upright) << upright.error().to_string();
    // The edge runs along y at z = 0 while the base is at z = 5, so the axis only has to be
    // parallel to the base, not in it. A quarter turn about y takes the z normal to +x or -x, and
    // abs() accepts both.
    EXPECT_NEAR(std::abs(normal_of(*upright)[0]), 1, 1e-12);
    EXPECT_NEAR(upright->origin[0], 10, 1e-12);

    const PlaneRef mid = plane_ref::MidPlane{.first = Box<PlaneRef>(xy), .second = Box<PlaneRef>(raised)};
    auto half = resolve_plane_ref(resolution, mid);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->origin[2], 2.5, 1e-12);

    const PlaneRef parallel =
        plane_ref::ParallelAtPoint{.base = Box<PlaneRef>(xy), .point = point_ref::ReferencePoint{o.point}};
    auto at_point = resolve_plane_ref(resolution, parallel);
    ASSERT_TRUE(at_point);
    EXPECT_NEAR(at_point->origin[2], 9, 1e-12);

    // Refusals: a plain message becomes the message alone; reference errors keep their kind.
    const PlaneRef on_arc =
        plane_ref::AtAngle{.base = Box<PlaneRef>(xy), .axis = line_ref::Edge{o.edge(2)}, .angle_deg = 30};
    EXPECT_EQ(refusal(resolve_plane_ref(resolution, on_arc)), "the selected edge is not straight");
    // Vertices 0, 1 and 3 are at x = 0, 10 and 20 with y and z zero, so each reference resolves
    // and only the geometry fails.
    const PlaneRef in_line = plane_ref::ThreePoint{point_ref::Vertex{o.vertex(0)}, point_ref::Vertex{o.vertex(1)},
                                                   point_ref::Vertex{o.vertex(3)}};
    EXPECT_EQ(refusal(resolve_plane_ref(resolution, in_line)), "the three points lie on one line");
    const PlaneRef missing_point =
        plane_ref::ParallelAtPoint{.base = Box<PlaneRef>(xy), .point = point_ref::ReferencePoint{FeatureId::new_id()}};
    auto dangling = resolve_plane_ref(resolution, missing_point);
    ASSERT_FALSE(dangling);
    // The kind is checked as well as the failure, since callers can tell a lost reference from a
    // geometric refusal only if it survives the plane resolver.
    EXPECT_EQ(dangling.error().kind(), CadError::Kind::DanglingReference);
    const PlaneRef same = plane_ref::MidPlane{.first = Box<PlaneRef>(xy), .second = Box<PlaneRef>(xy)};
    auto twin = resolve_plane_ref(resolution, same);
    ASSERT_TRUE(twin) << "identical planes are parallel: the mid plane is the plane itself";
    expect_vec(twin->origin, {0, 0, 0});
}

}  // namespace
}  // namespace cad
