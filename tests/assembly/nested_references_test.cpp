// Keys and lifts of plane and axis references inside nested sub-assemblies:
// - the key text for planes and axes, numbers in their shortest form (1, -0, 0.5, NaN, inf);
// - a reference lifted two levels keeps its key while nothing moves and changes it when an inner
//   component moves; labels compose from the outside in;
// - matrices with a non-finite entry or a collapsing scale give nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assembly/nested_references.h"

namespace cad {
namespace {

using Matrix34 = std::array<std::array<double, 4>, 3>;
constexpr Matrix34 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

NestedReference face(const ComponentId& holder) {
    return NestedReference{{holder}, "face:3", "Face 3", BodyId::new_id(), {1, 0.5, -0.0}, {0, 0, 2}};
}

TEST(NestedReferences, KeysNameEveryPartOfTheTarget) {
    const ComponentId outer = ComponentId::new_id();
    const ComponentId inner = ComponentId::new_id();
    NestedReference ref = face(inner);
    ref.path.insert(ref.path.begin(), outer);
    const std::string tail = ";body=" + ref.body.to_string() + ";leaf=face:3;at=1,0.5,-0;0,0,2";
    const std::string path = "path=" + outer.to_string() + "/" + inner.to_string();
    EXPECT_EQ(nested_plane_target(ref).key, "nested-plane-v1:" + path + tail);
    const NestedTarget axis = nested_axis_target(ref);
    EXPECT_EQ(axis.key, "nested-axis-v1:" + path + tail);
    EXPECT_EQ(axis.kind, NestedTargetKind::Axis);
    EXPECT_EQ(axis.label, "Face 3");
    EXPECT_EQ(axis.path, ref.path);

    ref.point = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                 -std::numeric_limits<double>::infinity()};
    EXPECT_TRUE(nested_plane_target(ref).key.ends_with(";at=NaN,inf,-inf;0,0,2"));
}

TEST(NestedReferences, LiftingComposesPathsAndLabelsAndKeepsKeysStable) {
    const ComponentId bracket = ComponentId::new_id();
    const ComponentId frame = ComponentId::new_id();
    const NestedReference ref = face(ComponentId::new_id());
    const Matrix34 moved{{{0, -1, 0, 10}, {1, 0, 0, 0}, {0, 0, 1, 5}}};  // 90 degrees about z, then shifted
    const auto once = lift_nested_reference(ref, bracket, "Bracket", moved);
    ASSERT_TRUE(once);
    EXPECT_EQ(once->label, "Bracket / Face 3");
    EXPECT_EQ(once->path.front(), bracket);
    EXPECT_EQ(once->point, (Vec3{9.5, 1, 5}));
    EXPECT_EQ(once->direction, (Vec3{0, 0, 1}));  // normalised
    const auto twice = lift_nested_reference(*once, frame, "Frame", kIdentity);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->label, "Frame / Bracket / Face 3");
    EXPECT_EQ(twice->path.size(), 3u);

    const auto again =
        lift_nested_reference(*lift_nested_reference(ref, bracket, "Bracket", moved), frame, "Frame", kIdentity);
    EXPECT_EQ(nested_plane_target(*again).key, nested_plane_target(*twice).key);
    Matrix34 shifted = moved;
    shifted[0][3] = 11;  // the bracket moved inside its sub-assembly
    const auto elsewhere =
        lift_nested_reference(*lift_nested_reference(ref, bracket, "Bracket", shifted), frame, "Frame", kIdentity);
    EXPECT_NE(nested_plane_target(*elsewhere).key, nested_plane_target(*twice).key);
}

TEST(NestedReferences, AnUnusableMatrixGivesNothingAndAFlattenedDirectionIsZero) {
    const NestedReference ref = face(ComponentId::new_id());
    Matrix34 not_finite = kIdentity;
    not_finite[1][3] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(lift_nested_reference(ref, ComponentId::new_id(), "P", not_finite));

    Matrix34 flattened = kIdentity;
    flattened[2][2] = 0;  // squashes the z normal to nothing
    const auto lifted = lift_nested_reference(ref, ComponentId::new_id(), "P", flattened);
    ASSERT_TRUE(lifted) << "the candidate is kept";
    EXPECT_EQ(lifted->direction, (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace cad
