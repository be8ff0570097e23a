// Section planes across a world axis: which normals count (within 1e-6 of an axis, finite),
// the offset along each axis's normal, and the status text of a plane found so; view-cube picks
// turn the camera (a face to its standard view, orthographic; an edge or corner along its diagonal) or,
// for a direction of no length or a face that does not exist, leave it alone; and a part's display
// name.

#include "drawing/section_cut_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include "support/special_values.h"
#include "support/view_picks.h"

namespace cad::ui {
namespace {

using cad::test::kNaN;
using cad::test::kPi;

TEST(DrawingSectionUtils, AxisAlignedPlanes) {
    const struct {
        Vec3 normal;
        Vec3 point;
        std::optional<AxisSectionPlane> plane;
    } cases[] = {
        {{0, 0, 1}, {1, 2, 3}, AxisSectionPlane{SectionAxis::Z, 3}},
        {{0, 0, -7}, {1, 2, 3}, AxisSectionPlane{SectionAxis::Z, 3}},
        {{2, 0, 0}, {1, 2, 3}, AxisSectionPlane{SectionAxis::X, 1}},
        {{0, 1, 0}, {1, 12.5, 3}, AxisSectionPlane{SectionAxis::Y, -12.5}},
        {{0, 0.9999995, 0.001}, {0, 4, 0}, AxisSectionPlane{SectionAxis::Y, -4}},
        {{0.001, 0, 0.9999995}, {0, 0, 4}, AxisSectionPlane{SectionAxis::Z, 4}},
        {{0, 0.999, 0.0447}, {0, 4, 0}, std::nullopt},
        {{1, 1, 0}, {0, 0, 0}, std::nullopt},
        {{0, 0, 0}, {0, 0, 0}, std::nullopt},
        {{0, 0, kNaN}, {0, 0, 0}, std::nullopt},
        {{0, 0, 1}, {0, std::numeric_limits<double>::infinity(), 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = axis_aligned_section_plane(c.normal, c.point);
        ASSERT_EQ(got.has_value(), c.plane.has_value()) << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
        if (!got) continue;
        EXPECT_EQ(got->axis, c.plane->axis);
        EXPECT_NEAR(got->offset, c.plane->offset, 1e-12);
    }
}

TEST(DrawingSectionUtils, PlaneToCutDescription) {
    // A section on Y through y = 12.5, from the plane to the text.
    const auto plane = axis_aligned_section_plane({0, -1, 0}, {5, 12.5, 0});
    ASSERT_TRUE(plane.has_value());
    EXPECT_EQ(section_cut_description(plane->offset, plane->axis, false), "Cuts at Y = 12.5 mm, keeping the -Y side");
}

Camera still_camera() {
    Camera c = default_camera();
    c.projection = Projection::Perspective;
    return c;
}

TEST(DrawingSectionUtils, ViewCubePicksTurnTheCamera) {
    Camera face = still_camera();
    ASSERT_TRUE(view_direction_to_camera(view_cube_pick::Face{static_cast<std::uint8_t>(StandardView::Top)}, face));
    EXPECT_EQ(face.projection, Projection::Orthographic);
    ASSERT_TRUE(face.animation.has_value());
    const auto top = standard_view_angles(StandardView::Top);
    EXPECT_DOUBLE_EQ(face.animation->to_yaw, top[0]);
    EXPECT_DOUBLE_EQ(face.animation->to_pitch, top[1]);

    const struct {
        const char* name;
        ViewCubePick pick;
        double yaw, pitch;
    } turns[] = {
        // Front (eye at -Y) and Right (+X): the eye between them.
        {"front-right edge", view_cube_pick::Edge{{0, 3}}, -kPi / 4, 0},
        {"top-left edge", view_cube_pick::Edge{{4, 2}}, kPi, kPi / 4},
        {"upper corner", view_cube_pick::Corner{{1, 1, 1}}, kPi / 4, std::atan2(1, std::sqrt(2.0))},
        {"lower corner", view_cube_pick::Corner{{1, -1, -1}}, -kPi / 4, -std::atan2(1, std::sqrt(2.0))},
    };
    for (const auto& t : turns) {
        Camera c = still_camera();
        ASSERT_TRUE(view_direction_to_camera(t.pick, c)) << t.name;
        EXPECT_EQ(c.projection, Projection::Perspective) << t.name;
        ASSERT_TRUE(c.animation.has_value()) << t.name;
        EXPECT_NEAR(c.animation->to_yaw, t.yaw, 1e-12) << t.name;
        EXPECT_NEAR(c.animation->to_pitch, t.pitch, 1e-12) << t.name;
    }

    const ViewCubePick idle[] = {
        view_cube_pick::Edge{{0, 1}},  // Front and Back cancel out
        view_cube_pick::Edge{{4, 5}}, view_cube_pick::Corner{{0, 0, 0}},
        view_cube_pick::Face{6},      view_cube_pick::Edge{{0, 9}},
    };
    for (const auto& pick : idle) {
        Camera c = still_camera();
        EXPECT_FALSE(view_direction_to_camera(pick, c)) << pick.index();
        EXPECT_EQ(c, still_camera()) << pick.index();
    }
}

TEST(DrawingSectionUtils, PartDisplayName) {
    Document part = new_part_document("Part7");
    EXPECT_EQ(part_display_name(std::filesystem::path("/work/parts/Bracket.cadpart"), part), "Bracket");
    EXPECT_EQ(part_display_name(std::nullopt, part), "Part7");
    EXPECT_EQ(part_display_name(std::filesystem::path("/work/parts/"), part), "Part7");
    EXPECT_EQ(part_display_name(std::filesystem::path("/work/parts/  .cadpart"), part), "Part7");
}

}  // namespace
}  // namespace cad::ui
