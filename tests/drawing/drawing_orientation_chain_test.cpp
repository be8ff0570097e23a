// The orientation of a view resolved through its chain of projections: from model views and
// from standard views, in both projection conventions, with loops and missing parents; the
// projection step itself; the axes of a section view across a cutting line and of an auxiliary
// view across a picked edge; and the axes seen from an eye.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawing/drawing_orientation_chain.h"

namespace cad {
namespace {

constexpr double kA = 0.7071067811865475;
constexpr double kB = 0.5773502691896258;

void expect_near(const Vec3& got, const Vec3& want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " [" << i << "]";
}

DrawingView model_view(ViewId id, Vec3 right, Vec3 sight) {
    DrawingView v;
    v.id = id;
    v.model_view = ModelViewSpec{model_view_orientation::Front{}, right, sight, std::nullopt};
    return v;
}

DrawingView projected(ViewId id, ViewId parent, ProjectionSide side) {
    DrawingView v;
    v.id = id;
    v.projected = ProjectedViewSpec{parent, side};
    return v;
}

TEST(ViewOrientationChain, ProjectedFromAFrontModelView) {
    const std::vector<DrawingView> views{model_view(1, {1, 0, 0}, {0, 1, 0}), projected(2, 1, ProjectionSide::Right),
                                         projected(3, 1, ProjectionSide::Up), projected(4, 2, ProjectionSide::Up)};
    auto right = compose_view_transform_chain(views, std::nullopt, ProjectionConvention::ThirdAngle, 2);
    ASSERT_TRUE(right);
    expect_near(right->right, {0, 1, 0}, "right");
    expect_near(right->sight, {-1, 0, 0}, "sight");
    expect_near(right->up, {0, 0, 1}, "up");
    right = compose_view_transform_chain(views, std::nullopt, ProjectionConvention::FirstAngle, 2);
    expect_near(right->right, {0, -1, 0}, "first-angle right");
    expect_near(right->sight, {1, 0, 0}, "first-angle sight");

    expect_near(view_transform(views, std::nullopt, ProjectionConvention::ThirdAngle, 3)->sight, {0, 0, -1}, "up 3rd");
    expect_near(view_transform(views, std::nullopt, ProjectionConvention::FirstAngle, 3)->sight, {0, 0, 1}, "up 1st");

    // Two links: the step next to the base is applied first (right, then up from it).
    auto two = compose_view_transform_chain(views, std::nullopt, ProjectionConvention::ThirdAngle, 4);
    ASSERT_TRUE(two);
    expect_near(two->right, {0, 1, 0}, "two-step right");
    expect_near(two->sight, {0, 0, -1}, "two-step sight");
}

TEST(ViewOrientationChain, StandardViewsAndUnresolvable) {
    StandardViews standard;
    standard.frames = ViewFrames::LegacyMirrored;
    standard.views = {{StandardViewOrientation::Front, 10}, {StandardViewOrientation::Right, 11}};
    // View 11 is a standard view but also a model view: the model view wins.
    const std::vector<DrawingView> views{model_view(11, {0, 0, 1}, {1, 0, 0}), projected(12, 10, ProjectionSide::Up),
                                         projected(20, 21, ProjectionSide::Up), projected(21, 20, ProjectionSide::Left),
                                         projected(30, 99, ProjectionSide::Up)};
    const auto conv = ProjectionConvention::ThirdAngle;
    auto front = compose_view_transform_chain(views, standard, conv, 10);
    ASSERT_TRUE(front);
    expect_near(front->right, {1, 0, 0}, "front right");
    expect_near(front->sight, {0, -1, 0}, "front sight");
    expect_near(front->up, {0, 0, 1}, "mirrored up = sight x right");
    expect_near(view_transform(views, standard, conv, 11)->right, {0, 0, 1}, "model view kept");
    // Up from the mirrored front: U = S x R = (0, 0, 1), sight -U.
    expect_near(view_transform(views, standard, conv, 12)->sight, {0, 0, -1}, "top from front");

    EXPECT_FALSE(compose_view_transform_chain(views, standard, conv, 20));  // a loop
    EXPECT_FALSE(compose_view_transform_chain(views, standard, conv, 30));  // parent not on the page
    EXPECT_FALSE(compose_view_transform_chain(views, standard, conv, 77));
    EXPECT_FALSE(compose_view_transform_chain(views, std::nullopt, conv, 12));
}

TEST(ViewOrientationChain, DiagonalFromFrontIsTheIsometric) {
    const ProjectionStep step =
        project_model_view_basis({1, 0, 0}, {0, 1, 0}, ProjectionSide::Diagonal, ProjectionConvention::FirstAngle);
    expect_near(step.right, {kA, kA, 0}, "right");
    expect_near(step.sight, {-kB, kB, -kB}, "sight");
    EXPECT_EQ(step.offset_direction, (Point2{kA, kA}));
    EXPECT_EQ(project_view_basis(ViewFrames::Eye, {1, 0, 0}, {0, 1, 0}, ProjectionSide::Left,
                                 ProjectionConvention::ThirdAngle)
                  .offset_direction,
              (Point2{-1, 0}));
}

TEST(SectionViewAxes, FromACuttingLine) {
    const StandardViewBasis front{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    auto axes = view_basis_from_points(front, {0, 0, 1}, {1, 0, 0});
    ASSERT_TRUE(axes);
    expect_near(axes->right, {0, 1, 0}, "right");
    expect_near(axes->sight, {-1, 0, 0}, "sight");
    // The line reversed gives the same view.
    axes = view_basis_from_points(front, {0, 0, -3}, {2, 0, 0});
    ASSERT_TRUE(axes);
    expect_near(axes->right, {0, 1, 0}, "reversed line right");

    EXPECT_FALSE(view_basis_from_points(front, {0, 2, 0}, {1, 0, 0}));  // line along the sight
    EXPECT_FALSE(view_basis_from_points(front, {0, 0, 1}, {0, 1, 1}));  // side in the plane of sight and line
    EXPECT_FALSE(view_basis_from_points(StandardViewBasis{}, {0, 0, 1}, {1, 0, 0}));  // no sight
}

TEST(AuxiliaryViewAxes, LookAcrossThePickedEdge) {
    // The Front view's right-hand edge runs up the sheet; seen from the right it is the Right view.
    const StandardViewBasis front{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    auto right = auxiliary_view_basis(front, {0, 0, 1}, {1, 0});
    ASSERT_TRUE(right);
    expect_near(right->sight, {-1, 0, 0}, "sight towards the edge");
    expect_near(right->right, {0, 1, 0}, "right");
    // A slanted edge: the view looks square onto it, whichever way the edge was drawn.
    auto slanted = auxiliary_view_basis(front, {kA, 0, kA}, {kA, -kA});
    auto reversed = auxiliary_view_basis(front, {-kA, 0, -kA}, {kA, -kA});
    ASSERT_TRUE(slanted && reversed);
    expect_near(slanted->sight, {-kA, 0, kA}, "slanted sight");
    expect_near(reversed->sight, slanted->sight, "the same sight");
    expect_near(reversed->right, slanted->right, "the same right");
    // A side along the edge, or nothing finite, spans no view.
    EXPECT_FALSE(auxiliary_view_basis(front, {0, 0, 1}, {0, 1}));
    EXPECT_FALSE(auxiliary_view_basis(front, {0, 0, 1}, {std::nan(""), 0}));
    EXPECT_FALSE(auxiliary_view_basis(front, {0, std::nan(""), 1}, {1, 0}));
}

TEST(EyeAxes, FromEyeTargetAndUp) {
    struct Case {
        const char* what;
        Vec3 eye, target, up;
        Vec3 right, sight;
    };
    const Case cases[] = {
        {"front", {0, -100, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"far away and off the origin", {5, 5, 1e6}, {5, 5, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"an up that leans is squared", {0, -100, 0}, {0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"an up along a sight straight down gives the x axis", {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}},
        {"an up along a level sight gives the level right", {0, -10, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"an up along a sideways sight", {10, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto axes = basis_from_eye(c.eye, c.target, c.up);
        ASSERT_TRUE(axes);
        expect_near(axes->right, c.right, "right");
        expect_near(axes->sight, c.sight, "sight");
        EXPECT_NEAR(dot(axes->right, axes->sight), 0, 1e-15);
    }
    const double nan = std::nan("");
    EXPECT_FALSE(basis_from_eye({1, 2, 3}, {1, 2, 3}, {0, 0, 1})) << "eye on the target";
    EXPECT_FALSE(basis_from_eye({nan, 0, 0}, {0, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(basis_from_eye({0, 0, 0}, {1e308, -1e308, 1e308}, {0, 0, 1})) << "a distance that overflows";
    auto no_up = basis_from_eye({0, -10, 0}, {0, 0, 0}, {nan, 0, 0});
    ASSERT_TRUE(no_up) << "an up that is not finite is replaced";
    expect_near(no_up->right, {1, 0, 0}, "right without an up");
}

}  // namespace
}  // namespace cad
