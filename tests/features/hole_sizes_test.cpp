// Hole sizes and the Hole Wizard's rules:
// - the default state and the standard values: ISO clearances and counterbores, the inch table in
//   millimetres, NPT tap drill and thread lengths, series that a size lacks switched over;
// - size labels ("M6 Normal fit", "Custom size", thread designations) and the stored standard size, which
//   a custom diameter drops;
// - the HoleKind a state builds (up to next with its recess) and the state a stored hole gives
//   back, round trip included; hole_kind_for_spec keeping or resetting depths;
// - type changes and end conditions carrying the depth and the up-to-next choice;
// - the texts describing a hole and its standard size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "features/hole_sizes.h"
#include "features/hole_wizard_state.h"
#include "support/special_values.h"
#include "ui/part/hole_wizard.h"

namespace cad {
namespace {

using cad::test::kPi;

HoleWizardState with_type(std::uint8_t type) {
    HoleWizardState s = hole_wizard_state_default();
    s.hole_type = type;
    return s;
}

TEST(HoleSizes, DefaultStateIsAnM3ClearanceHole) {
    const HoleWizardState s = hole_wizard_state_default();
    EXPECT_EQ(s.standard, HoleStandard::IsoMetric);
    EXPECT_EQ(current_size_name(s), "M3");
    EXPECT_DOUBLE_EQ(s.diameter, 3.4);
    EXPECT_DOUBLE_EQ(s.cb_diameter, 6);
    EXPECT_DOUBLE_EQ(s.cb_depth, 3);
    EXPECT_DOUBLE_EQ(s.cs_diameter, 6);
    EXPECT_NEAR(s.cs_angle, kPi / 2, 1e-15);
    // Both depths are optionals; comparing with a plain number fails on an empty one as well, so
    // this also checks that a value is set.
    EXPECT_EQ(s.thread_depth, 10.0);
    EXPECT_EQ(s.drill_depth, 12.0);
    EXPECT_TRUE(s.cosmetic);
    EXPECT_EQ(hole_size_label(s), "M3 Normal fit");
    EXPECT_EQ(hole_wizard_face_prompt(s), "Hole Wizard: select a planar face for the M3 hole");
}

TEST(HoleSizes, StandardValuesFillTheDimensions) {
    struct Case {
        const char* what;
        HoleStandard standard;
        std::uint8_t size;
        ClearanceFit fit;
        std::uint8_t type;
        double diameter;
    };
    // The size is an index into the table of the chosen standard, not a nominal diameter: 6 is M6
    // in the metric table but 1/4 in the inch one. Inch rows are written as inches times 25.4, so
    // 1/4 loose is 0.281 * 25.4 = 7.1374 mm.
    const Case cases[] = {
        {"M6 normal", HoleStandard::IsoMetric, 6, ClearanceFit::Normal, 0, 6.6},
        {"M6 close", HoleStandard::IsoMetric, 6, ClearanceFit::Close, 0, 6.4},
        {"M6 tapped coarse", HoleStandard::IsoMetric, 6, ClearanceFit::Normal, 4, 5.0},
        {"1/4 loose", HoleStandard::AnsiInch, 6, ClearanceFit::Loose, 0, 0.281 * 25.4},
        {"#10 normal", HoleStandard::AnsiInch, 5, ClearanceFit::Normal, 2, 0.201 * 25.4},
        {"NPT 1/8", HoleStandard::AnsiNpt, 0, ClearanceFit::Normal, 4, 8.6106},
    };
    for (const Case& c : cases) {
        HoleWizardState s = with_type(c.type);
        s.standard = c.standard;
        // All three size fields get the index, so the case works whichever one its standard reads.
        s.metric_size = s.inch_size = s.pipe_size = c.size;
        s.fit = c.fit;
        apply_standard_values(s);
        EXPECT_NEAR(s.diameter, c.diameter, 1e-9) << c.what;
    }
    // Only the standard changes here, so the values come from the default inch size. They are inch
    // figures in millimetres: 9.525 is 0.375 in, 6.35 is 0.25 in and 12.1158 is 0.477 in. The
    // angle is 82 degrees in radians, not the 90 degrees of the metric countersink.
    HoleWizardState inch = hole_wizard_state_default();
    inch.standard = HoleStandard::AnsiInch;
    apply_standard_values(inch);
    EXPECT_DOUBLE_EQ(inch.cb_diameter, 9.525);
    EXPECT_DOUBLE_EQ(inch.cb_depth, 6.35);
    EXPECT_DOUBLE_EQ(inch.cs_diameter, 12.1158);
    EXPECT_DOUBLE_EQ(inch.cs_angle, 1.4311699866353502);
}

TEST(HoleSizes, NptThreadLengthsAndTapDrill) {
    HoleWizardState s = with_type(4);
    s.standard = HoleStandard::AnsiNpt;
    s.pipe_size = 0;
    apply_standard_values(s);
    EXPECT_NEAR(s.diameter, 8.6106, 1e-9);
    // Tests that the optionals hold a value, not that the depths are non-zero, and stops before
    // they are dereferenced below.
    ASSERT_TRUE(s.thread_depth && s.drill_depth);
    EXPECT_NEAR(*s.thread_depth, 6.70306, 1e-9);
    // The drill goes three pitches deeper than the thread. At 27 threads per inch a pitch is 25.4
    // / 27 = 0.94074 mm, so 6.70306 + 2.82222 = 9.52528.
    EXPECT_NEAR(*s.drill_depth, 6.70306 + 3 * 25.4 / 27, 1e-9);
    EXPECT_NEAR(*s.drill_depth, 9.52528, 1e-5);
    EXPECT_EQ(hole_size_label(s), "1/8-27 NPT");
    const auto kind = hole_spec_from_ui(s);
    const auto* tapped = std::get_if<hole_kind::Tapped>(&kind);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->thread.form, ThreadForm::TaperedNpt);
    // A pipe size is stored by name alone: it has neither a clearance fit nor a coarse or fine
    // series.
    EXPECT_EQ(wizard_spec_from_ui(s), (HoleWizardSpec{HoleStandard::AnsiNpt, "1/8", std::nullopt, std::nullopt}));
}

// apply_standard_values writes the corrected series back into the state, so the flag and the label
// agree afterwards. The switch works both ways: fine to coarse for M1.6, coarse to fine for #0.
TEST(HoleSizes, SeriesASizeLacksIsSwitched) {
    HoleWizardState m = with_type(4);
    m.metric_size = 0;
    m.fine = true;
    apply_standard_values(m);
    EXPECT_FALSE(m.fine) << "M1.6 is coarse only";
    EXPECT_EQ(hole_size_label(m), "M1.6x0.35");

    HoleWizardState i = with_type(4);
    i.standard = HoleStandard::AnsiInch;
    i.inch_size = 0;
    i.fine = false;
    apply_standard_values(i);
    EXPECT_TRUE(i.fine) << "#0 is UNF only";
    EXPECT_EQ(hole_size_label(i), "#0-80 UNF");
}

TEST(HoleSizes, ACustomDiameterIsLabelledAndStoresNoSpec) {
    HoleWizardState s = hole_wizard_state_default();
    s.metric_size = 6;
    apply_standard_values(s);
    EXPECT_EQ(hole_size_label(s), "M6 Normal fit");
    EXPECT_EQ(hole_wizard_spec_from_ui(s),
              (HoleWizardSpec{HoleStandard::IsoMetric, "M6", ClearanceFit::Normal, std::nullopt}));
    // Editing the diameter leaves metric_size at M6. Label, stored spec and description must
    // therefore notice that 6.7 is no longer the standard 6.6, rather than rely on the selected
    // size.
    s.diameter = 6.7;
    EXPECT_EQ(hole_size_label(s), "Custom size");
    EXPECT_EQ(hole_wizard_spec_from_ui(s), std::nullopt);
    EXPECT_EQ(hole_description(s), "custom-size hole");
}

// The expected numbers that are not set here, such as the blind depth 5 and the slot's 12 and 0,
// come from the default state; changing those defaults breaks this test. Up to next replaces the
// counterbore kind by UpToNext and moves the 6 by 3 counterbore into its recess.
TEST(HoleSizes, KindsTheStateBuilds) {
    HoleWizardState cb = with_type(2);
    cb.up_to_next = true;
    EXPECT_EQ(hole_spec_from_ui(cb), HoleKind(hole_kind::UpToNext{3.4, hole_recess::Counterbore{6, 3}}));
    HoleWizardState blind = with_type(1);
    EXPECT_EQ(hole_spec_from_ui(blind), HoleKind(hole_kind::Blind{3.4, 5}));
    HoleWizardState slot = with_type(5);
    slot.depth = 4;
    EXPECT_EQ(hole_spec_from_ui(slot), HoleKind(hole_kind::Slot{3.4, 12, 0, 4.0, hole_recess::None{}}));
}

TEST(HoleSizes, StoredHolesComeBackAsTheirState) {
    // Each stored form, with and without a standard size, gives a state that builds the same hole.
    const HoleWizardSpec m8{HoleStandard::IsoMetric, "M8", ClearanceFit::Loose, std::nullopt};
    // The stored dimensions must win over the standard size: the same M8 loose spec comes with a
    // diameter of 10 in one case and 9 in others, and each has to come back unchanged. An empty
    // depth stands for a hole that goes through.
    const std::pair<HoleKind, std::optional<HoleWizardSpec>> cases[] = {
        {hole_kind::Through{10}, m8},
        {hole_kind::Blind{4, 7}, std::nullopt},
        {hole_kind::Counterbore{9, 20.0, 15, 8}, m8},
        {hole_kind::Countersink{9, std::nullopt, 17.5, 1.5}, std::nullopt},
        {hole_kind::UpToNext{9, hole_recess::Countersink{17.5, 1.5}}, m8},
        {hole_kind::UpToNext{9, hole_recess::None{}}, std::nullopt},
        {hole_kind::Slot{5, 20, 0.3, std::nullopt, hole_recess::Counterbore{9, 2}}, std::nullopt},
    };
    for (const auto& [kind, wizard] : cases) {
        const HoleWizardState s = hole_wizard_state_from_hole(kind, wizard);
        EXPECT_EQ(hole_spec_from_ui(s), kind) << kind.index();
        if (wizard) {
            // wizard_spec_from_ui returns a spec directly, where hole_wizard_spec_from_ui gives
            // nothing for a custom diameter, so the size can be checked whatever the stored
            // diameter.
            EXPECT_EQ(wizard_spec_from_ui(s).size, "M8");
        }
    }
    const HoleWizardState unknown = hole_wizard_state_from_hole(
        hole_kind::Through{1}, HoleWizardSpec{HoleStandard::IsoMetric, "M99", std::nullopt, std::nullopt});
    EXPECT_EQ(unknown.metric_size, 3) << "a name matching no size leaves the default";
}

TEST(HoleSizes, KindForSpecKeepsOrResetsDepths) {
    const HoleWizardSpec m6{HoleStandard::IsoMetric, "M6", std::nullopt, ThreadSeries::Coarse};
    // These values differ from what the M6 row and the default state give, so the checks can tell
    // a kept field from a replaced one.
    const hole_kind::Tapped stored{
        .tap_drill = 1, .thread = {}, .thread_depth = 7.0, .drill_depth = std::nullopt, .cosmetic = false};
    const auto kept = hole_kind_for_spec(stored, m6, false);
    ASSERT_TRUE(kept);
    const auto& k = std::get<hole_kind::Tapped>(*kept);
    // Drill and thread are taken from the new size, while thread depth, drill depth and the
    // cosmetic flag stay as stored. The empty drill depth is kept empty too, not filled with the
    // default 12.
    EXPECT_DOUBLE_EQ(k.tap_drill, 5.0);
    EXPECT_EQ(k.thread.designation, "M6x1.0");
    EXPECT_EQ(k.thread_depth, 7.0);
    EXPECT_EQ(k.drill_depth, std::nullopt);
    EXPECT_FALSE(k.cosmetic);
    // A size name the table lacks gives no kind at all, rather than a hole of some default size.
    EXPECT_EQ(hole_kind_for_spec(stored, HoleWizardSpec{HoleStandard::IsoMetric, "M7", {}, {}}, false), std::nullopt);
}

TEST(HoleSizes, SpecTexts) {
    EXPECT_EQ(hole_spec_text(std::nullopt), "Custom size");
    EXPECT_EQ(hole_spec_text(HoleWizardSpec{HoleStandard::IsoMetric, "M6", ClearanceFit::Normal, std::nullopt}),
              "ISO metric M6 Normal fit");
    EXPECT_EQ(hole_spec_text(HoleWizardSpec{HoleStandard::AnsiInch, "1/4", std::nullopt, ThreadSeries::Fine}),
              "ANSI inch 1/4 UNF");
    EXPECT_EQ(hole_spec_text(HoleWizardSpec{HoleStandard::AnsiNpt, "1/8", std::nullopt, std::nullopt}),
              "ANSI inch pipe (NPT) 1/8");
    HoleWizardState t = with_type(4);
    t.metric_size = 6;
    apply_standard_values(t);
    EXPECT_EQ(hole_description(t), "M6 tapped hole");
}

// The second argument of change_hole_type is the position in the type choice, not a hole_type.
// Through and blind share position 0, so later ones are shifted by one: 2 gives type 3 and 4 gives
// type 5. The result tells whether the type changed.
TEST(HoleWizardRules, TypeChangesCarryEndConditionAndDepth) {
    HoleWizardState cb = with_type(2);
    cb.depth = 8;
    HoleWizardState to_hole = cb;
    ASSERT_TRUE(change_hole_type(to_hole, 0));
    // A counterbore with a depth becomes a blind hole, not a through one, and its depth moves from
    // depth to plain_depth. A slot keeps using depth.
    EXPECT_EQ(to_hole.hole_type, 1);
    EXPECT_DOUBLE_EQ(to_hole.plain_depth, 8);
    HoleWizardState to_slot = cb;
    ASSERT_TRUE(change_hole_type(to_slot, 4));
    EXPECT_EQ(to_slot.hole_type, 5);
    EXPECT_EQ(to_slot.depth, 8.0);

    HoleWizardState cs = with_type(3);
    cs.up_to_next = true;
    HoleWizardState cs_slot = cs;
    change_hole_type(cs_slot, 4);
    // A slot does not take up to next, so the choice is cleared and the slot ends up without a
    // depth.
    EXPECT_FALSE(cs_slot.up_to_next);
    EXPECT_EQ(cs_slot.depth, std::nullopt) << "Through All";
    HoleWizardState cs_hole = cs;
    change_hole_type(cs_hole, 0);
    EXPECT_TRUE(cs_hole.up_to_next);
    EXPECT_EQ(cs_hole.hole_type, 0);

    // NPT goes with tapped holes only, so leaving that type has to switch the standard as well.
    HoleWizardState npt = with_type(4);
    npt.standard = HoleStandard::AnsiNpt;
    change_hole_type(npt, 2);
    EXPECT_EQ(npt.standard, HoleStandard::IsoMetric);
    EXPECT_EQ(npt.hole_type, 3);

    HoleWizardState same = with_type(1);
    EXPECT_FALSE(change_hole_type(same, 0)) << "a blind hole already shows as Hole";
}

// End choices are 0 for Blind, 1 for Through All and 2 for Up to Next. On a plain hole, choosing
// Blind changes hole_type itself; on a counterbore it fills the optional depth.
TEST(HoleWizardRules, EndConditionsAndSummary) {
    HoleWizardState s = hole_wizard_state_default();
    EXPECT_EQ(hole_end_choice(s), 1);
    apply_hole_end_condition(s, 0);
    EXPECT_EQ(s.hole_type, 1);
    apply_hole_end_condition(s, 2);
    EXPECT_TRUE(s.up_to_next);
    EXPECT_EQ(hole_end_choice(s), 2);
    EXPECT_EQ(hole_summary(s, UnitSystem::Millimeters), "M3 Normal fit  |  3.40 mm  |  Up to Next");

    HoleWizardState cb = with_type(2);
    // The counterbore has no depth of its own yet, so Blind takes the remembered plain_depth.
    cb.plain_depth = 9;
    apply_hole_end_condition(cb, 0);
    EXPECT_EQ(cb.depth, 9.0);
    EXPECT_EQ(hole_end_choice(cb), 0);
    apply_hole_end_condition(cb, 1);
    EXPECT_EQ(cb.depth, std::nullopt);
    EXPECT_DOUBLE_EQ(cb.plain_depth, 9) << "the depth is kept for a later Blind";

    HoleWizardState t = with_type(4);
    apply_standard_values(t);
    // A tapped hole shows its tap drill, 2.50, as the diameter and no end condition.
    EXPECT_EQ(hole_summary(t, UnitSystem::Millimeters), "M3x0.5  |  2.50 mm  |  depth controlled");

    HoleWizardState m12 = hole_wizard_state_default();
    m12.metric_size = 9;
    apply_standard_values(m12);
    EXPECT_EQ(hole_summary(m12, UnitSystem::Millimeters), "M12 Normal fit  |  13.50 mm  |  Through All")
        << "two decimals, not two significant digits";
}

}  // namespace
}  // namespace cad
