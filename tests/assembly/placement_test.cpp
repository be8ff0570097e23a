// Placement arithmetic: an unnormalised quaternion acts as its unit form and a zero one is
// refused; composing with the inverse gives back every point; the matrix agrees with
// transform_point; the Euler angles round-trip, gimbal lock included; bounds and meshes are moved
// in double precision. Instance suffixes of component names and the ids of pattern instances.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "support/placed_bounds.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// The quaternion is given as x, y, z, w, so {0, 0, 0, 1} is no rotation. It is stored exactly as
// passed, which lets the tests hand over lengths other than one.
Transform make(Quat rotation, Vec3 translation = {0, 0, 0}) {
    Transform t;
    t.rotation = rotation;
    t.translation = translation;
    return t;
}

// The tolerance is absolute and applies to each component on its own; a failure names the
// component that is off.
void expect_near(const Vec3& actual, const Vec3& expected, double tolerance = 1e-12) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// A rotation that is neither axis-aligned nor unit length, with a translation.
const Transform kTilted = make({0.3, -0.5, 0.2, 0.9}, {4, -2, 7.5});

TEST(Placement, TheQuaternionIsNormalisedBeforeUse) {
    const Transform doubled = make({0, 0, 0, 2}, {1, 2, 3});
    EXPECT_TRUE(transform_is_valid(doubled));
    expect_near(transform_point(doubled, {5, -6, 7}), {6, -4, 10});
    // The exact comparison holds because 2 divided by the length 2 is exactly 1. The expected list
    // also fixes the storage order: columns one after another, with the translation 1, 2, 3 at
    // indices 12 to 14.
    const Matrix4 m = transform_matrix(doubled);
    EXPECT_EQ(m, (Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}}));

    // A quarter turn about z stored at length 3 turns x into y.
    expect_near(transform_point(make({0, 0, 3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}), {1, 0, 0}), {0, 1, 0});
}

// Finite components are not enough. The squared length must be finite and above zero too: 1e200
// squared overflows to infinity and 1e-200 squared underflows to 0, so neither quaternion could be
// normalised.
TEST(Placement, ValidityNeedsFiniteNumbersAndANonZeroQuaternion) {
    struct Case {
        Transform t;
        bool valid;
        const char* why;
    };
    const Case cases[] = {
        {make({0, 0, 0, 1}), true, "identity"},
        {make({0, 0, 0, 0}), false, "zero quaternion"},
        {make({kNaN, 0, 0, 1}), false, "not-a-number rotation"},
        {make({0, 0, 0, 1}, {0, kInf, 0}), false, "infinite translation"},
        {make({1e200, 1e200, 0, 0}), false, "squared length overflows"},
        {make({1e-200, 0, 0, 0}), false, "squared length underflows to zero"},
    };
    for (const Case& c : cases) EXPECT_EQ(transform_is_valid(c.t), c.valid) << c.why;
}

TEST(Placement, ComposeAppliesTheRightOperandFirstAndTheInverseUndoes) {
    const Transform quarter_z = make({0, 0, std::sqrt(0.5), std::sqrt(0.5)});
    const Transform shift_x = make({0, 0, 0, 1}, {10, 0, 0});
    // quarter_z ∘ shift_x: shift first, then turn: (1, 0, 0) → (11, 0, 0) → (0, 11, 0).
    expect_near(transform_point(compose_transforms(quarter_z, shift_x), {1, 0, 0}), {0, 11, 0});
    // With the operands swapped the turn comes first: (1, 0, 0) → (0, 1, 0) → (10, 1, 0).
    expect_near(transform_point(compose_transforms(shift_x, quarter_z), {1, 0, 0}), {10, 1, 0});

    // The squared length of kTilted's quaternion is 0.09 + 0.25 + 0.04 + 0.81 = 1.19, so an
    // inverse that merely conjugated it without normalising would scale the points. The inverse is
    // checked both composed into one transform and applied as a second step.
    const Transform round_trip = compose_transforms(kTilted, invert_transform(kTilted));
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-40, 15, 0.25}}) {
        expect_near(transform_point(round_trip, p), p);
        expect_near(transform_point(invert_transform(kTilted), transform_point(kTilted, p)), p);
    }
    // The composed rotation is stored at unit length.
    const Quat& q = compose_transforms(make({0, 0, 0, 5}), make({0, 3, 0, 4})).rotation;
    // Both inputs have length 5, so their plain product would have length 25 and this sum would be
    // 625.
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-15);
}

TEST(Placement, TheMatrixMovesPointsAsTransformPointDoes) {
    const Matrix4 m = transform_matrix(kTilted);
    // The bottom row must be exactly 0, 0, 0, 1, because the product below leaves it out and does
    // no division by a fourth coordinate.
    EXPECT_EQ(m.at(3, 0), 0);
    EXPECT_EQ(m.at(3, 1), 0);
    EXPECT_EQ(m.at(3, 2), 0);
    EXPECT_EQ(m.at(3, 3), 1);
    const Vec3 p{3, -1, 2};
    Vec3 by_matrix{};
    for (int r = 0; r < 3; ++r) {
        // at() takes the row first and then the column, so column 3 is the translation, added once
        // as for a point whose fourth coordinate is 1.
        by_matrix[static_cast<std::size_t>(r)] = m.at(r, 0) * p[0] + m.at(r, 1) * p[1] + m.at(r, 2) * p[2] + m.at(r, 3);
    }
    expect_near(by_matrix, transform_point(kTilted, p));
}

TEST(Placement, EulerAnglesRoundTripAndGimbalLockMovesTheTurnToX) {
    const Transform x90 = euler_deg_to_quaternion({90, 0, 0}, {1, 2, 3});
    // A turn by 90 degrees stores the sine and cosine of half the angle, both √0.5, in x and w.
    EXPECT_NEAR(x90.rotation[0], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(x90.rotation[1], 0, 1e-15);
    EXPECT_NEAR(x90.rotation[2], 0, 1e-15);
    EXPECT_NEAR(x90.rotation[3], std::sqrt(0.5), 1e-15);
    EXPECT_EQ(x90.translation, (Vec3{1, 2, 3}));

    struct Case {
        Vec3 in, out;
    };
    // At y = ±90 the x and z turns share one axis, so only their combination can be read back. The
    // result puts it all in x and leaves z at 0: x + z at +90, giving 0 + 30 = 30, and x − z at
    // −90, giving 0 − 30 = −30. Away from there the angles come back unchanged.
    const Case cases[] = {
        {{90, 0, 0}, {90, 0, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-120, 45, 170}, {-120, 45, 170}},
        {{0, 90, 0}, {0, 90, 0}}, {{0, 90, 30}, {30, 90, 0}},   {{0, -90, 30}, {-30, -90, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 back = quaternion_to_euler_deg(euler_deg_to_quaternion(c.in, {0, 0, 0}).rotation);
        expect_near(back, c.out, 1e-9);
    }
    // Read back from a quaternion that is not unit length.
    expect_near(quaternion_to_euler_deg({0, 0, 0, 4}), {0, 0, 0});

    // q = qx ⊗ qy ⊗ qz turns a point about z first and about x last.
    const Transform xyz = euler_deg_to_quaternion({90, 90, 0}, {0, 0, 0});
    // The y turn takes (1, 0, 0) to (0, 0, −1), and the x turn takes that to (0, 1, 0). In the
    // opposite order the x turn would leave the point alone and the result would be (0, 0, −1).
    expect_near(transform_point(xyz, {1, 0, 0}), {0, 1, 0});
}

TEST(Placement, BoundsOfMovedPointsOrNoneWhenAnythingIsNotFinite) {
    const std::vector<Vec3f> points{{0, 0, 0}, {2, 1, -1}, {-1, 3, 0.5f}};
    // The turn maps (x, y) to (−y, x) and 10 is then added to x, so the points become (10, 0, 0),
    // (9, 2, −1) and (7, −1, 0.5). The box must come from the moved points, not from the old
    // corners.
    const auto bounds = transformed_bounds(make({0, 0, std::sqrt(0.5), std::sqrt(0.5)}, {10, 0, 0}), points);
    ASSERT_TRUE(bounds);
    expect_near(bounds->min, {7, -1, -1});
    expect_near(bounds->max, {10, 2, 0.5});

    const std::vector<Vec3f> huge{{0, 0, 0}, {3e38f, 0, 0}};
    EXPECT_FALSE(transformed_bounds(make({0, 0, 0, 0}), points)) << "zero quaternion";
    EXPECT_FALSE(transformed_bounds(make({0, 0, 0, 1}), {})) << "no points";
    EXPECT_FALSE(transformed_bounds(make({0, 0, 0, 1}), std::vector<Vec3f>{{std::nanf(""), 0, 0}})) << "NaN point";
    // One infinite point is enough to lose the whole box, even with a finite point before it.
    EXPECT_FALSE(transformed_bounds(make({0, 0, 0, 1}), std::vector<Vec3f>{{0, 0, 0}, {0, -INFINITY, 0}}))
        << "infinite point";
    // The sum 3e38 + 3e38 = 6e38 exceeds the largest float, about 3.4e38, so this passes only if
    // the points are widened before they are moved.
    EXPECT_TRUE(transformed_bounds(make({0, 0, 0, 1}, {3e38, 0, 0}), huge)) << "past f32 range but finite in f64";
}

TEST(Placement, MeshPositionsAndEdgesMoveNormalsOnlyTurn) {
    BodyMesh mesh;
    mesh.positions = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.normals = {{2, 0, 0}, {0, 0, 1}, {0, 0, 1}};  // the first one not unit: its length stays
    mesh.indices = {0, 1, 2};
    mesh.face_ids = {7};
    mesh.cap_face_ids = {3};
    mesh.deflection = 0.1;
    mesh.edges = {{{{1, 0, 0}, {0, 1, 0}}, 4, EdgeClass::Sharp}};
    const Transform quarter_z = make({0, 0, std::sqrt(0.5), std::sqrt(0.5)}, {0, 0, 5});

    const BodyMesh moved = transform_mesh(quarter_z, mesh);
    ASSERT_EQ(moved.positions.size(), 3u);
    EXPECT_NEAR(moved.positions[0][0], 0, 1e-7);
    EXPECT_NEAR(moved.positions[0][1], 1, 1e-7);
    EXPECT_NEAR(moved.positions[0][2], 5, 1e-7);
    EXPECT_NEAR(moved.normals[0][1], 2, 1e-7) << "normals are turned, not moved or renormalised";
    // This normal lies along the translation, so moving it like a point would give 6 instead of 1.
    EXPECT_NEAR(moved.normals[1][2], 1, 1e-7);
    ASSERT_EQ(moved.edges.size(), 1u);
    // The second edge point (0, 1, 0) turns to (−1, 0, 0) and is then raised by 5, just as the
    // triangle positions are.
    EXPECT_NEAR(moved.edges[0].points[1][0], -1, 1e-7);
    EXPECT_NEAR(moved.edges[0].points[1][2], 5, 1e-7);
    EXPECT_EQ(moved.edges[0].edge_id, 4u);
    // Triangles, face ids and deflection do not depend on the pose and must come through
    // unchanged.
    EXPECT_EQ(moved.indices, mesh.indices);
    EXPECT_EQ(moved.face_ids, mesh.face_ids);
    EXPECT_EQ(moved.cap_face_ids, mesh.cap_face_ids);
    EXPECT_EQ(moved.deflection, mesh.deflection);

    mesh.edges.clear();
    EXPECT_TRUE(transform_mesh(quarter_z, mesh).edges.empty());
}

TEST(InstanceSuffix, SplitsOnlyAFullNumberInTheLastBrackets) {
    struct Case {
        const char* name;
        const char* base;
        std::optional<std::uint32_t> number;
    };
    // The last "<" opens the suffix, so "A<1<2>" keeps "A<1" as its base. Only digits may stand
    // inside, leading zeros included, and something must precede the bracket. 4294967295 is the
    // largest 32-bit value; one more gives no suffix rather than a wrapped number.
    const Case cases[] = {
        {"Bracket<2>", "Bracket", 2},
        {"Bracket <2>", "Bracket ", 2},
        {"A<1<2>", "A<1", 2},
        {"A<1><2>", "A<1>", 2},
        {"Bracket<0>", "Bracket", 0},
        {"Bracket<007>", "Bracket", 7},
        {"Bracket<4294967295>", "Bracket", 4294967295u},
        {"Bracket<>", "Bracket<>", std::nullopt},
        {"<2>", "<2>", std::nullopt},
        {"Bracket<2", "Bracket<2", std::nullopt},
        {"Bracket<+2>", "Bracket<+2>", std::nullopt},
        {"Bracket<-2>", "Bracket<-2>", std::nullopt},
        {"Bracket<x>", "Bracket<x>", std::nullopt},
        {"Bracket<2 >", "Bracket<2 >", std::nullopt},
        {"Bracket<4294967296>", "Bracket<4294967296>", std::nullopt},
        {"Bracket<2>x", "Bracket<2>x", std::nullopt},
        {"Bracket", "Bracket", std::nullopt},
        {">", ">", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const InstanceSuffix split = split_instance_suffix(c.name);
        // Without a valid suffix the base is the whole name, brackets included, and nothing is
        // trimmed from it.
        EXPECT_EQ(split.base, c.base) << c.name;
        EXPECT_EQ(split.number, c.number) << c.name;
    }
}

TEST(PatternInstanceIds, TheIndexIsXoredIntoTheLastFourBytesLittleEndian) {
    UuidBytes seed{};
    // The first twelve bytes all differ, so a changed or misplaced one would show. The last four
    // are zeroed so that the XOR leaves the bare index there.
    for (std::size_t i = 0; i < 16; ++i) seed[i] = static_cast<std::uint8_t>(0xa0 + i);
    seed[12] = seed[13] = seed[14] = seed[15] = 0;

    UuidBytes expected = seed;
    expected[12] = 0x03;
    EXPECT_EQ(pack_ref_key({PatternId(seed), 3}).bytes(), expected);

    seed[12] = 0xff;
    seed[15] = 0x80;
    expected = seed;
    // The lowest byte of 0x01020304 goes first, and 0xff ^ 0x04 = 0xfb. Overwriting would leave
    // 0x04, and adding would carry out of the byte, so this seed tells XOR from both.
    expected[12] = 0xff ^ 0x04;
    expected[13] = 0x03;
    expected[14] = 0x02;
    expected[15] = 0x80 ^ 0x01;
    EXPECT_EQ(pack_ref_key({PatternId(seed), 0x01020304}).bytes(), expected);
    // XOR with 0 changes nothing, so index 0 yields a component id with the same bytes as the
    // pattern's id.
    EXPECT_EQ(pack_ref_key({PatternId(seed), 0}), ComponentId(seed));
}

}  // namespace
}  // namespace cad
