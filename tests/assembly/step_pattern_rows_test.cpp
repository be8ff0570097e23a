// The explode-step and component-pattern row texts of the assembly panel:
// - the step number format, including the rounding from the stored value and minus zero;
// - direction texts on and off the axes, at the 1e-9 tolerance, degenerate directions;
// - distances in every display unit;
// - component labels: repeated names numbered, the origin, deleted components;
// - pattern rows of each kind, a count of 0 shown as 1, a deleted seed.
#include <gtest/gtest.h>

#include <limits>

#include "assembly/step_pattern_rows.h"

namespace cad {
namespace {

// Feeds tables of inputs to the panel's text builders and compares whole strings, so a change in
// spacing, rounding or punctuation fails too. Number and direction formats are checked alone
// first, then again inside the step and pattern rows. Those rows come from an assembly built in
// memory with this helper, which gives each instance a fresh id. Steps and patterns refer to
// components by that id, so two instances may share a name and an id left out of the assembly
// plays a deleted component.
ComponentInstance component(std::string name, std::string part) {
    ComponentInstance c;
    c.id = ComponentId::new_id();
    c.name = std::move(name);
    c.part_path.path = std::move(part);
    return c;
}

TEST(AssemblyPanelRows, StepNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    // Numbers are rounded to two decimals and trailing zeros are dropped. The double nearest 1.005
    // lies just below it, so it rounds down to 1. A negative value that rounds to zero loses its
    // sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {25.4, "25.4"},   {10, "10"},      {-0.001, "0"},  {-0.0, "0"},
        {1.005, "1"},     {0.126, "0.13"}, {-2.5, "-2.5"}, {0.7071, "0.71"},
        {1e6, "1000000"}, {inf, "inf"},    {-inf, "-inf"}, {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_step_number(c.value), c.text) << c.value;
}

TEST(AssemblyPanelRows, DirectionTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Length does not matter, only direction. An off-axis part of 1e-10 still counts as +X, but
    // 1e-8 is past the tolerance and gets the bracketed form, even though its rounded numbers read
    // (1, 0, 0). For (1, 1, 0) the unit vector has 1/√2 = 0.7071, shown as 0.71. One NaN turns the
    // whole text into zeros, although z is finite.
    const struct {
        Vec3 direction;
        const char* text;
    } cases[] = {
        {{0, 0, 5}, "+Z"},
        {{0, 0, -2}, "-Z"},
        {{3, 0, 0}, "+X"},
        {{0, -0.5, 0}, "-Y"},
        {{1, 1e-10, 0}, "+X"},
        {{1, 1e-8, 0}, "(1, 0, 0)"},
        {{1, 1, 0}, "(0.71, 0.71, 0)"},
        {{0, 0, 0}, "(0, 0, 0)"},
        {{nan, 0, 1}, "(0, 0, 0)"},
        {{1, -1, 0}, "(0.71, -0.71, 0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(explode_direction_text(c.direction), c.text)
            << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
}

TEST(AssemblyPanelRows, ExplodeStepRowsInEveryUnit) {
    AssemblyDoc assembly = new_assembly_document("Gearbox");
    const ComponentInstance bolt1 = component("Bolt", "bolt.cadpart");
    const ComponentInstance bolt2 = component("Bolt", "bolt.cadpart");
    const ComponentInstance plate = component("Plate", "plate.cadpart");
    // The order matters: the second Bolt in this list is the one labelled Bolt<2>, while Plate,
    // whose name occurs once, gets no number.
    assembly.components = {bolt1, bolt2, plate};
    const ComponentId gone = ComponentId::new_id();

    // The ids are deliberately not in assembly order, since the row must list them in the step's
    // order. The origin has a label without being in the component list, and gone was never added
    // to it.
    const ExplodedStep step{"Step 1", {bolt2.id, ASSEMBLY_ORIGIN_ID, gone, plate.id}, {0, 0, -2}, 25.4};
    // The stored distance is in millimetres and is converted before rounding: 25.4 mm is 0.0254 m,
    // shown as 0.03, and 0.0833 ft, shown as 0.08.
    const struct {
        UnitSystem units;
        const char* label;
    } cases[] = {
        {UnitSystem::Millimeters, "Step 1 — 25.4 mm along -Z"}, {UnitSystem::Centimeters, "Step 1 — 2.54 cm along -Z"},
        {UnitSystem::Meters, "Step 1 — 0.03 m along -Z"},       {UnitSystem::Inches, "Step 1 — 1 in along -Z"},
        {UnitSystem::Feet, "Step 1 — 0.08 ft along -Z"},
    };
    for (const auto& c : cases) {
        const ExplodeStepRow row = explode_step_row(assembly, step, c.units);
        EXPECT_EQ(row.label, c.label);
        EXPECT_EQ(row.components, "Bolt<2>, Assembly Origin, (missing), Plate");
    }

    // The second step covers an empty component list, which must give an empty text, and a
    // distance that rounds to zero, which must not show as -0.
    assembly.exploded_view.steps = {step, ExplodedStep{"Lift", {}, {1, 1, 0}, -0.001}};
    const std::vector<ExplodeStepRow> rows = explode_step_summaries(assembly, UnitSystem::Millimeters);
    // Fatal on a mismatch, because the rows are indexed next.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Step 1 — 25.4 mm along -Z");
    EXPECT_EQ(rows[1], (ExplodeStepRow{"Lift — 0 mm along (0.71, 0.71, 0)", ""}));
}

TEST(AssemblyPanelRows, ComponentPatternRows) {
    AssemblyDoc assembly = new_assembly_document("Gearbox");
    const ComponentInstance bolt = component("Bolt", "bolt.cadpart");
    assembly.components = {bolt};
    // One helper serves the three kinds of definition, and a fresh id per pattern makes the id
    // check below meaningful.
    const auto pattern = [&](std::string name, ComponentId seed, ComponentPatternKind kind) {
        return ComponentPattern{PatternId::new_id(), std::move(name), seed, std::move(kind)};
    };
    // A count of 0 is tried for both kinds that have one; a mirror shows no count. The orphan's
    // seed is an id that the assembly does not hold.
    const struct {
        ComponentPattern pattern;
        const char* label;
    } cases[] = {
        {pattern("Pattern 1", bolt.id, LinearPatternDef{{1, 0, 0}, 20, 4}), "Pattern 1 — Linear ×4 of Bolt"},
        {pattern("Pattern 2", bolt.id, LinearPatternDef{{1, 0, 0}, 20, 0}), "Pattern 2 — Linear ×1 of Bolt"},
        {pattern("Ring", bolt.id, CircularPatternDef{{0, 0, 0}, {0, 0, 1}, 360, 6}), "Ring — Circular ×6 of Bolt"},
        {pattern("Ring 0", bolt.id, CircularPatternDef{{0, 0, 0}, {0, 0, 1}, 360, 0}), "Ring 0 — Circular ×1 of Bolt"},
        {pattern("Flip", bolt.id, MirrorPatternDef{{0, 0, 0}, {1, 0, 0}}), "Flip — Mirror of Bolt"},
        {pattern("Orphan", ComponentId::new_id(), MirrorPatternDef{{0, 0, 0}, {1, 0, 0}}),
         "Orphan — Mirror of (missing)"},
    };
    for (const auto& c : cases) {
        // The patterns are never added to the assembly, which is needed here only to find the
        // seed's name.
        const ComponentPatternRow row = component_pattern_row(assembly, c.pattern);
        EXPECT_EQ(row.label, c.label);
        EXPECT_EQ(row.id, c.pattern.id);
    }
}

}  // namespace
}  // namespace cad
