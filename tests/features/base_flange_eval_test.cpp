/*
 * Rebuilds small sheet metal parts on the OCCT kernel and compares the Base Flange with volumes,
 * bounds and bend positions worked out by hand. Each case takes a new kernel and document, adds a
 * sketch and a flange, rebuilds, and reads the shapes from the rebuild state. Bend records are
 * read from the document instead, because the rebuild writes them there. A closed profile is
 * extruded by the sheet thickness, while an open chain is thickened, bent at its corners and
 * extruded by its own depth. Refused input must give exactly one error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "document/rebuild.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

// Sheet parameters (thickness 2, bend radius 1) and a Base Flange on an open chain of lines
// through the points on the top plane.
FeatureId add_open_flange(Document& part, const std::vector<Vec2>& points, std::optional<OpenProfileFlange> open,
                          FlangeDirection direction = FlangeDirection::Up) {
    // Parameters already on the part are kept, so a caller can set its own before adding the
    // flange.
    if (!part.sheet_params) part.sheet_params = test::sheet_params();
    const SketchId sketch = test::add_top_sketch(part, points);
    const FeatureId id = insert_feature_node(
        part, "Base-Flange1", BaseFlange{.sketch = sketch, .direction = direction, .open_profile = open});
    // The body's id is built from the feature's id bytes, so the body can be listed as sheet metal
    // before a rebuild has made it.
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

// Each bend of a flange adds two cylinders, its inner and outer face. A failed topology query
// marks the test as failed and counts as 0, since a fatal assertion cannot be used in a function
// that returns a value.
std::size_t cylinder_faces(GeometryKernel& kernel, ShapeHandle shape) {
    auto topology = kernel.topology(shape);
    EXPECT_TRUE(topology.has_value());
    std::size_t count = 0;
    if (topology)
        for (const FaceInfo& face : topology->faces) count += face.surface == SurfaceKind::Cylinder;
    return count;
}

TEST(BaseFlangeEval, ClosedProfileIsExtrudedByTheThicknessInEachDirection) {
    for (FlangeDirection direction : {FlangeDirection::Up, FlangeDirection::Down, FlangeDirection::Mid}) {
        auto kernel = new_occt_kernel();
        Document part;
        test::add_base_flange(part, {0, 0}, {100, 50}, direction);
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        // 100 x 50 x 2 = 10000 in each direction; only the position along z tells them apart.
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), 10000.0, 1e-6);
        auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(box.has_value());
        const double bottom = direction == FlangeDirection::Up ? 0 : direction == FlangeDirection::Down ? -2 : -1;
        EXPECT_NEAR(box->min[2], bottom, 1e-3);
    }
}

TEST(BaseFlangeEval, ClosedProfileIgnoresAStoredDepth) {
    auto kernel = new_occt_kernel();
    Document part;
    test::add_base_flange(part, {0, 0}, {100, 50});
    // If the depth of 30 were used, the volume would be 100 * 50 * 30 = 150000 instead of 10000.
    std::get<BaseFlange>(part.features.front().def).open_profile = OpenProfileFlange{.depth_mm = 30};
    auto rebuilt = test::rebuild(part, *kernel);
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
    EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), 10000.0, 1e-6);
}

TEST(BaseFlangeEval, OpenChainIsThickenedBentAndExtrudedByItsDepth) {
    // An L: 40 along x, then 30 up y, turning left. Thickness 2, bend radius 1, depth 30. With
    // the thickness inside the turn the sketch line is the outer face (R = 3, setback 3):
    // straights of 37 and 27 plus a quarter annulus of radii 1 and 3. Reversed, the sketch
    // line is the inner face (R = 1): straights of 39 and 29 and the same annulus.
    struct Case {
        bool reverse;
        double straights;
        double max_x;
        double min_y;
    };
    // Reversing puts the thickness of 2 outside the turn, so the body reaches x = 40 + 2 = 42 and
    // y = -2 instead of ending at the sketch lines.
    for (const Case& c : {Case{false, 37 + 27, 40, 0}, Case{true, 39 + 29, 42, -2}}) {
        auto kernel = new_occt_kernel();
        Document part;
        add_open_flange(part, {{0, 0}, {40, 0}, {40, 30}},
                        OpenProfileFlange{.depth_mm = 30, .reverse_thickness = c.reverse});
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        // The quarter annulus has area 2 * pi in both cases, about 6.283. Unreversed, the section
        // is 2 * 64 + 6.283 = 134.283, and times the depth of 30 the volume is about 4028.5.
        const double area = 2 * c.straights + kPi / 4 * (3 * 3 - 1 * 1);
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), area * 30, 1e-6) << c.reverse;
        ASSERT_EQ(rebuilt.state.body_shapes.size(), 1u);
        const ShapeHandle body = rebuilt.state.body_shapes.front();
        // One bend: its inner and outer faces.
        EXPECT_EQ(cylinder_faces(*kernel, body), 2u);
        auto box = kernel->conservative_bounds(body);
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->max[0], c.max_x, 1e-3) << c.reverse;
        EXPECT_NEAR(box->min[1], c.min_y, 1e-3) << c.reverse;
        EXPECT_NEAR(box->min[2], 0, 1e-3);
        EXPECT_NEAR(box->max[2], 30, 1e-3);

        // The rebuild leaves one bend record, on the bend's axis half way up the depth.
        ASSERT_EQ(part.bends.size(), 1u);
        const BendRecord& bend = part.bends.front();
        EXPECT_DOUBLE_EQ(bend.radius, 1);
        EXPECT_DOUBLE_EQ(bend.angle, kPi / 2);
        // R is the radius of the sketch line's side of the bend, while the recorded radius stays
        // the inner 1. The axis lies R in from both lines at the corner (40, 0): at (37, 3)
        // unreversed and (39, 1) reversed.
        const double R = c.reverse ? 1 : 3;
        EXPECT_NEAR(bend.edge_ref.hint.point[0], 40 - R, 1e-12);
        EXPECT_NEAR(bend.edge_ref.hint.point[1], R, 1e-12);
        EXPECT_NEAR(bend.edge_ref.hint.point[2], 15, 1e-12);
    }
}

TEST(BaseFlangeEval, AUHasTwoBendsAndMidDepthIsSymmetric) {
    auto kernel = new_occt_kernel();
    Document part;
    add_open_flange(part, {{0, 20}, {0, 0}, {30, 0}, {30, 20}}, OpenProfileFlange{.depth_mm = 10},
                    FlangeDirection::Mid);
    auto rebuilt = test::rebuild(part, *kernel);
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
    // Thickness inside the U: straights 17, 24, 17 and two quarter annuli of radii 1 and 3.
    const double area = 2 * (17 + 24 + 17) + 2 * kPi / 4 * (9 - 1);
    EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), area * 10, 1e-6);
    EXPECT_EQ(cylinder_faces(*kernel, rebuilt.state.body_shapes.front()), 4u);
    auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
    ASSERT_TRUE(box.has_value());
    // Mid centres the depth of 10 on the sketch plane, from -5 to 5, which also puts the bend
    // records at z = 0.
    EXPECT_NEAR(box->min[2], -5, 1e-3);
    ASSERT_EQ(part.bends.size(), 2u);
    EXPECT_EQ(part.bends[1].edge_ref.hint.index_at_creation, 1u);
    EXPECT_NEAR(part.bends[0].edge_ref.hint.point[2], 0, 1e-12);
}

TEST(BaseFlangeEval, OpenChainRefusals) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::optional<OpenProfileFlange> open;
        const char* message;
    };
    const std::vector<Vec2> L{{0, 0}, {40, 0}, {40, 30}};
    // L is the chain that rebuilds in the test above, so only the depth can be at fault in the
    // first four cases. In the last one the 1 mm leg has a single bend, which needs a setback of
    // inner radius 1 plus thickness 2 = 3 mm.
    const Case cases[] = {
        {"no depth set", L, std::nullopt, "base flange: the profile is open; edit the Base Flange to set its depth"},
        {"zero depth", L, OpenProfileFlange{.depth_mm = 0}, "base flange: depth must be finite and greater than zero"},
        {"negative depth", L, OpenProfileFlange{.depth_mm = -1},
         "base flange: depth must be finite and greater than zero"},
        {"NaN depth", L, OpenProfileFlange{.depth_mm = std::nan("")},
         "base flange: depth must be finite and greater than zero"},
        {"too short",
         {{0, 0}, {40, 0}, {40, 1}},
         OpenProfileFlange{.depth_mm = 10},
         "base flange: A 1.000 mm segment of the Base Flange profile is too short for its bends: they need 3.000 mm"},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        Document part;
        add_open_flange(part, c.points, c.open);
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_EQ(rebuilt.report.errors.size(), 1u) << c.name;
        // Only the end of the message is compared; whatever stands before " failed: " is left
        // open.
        EXPECT_THAT(rebuilt.report.errors.front().message, ::testing::EndsWith(std::string(" failed: ") + c.message))
            << c.name;
        EXPECT_TRUE(part.bends.empty()) << c.name;
    }

    // Neither closed nor one chain: two separate lines.
    auto kernel = new_occt_kernel();
    Document part;
    add_open_flange(part, {{0, 0}, {10, 0}}, OpenProfileFlange{.depth_mm = 10});
    // The second line runs parallel to the first, 5 away, and shares no end point with it, so the
    // two cannot be joined into one chain.
    sketch::entities_from_segments(part.sketches.begin()->second.sketch, {{0, 5}, {10, 5}});
    auto rebuilt = test::rebuild(part, *kernel);
    ASSERT_EQ(rebuilt.report.errors.size(), 1u);
    EXPECT_THAT(rebuilt.report.errors.front().message,
                ::testing::EndsWith(" failed: base flange: A Base Flange needs a closed profile, or one open chain of "
                                    "lines and arcs"));
}

TEST(BaseFlangeEval, SheetParametersAreRequiredAndChecked) {
    struct Case {
        std::optional<SheetParams> params;
        const char* message;
    };
    // Each case spoils one value and keeps the ones before it valid, so the message names that
    // value. Both ends of the K-factor range, 0 and 1, are themselves refused.
    const Case cases[] = {
        {std::nullopt, "base flange requires sheet params; use Set Sheet Params first"},
        {test::sheet_params(0), "Sheet thickness must be finite and greater than zero"},
        {test::sheet_params(2, 0), "Bend radius must be finite and greater than zero"},
        {test::sheet_params(2, 1, 0), "K-factor must be finite, greater than 0, and less than 1"},
        {test::sheet_params(2, 1, 1), "K-factor must be finite, greater than 0, and less than 1"},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        Document part;
        test::add_base_flange(part, {0, 0}, {10, 10});
        // Assigned after the flange is added, so that the rebuild sees this case's parameters
        // whatever the helper has set.
        part.sheet_params = c.params;
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_EQ(rebuilt.report.errors.size(), 1u);
        EXPECT_THAT(rebuilt.report.errors.front().message, ::testing::EndsWith(std::string(" failed: ") + c.message));
    }
}

}  // namespace
}  // namespace cad
