// The Sketched Jog on the real kernel: a 100 x 50 x 2 plate jogged across x = 50 keeps its
// volume up to the hand-computed zone, lifts the far panel by the offset and moves it along the
// sheet only when the developed length is kept; the refusals (sketch without exactly one line,
// degenerate line, jog rules, line off the sheet, missing sheet parameters) read as the user
// sees them; the rebuild leaves two bend records; no shape is left behind on failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/rebuild.h"
#include "features/sketched_jog_eval.h"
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

// A sketch of one line on the sheet's top face (z = 2), plus whatever extra entities a case adds.
SketchId top_line_sketch(Document& part, Vec2 a, Vec2 b, std::vector<sketch::Entity> extra = {}) {
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{a, b}});
    for (sketch::Entity& entity : extra) s.entities.emplace(SketchEntityId::new_id(), std::move(entity));
    const SketchId id = SketchId::new_id();
    part.sketches.emplace(id, SketchNode{.name = "JogLine",
                                         .sketch = std::move(s),
                                         .plane = test::offset_plane(test::xy_plane(), 2),
                                         .visible = false});
    return id;
}

struct JoggedPlate {
    Document part;
    FeatureId jog;
};

// A 100 x 50 plate (T = 2, R = 1, K = 0.44) jogged along x = 50, travelling +y: the fixed (Right)
// side is x > 50, the moved panel x < 50.
JoggedPlate jogged_plate(SketchedJog def) {
    JoggedPlate out;
    test::add_base_flange(out.part, {0, 0}, {100, 50});
    def.sketch = top_line_sketch(out.part, {50, 0}, {50, 50});
    out.jog = insert_feature_node(out.part, "Jog1", def);
    return out;
}

SketchedJog jog_of(double offset, bool fix_projected_length) {
    return SketchedJog{.sketch = {},
                       .fixed_side = JogFixedSide::Right,
                       .offset_mm = offset,
                       .offset_measure = JogOffsetMeasure::Outside,
                       .position = JogPosition::BendCenterline,
                       .angle_deg = 90,
                       .reverse_direction = false,
                       .fix_projected_length = fix_projected_length};
}

std::string only_error(const test::Rebuilt& rebuilt) {
    if (rebuilt.report.errors.size() != 1)
        return "expected one error, got " + std::to_string(rebuilt.report.errors.size());
    return rebuilt.report.errors.front().message;
}

TEST(SketchedJogEval, NinetyDegreeJogBuildsTheZoneAndLiftsThePanel) {
    // R = 1, T = 2, 90 degrees, Outside offset 10: the arcs rise 2R + T = 4, the web is 6, the
    // zone's projected run is 4; BA = pi/2 (R + K T) = pi/2 * 1.88.
    const double ba = kPi / 2 * 1.88;
    const double bends = 2 * (kPi / 4) * (9 - 1) * 50;  // two quarter annuli, radii 1 and 3
    const double web = 6 * 2 * 50;
    struct Case {
        bool fix_projected_length;
        std::optional<double> allowance_override;  // carried by the jog's bend record
        double removed_width;                      // the strip between the two cuts
        double moved_min_x;                        // where the moved panel's free end lands
    };
    const Case cases[] = {
        // The projected run is kept: only a strip of the zone's width goes, nothing slides.
        {true, std::nullopt, 4, 0},
        // The developed length is kept: the strip is the developed zone, and the panel slides
        // towards the line by the difference.
        {false, std::nullopt, 6 + 2 * ba, 6 + 2 * ba - 4},
        // An override on the record is each bend's allowance.
        {false, 3, 6 + 2 * 3, 6 + 2 * 3 - 4},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        JoggedPlate plate = jogged_plate(jog_of(10, c.fix_projected_length));
        if (c.allowance_override)
            plate.part.bends.push_back(BendRecord{.feature = plate.jog, .allowance_override_mm = c.allowance_override});
        auto rebuilt = test::rebuild(plate.part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        ASSERT_EQ(rebuilt.state.body_shapes.size(), 1u);
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), 10000 - c.removed_width * 100 + bends + web, 1e-3)
            << c.fix_projected_length;
        auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->min[2], 0, 1e-3);
        EXPECT_NEAR(box->max[2], 12, 1e-3);  // the moved panel sits on z 10..12
        EXPECT_NEAR(box->min[0], c.moved_min_x, 1e-3);
        EXPECT_NEAR(box->max[0], 100, 1e-3);
        EXPECT_EQ(kernel->solid_count(rebuilt.state.body_shapes.front()).value_or(0), 1u);

        // Two bend records, one per bend of the zone.
        const auto records = std::count_if(plate.part.bends.begin(), plate.part.bends.end(),
                                           [&](const BendRecord& b) { return b.feature == plate.jog; });
        EXPECT_EQ(records, 2);
    }
}

TEST(SketchedJogEval, ReverseAndFixedSideMirrorTheJog) {
    struct Case {
        bool reverse;
        JogFixedSide side;
        double z_min, z_max, x_min, x_max;
    };
    const Case cases[] = {
        // Against the sketch normal the panel drops to z -10..-8.
        {true, JogFixedSide::Right, -10, 2, 0, 100},
        // With the Left side fixed the x < 50 panel stays and the x > 50 panel moves.
        {false, JogFixedSide::Left, 0, 12, 0, 100},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        SketchedJog def = jog_of(10, true);
        def.reverse_direction = c.reverse;
        def.fixed_side = c.side;
        JoggedPlate plate = jogged_plate(def);
        auto rebuilt = test::rebuild(plate.part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->min[2], c.z_min, 1e-3);
        EXPECT_NEAR(box->max[2], c.z_max, 1e-3);
        EXPECT_NEAR(box->min[0], c.x_min, 1e-3);
        EXPECT_NEAR(box->max[0], c.x_max, 1e-3);
        // The moved panel is the one the side names: its z range is at the far x end.
        auto topology = kernel->topology(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(topology.has_value());
        const double moved_x = c.side == JogFixedSide::Right ? 0 : 100;
        bool moved_corner_lifted = false;
        for (const Vec3& p : topology->vertices)
            if (std::abs(p[0] - moved_x) < 1e-6 && std::abs(std::abs(p[2]) - 10) < 1e-6) moved_corner_lifted = true;
        EXPECT_TRUE(moved_corner_lifted);
    }
}

TEST(SketchedJogEval, MinimumOffsetGivesNoWeb) {
    // R = 1, T = 1: the arcs alone rise 3 mm; 3 mm is accepted without a web piece, 2.999 refused.
    {
        auto kernel = new_occt_kernel();
        JoggedPlate plate = jogged_plate(jog_of(3, true));
        plate.part.sheet_params = test::sheet_params(1, 1);
        auto rebuilt = test::rebuild(plate.part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        const double bends = 2 * (kPi / 4) * (4 - 1) * 50;
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), 5000 - 3 * 50 + bends, 1e-3);
    }
    {
        auto kernel = new_occt_kernel();
        JoggedPlate plate = jogged_plate(jog_of(2.999, true));
        plate.part.sheet_params = test::sheet_params(1, 1);
        auto rebuilt = test::rebuild(plate.part, *kernel);
        EXPECT_THAT(only_error(rebuilt),
                    EndsWith("jog: Jog offset must be at least 3.000 mm (Outside offset) for this angle, bend radius "
                             "and thickness"));
    }
}

TEST(SketchedJogEval, RefusalsReadAsTheUserSeesThem) {
    struct Case {
        const char* name;
        Vec2 a, b;
        std::vector<sketch::Entity> extra;
        double angle_deg;
        const char* message;
    };
    const sketch::Entity construction_line{.geo = sketch::Line{{0, 0}, {10, 10}}, .construction = true};
    const sketch::Entity second_line{.geo = sketch::Line{{0, 0}, {10, 10}}};
    const sketch::Entity arc{.geo = sketch::Arc{{0, 0}, {5, 0}, {0, 5}}};
    const Case cases[] = {
        {"two lines", {50, 0}, {50, 50}, {second_line}, 90, "jog: the sketch must hold exactly one line"},
        {"degenerate", {50, 0}, {50, 1e-8}, {}, 90, "jog: the jog line is degenerate"},
        {"angle above 90",
         {50, 0},
         {50, 50},
         {},
         90.0001,
         "jog: Jog angle must be greater than 0 and at most 90 degrees"},
        {"angle 0", {50, 0}, {50, 50}, {}, 0, "jog: Jog angle must be greater than 0 and at most 90 degrees"},
        {"line on the fixed edge",
         {100, 0},
         {100, 50},
         {},
         90,
         "jog: the jog line must cross the sheet, with sheet left on the fixed side"},
        // BendCenterline: v = -BA/2, the zone needs v + 4 past the line.
        {"line near the far edge",
         {2.5, 0},
         {2.5, 50},
         {},
         90,
         "jog: no panel is left beyond the jog: it needs 2.523 mm past the line"},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        Document part;
        test::add_base_flange(part, {0, 0}, {100, 50});
        SketchedJog def = jog_of(10, true);
        def.angle_deg = c.angle_deg;
        def.sketch = top_line_sketch(part, c.a, c.b, c.extra);
        insert_feature_node(part, "Jog1", def);
        auto rebuilt = test::rebuild(part, *kernel);
        EXPECT_THAT(only_error(rebuilt), EndsWith(c.message)) << c.name;
    }
    // Construction lines, points and arcs are ignored: this one builds.
    {
        auto kernel = new_occt_kernel();
        Document part;
        test::add_base_flange(part, {0, 0}, {100, 50});
        SketchedJog def = jog_of(10, true);
        def.sketch = top_line_sketch(part, {50, 0}, {50, 50}, {construction_line, arc});
        insert_feature_node(part, "Jog1", def);
        auto rebuilt = test::rebuild(part, *kernel);
        EXPECT_TRUE(rebuilt.report.errors.empty()) << only_error(rebuilt);
    }
}

TEST(SketchedJogEval, NeedsSheetParamsAndABody) {
    test::PartHarness h;
    SketchedJog def = jog_of(10, true);
    def.sketch = top_line_sketch(h.doc, {50, 0}, {50, 50});
    const FeatureId jog = h.add("Jog1", def);
    auto no_params = sketched_jog_feature(h.context(), h.node(jog), def);
    ASSERT_FALSE(no_params.has_value());
    EXPECT_EQ(no_params.error().text(), "Jog requires sheet params; use Set Sheet Params first");
    h.doc.sheet_params = test::sheet_params();
    auto no_body = sketched_jog_feature(h.context(), h.node(jog), def);
    ASSERT_FALSE(no_body.has_value());
    EXPECT_EQ(no_body.error().text(), "Jog requires an existing body");
}

// The zone runs from x = 51.48 (the first cut) down to x = 47.48 (the second). A sheet thicker
// beyond the line, or one that narrows inside the zone, cannot be jogged there.
TEST(SketchedJogEval, SteppedOrNarrowingSheetIsRefused) {
    struct Case {
        std::vector<Vec2> outline;
        bool raised;  // a second 2 mm layer on x < 48
        const char* message;
    };
    const std::vector<Vec2> plate{{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}};
    const Case cases[] = {
        {plate, true,
         "jog: the jog line must cross a flat stretch of sheet: where it crosses, the part is 4.000 mm thick, not the "
         "2.000 mm sheet"},
        {{{0, 0}, {100, 0}, {100, 50}, {49, 50}, {49, 30}, {0, 30}, {0, 0}},
         false,
         "jog: the panel must keep its width across the jog zone; move the jog line to a straight stretch"},
    };
    for (const Case& c : cases) {
        test::PartHarness h;
        h.doc.sheet_params = test::sheet_params();
        sketch::Sketch outline = sketch::new_sketch();
        sketch::entities_from_segments(outline, c.outline);
        const FeatureId base =
            h.add("Base", ExtrudeBoss{.sketch = h.sketch_on(test::xy_plane(), std::move(outline)), .distance = 2});
        h.build(base);
        if (c.raised) {
            const SketchId boss = h.rect_sketch(test::offset_plane(test::xy_plane(), 2), {0, 0}, {48, 50});
            h.build(h.add("Boss", ExtrudeBoss{.sketch = boss, .distance = 2}));
        }
        SketchedJog def = jog_of(10, true);
        def.sketch = top_line_sketch(h.doc, {50, 0}, {50, 50});
        const FeatureId jog = h.add("Jog1", def);
        const std::size_t live_before = h.kernel->live_shapes();
        auto made = sketched_jog_feature(h.context(), h.node(jog), def);
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().text(), c.message);
        EXPECT_EQ(h.kernel->live_shapes(), live_before);
    }
}

TEST(SketchedJogEval, KernelFailuresReleaseEveryShape) {
    // Fail each kernel operation the jog makes, at each call, and check the store is as before.
    const char* operations[] = {"extrude", "boolean_with_report", "revolve", "transform_shape", "boolean"};
    for (const char* operation : operations) {
        for (std::size_t passes = 0; passes < 8; ++passes) {
            test::PartHarness h;
            h.doc.sheet_params = test::sheet_params();
            const SketchId plate = h.rect_sketch(test::xy_plane(), {0, 0}, {100, 50});
            const FeatureId base = h.add("Base", ExtrudeBoss{.sketch = plate, .distance = 2});
            h.build(base);
            SketchedJog def = jog_of(10, true);
            def.sketch = top_line_sketch(h.doc, {50, 0}, {50, 50});
            const FeatureId jog = h.add("Jog1", def);
            const std::size_t live_before = h.kernel->live_shapes();
            h.kernel->fail_after(operation, passes, KernelError::operation_failed("injected"));
            auto made = sketched_jog_feature(h.context(), h.node(jog), def);
            h.kernel->clear_failures();
            if (made) {
                h.kernel->release_shape(*made);
            } else {
                EXPECT_THAT(made.error().text(), ::testing::HasSubstr("injected")) << operation << passes;
            }
            EXPECT_EQ(h.kernel->live_shapes(), live_before) << operation << " after " << passes;
        }
    }
}

TEST(SketchedJogEval, ExtentSkipsNaNsAndIsEmptyForNoPoints) {
    const double nan = std::nan("");
    const std::vector<Vec3> points{{1, 0, 0}, {nan, 0, 0}, {-3, 5, 0}};
    const auto [lo, hi] = extent_along(points, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 1);
    const auto [empty_lo, empty_hi] = extent_along({}, {0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(std::isinf(empty_lo) && empty_lo > 0);
    EXPECT_TRUE(std::isinf(empty_hi) && empty_hi < 0);
}

TEST(SketchedJogEval, SplitGivesTheTwoSidesOfThePlane) {
    test::PartHarness h;
    const SketchId plate = h.rect_sketch(test::xy_plane(), {0, 0}, {100, 50});
    const FeatureId base = h.add("Base", ExtrudeBoss{.sketch = plate, .distance = 2});
    h.build(base);
    const std::size_t live_before = h.kernel->live_shapes();
    // Normal y x z = +x: the positive piece is x > 30.
    auto pieces = split_body_by_plane(*h.kernel, h.node(base), *h.body,
                                      Plane{.origin = {30, 0, 0}, .x_axis = {0, 1, 0}, .y_axis = {0, 0, 1}});
    ASSERT_TRUE(pieces.has_value());
    EXPECT_NEAR(h.kernel->mass_properties(pieces->positive)->volume, 70 * 50 * 2, 1e-6);
    EXPECT_NEAR(h.kernel->mass_properties(pieces->negative)->volume, 30 * 50 * 2, 1e-6);
    auto box = h.kernel->conservative_bounds(pieces->positive);
    EXPECT_NEAR(box->min[0], 30, 1e-6);
    auto fused = fuse_shapes(*h.kernel, h.node(base), pieces->positive, pieces->negative);
    ASSERT_TRUE(fused.has_value());
    EXPECT_NEAR(h.kernel->mass_properties(*fused)->volume, 10000, 1e-6);
    h.kernel->release_shape(*fused);
    EXPECT_EQ(h.kernel->live_shapes(), live_before);
}

TEST(SketchedJogEval, SplitKeepsCurvedFacesThatBulgePastTheVertices) {
    // A disc of radius 20, 2 thick: its only vertices sit at (20, 0), so a hem's rounded bend
    // or any curved face reaches far beyond them. Cut at x = -10, both pieces must still add up
    // to the whole disc, and the far one must reach x = -20.
    test::PartHarness h;
    const SketchId disc = h.circle_sketch(test::xy_plane(), {0, 0}, 20);
    const FeatureId base = h.add("Base", ExtrudeBoss{.sketch = disc, .distance = 2});
    h.build(base);
    const double whole = kPi * 400 * 2;
    const double segment = (400 * std::acos(0.5) - 10 * std::sqrt(300.0)) * 2;
    auto pieces = split_body_by_plane(*h.kernel, h.node(base), *h.body,
                                      Plane{.origin = {-10, 0, 0}, .x_axis = {0, 1, 0}, .y_axis = {0, 0, 1}});
    ASSERT_TRUE(pieces.has_value());
    EXPECT_NEAR(h.volume(pieces->negative), segment, 1e-3);
    EXPECT_NEAR(h.volume(pieces->positive), whole - segment, 1e-3);
    EXPECT_NEAR(h.bounds(pieces->negative).min[0], -20, 1e-3);
    h.kernel->release_shape(pieces->positive);
    h.kernel->release_shape(pieces->negative);
}

}  // namespace
}  // namespace cad
