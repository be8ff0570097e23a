// The Sketched Bend on the real kernel: a 100 x 50 x 2 plate bent at x = 50 loses the strip the
// allowance takes and gains the bend's quarter annulus, its far panel stands up beside the axis;
// reverse folds the other way; radius override, reliefs, the option, angle, line and sketch-plane
// refusals; the offset of the sketch plane from the sheet face; one bend record per bend; no
// shape left behind when a kernel step fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/rebuild.h"
#include "features/sketched_bend_eval.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "part_harness.h"
#include "support/counting_kernel.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using ::testing::EndsWith;

using cad::test::kPi;

SketchId line_sketch(Document& part, PlaneRef plane, Vec2 a, Vec2 b, std::vector<sketch::Entity> extra = {}) {
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{a, b}});
    for (sketch::Entity& entity : extra) s.entities.emplace(SketchEntityId::new_id(), std::move(entity));
    const SketchId id = SketchId::new_id();
    part.sketches.emplace(
        id, SketchNode{.name = "BendLine", .sketch = std::move(s), .plane = std::move(plane), .visible = false});
    return id;
}

PlaneRef top_face_plane() { return test::offset_plane(test::xy_plane(), 2); }

struct BentPlate {
    Document part;
    FeatureId bend;
};

// A 100 x 50 plate (T = 2, R = 1, K = 0.44) bent along x = 50 travelling +y: the default (Right)
// side x > 50 stays, the panel x < 50 folds up.
BentPlate bent_plate(SketchedBend def, PlaneRef plane = top_face_plane()) {
    BentPlate out;
    test::add_base_flange(out.part, {0, 0}, {100, 50});
    def.sketch = line_sketch(out.part, std::move(plane), {50, 0}, {50, 50});
    out.bend = insert_feature_node(out.part, "Bend1", def);
    return out;
}

std::string only_error(const test::Rebuilt& rebuilt) {
    if (rebuilt.report.errors.size() != 1)
        return "expected one error, got " + std::to_string(rebuilt.report.errors.size());
    return rebuilt.report.errors.front().message;
}

TEST(SketchedBendEval, NinetyDegreeBendKeepsTheSheetUpToTheAllowance) {
    // BA = pi/2 (H + K T); the strip BA x 50 x 2 goes, a quarter annulus of radii H and H + T over
    // 50 mm comes. Bend Outside: the bend starts on the line, the axis H above the top face, so
    // the folded panel stands on x in [50 - H - T, 50 - H] up to z = 2 + H + (50 - BA).
    struct Case {
        std::optional<double> radius;
        double h;
    };
    for (const Case& c : {Case{std::nullopt, 1}, Case{3, 3}}) {
        auto kernel = new_occt_kernel();
        BentPlate plate = bent_plate(SketchedBend{.sketch = {},
                                                  .angle_deg = 90,
                                                  .relief = FlangeRelief::None,
                                                  .options = SketchedBendOptions{.radius_mm = c.radius}});
        auto rebuilt = test::rebuild(plate.part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        const double ba = kPi / 2 * (c.h + 0.44 * 2);
        const double bend = kPi / 4 * ((c.h + 2) * (c.h + 2) - c.h * c.h) * 50;
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), 10000 - ba * 100 + bend, 1e-3) << c.h;
        auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->min[0], 50 - c.h - 2, 1e-3);
        EXPECT_NEAR(box->max[0], 100, 1e-3);
        EXPECT_NEAR(box->min[2], 0, 1e-3);
        EXPECT_NEAR(box->max[2], 2 + c.h + 50 - ba, 1e-3);
        EXPECT_EQ(kernel->solid_count(rebuilt.state.body_shapes.front()).value_or(0), 1u);
        const auto records = std::count_if(plate.part.bends.begin(), plate.part.bends.end(),
                                           [&](const BendRecord& b) { return b.feature == plate.bend; });
        EXPECT_EQ(records, 1);
    }
}

// An allowance override on the feature's bend record replaces the K-factor allowance: the strip
// taken out is the override's width. An override too small to bend is refused.
TEST(SketchedBendEval, RecordedAllowanceOverrideDecidesTheStrip) {
    struct Case {
        double override_mm;
        const char* message;
    };
    for (const Case& c :
         {Case{5, nullptr}, Case{0, "sketched bend: the bend allowance 0.000 mm leaves no sheet to bend"}}) {
        auto kernel = new_occt_kernel();
        BentPlate plate = bent_plate(SketchedBend{.sketch = {}, .angle_deg = 90});
        plate.part.bends.push_back(BendRecord{.feature = plate.bend,
                                              .edge_ref = {},
                                              .angle = kPi / 2,
                                              .radius = 1,
                                              .k_factor = 0.44,
                                              .allowance_override_mm = c.override_mm});
        auto rebuilt = test::rebuild(plate.part, *kernel);
        if (c.message) {
            EXPECT_THAT(only_error(rebuilt), EndsWith(c.message));
            continue;
        }
        ASSERT_TRUE(rebuilt.report.errors.empty()) << only_error(rebuilt);
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), 10000 - 5 * 100 + kPi / 4 * 8 * 50, 1e-3);
    }
}

TEST(SketchedBendEval, ReverseAndBottomSketchPlaceTheAxis) {
    struct Case {
        const char* name;
        PlaneRef plane;
        bool reverse;
        double z_min, z_max;
    };
    const double ba = kPi / 2 * 1.88;
    const Case cases[] = {
        // On the bottom face the sheet's +z face is T away: the axis is still above the top.
        {"bottom sketch", test::xy_plane(), false, 0, 3 + 50 - ba},
        // Reversed, the axis lies H below the bottom face and the panel hangs down.
        {"reversed", top_face_plane(), true, -1 - (50 - ba), 2},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        BentPlate plate = bent_plate(
            SketchedBend{.sketch = {}, .angle_deg = 90, .options = SketchedBendOptions{.reverse_direction = c.reverse}},
            c.plane);
        auto rebuilt = test::rebuild(plate.part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << c.name << ": " << rebuilt.report.errors.front().message;
        auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->min[2], c.z_min, 1e-3) << c.name;
        EXPECT_NEAR(box->max[2], c.z_max, 1e-3) << c.name;
    }
}

TEST(SketchedBendEval, SheetFaceOffsetMeasuresFromTheSketchPlane) {
    test::PartHarness h;
    const SketchId plate = h.rect_sketch(test::xy_plane(), {0, 0}, {100, 50});
    const FeatureId base = h.add("Base", ExtrudeBoss{.sketch = plate, .distance = 2});
    h.build(base);
    struct Case {
        double z;
        Vec3 normal;
        std::optional<double> offset;
    };
    const Case cases[] = {
        {2, {0, 0, 1}, 0},   // on the top face
        {0, {0, 0, 1}, 2},   // on the bottom face, looking up through the sheet
        {1, {0, 0, 1}, 1},   // through the middle of the sheet
        {0, {0, 0, -1}, 0},  // reversed on the bottom face
        {5, {0, 0, 1}, std::nullopt},
        {-3, {0, 0, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto offset = sheet_face_offset(*h.kernel, h.node(base), *h.body, {10, 10, c.z}, c.normal, 2);
        if (c.offset) {
            ASSERT_TRUE(offset.has_value()) << c.z;
            EXPECT_NEAR(*offset, *c.offset, 1e-9) << c.z;
        } else {
            ASSERT_FALSE(offset.has_value()) << c.z;
            EXPECT_EQ(offset.error().text(),
                      "sketched bend line must be sketched on a sheet face (or a plane through the sheet)");
        }
    }
}

TEST(SketchedBendEval, RefusalsReadAsTheUserSeesThem) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double angle;
        SketchedBendOptions options;
        Vec2 a, b;
        std::vector<sketch::Entity> extra;
        const char* message;
    };
    const sketch::Entity second_line{.geo = sketch::Line{{0, 0}, {10, 10}}};
    const char* angle_message = "Sketched Bend angle must be greater than zero and at most 360 degrees";
    const Case cases[] = {
        {"radius 0",
         90,
         {.radius_mm = 0.0},
         {50, 0},
         {50, 50},
         {},
         "sketched bend: Bend radius must be finite and greater than zero"},
        {"material outside at 180",
         179.999999,
         {.position = JogPosition::MaterialOutside},
         {50, 0},
         {50, 50},
         {},
         "sketched bend: Sketched Bend Material Inside / Material Outside needs an angle below 180 degrees; use Bend "
         "Centerline or Bend Outside"},
        {"angle 0", 0, {}, {50, 0}, {50, 50}, {}, angle_message},
        {"angle -5", -5, {}, {50, 0}, {50, 50}, {}, angle_message},
        {"angle NaN", nan, {}, {50, 0}, {50, 50}, {}, angle_message},
        {"angle above 360", 360.0001, {}, {50, 0}, {50, 50}, {}, angle_message},
        {"two lines",
         90,
         {},
         {50, 0},
         {50, 50},
         {second_line},
         "sketched bend requires exactly one line in the sketch"},
        {"degenerate", 90, {}, {50, 0}, {50, 1e-8}, {}, "sketched bend requires a non-degenerate bend line"},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        Document part;
        test::add_base_flange(part, {0, 0}, {100, 50});
        SketchedBend def{.sketch = line_sketch(part, top_face_plane(), c.a, c.b, c.extra),
                         .angle_deg = c.angle,
                         .relief = FlangeRelief::None,
                         .options = c.options};
        insert_feature_node(part, "Bend1", def);
        auto rebuilt = test::rebuild(part, *kernel);
        EXPECT_THAT(only_error(rebuilt), EndsWith(c.message)) << c.name;
    }
    // A plane well above the sheet finds no sheet face.
    {
        auto kernel = new_occt_kernel();
        BentPlate plate =
            bent_plate(SketchedBend{.sketch = {}, .angle_deg = 90}, test::offset_plane(test::xy_plane(), 10));
        auto rebuilt = test::rebuild(plate.part, *kernel);
        EXPECT_THAT(only_error(rebuilt),
                    EndsWith("sketched bend line must be sketched on a sheet face (or a plane through the sheet)"));
    }
}

TEST(SketchedBendEval, AnglesAtTheLimitsAreBuilt) {
    struct Case {
        double angle;
        JogPosition position;
    };
    for (const Case& c : {Case{360, JogPosition::BendOutside}, Case{179.999999, JogPosition::BendCenterline},
                          Case{179.999999, JogPosition::BendOutside}}) {
        auto kernel = new_occt_kernel();
        BentPlate plate = bent_plate(
            SketchedBend{.sketch = {}, .angle_deg = c.angle, .options = SketchedBendOptions{.position = c.position}});
        auto rebuilt = test::rebuild(plate.part, *kernel);
        EXPECT_TRUE(rebuilt.report.errors.empty()) << c.angle << ": " << only_error(rebuilt);
    }
}

TEST(SketchedBendEval, ReliefsNotchBothEndsOrAreLeftOut) {
    const double ba = kPi / 2 * 1.88;
    const double unrelieved = 10000 - ba * 100 + kPi / 4 * 8 * 50;
    // The quarter annulus of the bend (radii 1 and 3) within `e` of the bend start, the part of
    // its section a notch e deep takes.
    const auto bend_section_within = [](double e) {
        const auto g = [](double r, double x) {
            x = std::min(x, r);
            return x / 2 * std::sqrt(r * r - x * x) + r * r / 2 * std::asin(x / r);
        };
        return g(3, e) - g(1, e);
    };
    struct Case {
        double width, depth;
        bool notched;
        const char* message;
    };
    const Case cases[] = {
        {2, 2, true, nullptr},
        {2, 3, true, nullptr},  // deeper than the bend radius: the standing panel keeps its material
        {0, 2, false, nullptr},
        {2, -1, false, nullptr},
        {25, 2, false, "total relief width must be less than bend edge length"},  // 2w = L
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        BentPlate plate = bent_plate(SketchedBend{.sketch = {}, .angle_deg = 90, .relief = FlangeRelief::FromSheet});
        plate.part.sheet_params = test::sheet_params(2, 1, 0.44, Relief::Rect, c.width, c.depth);
        auto rebuilt = test::rebuild(plate.part, *kernel);
        if (c.message) {
            EXPECT_THAT(only_error(rebuilt), EndsWith(c.message));
            continue;
        }
        ASSERT_TRUE(rebuilt.report.errors.empty()) << only_error(rebuilt);
        const double volume = test::total_volume(*kernel, rebuilt.state);
        if (!c.notched) {
            EXPECT_NEAR(volume, unrelieved, 1e-3);
            continue;
        }
        // Each notch at the bend start takes the bend's material over its width and depth, and
        // nothing of the folded panel standing over it.
        EXPECT_NEAR(volume, unrelieved - 2 * c.width * bend_section_within(c.depth), 1e-2) << c.depth;
        auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->min[1], 0, 1e-3);
        EXPECT_NEAR(box->max[1], 50, 1e-3);
    }
}

TEST(SketchedBendEval, KernelFailuresReleaseEveryShape) {
    const char* operations[] = {"extrude", "boolean_with_report", "revolve", "transform_shape", "boolean", "topology"};
    for (const char* operation : operations) {
        for (std::size_t passes = 0; passes < 6; ++passes) {
            test::PartHarness h;
            h.doc.sheet_params = test::sheet_params();
            const SketchId plate = h.rect_sketch(test::xy_plane(), {0, 0}, {100, 50});
            h.build(h.add("Base", ExtrudeBoss{.sketch = plate, .distance = 2}));
            const SketchedBend def{.sketch = line_sketch(h.doc, top_face_plane(), {50, 0}, {50, 50}),
                                   .angle_deg = 90,
                                   .relief = FlangeRelief::FromSheet};
            const FeatureId bend = h.add("Bend1", def);
            const std::size_t live_before = h.kernel->live_shapes();
            h.kernel->fail_after(operation, passes, KernelError::operation_failed("injected"));
            auto made = sketched_bend_feature(h.context(), h.node(bend), def);
            h.kernel->clear_failures();
            if (made) h.kernel->release_shape(*made);
            EXPECT_EQ(h.kernel->live_shapes(), live_before) << operation << " after " << passes;
        }
    }
}

}  // namespace
}  // namespace cad
