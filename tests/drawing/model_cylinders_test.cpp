#include "drawing/model_cylinders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>

#include "features/eval_utils.h"
#include "geometry/occt/occt_kernel.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

void expect_point(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "coordinate " << i;
}

// Plates 10 thick (z from 0 to 10) cut and grown on the real kernel.
class ModelCylindersOnKernel : public ::testing::Test {
protected:
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();

    ShapeHandle ok(KernelResult<ShapeHandle> shape) {
        EXPECT_TRUE(shape) << shape.error().to_string();
        return shape.value_or(ShapeHandle{});
    }
    ShapeHandle plate(double width, double depth) {
        return ok(kernel->extrude(rectangle_profile(Plane{}, 0, width, 0, depth), ExtrudeParams{.distance = 10}));
    }
    // A cylinder of radius r about the vertical line through (x, y), from z0 to z1.
    ShapeHandle column(double x, double y, double r, double z0, double z1) {
        return ok(kernel->extrude(circle_profile(Plane{.origin = {0, 0, z0}}, {x, y}, r),
                                  ExtrudeParams{.distance = z1 - z0}));
    }
    // A drill of radius r about (x, y) from above the plate down to z, ending in a 118-degree
    // point.
    ShapeHandle drill(double x, double y, double r, double z) {
        const double tip = r / std::tan(59.0 * kPi / 180);
        const Plane section{.origin = {x, y, 0}, .x_axis = {1, 0, 0}, .y_axis = {0, 0, 1}};
        Contour outline;
        const Vec2 pts[] = {{0, z - tip}, {r, z}, {r, 11}, {0, 11}};
        for (int i = 0; i < 4; ++i) outline.segments.push_back(CurveSeg::Line{pts[i], pts[(i + 1) % 4]});
        return ok(kernel->revolve(Profile{{outline}, section}, {x, y, 0}, {0, 0, 1}, 2 * kPi));
    }
    ShapeHandle cut(ShapeHandle body, ShapeHandle tool) { return ok(kernel->boolean(body, tool, BooleanOp::Cut)); }
    ShapeHandle fuse(ShapeHandle body, ShapeHandle tool) { return ok(kernel->boolean(body, tool, BooleanOp::Union)); }
    TopologyDescription topology(ShapeHandle shape) {
        auto t = kernel->topology(shape);
        EXPECT_TRUE(t) << t.error().to_string();
        return t.value_or(TopologyDescription{});
    }
};

const ModelCylinder* cylinder_near(const std::vector<ModelCylinder>& list, double x, double y, double radius) {
    for (const ModelCylinder& c : list)
        if (std::abs(c.start[0] - x) < 1e-6 && std::abs(c.start[1] - y) < 1e-6 && std::abs(c.radius - radius) < 1e-6)
            return &c;
    return nullptr;
}

TEST_F(ModelCylindersOnKernel, HolesBossesAndTheirEndsOnRealBodies) {
    ShapeHandle drilled = plate(60, 40);
    drilled = cut(drilled, column(10, 10, 3, -1, 11));  // through
    drilled = cut(drilled, column(30, 10, 2, 5, 11));   // blind, flat bottom at z = 5
    drilled = cut(drilled, drill(50, 10, 2.5, 4));      // blind, drill point below z = 4
    drilled = cut(drilled, column(20, 30, 4, 7, 11));   // counterbore 3 deep ...
    drilled = cut(drilled, column(20, 30, 2, -1, 11));  // ... over a through hole
    ShapeHandle bossed = fuse(plate(20, 20), column(10, 10, 5, 10, 15));

    const BodyId first = BodyId::new_id();
    const BodyId second = BodyId::new_id();
    const std::vector<std::pair<BodyId, TopologyDescription>> bodies{{first, topology(drilled)},
                                                                     {second, topology(bossed)}};
    const std::vector<ModelCylinder> found = find_model_cylinders(bodies);
    ASSERT_EQ(found.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(found[i].body, first) << i;
    EXPECT_EQ(found[5].body, second);

    // The through hole's axis runs between the centres of its two rim circles.
    const ModelCylinder* through = cylinder_near(found, 10, 10, 3);
    ASSERT_TRUE(through);
    EXPECT_TRUE(through->is_hole);
    EXPECT_TRUE(through->through);
    const auto [low, high] = std::minmax(through->start[2], through->end[2]);
    EXPECT_NEAR(low, 0, 1e-6);
    EXPECT_NEAR(high, 10, 1e-6);
    expect_point({through->end[0], through->end[1], 0}, {10, 10, 0});

    for (const auto& [x, r, what] : {std::tuple{30.0, 2.0, "flat bottom"}, std::tuple{50.0, 2.5, "drill point"}}) {
        const ModelCylinder* blind = cylinder_near(found, x, 10, r);
        ASSERT_TRUE(blind) << what;
        EXPECT_TRUE(blind->is_hole) << what;
        EXPECT_FALSE(blind->through) << what;
    }

    // The counterbore and the hole under it share the axis but not the radius.
    const ModelCylinder* bore = cylinder_near(found, 20, 30, 4);
    const ModelCylinder* shank = cylinder_near(found, 20, 30, 2);
    ASSERT_TRUE(bore && shank);
    EXPECT_TRUE(bore->is_hole && shank->is_hole);

    const ModelCylinder& boss = found[5];
    EXPECT_NEAR(boss.radius, 5, 1e-6);
    EXPECT_FALSE(boss.is_hole);
    EXPECT_FALSE(boss.through);  // its top disc closes it
}

// A hand-made description of a vertical hole wall about (0, 0) from z = 0 to z = 10, radius 3,
// made of `parts` faces, each bounded by arcs of `arc_fraction` of its share of the rims. The
// outward normals point at the axis, as on a hole.
TopologyDescription hole_wall(int parts, double arc_fraction, double z1 = 10) {
    const double r = 3;
    TopologyDescription t;
    for (int p = 0; p < parts; ++p) {
        const double a = 2 * kPi * p / parts;
        const Vec3 radial{std::cos(a), std::sin(a), 0};
        const auto v0 = static_cast<std::uint32_t>(t.vertices.size());
        t.vertices.push_back(radial * r);
        t.vertices.push_back(radial * r + Vec3{0, 0, z1});
        const auto e0 = static_cast<std::uint32_t>(t.edges.size());
        const double arc = 2 * kPi * r / parts * arc_fraction;
        t.edges.push_back({.vertices = {v0},
                           .faces = {static_cast<std::uint32_t>(p)},
                           .circle = CircleInfo{{0, 0, 0}, r, {0, 0, 1}, parts == 1},
                           .length = arc,
                           .curve = CurveKind::Circle});
        t.edges.push_back({.vertices = {v0 + 1},
                           .faces = {static_cast<std::uint32_t>(p)},
                           .circle = CircleInfo{{0, 0, z1}, r, {0, 0, 1}, parts == 1},
                           .length = arc,
                           .curve = CurveKind::Circle});
        t.edges.push_back({.vertices = {v0, v0 + 1}, .faces = {static_cast<std::uint32_t>(p)}, .length = z1});
        t.faces.push_back({.edges = {e0, e0 + 1, e0 + 2}, .normal = -radial, .surface = SurfaceKind::Cylinder});
    }
    return t;
}

std::vector<ModelCylinder> cylinders_of(TopologyDescription t) {
    const std::vector<std::pair<BodyId, TopologyDescription>> bodies{{BodyId::new_id(), std::move(t)}};
    return find_model_cylinders(bodies);
}

TEST(ModelCylinders, SplitWallsMergeAndOpenEndsMustBeWhole) {
    // Two half walls are one hole.
    const auto halves = cylinders_of(hole_wall(2, 1.0));
    ASSERT_EQ(halves.size(), 1u);
    EXPECT_TRUE(halves[0].is_hole);
    EXPECT_TRUE(halves[0].through);
    expect_point(halves[0].start, {0, 0, 0});
    expect_point(halves[0].end, {0, 0, 10});

    // A slot through the wall leaves only arcs of the rim: 98 % of the circle is still a hole,
    // 97 % is not.
    EXPECT_EQ(cylinders_of(hole_wall(1, 0.99)).size(), 1u);
    EXPECT_EQ(cylinders_of(hole_wall(1, 0.981)).size(), 1u);
    EXPECT_TRUE(cylinders_of(hole_wall(1, 0.97)).empty());
    EXPECT_TRUE(cylinders_of(hole_wall(1, 0.9)).empty());

    // A wall bounded by one circle and its seam has no axis.
    TopologyDescription one_rim = hole_wall(1, 1.0);
    one_rim.faces[0].edges = {0, 2};
    EXPECT_TRUE(cylinders_of(one_rim).empty());

    // A wall whose outward normal points away from the axis is a boss.
    TopologyDescription boss = hole_wall(1, 1.0);
    boss.faces[0].normal = -boss.faces[0].normal;
    ASSERT_EQ(cylinders_of(boss).size(), 1u);
    EXPECT_FALSE(cylinders_of(boss)[0].is_hole);
}

TEST(ModelCylinders, OnlyAPlaneOfTheCylindersOwnCirclesOrAConeCapsAnEnd) {
    // A plane bounded by the rim circle at z = 10 and nothing else closes that end.
    const auto with_plane = [](std::vector<std::uint32_t> edges) {
        TopologyDescription t = hole_wall(1, 1.0);
        t.faces.push_back({.edges = std::move(edges), .normal = {0, 0, -1}, .surface = SurfaceKind::Plane});
        t.edges[1].faces.push_back(1);
        return t;
    };
    CylinderCandidate wall{.faces = {0}, .start = {0, 0, 0}, .end = {0, 0, 10}, .radius = 3, .is_hole = true};
    const double g = 1e-5;
    EXPECT_TRUE(axis_end_capped(with_plane({1}), wall, {0, 0, 10}, g));
    EXPECT_FALSE(axis_end_capped(with_plane({1}), wall, {0, 0, 0}, g));
    // Closed by a plane that also carries a straight edge (the top of a plate): open.
    EXPECT_FALSE(axis_end_capped(with_plane({1, 2}), wall, {0, 0, 10}, g));
    EXPECT_TRUE(cylinders_of(with_plane({1, 2}))[0].through);
    EXPECT_FALSE(cylinders_of(with_plane({1}))[0].through);

    TopologyDescription cone = with_plane({1, 2});
    cone.faces[1].surface = SurfaceKind::Cone;
    EXPECT_TRUE(axis_end_capped(cone, wall, {0, 0, 10}, g));

    // The two rims, each once, and their length.
    const TopologyDescription halves = hole_wall(2, 1.0);
    const std::vector<std::uint32_t> both{0, 1, 0};
    EXPECT_EQ(circle_edges_at(halves, both, {0, 0, 0}, g), (std::vector<std::uint32_t>{0, 3}));
    EXPECT_NEAR(circle_length_at(halves, both, {0, 0, 0}, g), 6 * kPi, 1e-9);
}

}  // namespace
}  // namespace cad
