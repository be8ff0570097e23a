// The flat-pattern development of a Base Flange part up to its cut pass: the base plate's outline,
// cuts on the base panel (extruded cuts as cut groups, round holes, slots), the cut refusals and
// the sheet band they are checked against, the refusals of the bend-record count and of the
// admission in their fixed order, the flange-on-flange chain refusals, parts with two faults
// reporting the one the development meets first, the side probe of hems and jogs and what it
// changes for a nearby cut, cuts sketched on a hem's leg or a flange wall going to their own
// developers, and open-profile Base Flanges.

#include "sheet_metal/flat_pattern_develop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "document/sheet_params.h"
#include "sheet_metal/flat_pattern_geometry.h"
#include "sheet_metal/flat_pattern_hem_jog_cuts.h"
#include "sheet_metal/flat_pattern_open.h"
#include "sheet_metal/flat_pattern_wall_cuts.h"
#include "sketch/profile_extract.h"
#include "support/develop_plate.h"

namespace cad {
namespace {

using test::DevelopPlate;
using test::sorted_points;

// Unwraps a development that the test expects to succeed. A refusal is recorded as a non-fatal
// failure with its text, and an empty FlatPattern comes back so that the caller keeps running. A
// caller must therefore reckon with a pattern that has no loops.
FlatPattern developed(const DevelopPlate& plate) {
    auto pattern = plate.develop();
    EXPECT_TRUE(pattern) << pattern.error().to_string();
    return pattern ? *pattern : FlatPattern{};
}

// Folds both outcomes into one string, so a table can hold accepted and refused inputs side by
// side. "(developed)" stands for success, and any other text is the development's error compared
// word for word. A reworded message therefore breaks these tests.
std::string refusal_of(const DevelopPlate& plate) {
    const auto pattern = plate.develop();
    if (pattern) return "(developed)";
    return pattern.error().to_string();
}

// The profile reader's refusal of a sketch with nothing closed, which the development passes on.
std::string empty_sketch_error() {
    // The text is taken from the reader itself, on a new sketch and a default plane, so the tests
    // below keep holding if the reader rewords its message.
    const auto profile = sketch::sketch_profile(sketch::new_sketch(), Plane{});
    // If the reader accepted an empty sketch, "(no error)" would match neither "(developed)" nor
    // an error text from refusal_of, so the tests would fail on a mismatch instead of reading an
    // error that does not exist.
    return profile ? "(no error)" : profile.error().to_string();
}

// Fields other than the sketch and the end keep their defaults. For Blind and MidPlane ends the
// caller still has to set `distance` on the result before adding the cut.
ExtrudeCut through_cut(SketchId sketch, ExtrudeEnd end = extrude_end::ThroughAll{}) {
    ExtrudeCut cut;
    cut.sketch = sketch;
    cut.end = end;
    return cut;
}

// The baseline for the rest of the tests: an untouched plate of 100 by 50 develops to its own
// rectangle, with no bend lines, cut-outs or holes. Points are compared sorted, so neither the
// starting corner nor the winding of the loop is fixed here.
TEST(FlatPatternDevelop, BasePlateOutlineIsItsSketch) {
    DevelopPlate plate;
    const auto pattern = plate.develop();
    // ASSERT rather than EXPECT, because the lines that follow dereference the pattern and must
    // not run after a refusal.
    ASSERT_TRUE(pattern) << pattern.error().to_string();
    ASSERT_EQ(pattern->loops.size(), 1u);
    EXPECT_EQ(pattern->outline_loop_count, 1u);
    EXPECT_EQ(sorted_points(pattern->loops[0].points), sorted_points({{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
    EXPECT_TRUE(pattern->loops[0].closed);
    EXPECT_TRUE(pattern->bend_lines.empty());
    EXPECT_TRUE(pattern->cutout_loops.empty());
    EXPECT_TRUE(pattern->holes.empty());
}

TEST(FlatPatternDevelop, BaseSketchWithAnOpeningKeepsBothLoopsAsOutline) {
    DevelopPlate plate;
    // An opening drawn in the base sketch is part of the outline, not a cut-out.
    auto& base_sketch = plate.part.sketches.begin()->second.sketch;
    // The rectangle lies strictly inside the 100 by 50 plate. It is drawn before anything else
    // adds a sketch, so the first entry of the sketch map is certain to be the base sketch.
    sketch::add_corner_rectangle(base_sketch, {40, 20}, {60, 30});
    // A flange still finds the outer loop's edge.
    plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
    const auto pattern = plate.develop();
    ASSERT_TRUE(pattern) << pattern.error().to_string();
    // outline_loop_count tells readers how many leading loops form the plate itself. The opening
    // raises it to 2 while cutout_loops stays empty, since that list is for loops made by later
    // cuts.
    EXPECT_EQ(pattern->outline_loop_count, 2u);
    EXPECT_TRUE(pattern->cutout_loops.empty());
    // Two outline loops plus one for the flange, which follows them and is not counted in
    // outline_loop_count.
    ASSERT_EQ(pattern->loops.size(), 3u);
    ASSERT_EQ(pattern->bend_lines.size(), 1u);
    // The flange's edge runs along y = 0 with the plate on the positive side, so the bend strip
    // unrolls into negative y. The bend line is the middle of that strip, half an allowance out
    // from the edge.
    EXPECT_NEAR(pattern->bend_lines[0].start[1], -test::kPlateAllowance / 2, 1e-9);
}

// Three kinds of cut are added in a known order, and the test follows the loop indices they
// receive: outline 0, the two circles of the extruded cut 1 and 2, the round hole 3, the slot 4.
// The holes and slots refer back to their loops by these indices, so a change of order in the
// loops must be carried into each list.
TEST(FlatPatternDevelop, BasePanelCutsBecomeCutOutsInHistoryOrder) {
    DevelopPlate plate;
    plate.add("Holes", through_cut(plate.circles("Holes-sketch", {{20, 20}, {30, 20}})));
    // The sketched circle has radius 5 and the hole diameter 6, so the two sizes cannot be
    // mistaken for each other in the checks below.
    plate.add("Drill", Hole{.sketch = plate.circles("Drill-sketch", {{70, 25}}, 5),
                            .kind = hole_kind::Through{.diameter = 6},
                            .wizard = std::nullopt});
    // The slot takes its centre from the sketched circle at (50, 40), while width, length and
    // angle come from the slot's own definition.
    plate.add("Slot", Hole{.sketch = plate.circles("Slot-sketch", {{50, 40}}, 1, 2),
                           .kind = hole_kind::Slot{.width = 4, .length = 10, .angle = std::numbers::pi / 2},
                           .wizard = std::nullopt});
    const auto pattern = plate.develop();
    ASSERT_TRUE(pattern) << pattern.error().to_string();

    // One outline loop, two circles, one round hole and one slot. This has to hold before the
    // fixed indices 1 to 4 are used below.
    ASSERT_EQ(pattern->loops.size(), 5u);
    EXPECT_EQ(pattern->cutout_loops, (std::vector<std::size_t>{1, 2, 3, 4}));
    // Only the extruded cut forms a group; holes and slots are listed on their own.
    EXPECT_EQ(pattern->cut_groups, (std::vector<std::vector<std::size_t>>{{1, 2}}));
    std::vector<double> lefts;
    // The lowest x of a circle identifies it: with radius 2, centre 20 gives 18 and centre 30
    // gives 28. The values are sorted first because the order of circles inside one cut is not
    // part of what is tested.
    for (const std::size_t i : {1u, 2u}) lefts.push_back(sorted_points(pattern->loops[i].points).front()[0]);
    std::sort(lefts.begin(), lefts.end());
    EXPECT_NEAR(lefts[0], 18, 1e-9);
    EXPECT_NEAR(lefts[1], 28, 1e-9);

    ASSERT_EQ(pattern->holes.size(), 1u);
    EXPECT_NEAR(pattern->holes[0].center[0], 70, 1e-9);
    EXPECT_NEAR(pattern->holes[0].center[1], 25, 1e-9);
    // Index 3 because the extruded cut before it in the history has already taken loops 1 and 2.
    EXPECT_EQ(pattern->holes[0].loop_index, 3u);
    // The hole's own diameter sets its size, not the sketched circle's.
    EXPECT_EQ(pattern->holes[0].radius_mm, 3);
    // A round hole's loop is a polygon of 64 points. The exact circle is kept separately as the
    // centre and radius_mm in `holes`.
    EXPECT_EQ(pattern->loops[3].points.size(), 64u);

    ASSERT_EQ(pattern->slots.size(), 1u);
    const FlatSlot& slot = pattern->slots[0];
    EXPECT_NEAR(slot.center[0], 50, 1e-9);
    EXPECT_NEAR(slot.center[1], 40, 1e-9);
    EXPECT_EQ(slot.loop_index, 4u);
    EXPECT_EQ(slot.width_mm, 4);
    EXPECT_EQ(slot.length_mm, 10);
    EXPECT_NEAR(slot.angle, std::numbers::pi / 2, 1e-12);
}

// With the flange direction Down the sheet lies below the sketch plane, from z = -2 to 0. The cut
// is sketched at -2, the far face of that band. An upward plate, whose band is 0 to 2, would
// refuse this same height, so the test fails if the band ignores the direction.
TEST(FlatPatternDevelop, CutOnADownFlangeUsesItsBand) {
    DevelopPlate plate(FlangeDirection::Down);
    plate.add("Holes", through_cut(plate.circles("Holes-sketch", {{20, 20}}, 2, -2)));
    const auto pattern = plate.develop();
    ASSERT_TRUE(pattern) << pattern.error().to_string();
    EXPECT_EQ(pattern->cutout_loops, std::vector<std::size_t>{1});
}

// The sheet of this plate spans z = 0 to 2, and a cut's sketch has to lie in that band with a
// small slack at both faces. Heights 0.5e-7 outside a face are accepted and heights 2e-7 outside
// are refused, so the slack lies somewhere between the two.
TEST(FlatPatternDevelop, CutSketchMustLieWithinTheSheetBand) {
    const std::string outside =
        "flat pattern cut support is outside the base sheet thickness; flange-wall mapping is not supported";
    struct Case {
        double height;
        std::string want;
    };
    // The heights come in pairs just inside and just outside the slack, at the lower face and at
    // the upper one. The last, 5, is clear of the sheet and gets the same message as a near miss.
    for (const Case& c : {Case{-0.5e-7, "(developed)"}, Case{2 + 0.5e-7, "(developed)"}, Case{-2e-7, outside},
                          Case{2 + 2e-7, outside}, Case{5, outside}}) {
        DevelopPlate plate;
        plate.add("Holes", through_cut(plate.circles("Holes-sketch", {{20, 20}}, 2, c.height)));
        EXPECT_EQ(refusal_of(plate), c.want) << "height " << c.height;
    }
}

// Most rows share one message that names the feature, so the lambdas have to call their cut
// 'Cut1'. The last two rows fail on the sketch itself, missing or empty, and have texts of their
// own.
TEST(FlatPatternDevelop, CutRefusals) {
    const std::string simple = "flat pattern not supported: 'Cut1' requires a simple through cut or through hole";
    struct Case {
        std::string what;
        std::function<void(DevelopPlate&)> add_cut;
        std::string want;
    };
    const std::vector<Case> cases{
        {"blind cut on the base",
         [](DevelopPlate& p) {
             ExtrudeCut cut = through_cut(p.circles("s", {{20, 20}}), extrude_end::Blind{});
             // A depth of 1 stops halfway through the 2 thick sheet, so the cut leaves no through
             // opening that a flat outline could show.
             cut.distance = 1;
             p.add("Cut1", cut);
         },
         simple},
        {"mid-plane cut",
         [](DevelopPlate& p) {
             ExtrudeCut cut = through_cut(p.circles("s", {{20, 20}}), extrude_end::MidPlane{});
             // A mid-plane cut of 5 reaches 2.5 to either side, more than the thickness of 2, and
             // is refused all the same. The kind of end decides, not whether the distance happens
             // to clear the sheet.
             cut.distance = 5;
             p.add("Cut1", cut);
         },
         simple},
        {"up to next",
         [](DevelopPlate& p) {
             p.add("Cut1", through_cut(p.circles("s", {{20, 20}}), extrude_end::UpToNext{}));
         },
         simple},
        {"second direction",
         [](DevelopPlate& p) {
             ExtrudeCut cut = through_cut(p.circles("s", {{20, 20}}));
             // The first direction still runs through all. Setting the second direction is enough
             // by itself to make the cut no longer simple.
             cut.direction_2 = true;
             p.add("Cut1", cut);
         },
         simple},
        {"blind hole",
         [](DevelopPlate& p) {
             p.add("Cut1", Hole{.sketch = p.circles("s", {{20, 20}}),
                                .kind = hole_kind::Blind{.diameter = 4, .depth = 1},
                                .wizard = std::nullopt});
         },
         simple},
        {"slot not through",
         [](DevelopPlate& p) {
             // The slot in the history-order test leaves depth_or_through unset and develops.
             // Giving it a value, here 1, turns the slot into one of limited depth, which is
             // refused like a blind hole.
             p.add("Cut1", Hole{.sketch = p.circles("s", {{20, 20}}),
                                .kind = hole_kind::Slot{.width = 2, .length = 6, .angle = 0, .depth_or_through = 1},
                                .wizard = std::nullopt});
         },
         simple},
        {"slot on a wall",
         [](DevelopPlate& p) {
             const SketchId s = p.circles("s", {{20, 20}});
             // The slot itself runs through, but its sketch is moved to the XZ plane, which stands
             // at right angles to the sheet. What is refused here is the placement, with the same
             // text as a wrong end.
             p.part.sketches[s].plane = plane_ref::Reference{RefPlane::XZ};
             p.add("Cut1", Hole{.sketch = s,
                                .kind = hole_kind::Slot{.width = 2, .length = 6, .angle = 0},
                                .wizard = std::nullopt});
         },
         simple},
        {"missing sketch", [](DevelopPlate& p) { p.add("Cut1", through_cut(SketchId::new_id())); },
         "flat pattern cut sketch is missing"},
        {"nothing drawn", [](DevelopPlate& p) { p.add("Cut1", through_cut(test::add_sketch_at(p.part, "s", 0, {}))); },
         empty_sketch_error()},
    };
    for (const Case& c : cases) {
        // The lambdas add features and sketches, so a fresh plate is built for each row and no
        // fault carries over into the next.
        DevelopPlate plate;
        c.add_cut(plate);
        EXPECT_EQ(refusal_of(plate), c.want) << c.what;
    }
}

TEST(FlatPatternDevelop, CutSketchedOnAModelFaceNeedsRebuildResults) {
    DevelopPlate plate;
    const SketchId s = plate.circles("s", {{20, 20}});
    // The reference describes the plate's top face: its centre (50, 25, 2) and, in place of an
    // edge length, its area of 100 x 50 = 5000.
    plate.part.sketches[s].plane = plane_ref::Face{test::edge_hint(plate.base, {50, 25, 2}, 5000)};
    plate.add("Cut1", through_cut(s));
    // Without rebuild results a face cannot be placed; the resolver's own message is the answer.
    const auto direct = plane_ref_frame(plate.part.sketches[s].plane);
    // Confirms that the resolver does refuse this reference before its error is read. The
    // comparison then shows that the development hands that error on without wrapping it.
    ASSERT_FALSE(direct);
    EXPECT_EQ(refusal_of(plate), direct.error().to_string());
}

// ---- refusals of the record count and the admission ---------------------------------------------

TEST(FlatPatternDevelop, BendRecordCountsMustMatchTheHistory) {
    {
        DevelopPlate plate;
        plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
        // edge_flange adds the feature together with its bend record. Clearing the records leaves
        // a feature that should have one, reported as 0/1: records found, then records expected.
        plate.part.bends.clear();
        EXPECT_EQ(refusal_of(plate),
                  "flat pattern bend graph for 'Edge-Flange1' is incomplete or duplicated (0/1); rebuild the part");
    }
    {
        DevelopPlate plate;
        const FeatureId flange = plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
        // A second record for the same flange on top of the one edge_flange wrote. A surplus is
        // refused like a shortage, here as 2/1.
        plate.record(flange, {50, 0, 2}, 100);
        EXPECT_EQ(refusal_of(plate),
                  "flat pattern bend graph for 'Edge-Flange1' is incomplete or duplicated (2/1); rebuild the part");
    }
    {
        // A jog writes two records.
        DevelopPlate plate;
        const FeatureId jog = plate.add("Jog1", Jog{.edge = test::edge_hint(plate.base, {100, 25, 2}, 50),
                                                    .angle_deg = 90,
                                                    .offset_mm = 10,
                                                    .length_mm = 20});
        plate.record(jog, {100, 25, 2}, 50);
        EXPECT_EQ(refusal_of(plate),
                  "flat pattern bend graph for 'Jog1' is incomplete or duplicated (1/2); rebuild the part");
    }
    {
        // A closed Base Flange makes none.
        DevelopPlate plate;
        // The plate's profile is closed, so it bends nowhere and the expected count is 0. A stray
        // record on it gives 1/0, which shows that the check also covers features that expect no
        // records at all.
        plate.record(plate.base, {50, 0, 2}, 100);
        EXPECT_EQ(refusal_of(plate),
                  "flat pattern bend graph for 'Base-Flange1' is incomplete or duplicated (1/0); rebuild the part");
    }
}

// Each row spoils one thing in an otherwise valid part. The rows expecting "(developed)" mark the
// limits: a relief width of zero is allowed where a negative one is not, and a reference plane is
// admitted where a reference point is refused.
TEST(FlatPatternDevelop, AdmissionRefusals) {
    struct Case {
        std::string what;
        std::function<void(DevelopPlate&)> change;
        std::string want;
    };
    const std::vector<Case> cases{
        {"reference point", [](DevelopPlate& p) { p.add("Point1", ReferencePoint{}); },
         "flat pattern not supported: feature 'Point1' changes geometry outside the bend graph"},
        {"boss", [](DevelopPlate& p) { p.add("Boss1", ExtrudeBoss{}); },
         "flat pattern not supported: feature 'Boss1' changes geometry outside the bend graph"},
        {"rip", [](DevelopPlate& p) { p.add("Rip1", Rip{}); },
         "flat pattern not supported: feature 'Rip1' changes geometry outside the bend graph"},
        {"hem after a sketched jog",
         [](DevelopPlate& p) {
             const FeatureId jog = p.add("Jog1", SketchedJog{});
             // A sketched jog needs two records, numbered 0 and 1 by the last argument. Without
             // both, the count check would report the part first and the rule about what may
             // follow a jog would not be reached.
             p.record(jog, {50, 20, 2}, 100, Vec3{1, 0, 0}, std::numbers::pi / 2, 1, jog, 0);
             p.record(jog, {50, 30, 2}, 100, Vec3{1, 0, 0}, std::numbers::pi / 2, 1, jog, 1);
             const FeatureId hem = p.add("Hem1", Hem{.edge = test::edge_hint(p.base, {0, 25, 2}, 50), .length_mm = 5});
             // The hem gets its one record for the same reason: the counts must be right for its
             // place after the jog to be what is refused.
             p.record(hem, {0, 25, 2}, 50);
         },
         "flat pattern not supported yet: 'Hem1' bends the sheet after jog 'Jog1'; only bends made before the jog "
         "unfold with it"},
        {"hole after a sketched jog",
         [](DevelopPlate& p) {
             const FeatureId jog = p.add("Jog1", SketchedJog{});
             p.record(jog, {50, 20, 2}, 100, Vec3{1, 0, 0}, std::numbers::pi / 2, 1, jog, 0);
             p.record(jog, {50, 30, 2}, 100, Vec3{1, 0, 0}, std::numbers::pi / 2, 1, jog, 1);
             // The hole covers y = 38 to 42 and the jog's bends lie at y = 20 and 30, so the two
             // do not touch. Coming after the jog is enough for the refusal.
             p.add("Hole1", through_cut(p.circles("s", {{80, 40}})));
         },
         "flat pattern cut 'Hole1' with 'Jog1' requires bend-aware cut mapping"},
        {"two base flanges",
         [](DevelopPlate& p) {
             // The second plate starts at x = 200, well clear of the first one, which ends at 100.
             // The number of base flanges is refused, not an overlap.
             test::add_base_flange(p.part, {200, 0}, {300, 50});
         },
         "flat pattern requires a single active base flange"},
        {"no base flange", [](DevelopPlate& p) { p.part.features.clear(); }, "flat pattern requires a base flange"},
        {"no sheet body", [](DevelopPlate& p) { p.part.sheet_bodies.clear(); },
         "flat pattern requires an active sheet body"},
        {"no sheet params", [](DevelopPlate& p) { p.part.sheet_params.reset(); }, "flat pattern requires sheet params"},
        {"zero thickness", [](DevelopPlate& p) { p.part.sheet_params->thickness_mm = 0; },
         "flat pattern sheet thickness must be finite and positive"},
        {"NaN thickness", [](DevelopPlate& p) { p.part.sheet_params->thickness_mm = std::nan(""); },
         "flat pattern sheet thickness must be finite and positive"},
        {"negative relief width", [](DevelopPlate& p) { p.part.sheet_params->relief_width_mm = -1; },
         "flat pattern relief dimensions must be finite and nonnegative"},
        {"infinite relief depth",
         [](DevelopPlate& p) { p.part.sheet_params->relief_depth_mm = std::numeric_limits<double>::infinity(); },
         "flat pattern relief dimensions must be finite and nonnegative"},
        {"zero relief width", [](DevelopPlate& p) { p.part.sheet_params->relief_width_mm = 0; }, "(developed)"},
        {"reference plane", [](DevelopPlate& p) { p.add("Plane1", ReferencePlane{}); }, "(developed)"},
        {"missing base sketch",
         [](DevelopPlate& p) { std::get<BaseFlange>(p.part.features[0].def).sketch = SketchId::new_id(); },
         "flat pattern base sketch is missing"},
        {"empty base sketch", [](DevelopPlate& p) { p.part.sketches.begin()->second.sketch = sketch::new_sketch(); },
         empty_sketch_error()},
    };
    for (const Case& c : cases) {
        DevelopPlate plate;
        c.change(plate);
        EXPECT_EQ(refusal_of(plate), c.want) << c.what;
    }
}

// The limits of a single bend record. A zero radius is accepted for a fold that is itself flat: a
// closed hem, an open hem with no gap, or a rolled hem of radius 0. The angle must be above zero
// and at most a full turn, and the K-factor may reach 1 but not pass it. The row at a full turn
// plus 1e-9 shows that the angle limit has no slack of that size.
TEST(FlatPatternDevelop, BendRecordValues) {
    const std::string invalid = "flat pattern bend data or calculated allowance is invalid";
    struct Case {
        std::string what;
        HemType hem;
        double gap;
        double angle;
        double radius;
        double k;
        std::string want;
    };
    const double pi = std::numbers::pi;
    const std::vector<Case> cases{
        {"zero radius, closed hem", hem_type::Closed{}, 0.5, pi, 0, 0.44, "(developed)"},
        {"zero radius, open hem with no gap", hem_type::Open{}, 0, pi, 0, 0.44, "(developed)"},
        {"zero radius, open hem with a gap", hem_type::Open{}, 0.2, pi, 0, 0.44, invalid},
        {"zero radius, rolled of radius 0", hem_type::Rolled{.angle_deg = 200, .radius_mm = 0}, 0.5, pi, 0, 0.44,
         "(developed)"},
        {"zero radius, tear drop of radius 1", hem_type::TearDrop{.angle_deg = 200, .radius_mm = 1}, 0.5, pi, 0, 0.44,
         invalid},
        {"negative radius", hem_type::Closed{}, 0.5, pi, -1, 0.44, invalid},
        {"angle of a full turn", hem_type::Closed{}, 0.5, 2 * pi, 1, 0.44, "(developed)"},
        {"angle past a full turn", hem_type::Closed{}, 0.5, 2 * pi + 1e-9, 1, 0.44, invalid},
        {"zero angle", hem_type::Closed{}, 0.5, 0, 1, 0.44, invalid},
        {"K-factor above 1", hem_type::Closed{}, 0.5, pi, 1, 1.5, invalid},
        {"K-factor 1", hem_type::Closed{}, 0.5, pi, 1, 1, "(developed)"},
    };
    for (const Case& c : cases) {
        DevelopPlate plate;
        // `gap_mm` is set for every type of hem, yet it matters to the zero-radius rule just for
        // the open one. The closed and rolled rows carry a gap of 0.5 and still develop.
        const FeatureId hem = plate.add("Hem1", Hem{.edge = test::edge_hint(plate.base, {50, 50, 2}, 100),
                                                    .length_mm = 10,
                                                    .gap_mm = c.gap,
                                                    .hem_type = c.hem,
                                                    .position = HemPosition::BendOutside});
        // record() returns a reference to the record stored in the part, so the K-factor set on
        // the next line is the one the development reads.
        BendRecord& record = plate.record(hem, {50, 50, 2}, 100, std::nullopt, c.angle, c.radius);
        record.k_factor = c.k;
        EXPECT_EQ(refusal_of(plate), c.want) << c.what;
    }
}

TEST(FlatPatternDevelop, AllowanceErrorsPassThroughUnchanged) {
    DevelopPlate plate;
    const FeatureId flange = plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
    (void)flange;
    // The rest of the record stays valid, so the negative override is the one fault and the
    // allowance calculation is where it comes to light.
    plate.part.bends[0].allowance_override_mm = -1;
    // The same calculation called directly, with the plate's thickness of 2 given by hand. Its
    // text is the expected one, so the development may not add words around it.
    const auto own = resolve_bend_allowance(plate.part, 2, plate.part.bends[0]);
    ASSERT_FALSE(own);
    EXPECT_EQ(refusal_of(plate), own.error().to_string());
}

TEST(FlatPatternDevelop, EdgesOffTheBasePanelAndChains) {
    const std::string off_panel =
        "flat pattern not supported: flange-on-flange bend chain or edge outside the base panel";
    {
        // A hem whose edge is not on the outline.
        DevelopPlate plate;
        // The hint is the centre of the panel, (50, 25, 2), at the right height but on no edge of
        // the outline.
        const FeatureId hem =
            plate.add("Hem1", Hem{.edge = test::edge_hint(plate.base, {50, 25, 2}, 10), .length_mm = 5});
        plate.record(hem, {50, 25, 2}, 10);
        EXPECT_EQ(refusal_of(plate), off_panel);
    }
    {
        // A hem standing on an earlier flange's tip is not chained: only edge flanges are.
        DevelopPlate plate;
        // The wall is 20 long. Its tip edge, used below as (50, -1, 23), follows from the bend: y
        // is one radius of 1 out from the edge at y = 0, and z is 2 of sheet, 1 of radius and 20
        // of wall.
        const FeatureId parent = plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100, 20);
        const FeatureId hem =
            plate.add("Hem1", Hem{.edge = test::edge_hint(parent, {50, -1, 23}, 100), .length_mm = 5});
        plate.record(hem, {50, -1, 23}, 100, Vec3{1, 0, 0}, std::numbers::pi, 1, parent);
        EXPECT_EQ(refusal_of(plate), off_panel);
    }
    {
        // An edge of a body that is not earlier in the history, even one on the outline.
        DevelopPlate plate;
        plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
        // Position and length still match the outline edge, and only the owner is changed to an id
        // that no feature has. The match therefore rests on ownership as well as on geometry, and
        // the flange is refused as off the panel rather than tried as a chain.
        plate.part.bends[0].edge_ref.owning_feature = FeatureId::new_id();
        EXPECT_EQ(refusal_of(plate), off_panel);
    }
    // An edge flange off the base panel is taken for one standing on an earlier flange; with
    // none there the chain itself refuses it.
    const std::string no_parent =
        "flat pattern not supported: flange-on-flange 'Edge-Flange1' does not lie on the free tip edge of an earlier "
        "developed edge flange";
    // The first two rows have no stored direction and fail by position alone. The third has its
    // point on the outline and fails because its edge runs along z. The empty optionals are
    // written out in full because the tuples in a braced list must share one type.
    for (const auto& [what, point, direction] :
         {std::tuple{"inside the outline", Vec3{50, 25, 2}, std::optional<Vec3>{}},
          std::tuple{"above the sheet", Vec3{50, 0, 12}, std::optional<Vec3>{}},
          std::tuple{"leaving the base plane", Vec3{50, 0, 2}, std::optional<Vec3>{Vec3{0, 0, 1}}}}) {
        DevelopPlate plate;
        plate.edge_flange("Edge-Flange1", point, 100);
        plate.part.bends[0].edge_ref.hint.direction = direction;
        EXPECT_EQ(refusal_of(plate), no_parent) << what;
    }
    // Adds a flange with a wall of 20 and a second flange on its tip. The child's edge and its
    // record both name the parent as owner, which is what makes this a chain and not another
    // flange on the plate. The parent has to be added first, since its id is needed for both.
    const auto chained = [](DevelopPlate& plate) {
        const FeatureId parent = plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100, 20);
        const FeatureId child = plate.add("Edge-Flange2", EdgeFlange{.edge = test::edge_hint(parent, {50, -1, 23}, 100),
                                                                     .angle_deg = 90,
                                                                     .length_mm = 10,
                                                                     .position = EdgeFlangePosition::BendOutside,
                                                                     .relief = FlangeRelief::None});
        plate.record(child, {50, -1, 23}, 100, Vec3{1, 0, 0}, std::numbers::pi / 2, 1, parent);
    };
    {
        DevelopPlate plate(FlangeDirection::Mid);
        chained(plate);
        EXPECT_EQ(refusal_of(plate), "flat pattern not supported: flange-on-flange chains on a mid-plane base flange");
    }
    {
        // Any cut refuses a chained part, however far from the chain.
        DevelopPlate plate;
        // The hole at (90, 45) is at the far side of the plate from the edge at y = 0, and it
        // comes before both flanges in the history. Neither distance nor order lets it through.
        plate.add("Far holes", through_cut(plate.circles("s", {{90, 45}})));
        chained(plate);
        EXPECT_EQ(refusal_of(plate),
                  "flat pattern not supported: cut 'Far holes' with a flange-on-flange chain "
                  "requires bend-aware cut mapping");
    }
}

// ---- two faults: the one met first is reported ----------------------------------------------------

TEST(FlatPatternDevelop, TheFirstFaultWins) {
    // These rows pin the order of the checks. When a check is moved, the message reported for a
    // part with two faults changes, and these rows show it even though each fault is still
    // detected.
    struct Case {
        std::string what;
        std::function<void(DevelopPlate&)> faults;
        std::string want;
    };
    const std::vector<Case> cases{
        {"a record count behind an unsupported kind",
         [](DevelopPlate& p) {
             // The unsupported point comes first in the history, but the flange's missing record
             // is reported. The counts are compared for the whole history before any feature's
             // kind is judged.
             p.add("Point1", ReferencePoint{});
             // Added with add() rather than edge_flange(), which would also write the record. That
             // is what leaves the count at 0/1.
             p.add("Edge-Flange1", EdgeFlange{.edge = test::edge_hint(p.base, {50, 0, 2}, 100), .length_mm = 10});
         },
         "flat pattern bend graph for 'Edge-Flange1' is incomplete or duplicated (0/1); rebuild the part"},
        {"two unsupported kinds",
         [](DevelopPlate& p) {
             // Within the check of feature kinds the history order decides, so the boss is named
             // and the point is not reached.
             p.add("Boss1", ExtrudeBoss{});
             p.add("Point1", ReferencePoint{});
         },
         "flat pattern not supported: feature 'Boss1' changes geometry outside the bend graph"},
        {"no sheet params and a bad record",
         [](DevelopPlate& p) {
             p.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
             // A K-factor of 2 would be refused as invalid bend data, but the missing sheet
             // parameters are reported ahead of it.
             p.part.bends[0].k_factor = 2;
             p.part.sheet_params.reset();
         },
         "flat pattern requires sheet params"},
        {"two bad cuts",
         [](DevelopPlate& p) {
             // The two cuts fail for different reasons, so the message tells which one was
             // examined first: the earlier in the history.
             p.add("Cut1", through_cut(SketchId::new_id()));
             p.add("Cut2", through_cut(p.circles("s", {{20, 20}}), extrude_end::UpToNext{}));
         },
         "flat pattern cut sketch is missing"},
        {"a bad cut before a bad flange",
         [](DevelopPlate& p) {
             // The flange precedes the cut in the history, yet the cut's fault is the one
             // reported. Cuts are checked before the flange's reliefs are worked out.
             p.edge_flange("Edge-Flange1", {50, 0, 2}, 100, 10, FlangeRelief::FromSheet);
             p.part.sheet_params->relief_width_mm = 1000;  // the flange's reliefs cannot fit
             p.part.sheet_params->relief_depth_mm = 1;
             p.add("Cut1", through_cut(p.circles("s", {{20, 20}}), extrude_end::UpToNext{}));
         },
         "flat pattern not supported: 'Cut1' requires a simple through cut or through hole"},
    };
    for (const Case& c : cases) {
        DevelopPlate plate;
        c.faults(plate);
        EXPECT_EQ(refusal_of(plate), c.want) << c.what;
    }
}

// ---- hem and jog sides, and cuts sketched on folded panels ---------------------------------------

// Places the standard planes as the document does, and a face only where one of `faces` lies
// within 0.01 of the reference's hint point; it answers with that face's frame.
PlaneResolver faces_at(std::vector<Plane> faces) {
    // The resolver takes over the vector, so it stays valid after the caller's list is gone. That
    // matters in the tables, where resolvers are built from temporaries and kept for later calls.
    return [faces = std::move(faces)](const PlaneRef& ref) -> std::expected<PlaneFrame, CadError> {
        if (const auto* face = std::get_if<plane_ref::Face>(&ref)) {
            for (const Plane& f : faces) {
                // The 0.01 here is deliberately looser than the probe's own check of position. A
                // face 0.001 away is still handed over, so refusing it is left to the code under
                // test.
                if (norm(f.origin - face->value.hint.point) < 0.01) return f;
            }
            // Stands for a probe that meets nothing. The error text does not matter to the side
            // probe, which takes a failure as no face on that side.
            return std::unexpected(CadError::other("no face there"));
        }
        return plane_ref_frame(ref);
    };
}

// The x and y axes are those of the base plane, so the face is parallel to the sheet, as the leg
// of a closed hem or a jog would be.
Plane flat_face(Vec3 origin) { return Plane{.origin = origin, .x_axis = {1, 0, 0}, .y_axis = {0, 1, 0}}; }

TEST(FlatPatternDevelop, HemAndJogSidesFromTheFacesFound) {
    // The back edge's midpoint on the top face is (50, 50, 2), its outward normal +y. A closed hem
    // of 10 probes 5 out and 5 in, one thickness up; a jog of offset 10 and leg 20 probes
    // 10 + T + 2R = 14 out and in, its offset up.
    const HemJogSideProbe probe{.edge_start = {100, 50},
                                .edge_end = {0, 50},
                                .base = Plane{},
                                .outer_area = 5000,
                                .face_side = 1,
                                .edge_height = 2};
    // The variants below are copies of this hem with one thing changed, so a different answer can
    // be traced to that change.
    const Hem closed{.length_mm = 10, .hem_type = hem_type::Closed{}, .position = HemPosition::BendOutside};
    Hem open = closed;
    open.hem_type = hem_type::Open{};
    // The gap raises the leg. The probe height becomes 2 for the edge, 2 for the sheet and 1 for
    // the gap, 5 in all, against 4 for the closed hem.
    open.gap_mm = 1;
    Hem inside = closed;
    inside.position = HemPosition::MaterialInside;
    Hem tear = closed;
    tear.hem_type = hem_type::TearDrop{.angle_deg = 200, .radius_mm = 1};
    const Jog jog{.angle_deg = 90, .offset_mm = 10, .length_mm = 20};
    // Same origin as the face that is accepted for the closed hem, but its normal lies along y.
    // Only the orientation can be the reason for refusing it.
    const Plane tilted{.origin = {50, 55, 4}, .x_axis = {1, 0, 0}, .y_axis = {0, 0, 1}};
    struct Case {
        std::string what;
        FeatureDef def;
        std::vector<Plane> faces;
        // 1 means the leg lies beyond the edge, -1 that it lies back over the panel. No value
        // means that the side cannot be told, which includes finding a face on both sides.
        std::optional<int> want;
    };
    // Worked positions for the edge at y = 50 and z = 2: the closed hem is probed at y = 55 and 45
    // with z = 2 + 2 = 4, and the jog at y = 50 + 14 = 64 and 50 - 14 = 36 with z = 2 + 10 = 12.
    // The inside hem, the tear drop and the edge flange get no side even with a face where the
    // closed hem finds one.
    const std::vector<Case> cases{
        {"closed hem, face beyond the edge", closed, {flat_face({50, 55, 4})}, 1},
        {"closed hem, face over the panel", closed, {flat_face({50, 45, 4})}, -1},
        {"closed hem, both faces", closed, {flat_face({50, 55, 4}), flat_face({50, 45, 4})}, std::nullopt},
        {"closed hem, no face", closed, {}, std::nullopt},
        {"closed hem, face off by 0.001", closed, {flat_face({50, 55.001, 4})}, std::nullopt},
        {"closed hem, face not parallel", closed, {tilted}, std::nullopt},
        {"open hem lifts by its gap", open, {flat_face({50, 55, 5})}, 1},
        {"hem inside the material", inside, {flat_face({50, 55, 4})}, std::nullopt},
        {"tear drop", tear, {flat_face({50, 55, 4})}, std::nullopt},
        {"jog, face beyond the edge", jog, {flat_face({50, 64, 12})}, 1},
        {"jog, face over the panel", jog, {flat_face({50, 36, 12})}, -1},
        {"edge flange", EdgeFlange{.length_mm = 10}, {flat_face({50, 55, 4})}, std::nullopt},
    };
    DevelopPlate plate;
    for (const Case& c : cases) {
        // The node is passed directly and not added to the part. No row changes the plate, so one
        // plate serves the whole table.
        const FeatureNode node{.id = FeatureId::new_id(), .name = "Fold", .def = c.def};
        EXPECT_EQ(hem_jog_side(plate.part, node, probe, faces_at(c.faces)), c.want) << c.what;
    }
    // The bottom face probes downwards.
    HemJogSideProbe below = probe;
    // From the bottom face at z = 0 the leg is looked for one thickness down, at z = -2. The
    // answer is still 1, because the sign tells outward from inward and not up from down.
    below.face_side = -1;
    below.edge_height = 0;
    const FeatureNode hem{.id = FeatureId::new_id(), .name = "Hem1", .def = closed};
    EXPECT_EQ(hem_jog_side(plate.part, hem, below, faces_at({flat_face({50, 55, -2})})), 1);
    // A degenerate edge tells nothing.
    HemJogSideProbe point = probe;
    // With both ends equal there is no outward normal to probe along. A face is placed where the
    // normal edge would find it, so the missing direction is what leaves the side unknown.
    point.edge_end = point.edge_start;
    EXPECT_EQ(hem_jog_side(plate.part, hem, point, faces_at({flat_face({50, 55, 4})})), std::nullopt);
}

TEST(FlatPatternDevelop, CutsSketchedOnAHemPanel) {
    const std::string simple = "flat pattern not supported: 'Cut1' requires a simple through cut or through hole";
    // Adds a closed hem on the back edge and a sketch on its leg, and returns the sketch for the
    // caller to cut with. Folded over the panel, the leg of 10 covers y = 40 to 50, so its middle
    // is y = 45, and its outer face lies at z = 4: 2 of sheet and 2 of leg.
    const auto hem_part = [](DevelopPlate& plate) {
        const FeatureId hem = plate.add("Hem1", Hem{.edge = test::edge_hint(plate.base, {50, 50, 2}, 100),
                                                    .length_mm = 10,
                                                    .hem_type = hem_type::Closed{},
                                                    .position = HemPosition::BendOutside});
        // A radius of 0 is allowed here because the hem is closed.
        plate.record(hem, {50, 50, 2}, 100, std::nullopt, std::numbers::pi, 0);
        const SketchId s = plate.circles("On hem", {{50, 45}}, 1);
        // The sketch is tied to the hem's face in place of the plane it was created on. The owner
        // of the reference is how the cut is known to belong to the hem.
        plate.part.sketches[s].plane = plane_ref::Face{
            GeometryRef{.owning_feature = hem, .kind = TopoKind::Face, .hint = TopoHint{.point = {50, 45, 4}}}};
        return s;
    };
    // One face serves two questions. It places the cut's sketch, and it is the face that the side
    // probe finds over the panel, which gives the hem side -1.
    const PlaneResolver resolver = faces_at({flat_face({50, 45, 4})});
    {
        DevelopPlate plate;
        const SketchId s = hem_part(plate);
        // The slot has no depth set, so it runs through and would be accepted on the base panel.
        // On a hem's leg it is refused with the same text as a cut that is not simple.
        plate.add("Cut1", Hole{.sketch = s, .kind = hole_kind::Slot{.width = 1, .length = 3}, .wizard = std::nullopt});
        const auto pattern = develop_sheet_metal(plate.part, resolver);
        ASSERT_FALSE(pattern);
        EXPECT_EQ(pattern.error().to_string(), simple);
    }
    {
        DevelopPlate plate;
        const SketchId s = hem_part(plate);
        // A blind cut is refused on a hem, in contrast to a flange wall, where the test further
        // down passes one on to the wall's developer.
        ExtrudeCut cut = through_cut(s, extrude_end::Blind{});
        cut.distance = 1;
        plate.add("Cut1", cut);
        const auto pattern = develop_sheet_metal(plate.part, resolver);
        ASSERT_FALSE(pattern);
        EXPECT_EQ(pattern.error().to_string(), simple);
    }
    {
        // A through cut goes to the folded-panel developer with the side found for the hem.
        DevelopPlate plate;
        const SketchId s = hem_part(plate);
        plate.add("Cut1", through_cut(s));
        const auto pattern = develop_sheet_metal(plate.part, resolver);

        BendRecord projected = plate.part.bends[0];
        // The folded-panel developer works with bend edges in the base plane, so the hint's height
        // of 2 is dropped to 0 for the request made by hand.
        projected.edge_ref.hint.point = {50, 50, 0};
        const std::vector<BendRecord> bends{projected};
        // The hem adds nothing to the base sketch, so the outline of a plain plate is the same
        // loop that the development works from.
        const auto base_loop = developed(DevelopPlate()).loops[0].points;
        // The values the development has to arrive at by itself: side -1 from the face over the
        // panel, and the band from 0 to 2 of an upward sheet of thickness 2. features[1] is the
        // hem, after the base flange, and the cut is the last feature.
        const auto direct = develop_hem_jog_cut(HemJogCutRequest{.document = plate.part,
                                                                 .cut = plate.part.features.back(),
                                                                 .sketch = plate.part.sketches[s],
                                                                 .outline = base_loop,
                                                                 .bends = bends,
                                                                 .cut_frame = flat_face({50, 45, 4}),
                                                                 .base_frame = Plane{},
                                                                 .outline_area = polygon_signed_area(base_loop),
                                                                 .selected_contours = std::nullopt,
                                                                 .base_direction = FlangeDirection::Up,
                                                                 .side = -1.0,
                                                                 .hem_or_jog = plate.part.features[1],
                                                                 .band_top = 2,
                                                                 .band_bottom = 0});
        // The test asks for agreement and not for success: both calls develop or both refuse with
        // the same text. The message needs its own check of `pattern`, since on a mismatch it may
        // be the one that holds a value.
        ASSERT_EQ(pattern.has_value(), direct.has_value()) << (pattern ? "" : pattern.error().to_string());
        if (!direct) {
            EXPECT_EQ(pattern.error().to_string(), direct.error().to_string());
        } else {
            ASSERT_EQ(pattern->cutout_loops.size(), direct->loops.size());
            // The pattern also holds the outline and whatever the hem adds, so the cut's loop has
            // to be looked up through cutout_loops before it is compared.
            EXPECT_EQ(pattern->loops[pattern->cutout_loops[0]], direct->loops[0]);
        }
    }
}

TEST(FlatPatternDevelop, BlindCutOnAWallGoesToTheWallDeveloper) {
    DevelopPlate plate;
    plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100, 20);
    const SketchId s = plate.circles("On wall", {{50, 10}}, 2);
    // XZ contains the flange's edge at y = 0 and stands upright, parallel to the wall of a 90
    // degree flange.
    plate.part.sketches[s].plane = plane_ref::Reference{RefPlane::XZ};
    ExtrudeCut cut = through_cut(s, extrude_end::Blind{});
    // A depth of 1 is less than the sheet's thickness of 2. On the base panel this end is refused
    // as not simple; on a wall the decision is left to the wall's own developer.
    cut.distance = 1;
    plate.add("Cut1", cut);
    const auto pattern = plate.develop();

    // The same request made by hand.
    const auto frame = plane_ref_frame(plane_ref::Reference{RefPlane::XZ});
    ASSERT_TRUE(frame);
    BendRecord projected = plate.part.bends[0];
    // The hint is lowered from z = 2 to the base plane, as in the request for the hem above.
    projected.edge_ref.hint.point = {50, 0, 0};
    const std::vector<BendRecord> bends{projected};
    const auto base_loop = developed(DevelopPlate()).loops[0].points;
    const auto direct = develop_flange_wall_cut(FlangeWallCutRequest{.document = plate.part,
                                                                     .cut = plate.part.features.back(),
                                                                     .sketch = plate.part.sketches[s],
                                                                     .outline = base_loop,
                                                                     .bends = bends,
                                                                     .cut_frame = *frame,
                                                                     .base_frame = Plane{},
                                                                     .outline_area = polygon_signed_area(base_loop),
                                                                     .selected_contours = std::nullopt,
                                                                     .base_direction = FlangeDirection::Up});
    // As with the hem, what is checked is that the development gives the same answer as the wall's
    // developer, whether that is a loop or a refusal.
    ASSERT_EQ(pattern.has_value(), direct.has_value()) << (pattern ? "" : pattern.error().to_string());
    if (!direct) {
        EXPECT_EQ(pattern.error().to_string(), direct.error().to_string());
    } else {
        ASSERT_EQ(pattern->cutout_loops.size(), direct->loops.size());
        EXPECT_EQ(pattern->loops[pattern->cutout_loops[0]], direct->loops[0]);
    }
}

TEST(FlatPatternDevelop, OpenProfileBaseFlanges) {
    {
        // Marked open but drawn closed: developed as a plate.
        DevelopPlate plate;
        // The sketch stays the closed rectangle. What is drawn decides how the part is developed,
        // and the open-profile setting with its depth of 40 has no effect on the outline.
        std::get<BaseFlange>(plate.part.features[0].def).open_profile = OpenProfileFlange{.depth_mm = 40};
        const FlatPattern pattern = developed(plate);
        EXPECT_EQ(pattern.outline_loop_count, 1u);
        // at() rather than an index, because developed() returns a pattern without loops after a
        // refusal. The exception then ends the test with a failure instead of reading past the
        // end.
        EXPECT_EQ(sorted_points(pattern.loops.at(0).points), sorted_points({{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
    }
    {
        // An open chain goes to the open-profile development, whose answer is returned unchanged.
        Document part = new_part_document("Channel");
        const FeatureId base = test::add_open_channel(part);
        // An open profile bends at its own corners, so the base flange owns two records here,
        // where a closed one owns none. The edges are at x = 0 and x = 60, each 40 long with its
        // midpoint at z = 20.
        for (const std::uint32_t k : {0u, 1u}) {
            GeometryRef edge = test::edge_hint(base, {60.0 * k, 0, 20}, 40);
            // Both records belong to the same feature, and the index tells its two bends apart.
            edge.hint.index_at_creation = k;
            part.bends.push_back(BendRecord{
                .feature = base, .edge_ref = edge, .angle = std::numbers::pi / 2, .radius = 1, .k_factor = 0.44});
        }
        const auto pattern = develop_sheet_metal(part, document_plane_resolver());
        // The direct call dereferences open_profile, so the channel's base flange must have it
        // set.
        const auto direct = develop_base_flange(part, part.features[0], FlangeDirection::Up,
                                                *std::get<BaseFlange>(part.features[0].def).open_profile);
        ASSERT_TRUE(direct) << direct.error().to_string();
        ASSERT_TRUE(pattern) << pattern.error().to_string();
        EXPECT_EQ(*pattern, *direct);
        EXPECT_EQ(pattern->bend_lines.size(), 2u);
    }
}
TEST(FlatPatternDevelop, HemSideDecidesHowCloseACutMayCome) {
    // A closed hem of 10 on the back edge, and a hole 5 to 7 inside that edge. Folded back over
    // the panel (or on an unknown side) the hem's leg covers the hole; folded outward it does not.
    DevelopPlate plate;
    const FeatureId hem = plate.add("Hem1", Hem{.edge = test::edge_hint(plate.base, {50, 50, 2}, 100),
                                                .length_mm = 10,
                                                .hem_type = hem_type::Closed{},
                                                .position = HemPosition::BendOutside});
    plate.record(hem, {50, 50, 2}, 100, std::nullopt, std::numbers::pi, 0);
    // The hole covers y = 43 to 45. A leg of 10 folded back from the edge at y = 50 covers y = 40
    // to 50 and takes in the whole hole.
    plate.add("Hole1", through_cut(plate.circles("s", {{50, 44}}, 1)));
    const std::string covered =
        "flat pattern cut 'Hole1' may intersect bend or wall 'Hem1'; bend-aware cut mapping is not supported";
    struct Case {
        std::string what;
        PlaneResolver resolver;
        std::string want;
    };
    // An unknown side is treated like a leg over the panel. The cut is let through when the leg is
    // known to lie outward, and refused when nothing can be found out.
    const std::vector<Case> cases{
        {"side unknown from the document alone", document_plane_resolver(), covered},
        {"leg found beyond the edge", faces_at({flat_face({50, 55, 4})}), "(developed)"},
        {"leg found over the panel", faces_at({flat_face({50, 45, 4})}), covered},
    };
    // The plate is the same for the three rows and only the resolver changes, so the different
    // answers come from the faces found and nothing else.
    for (const Case& c : cases) {
        const auto pattern = develop_sheet_metal(plate.part, c.resolver);
        EXPECT_EQ(pattern ? "(developed)" : pattern.error().to_string(), c.want) << c.what;
    }
    // A mid-plane base never asks.
    DevelopPlate mid(FlangeDirection::Mid);
    // A mid-plane sheet of thickness 2 spans z = -1 to 1, so the top edge is at z = 1 here and not
    // at 2.
    const FeatureId mid_hem = mid.add("Hem1", Hem{.edge = test::edge_hint(mid.base, {50, 50, 1}, 100),
                                                  .length_mm = 10,
                                                  .hem_type = hem_type::Closed{},
                                                  .position = HemPosition::BendOutside});
    mid.record(mid_hem, {50, 50, 1}, 100, std::nullopt, std::numbers::pi, 0);
    mid.add("Hole1", through_cut(mid.circles("s", {{50, 44}}, 1)));
    // The face is where an outward leg would be found for this sheet: 5 beyond the edge and one
    // thickness above it, at z = 1 + 2 = 3. The cut is refused even so, which shows that the face
    // was not taken into account.
    const auto pattern = develop_sheet_metal(mid.part, faces_at({flat_face({50, 55, 3})}));
    EXPECT_EQ(pattern ? "(developed)" : pattern.error().to_string(), covered);
}

}  // namespace
}  // namespace cad
