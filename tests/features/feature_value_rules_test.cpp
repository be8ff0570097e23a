// The value rule chains of feature definitions: the positive, finite and non-zero-vector tests
// at their boundaries (0, -0, NaN, infinities, the smallest subnormal, 1e-18 vectors), the rule
// order within each kind (the first failure wins), the hole forms with their recesses, pattern
// skips and duplicate features, the sheet-metal rules the chain delegates (hem, flange position,
// sketched bend), the placeholders for missing items and the wizard-size test of edited holes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/vec_checks.h"
#include "document/document.h"
#include "document/feature_value_checks.h"
#include "features/evaluator.h"
#include "features/hole_eval.h"
#include "features/pattern_eval.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::fixed_id;

using cad::test::kInf;
using cad::test::kNaN;
// The smallest positive double. It passes the positive tests, which shows that they compare with
// zero itself and have no hidden minimum.
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

struct Case {
    const char* what;
    FeatureDef def;
    std::optional<std::string> expected;  // none: passes
};

// The texts are compared in full. A definition with several bad values gets one message, so a row
// that breaks two rules at once fixes which of them is checked first; reordering the checks
// changes the reported text and fails here.
void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(feature_value_refusal(c.def), c.expected);
    }
}

// Builds references that differ by owner, by hint or by both. The same arguments give references
// that count as equal, which the distinct-face rows below depend on; the rows also use it where a
// fillet or chamfer wants edges.
GeometryRef face(std::uint8_t owner, double x) {
    GeometryRef ref;
    ref.owning_feature = fixed_id<FeatureId>(owner);
    ref.hint.point = {x, 0, 0};
    return ref;
}

TEST(FeatureValueChecks, PositiveAndFiniteTestsAtTheirBoundaries) {
    struct Row {
        double value;
        bool positive;
        bool finite;
    };
    // Zero of either sign is finite but not positive. NaN and the infinities fail both tests, so
    // comparing with zero is not enough for the positive one: +infinity would pass it. 1e308 shows
    // that a huge finite value is still accepted.
    const Row rows[] = {{1, true, true},       {kTiny, true, true}, {0.0, false, true},   {-0.0, false, true},
                        {-kTiny, false, true}, {-1, false, true},   {kNaN, false, false}, {kInf, false, false},
                        {-kInf, false, false}, {1e308, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(check_positive("Flange length", r.value).has_value(), !r.positive);
        EXPECT_EQ(check_value_finite("Extrude start offset", r.value).has_value(), !r.finite);
    }
    EXPECT_EQ(check_positive("Flange length", 0), "Flange length must be finite and greater than zero");
    EXPECT_EQ(check_value_finite("Cut start offset", kNaN), "Cut start offset must be finite");

    // The squared length is compared with 1e-18, which puts the limit at a length of 1e-9; 1e-10
    // squares to 1e-20 and counts as zero. An infinite component has a squared length above any
    // limit, so refusing it takes a test for finiteness as well.
    EXPECT_TRUE(is_nonzero_vector({0, 0, 1}));
    EXPECT_TRUE(is_nonzero_vector({0, 0, 1.0000001e-9}));  // squared just above 1e-18
    EXPECT_FALSE(is_nonzero_vector({0, 0, 1e-10}));
    EXPECT_FALSE(is_nonzero_vector({0, 0, 0}));
    EXPECT_FALSE(is_nonzero_vector({1, kNaN, 0}));
    EXPECT_FALSE(is_nonzero_vector({kInf, 0, 0}));
}

TEST(FeatureValueChecks, SheetMetalFlangesHemsAndJogs) {
    // The base flange sits on the inclusive upper limit of 360 degrees and uses Bend outside, a
    // position that accepts that angle, so the rows can start from a valid definition and change
    // what they test.
    EdgeFlange flange;
    flange.length_mm = 10;
    flange.angle_deg = 360;
    flange.position = EdgeFlangePosition::BendOutside;
    auto flange_with = [&](auto change) {
        EdgeFlange f = flange;
        change(f);
        return FeatureDef{f};
    };
    MiterFlange miter;
    miter.length_mm = 5;
    miter.angle_deg = 90;
    miter.radius_mm = -0.0;

    Hem hem;
    hem.length_mm = 4;
    Hem tear = hem;
    tear.hem_type = hem_type::TearDrop{180.5, 2};  // a leg of r cot(0.25 deg) is long
    Hem tear_short = hem;
    // Half the angle beyond 180 is 45 degrees here and its cotangent is 1, so the leg equals the
    // radius of 0.001 before the 0.01 is taken off. The row at 180.5 degrees has a long leg and
    // passes.
    tear_short.hem_type = hem_type::TearDrop{270, 0.001};  // leg 0.001 - 0.01 < 0
    Hem rolled = hem;
    // 360 is refused here although the edge flange accepts it: the rolled hem's limits are
    // exclusive at both ends.
    rolled.hem_type = hem_type::Rolled{360, 1};

    Jog jog;
    jog.offset_mm = 3;
    jog.length_mm = 5;
    SketchedJog sjog;
    sjog.offset_mm = 3;

    expect_cases({
        {"flange at 360 degrees", flange, std::nullopt},
        {"flange just over 360", flange_with([](EdgeFlange& f) { f.angle_deg = 360.0001; }),
         "Flange angle must be greater than zero and at most 360 degrees"},
        {"length reported before the angle", flange_with([](EdgeFlange& f) {
             // Both values are bad and the answer is about the length, so the angle is not
             // reached.
             f.length_mm = 0;
             f.angle_deg = kNaN;
         }),
         "Flange length must be finite and greater than zero"},
        {"flange at zero degrees", flange_with([](EdgeFlange& f) { f.angle_deg = 0; }),
         "Flange angle must be greater than zero and at most 360 degrees"},
        {"zero radius override", flange_with([](EdgeFlange& f) { f.options.radius_mm = 0.0; }),
         "Bend radius must be finite and greater than zero"},
        {"inside position at 180", flange_with([](EdgeFlange& f) {
             // At 180 degrees the wall is folded back parallel to the base, so their planes no
             // longer meet in a line to position the wall by. The angle itself is within the
             // flange's general range; the refusal comes from the position.
             f.position = EdgeFlangePosition::MaterialInside;
             f.angle_deg = 180;
         }),
         "Material inside needs a flange angle below 180 degrees; use Bend outside, Tangent to bend or a Hem"},
        {"tangent position at 45", flange_with([](EdgeFlange& f) {
             // 45 degrees is a valid angle for a flange in general, but this position has a limit
             // of its own, which starts at 90 and includes it.
             f.position = EdgeFlangePosition::TangentToBend;
             f.angle_deg = 45;
         }),
         "Tangent to bend needs a flange angle of at least 90 degrees; use a virtual sharp position"},
        {"miter with negative-zero radius", miter, "Bend radius must be finite and greater than zero"},
        {"open hem", hem, std::nullopt},
        {"hem with negative-zero gap",
         [&] {
             Hem h = hem;
             // -0.0 is not below zero, so it passes this non-negative rule, while the rules that
             // ask for more than zero refuse it, as the miter radius above shows.
             h.gap_mm = -0.0;
             return FeatureDef{h};
         }(),
         std::nullopt},
        {"hem with negative gap",
         [&] {
             Hem h = hem;
             h.gap_mm = -0.1;
             return FeatureDef{h};
         }(),
         "Hem opening must be finite and non-negative"},
        {"hem without length",
         [&] {
             Hem h = hem;
             h.length_mm = 0;
             return FeatureDef{h};
         }(),
         "Hem return length must be finite and greater than zero"},
        {"tear drop", tear, std::nullopt},
        {"tear drop leaving no leg: capitalised", tear_short,
         "Tear drop hem angle leaves no leg; use an angle between 180 and 270 degrees"},
        {"rolled at 360", rolled, "Rolled hem angle must be greater than 0 and less than 360 degrees"},
        {"edge jog at 90.0000009",
         [&] {
             Jog j = jog;
             // The edge jog takes 90 degrees with a small tolerance: 9e-7 off passes and 1e-5 off,
             // in the next row, does not.
             j.angle_deg = 90.0000009;
             return FeatureDef{j};
         }(),
         std::nullopt},
        {"edge jog at 90.00001",
         [&] {
             Jog j = jog;
             j.angle_deg = 90.00001;
             return FeatureDef{j};
         }(),
         "Jog currently supports only 90 degree bends"},
        {"edge jog without return",
         [&] {
             Jog j = jog;
             // The product is exactly zero, not the smallest double, so this is the plain case of
             // no length.
             j.length_mm = kTiny * 0;
             return FeatureDef{j};
         }(),
         "Jog return length must be finite and greater than zero"},
        {"sketched jog at 90", sjog, std::nullopt},
        {"sketched jog beyond 90",
         [&] {
             SketchedJog j = sjog;
             // A sketched jog takes a range of angles up to and including 90, where the edge jog
             // takes 90 alone; the two have separate rules and texts.
             j.angle_deg = 90.5;
             return FeatureDef{j};
         }(),
         "Jog angle must be greater than zero and at most 90 degrees"},
        {"sketched jog offset first",
         [&] {
             SketchedJog j = sjog;
             j.offset_mm = kNaN;
             j.angle_deg = 0;
             return FeatureDef{j};
         }(),
         "Jog offset must be finite and greater than zero"},
    });
}

TEST(FeatureValueChecks, SketchedBendsAndRipGaps) {
    SketchedBend bend;
    bend.angle_deg = 180;
    SketchedBend inside = bend;
    inside.options.position = JogPosition::MaterialInside;
    // 5e-7 short of 180 is treated like 180, while the 1e-4 of the copy below is far enough. The
    // limit for this position therefore stops slightly before the bend's own, which includes 180.
    inside.angle_deg = 179.9999995;
    SketchedBend inside_ok = inside;
    inside_ok.angle_deg = 179.9999;
    SketchedBend both = inside;
    both.options.radius_mm = kInf;

    expect_cases({
        {"bend at exactly 180", bend, std::nullopt},
        {"bend at 180.000001",
         [&] {
             SketchedBend b = bend;
             // The upper limit includes 180 itself but has no tolerance as wide as 1e-6.
             b.angle_deg = 180.000001;
             return FeatureDef{b};
         }(),
         "Sketched Bend angle must be greater than zero and at most 180 degrees"},
        {"bend at -0",
         [&] {
             SketchedBend b = bend;
             b.angle_deg = -0.0;
             return FeatureDef{b};
         }(),
         "Sketched Bend angle must be greater than zero and at most 180 degrees"},
        {"material inside near 180", inside,
         "Sketched Bend Material Inside / Material Outside needs an angle below 180 degrees; use Bend Centerline or "
         "Bend Outside"},
        {"material inside at 179.9999", inside_ok, std::nullopt},
        {"radius reported before the angle", both, "Bend radius must be finite and greater than zero"},
        {"rip gap 0.001", Rip{{}, 0.001}, std::nullopt},
        {"rip gap 0.0009", Rip{{}, 0.0009}, "Rip gap must be at least 0.001 mm"},
        {"rip gap NaN", Rip{{}, kNaN}, "Rip gap must be at least 0.001 mm"},
        {"convert gap",
         [] {
             ConvertToSheetMetal c;
             c.rip_gap_mm = 0;
             return FeatureDef{c};
         }(),
         "Rip gap must be at least 0.001 mm"},
        {"insert bends gap",
         [] {
             InsertBends c;
             // An infinite gap is not below the minimum, yet it gets the same message; being
             // finite is part of the gap rule and has no text of its own.
             c.rip_gap_mm = kInf;
             return FeatureDef{c};
         }(),
         "Rip gap must be at least 0.001 mm"},
    });
}

TEST(FeatureValueChecks, ExtrudesAndCutsWithTheirSecondDirection) {
    // Both bases have a valid depth, a single direction and no contour selection. The rows work on
    // copies, so what one of them changes does not carry over to the next.
    ExtrudeBoss boss;
    boss.distance = 10;
    ExtrudeCut cut;
    cut.distance = 10;
    auto boss_with = [&](auto change) {
        ExtrudeBoss e = boss;
        change(e);
        return FeatureDef{e};
    };
    auto cut_with = [&](auto change) {
        ExtrudeCut e = cut;
        change(e);
        return FeatureDef{e};
    };
    // A depth counts when its end condition uses it: blind and mid plane need one, through all and
    // up to next ignore whatever is stored, even NaN. An emplaced contour selection is present but
    // empty, which is refused, while a boss without a selection passes.
    expect_cases({
        {"plain boss", boss, std::nullopt},
        {"empty contour selection", boss_with([](ExtrudeBoss& e) { e.selected_contours.emplace(); }),
         "Select at least one extrusion contour"},
        {"selection before the distance", boss_with([](ExtrudeBoss& e) {
             e.selected_contours.emplace();
             e.distance = 0;
         }),
         "Select at least one extrusion contour"},
        {"infinite start offset", boss_with([](ExtrudeBoss& e) { e.start = extrude_start::Offset{kInf}; }),
         "Extrude start offset must be finite"},
        {"zero start offset", boss_with([](ExtrudeBoss& e) { e.start = extrude_start::Offset{0}; }), std::nullopt},
        {"blind without depth", boss_with([](ExtrudeBoss& e) { e.distance = -0.0; }),
         "Extrude distance must be finite and greater than zero"},
        {"through all ignores the depth", boss_with([](ExtrudeBoss& e) {
             e.distance = kNaN;
             e.end = extrude_end::ThroughAll{};
         }),
         std::nullopt},
        {"second direction off ignores its depth", boss_with([](ExtrudeBoss& e) { e.distance_2 = 0; }), std::nullopt},
        {"second direction mid plane", boss_with([](ExtrudeBoss& e) {
             // Here distance_2 counts because direction_2 is on; with it off, in the row above,
             // the same zero passed unread.
             e.direction_2 = true;
             e.end_2 = extrude_end::MidPlane{};
             e.distance_2 = 0;
         }),
         "Extrude distance 2 must be finite and greater than zero"},
        {"second direction up to next", boss_with([](ExtrudeBoss& e) {
             e.direction_2 = true;
             e.end_2 = extrude_end::UpToNext{};
             e.distance_2 = 0;
         }),
         std::nullopt},
        {"cut blind through all", cut_with([](ExtrudeCut& e) {
             // The flag lifts the depth rule for a blind cut. With mid plane, in the next row, a
             // depth of zero is refused although the flag is set.
             e.through_all = true;
             e.distance = 0;
         }),
         std::nullopt},
        {"cut mid plane through all", cut_with([](ExtrudeCut& e) {
             e.through_all = true;
             e.end = extrude_end::MidPlane{};
             e.distance = 0;
         }),
         "Cut distance must be finite and greater than zero"},
        {"cut offset start", cut_with([](ExtrudeCut& e) { e.start = extrude_start::Offset{kNaN}; }),
         "Cut start offset must be finite"},
        {"cut second blind through all", cut_with([](ExtrudeCut& e) {
             // One through_all flag covers both directions. The first depth is valid anyway, and
             // the blind second depth of 0 passes because of the flag.
             e.through_all = true;
             e.direction_2 = true;
             e.distance_2 = 0;
         }),
         std::nullopt},
        {"cut second mid plane through all", cut_with([](ExtrudeCut& e) {
             e.through_all = true;
             e.direction_2 = true;
             e.end_2 = extrude_end::MidPlane{};
             e.distance_2 = 0;
         }),
         "Cut distance 2 must be finite and greater than zero"},
        {"cut second blind", cut_with([](ExtrudeCut& e) {
             e.direction_2 = true;
             e.distance_2 = -1;
         }),
         "Cut distance 2 must be finite and greater than zero"},
    });
}

TEST(FeatureValueChecks, LoftsRevolvesSweepsAndHelices) {
    Revolve revolve;
    revolve.angle = 2 * std::numbers::pi;
    // The first angle goes in the revolve and the second in its direction, both in radians. 200
    // and 160 degrees are rounded separately, and their sum has to pass as a full turn; 161 makes
    // 361 and is refused.
    auto two_directions = [&](double a, double b) {
        Revolve r = revolve;
        r.angle = a * kDegToRad;
        r.direction = revolve_direction::TwoDirections{b * kDegToRad};
        return FeatureDef{r};
    };
    // A sweep may follow a sketch or a helix. Having both is refused with the same text as having
    // none, since neither case says which path to follow.
    Sweep both;
    both.path_sketch = fixed_id<SketchId>(1);
    both.helix_path = fixed_id<FeatureId>(2);
    Sweep one_path;
    one_path.helix_path = fixed_id<FeatureId>(2);

    expect_cases({
        {"loft with one profile", Loft{{fixed_id<SketchId>(1)}}, "Loft needs at least two profile sketches"},
        {"loft with two", Loft{{fixed_id<SketchId>(1), fixed_id<SketchId>(2)}}, std::nullopt},
        {"revolve a full turn", revolve, std::nullopt},
        {"revolve beyond a turn",
         [&] {
             Revolve r = revolve;
             // 2 pi is about 6.283185, so 6.2832 is too large by about 1.5e-5. A tolerance for the
             // full turn that is widened past that would let this row through.
             r.angle = 6.2832;
             return FeatureDef{r};
         }(),
         "Revolve angle must be finite and between 0 and 360 degrees"},
        {"revolve of zero",
         [&] {
             Revolve r = revolve;
             r.angle = 0;
             return FeatureDef{r};
         }(),
         "Revolve angle must be finite and between 0 and 360 degrees"},
        {"200 and 160", two_directions(200, 160), std::nullopt},
        {"200 and 161", two_directions(200, 161), "Revolve angles together must not exceed 360 degrees"},
        {"second angle NaN", two_directions(200, kNaN), "Revolve angle 2 must be finite and between 0 and 360 degrees"},
        {"sweep with both paths", both, "Sweep needs exactly one path source"},
        {"sweep with neither", Sweep{}, "Sweep needs exactly one path source"},
        {"sweep with a helix", one_path, std::nullopt},
        {"helix radius first", Helix{RefPlane::XY, 0, 0, 0}, "Helix radius must be finite and greater than zero"},
        {"helix pitch", Helix{RefPlane::XY, 1, kNaN, 0}, "Helix pitch must be finite and greater than zero"},
        {"helix revolutions", Helix{RefPlane::XY, 1, 1, -0.0},
         "Helix revolutions must be finite and greater than zero"},
        {"helix tiny", Helix{RefPlane::XY, kTiny, kTiny, kTiny}, std::nullopt},
    });
}

TEST(FeatureValueChecks, FilletsChamfersAndFaceEdits) {
    Fillet fillet;
    fillet.edges = {face(1, 0), face(1, 1), face(1, 2)};
    fillet.radius = 1;
    FaceFillet face_fillet{{face(1, 0)}, {face(1, 1)}, 2};
    Chamfer chamfer;
    chamfer.edges = {face(1, 0)};
    chamfer.distance = 1;
    // Two limits near zero differ in their boundary: a face may move by exactly 1e-9 but not by
    // 9e-10, while an offset surface is refused at 1e-9. The full round rows compare owner as well
    // as hint: face(1, 0) and face(2, 0) share a hint but count as distinct. In the face fillet
    // rows several things are wrong at once, and the sets are reported before the radius.
    expect_cases({
        {"fillet", fillet, std::nullopt},
        {"fillet without edges", Fillet{{}, 1, {}, {}}, "Select at least one edge or face to fillet"},
        {"fillet radius",
         [&] {
             Fillet f = fillet;
             f.radius = 0;
             return FeatureDef{f};
         }(),
         "Fillet radius must be finite and greater than zero"},
        {"per-edge radii replace the radius",
         [&] {
             Fillet f = fillet;
             f.radius = kNaN;
             // The common radius is not read when a list is given, so the NaN in it does not
             // matter; the list takes its place.
             f.per_edge_radii = std::vector<double>{1, 2, 3};
             return FeatureDef{f};
         }(),
         std::nullopt},
        {"second per-edge radius zero",
         [&] {
             Fillet f = fillet;
             // Edges are numbered from 0 in the message, so edge 1 is the second. The third radius
             // is bad as well, but the first failure in list order ends the check.
             f.per_edge_radii = std::vector<double>{1, 0, -1};
             return FeatureDef{f};
         }(),
         "Fillet edge 1 radius must be finite and greater than zero"},
        {"end radius",
         [&] {
             Fillet f = fillet;
             f.end_radius = kInf;
             return FeatureDef{f};
         }(),
         "Fillet end radius must be finite and greater than zero"},
        {"face fillet", face_fillet, std::nullopt},
        {"face fillet set 1", FaceFillet{{}, {}, 0}, "Face fillet needs at least one face in set 1"},
        {"face fillet set 2", FaceFillet{{face(1, 0)}, {}, 0}, "Face fillet needs at least one face in set 2"},
        {"face fillet radius", FaceFillet{{face(1, 0)}, {face(1, 0)}, 0},
         "Face fillet radius must be finite and greater than zero"},
        {"full round distinct", FullRoundFillet{face(1, 0), face(1, 1), face(1, 2)}, std::nullopt},
        {"full round same sides", FullRoundFillet{face(1, 0), face(1, 1), face(1, 0)},
         "Full round fillet needs three distinct faces"},
        {"full round other owner is distinct", FullRoundFillet{face(1, 0), face(1, 1), face(2, 0)}, std::nullopt},
        {"chamfer", chamfer, std::nullopt},
        {"chamfer without edges", Chamfer{}, "Select at least one edge or face to chamfer"},
        {"chamfer distance",
         [&] {
             Chamfer c = chamfer;
             c.distance = kNaN;
             return FeatureDef{c};
         }(),
         "Chamfer distance must be finite and greater than zero"},
        {"chamfer at 90 degrees",
         [&] {
             Chamfer c = chamfer;
             c.angle = 90 * kDegToRad;
             return FeatureDef{c};
         }(),
         "Chamfer angle must be finite and between 0 and 90 degrees"},
        {"chamfer at 45 degrees",
         [&] {
             Chamfer c = chamfer;
             c.angle = 45 * kDegToRad;
             return FeatureDef{c};
         }(),
         std::nullopt},
        {"move face 1e-9", MoveFace{face(1, 0), 1e-9}, std::nullopt},
        {"move face -1e-9", MoveFace{face(1, 0), -1e-9}, std::nullopt},
        {"move face below 1e-9", MoveFace{face(1, 0), 9e-10}, "Move Face offset must be a finite non-zero distance"},
        {"offset surface 1e-9", OffsetSurface{face(1, 0), 1e-9}, "Offset surface distance must be finite and non-zero"},
        {"offset surface -2", OffsetSurface{face(1, 0), -2}, std::nullopt},
        {"draft of zero", Draft{}, std::nullopt},
        {"draft at 90",
         [] {
             Draft d;
             // Unlike the chamfer angle, a draft may be zero or negative. Its range is open at
             // both ends: at 90 degrees either way the face would lie square to the pull direction
             // and no longer be a side.
             d.angle = std::numbers::pi / 2;
             return FeatureDef{d};
         }(),
         "Draft angle must be finite and between -90 and 90 degrees"},
        {"draft at -90",
         [] {
             Draft d;
             d.angle = -std::numbers::pi / 2;
             return FeatureDef{d};
         }(),
         "Draft angle must be finite and between -90 and 90 degrees"},
        {"shell without faces", Shell{}, "Select at least one face to remove"},
        {"shell thickness", Shell{{face(1, 0)}, -0.0, false}, "Shell thickness must be finite and greater than zero"},
        {"rib thickness first", Rib{{}, 0, 0, false}, "Rib thickness must be finite and greater than zero"},
        {"rib height", Rib{{}, 1, kNaN, false}, "Rib height must be finite and greater than zero"},
    });
}

TEST(FeatureValueChecks, PatternsAndMirrors) {
    // With a count of 4 the instances are the seed, 0, and the copies 1 to 3, which is the range
    // the skip rows below are tested against.
    LinearPattern linear;
    linear.feature = fixed_id<FeatureId>(1);
    linear.direction = {1, 0, 0};
    linear.count = 4;
    linear.spacing = 5;
    auto linear_with = [&](auto change) {
        LinearPattern p = linear;
        change(p);
        return FeatureDef{p};
    };
    CircularPattern circular;
    circular.feature = fixed_id<FeatureId>(1);
    circular.axis_dir = {0, 0, 1};
    circular.count = 6;
    circular.total_angle = 2 * std::numbers::pi;
    auto circular_with = [&](auto change) {
        CircularPattern p = circular;
        change(p);
        return FeatureDef{p};
    };
    expect_cases({
        {"linear", linear, std::nullopt},
        {"linear count 1", linear_with([](LinearPattern& p) { p.count = 1; }),
         "Linear pattern needs at least two instances"},
        {"linear tiny direction", linear_with([](LinearPattern& p) {
             p.direction = {1e-10, 0, 0};
         }),
         "Linear pattern direction must be finite and non-zero"},
        {"linear spacing", linear_with([](LinearPattern& p) { p.spacing = 0; }),
         "Linear pattern spacing must be finite and greater than zero"},
        {"skip out of range", linear_with([](LinearPattern& p) {
             p.skipped = {2, 5};
         }),
         "Linear pattern skip index 5 is out of range: instances are numbered 1 to 3"},
        {"skip twice", linear_with([](LinearPattern& p) {
             p.skipped = {3, 3};
         }),
         "Linear pattern skips instance 3 more than once"},
        {"skip the seed", linear_with([](LinearPattern& p) {
             // 5 is out of range and stands first in the list, yet the seed is reported: the whole
             // list is searched for 0 before a range failure is given.
             p.skipped = {5, 0};
         }),
         "Linear pattern cannot skip instance 0: it is the seed feature"},
        {"skip 3", linear_with([](LinearPattern& p) { p.skipped = {3}; }), std::nullopt},
        {"extra repeats the seed before direction 2", linear_with([](LinearPattern& p) {
             // The list repeats the pattern's own feature, and the second direction is broken too.
             // The duplicate is reported, so the features are checked before direction 2.
             p.extra_features = {fixed_id<FeatureId>(2), fixed_id<FeatureId>(1)};
             p.direction_2 = PatternDirection2{{0, 0, 0}, 1, 0, {}};
         }),
         "The pattern lists the same feature twice"},
        {"extras repeat each other", linear_with([](LinearPattern& p) {
             p.extra_features = {fixed_id<FeatureId>(2), fixed_id<FeatureId>(2)};
         }),
         "The pattern lists the same feature twice"},
        {"direction 2 count before direction", linear_with([](LinearPattern& p) {
             // Count, direction and spacing are all bad here, and the count is reported. The rows
             // that follow have a valid count and so reach the direction and the spacing.
             p.direction_2 = PatternDirection2{{0, 0, 0}, 1, 0, {}};
         }),
         "Linear pattern direction 2 needs at least two instances"},
        {"direction 2 of 1e-10", linear_with([](LinearPattern& p) {
             p.direction_2 = PatternDirection2{{0, 0, 1e-10}, 2, 1, {}};
         }),
         "Linear pattern direction 2 must be finite and non-zero"},
        {"direction 2 spacing", linear_with([](LinearPattern& p) {
             p.direction_2 = PatternDirection2{{0, 1, 0}, 2, kInf, {}};
         }),
         "Linear pattern spacing 2 must be finite and greater than zero"},
        {"circular", circular, std::nullopt},
        {"circular duplicate even at count 1", circular_with([](CircularPattern& p) {
             // A count of 1 would be refused by itself, so the duplicate check has to run before
             // the count check.
             p.count = 1;
             p.extra_features = {fixed_id<FeatureId>(1)};
         }),
         "The pattern lists the same feature twice"},
        {"circular count", circular_with([](CircularPattern& p) { p.count = 0; }),
         "Circular pattern needs at least two instances"},
        {"circular axis point", circular_with([](CircularPattern& p) {
             p.axis_origin = {0, kNaN, 0};
         }),
         "Circular pattern axis point must be finite"},
        {"circular axis", circular_with([](CircularPattern& p) {
             p.axis_dir = {0, 0, 0};
         }),
         "Circular pattern axis direction must be finite and non-zero"},
        {"circular angle", circular_with([](CircularPattern& p) { p.total_angle = 6.2832; }),
         "Circular pattern angle must be finite and between 0 and 360 degrees"},
        {"circular skips", circular_with([](CircularPattern& p) { p.skipped = {6}; }),
         "Circular pattern skip index 6 is out of range: instances are numbered 1 to 5"},
        {"mirror empty", Mirror{}, "Mirror needs at least one feature to mirror"},
        {"mirror twice",
         [] {
             Mirror m;
             // The repeated feature is not next to its first mention, so comparing neighbours
             // alone would miss it.
             m.features = {fixed_id<FeatureId>(1), fixed_id<FeatureId>(2), fixed_id<FeatureId>(1)};
             return FeatureDef{m};
         }(),
         "Mirror lists the same feature twice"},
        {"ids differing in the last byte only are different",
         [] {
             Mirror m;
             // Ids have to be compared over their full width; a shortened comparison would take
             // these two for one.
             m.features = {fixed_id<FeatureId>(1, 1), fixed_id<FeatureId>(1, 2)};
             return FeatureDef{m};
         }(),
         std::nullopt},
    });
}

TEST(FeatureValueChecks, HoleFormsAndTheirRecesses) {
    using namespace hole_kind;
    struct HoleCase {
        const char* what;
        HoleKind kind;
        std::optional<std::string> expected;
    };
    const double pi = std::numbers::pi;
    // An empty depth means the hole goes through, so a counterbore of any depth fits; with a depth
    // of 5 a recess of 5 is still allowed and 5.0001 is not. A recess has to be strictly wider
    // than its hole. For a tapped hole the third value is the thread depth and the fourth the
    // drill depth: 12 in 10 is refused, 10 in 10 passes, and with no drill depth there is nothing
    // to compare. The countersink angle may come as close to pi as the last double before it.
    const HoleCase cases[] = {
        {"through", Through{5}, std::nullopt},
        {"through tiny", Through{kTiny}, std::nullopt},
        {"through zero", Through{0}, "Hole diameter must be finite and greater than zero"},
        {"blind depth", Blind{5, -0.0}, "Hole depth must be finite and greater than zero"},
        {"blind diameter first", Blind{kNaN, 0}, "Hole diameter must be finite and greater than zero"},
        {"counterbore through, any depth", Counterbore{5, std::nullopt, 8, 50}, std::nullopt},
        {"counterbore equal depths", Counterbore{5, 5.0, 8, 5}, std::nullopt},
        {"counterbore deeper than hole", Counterbore{5, 5.0, 8, 5.0001},
         "Counterbore depth must not exceed blind hole depth"},
        {"counterbore hole depth", Counterbore{5, 0.0, 8, 5}, "Hole depth must be finite and greater than zero"},
        {"counterbore diameter", Counterbore{5, std::nullopt, kInf, 5},
         "Counterbore diameter must be finite and greater than zero"},
        {"counterbore not wider", Counterbore{5, std::nullopt, 5, 5}, "Counterbore diameter must exceed hole diameter"},
        {"counterbore depth", Counterbore{5, std::nullopt, 8, 0},
         "Counterbore depth must be finite and greater than zero"},
        {"countersink", Countersink{5, std::nullopt, 10, pi / 2}, std::nullopt},
        {"countersink at pi", Countersink{5, std::nullopt, 10, pi},
         "Countersink angle must be finite and between 0 and 180 degrees"},
        {"countersink just below pi", Countersink{5, std::nullopt, 10, std::nextafter(pi, 0.0)}, std::nullopt},
        {"countersink not wider", Countersink{5, 4.0, 5, 1}, "Countersink diameter must exceed hole diameter"},
        {"countersink depth", Countersink{5, kNaN, 10, 1}, "Hole depth must be finite and greater than zero"},
        {"tapped", Tapped{5, {HoleStandard::IsoMetric, ThreadForm::Straight, "M6", 6, 1}, 12.0, 10.0, false},
         "Thread depth must not exceed drill depth"},
        {"tapped no drill depth",
         Tapped{5, {HoleStandard::IsoMetric, ThreadForm::Straight, "M6", 6, 1}, 12.0, {}, false}, std::nullopt},
        {"tapped equal depths",
         Tapped{5, {HoleStandard::IsoMetric, ThreadForm::Straight, "M6", 6, 1}, 10.0, 10.0, false}, std::nullopt},
        {"tap drill", Tapped{0, {}, {}, {}, false}, "Tap drill diameter must be finite and greater than zero"},
        {"thread major", Tapped{5, {HoleStandard::IsoMetric, ThreadForm::Straight, "", 0, 1}, {}, {}, false},
         "Thread major diameter must be finite and greater than zero"},
        {"thread pitch", Tapped{5, {HoleStandard::IsoMetric, ThreadForm::Straight, "", 6, -1}, {}, {}, false},
         "Thread pitch must be finite and greater than zero"},
        {"thread depth", Tapped{5, {HoleStandard::IsoMetric, ThreadForm::Straight, "", 6, 1}, 0.0, {}, false},
         "Thread depth must be finite and greater than zero"},
        {"drill depth", Tapped{5, {HoleStandard::IsoMetric, ThreadForm::Straight, "", 6, 1}, {}, kInf, false},
         "Drill depth must be finite and greater than zero"},
        {"slot", Slot{8, 20, 0, std::nullopt, hole_recess::None{}}, std::nullopt},
        {"slot width", Slot{0, 20, 0, std::nullopt, hole_recess::None{}},
         "Slot width must be finite and greater than zero"},
        {"slot length", Slot{8, kNaN, 0, std::nullopt, hole_recess::None{}},
         "Slot length must be finite and greater than zero"},
        {"slot angle", Slot{8, 20, kInf, std::nullopt, hole_recess::None{}}, "Slot angle must be finite"},
        {"slot depth", Slot{8, 20, 0, 0.0, hole_recess::None{}}, "Slot depth must be finite and greater than zero"},
        {"slot counterbore as wide", Slot{8, 20, 0, std::nullopt, hole_recess::Counterbore{8, 2}},
         "Slot counterbore width must exceed slot width"},
        {"slot counterbore width", Slot{8, 20, 0, std::nullopt, hole_recess::Counterbore{0, 2}},
         "Slot counterbore width must be finite and greater than zero"},
        {"slot counterbore depth", Slot{8, 20, 0, std::nullopt, hole_recess::Counterbore{12, 0}},
         "Slot counterbore depth must be finite and greater than zero"},
        {"slot countersink", Slot{8, 20, 0, std::nullopt, hole_recess::Countersink{12, pi / 2}}, std::nullopt},
        {"slot countersink narrow", Slot{8, 20, 0, std::nullopt, hole_recess::Countersink{7, pi / 2}},
         "Slot countersink width must exceed slot width"},
        {"slot countersink angle", Slot{8, 20, 0, std::nullopt, hole_recess::Countersink{12, 0}},
         "Slot countersink angle must be between 0 and 180 degrees"},
        {"slot countersink width", Slot{8, 20, 0, std::nullopt, hole_recess::Countersink{kNaN, 1}},
         "Slot countersink width must be finite and greater than zero"},
        {"up to next plain", UpToNext{0, hole_recess::None{}}, "Hole diameter must be finite and greater than zero"},
        {"up to next counterbore: no hole depth rule", UpToNext{5, hole_recess::Counterbore{8, 50}}, std::nullopt},
        {"up to next counterbore narrow", UpToNext{5, hole_recess::Counterbore{4, 1}},
         "Counterbore diameter must exceed hole diameter"},
        {"up to next countersink at pi", UpToNext{5, hole_recess::Countersink{8, pi}},
         "Countersink angle must be finite and between 0 and 180 degrees"},
    };
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check_hole_kind(c.kind), c.expected);
        // The same form is checked again inside a Hole with a default sketch id and no wizard
        // size, which shows that the chain adds no rule of its own for these and passes the text
        // through unchanged.
        EXPECT_EQ(feature_value_refusal(Hole{{}, c.kind, {}}), c.expected);
    }
}

TEST(FeatureValueChecks, PlanesAndSurfacesAndKindsWithoutRules) {
    auto offset = [](PlaneRef base, double d) {
        // Box holds the inner plane, since a plane reference can contain another one; each call
        // wraps one more offset around the base.
        return PlaneRef{plane_ref::Offset{Box<PlaneRef>(std::move(base)), d}};
    };
    const PlaneRef xy = plane_ref::Reference{RefPlane::XY};
    // The offsets of a chain are judged by their sum: each 1e308 is finite, but together they
    // overflow to infinity, and a NaN at the bottom carries through to the top. A plane at an
    // angle ends that walk, so the bad offset beneath it is not seen. The trim rule reads the
    // outermost offset and no further, so an infinite one inside a finite one passes.
    expect_cases({
        {"plane offset once", ReferencePlane{offset(xy, 5)}, std::nullopt},
        {"offsets whose sum overflows", ReferencePlane{offset(offset(xy, 1e308), 1e308)},
         "Reference plane offset must be finite"},
        {"deep NaN offset", ReferencePlane{offset(offset(offset(xy, kNaN), 1), 1)},
         "Reference plane offset must be finite"},
        {"angle NaN", ReferencePlane{PlaneRef{plane_ref::AtAngle{Box<PlaneRef>(xy), line_ref::ReferenceAxis{}, kNaN}}},
         "Reference plane angle must be finite"},
        {"angle ends the walk",
         ReferencePlane{PlaneRef{plane_ref::AtAngle{Box<PlaneRef>(offset(xy, kNaN)), line_ref::ReferenceAxis{}, 30}}},
         std::nullopt},
        {"trim plane offset", TrimSurface{{}, offset(xy, kInf), false}, "Trim plane offset must be finite"},
        {"trim looks at one level only", TrimSurface{{}, offset(offset(xy, kInf), 1), false}, std::nullopt},
        {"base flange passes", BaseFlange{}, std::nullopt},
        {"sketch pattern passes", SketchPattern{}, std::nullopt},
        {"weldment passes", Weldment{}, std::nullopt},
    });
}

TEST(FeatureValueChecks, PatternSkipRulesInOrder) {
    const std::vector<std::uint32_t> empty;
    // An empty list passes whatever the count is. For a count of 0 the last instance number, count
    // - 1, would wrap round in unsigned arithmetic.
    EXPECT_EQ(check_pattern_skips("Circular", 0, empty), std::nullopt);
    const std::vector<std::uint32_t> big{4294967295u};
    // Both numbers are the largest 32-bit value. Instances run to count - 1, so the index is one
    // too far, and a test written as index + 1 > count would wrap to 0 and accept it.
    EXPECT_EQ(check_pattern_skips("Circular", 4294967295u, big),
              "Circular pattern skip index 4294967295 is out of range: instances are numbered 1 to 4294967294");
    // Out of range is reported before a repeat that comes earlier in the list.
    const std::vector<std::uint32_t> both{2, 2, 9};
    EXPECT_EQ(check_pattern_skips("Linear", 4, both),
              "Linear pattern skip index 9 is out of range: instances are numbered 1 to 3");
}

TEST(FeatureValueChecks, TopologyHintsCompareEveryMember) {
    TopoHint a;
    a.point = {1, 2, 3};
    a.direction = Vec3{0, 0, 1};
    a.measure = 4;
    a.index_at_creation = 2;
    EXPECT_TRUE(topo_hint_eq(a, a));
    TopoHint b = a;
    b.index_at_creation = 3;
    EXPECT_FALSE(topo_hint_eq(a, b));
    b = a;
    // A missing direction differs from a present one, whatever the present one holds.
    b.direction.reset();
    EXPECT_FALSE(topo_hint_eq(a, b));
    b = a;
    b.measure = kNaN;
    // NaN is unequal to itself, so a hint with a NaN measure does not even match itself. Comparing
    // the bytes, or returning early for the same object, would change this.
    EXPECT_FALSE(topo_hint_eq(b, b));
    b = a;
    // -0.0 + 3 is exactly 3, so the two points are equal.
    b.point = {1, 2, -0.0 + 3};
    EXPECT_TRUE(topo_hint_eq(a, b));
}

TEST(FeatureValueChecks, PlaceholdersForMissingItems) {
    Document doc = new_part_document("Part");
    const SketchId sketch = fixed_id<SketchId>(1);
    // Indexing creates the sketch under this id; the ids 2 and 6 asked for below are not in the
    // document.
    doc.sketches[sketch].name = "Sketch1";
    FeatureNode node;
    node.id = fixed_id<FeatureId>(5);
    node.name = "Extrude1";
    node.def = ExtrudeBoss{};
    doc.features.push_back(node);

    EXPECT_EQ(sketch_name_or_placeholder(doc, sketch), "Sketch1");
    EXPECT_EQ(sketch_name_or_placeholder(doc, fixed_id<SketchId>(2)), "(missing sketch)");
    EXPECT_EQ(feature_name_or_placeholder(doc, node.id), "Extrude1");
    EXPECT_EQ(feature_name_or_placeholder(doc, fixed_id<FeatureId>(6)), "(missing feature)");
    // The last argument picks the wording and has no part in the lookup; left out, it gives
    // (missing feature).
    EXPECT_EQ(feature_name_or_placeholder(doc, fixed_id<FeatureId>(6), MissingItem::DeletedFeature),
              "(deleted feature)");
    EXPECT_EQ(feature_name_or_placeholder(doc, fixed_id<FeatureId>(6), MissingItem::Helix), "(missing helix)");
}

TEST(FeatureValueChecks, EditedHoleLeavesItsWizardSize) {
    const HoleWizardSpec wizard{HoleStandard::IsoMetric, "M6", ClearanceFit::Normal, {}};
    const HoleKind standard = hole_kind::Counterbore{6.6, std::nullopt, 11, 6.4};
    // Stands in for the size tables: it knows M6 and answers with the standard counterbore
    // whatever form it is given. For other sizes it returns nothing.
    const HoleKindBuilder builder = [&](const HoleKind&, const HoleWizardSpec& s) -> std::optional<HoleKind> {
        if (s.size != "M6") return std::nullopt;
        return standard;
    };
    EXPECT_FALSE(hole_left_wizard_size(standard, wizard, builder));
    // The edited hole is compared with what the builder returns for the size. One changed recess
    // depth, a hole depth where the standard goes through, or another form is each enough to leave
    // the size.
    EXPECT_TRUE(hole_left_wizard_size(hole_kind::Counterbore{6.6, std::nullopt, 11, 6.5}, wizard, builder));
    EXPECT_TRUE(hole_left_wizard_size(hole_kind::Counterbore{6.6, 20.0, 11, 6.4}, wizard, builder));
    EXPECT_TRUE(hole_left_wizard_size(hole_kind::Through{6.6}, wizard, builder));
    // A size that the builder does not know cannot confirm the hole, so the hole counts as having
    // left it even though its numbers are the standard ones.
    EXPECT_TRUE(hole_left_wizard_size(standard, HoleWizardSpec{HoleStandard::IsoMetric, "M99", {}, {}}, builder));
    const HoleKindBuilder nan_builder = [](const HoleKind&, const HoleWizardSpec&) -> std::optional<HoleKind> {
        return hole_kind::Through{kNaN};
    };
    // Builder and hole hold the same value here, but NaN does not equal NaN, so the hole counts as
    // changed.
    EXPECT_TRUE(hole_left_wizard_size(hole_kind::Through{kNaN}, wizard, nan_builder));
}

}  // namespace
}  // namespace cad
