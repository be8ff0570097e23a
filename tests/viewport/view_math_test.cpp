// The shared view arithmetic: the standard plane frames moved along their normals, the 2D box
// over its three inputs, and the display name of model paths.
#include "viewport/view_math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/bounds_2d.h"

namespace cad {
namespace {

// Each row moves the plane's origin along its own normal, so the sign of the normal matters: kind
// 2 faces -Y, and an offset of 10 puts its origin at y = -10. The expected normal is the cross
// product of the x and y axes.
TEST(ViewMath, StandardPlanesAtAnOffset) {
    struct Case {
        int kind;
        double offset;
        Vec3 origin, x, y, normal;
    } cases[] = {
        {0, 5, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {1, 5, {5, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {2, 10, {0, -10, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const PlaneFrame f = standard_plane_at(c.kind, c.offset);
        EXPECT_EQ(f.origin, c.origin) << c.kind;
        EXPECT_EQ(f.x_axis, c.x) << c.kind;
        EXPECT_EQ(f.y_axis, c.y) << c.kind;
        EXPECT_EQ(f.normal(), c.normal) << c.kind;
    }
}

TEST(ViewMath, BoxGrowsOverPointsPolylinesAndMorePoints) {
    using test::Box2;
    using test::extend_bounds_2d;
    // The box starts inside out, so the first point sets both ends. Each input then supplies a
    // limit: the polylines give min x -3 and max y 9, the last list gives min y -2 and max x 4.
    Box2 box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    const std::vector<std::vector<Vec2>> polylines{{{-3, 1}, {0, 0}}, {{2, 9}}};
    extend_bounds_2d(box, std::vector<Vec2>{{1, 1}}, polylines, std::vector<Vec2>{{4, -2}});
    EXPECT_EQ(box, (Box2{-3, -2, 4, 9}));

    Box2 untouched{0, 0, 1, 1};
    extend_bounds_2d(untouched, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(untouched, (Box2{0, 0, 1, 1}));
}

TEST(ViewMath, ModelDisplayName) {
    EXPECT_EQ(model_display_name("/models/bracket.kvp"), "bracket.kvp");
    EXPECT_EQ(model_display_name("/models/"), "/models/");
    // The literal is split after \xFF because a hex escape would swallow the following a. The byte
    // FF cannot occur in UTF-8 and comes back as U+FFFD.
    EXPECT_EQ(model_display_name(std::string("/m/pl\xFF"
                                             "ate.kvp")),
              "pl\xEF\xBF\xBD"
              "ate.kvp");
    EXPECT_EQ(model_display_name("/m/\xC3\xA9t\xC3\xA9.kvp"), "\xC3\xA9t\xC3\xA9.kvp");
}

}  // namespace
}  // namespace cad
