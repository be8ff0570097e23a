// The Measure panel in assembly mode weighs the whole assembly from the component models rebuilt
// on the kernel:
// - every placed copy of a part and every pattern instance adds the part's mass; suppressed
//   components add nothing; the message counts components, not instances;
// - components without a loaded model are counted as not rebuilt, and the messages when nothing
//   can be weighed;
// - the bodies inside a patterned, turned sub-assembly each weigh where they stand;
// - the centre of mass is that of the placed bodies; the input hash follows component moves.
#include <gtest/gtest.h>

#include <cmath>

#include "support/assembly_on_disk.h"
#include "ui/assembly/assembly_mass.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/view3d/measure_panel.h"

namespace cad::ui {
namespace {

class AssemblyMassTest : public cad::test::AssemblyOnDisk {
protected:
    void SetUp() override { write_part("block.cadpart", block_part(10)); }

    // The "Mass" row's value in grams.
    static double mass_of(const MeasureReport& report) {
        for (const MeasureRow& row : report.rows) {
            if (row.label == "Mass") return std::stod(row.value);
        }
        ADD_FAILURE() << "no Mass row";
        return 0;
    }
};

// One 10 x 20 x 10 steel block: 2000 mm³ at 7.85 g/cm³.
constexpr double kBlockMass = 15.7;

TEST_F(AssemblyMassTest, TwoPlacedCopiesWeighTwiceThePartAndSuppressedOnesNothing) {
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "A", "block.cadpart");
    add(assembly, "B", "block.cadpart", {100, 0, 0});
    const ComponentId off = add(assembly, "C", "block.cadpart", {0, 300, 0});
    find_component(assembly, off)->suppressed = true;
    show(std::move(assembly));

    const MeasureReport report = measure_panel(ConstViewContext{state});
    EXPECT_EQ(report.message, "Whole assembly: 2 components");
    ASSERT_EQ(report.rows.size(), 5u);
    EXPECT_NEAR(mass_of(report), 2 * kBlockMass, 1e-3);
    ASSERT_TRUE(report.centre_of_mass);
    EXPECT_NEAR((*report.centre_of_mass)[0], 55.0, 1e-6);  // halfway between the blocks' centres
    EXPECT_NEAR((*report.centre_of_mass)[1], 10.0, 1e-6);
}

TEST_F(AssemblyMassTest, PatternInstancesAddMassButNotComponents) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId seed = add(assembly, "Seed", "block.cadpart");
    assembly.patterns.push_back(ComponentPattern{new_pattern_id(), "Row", seed, LinearPatternDef{{1, 0, 0}, 50, 3}});
    show(std::move(assembly));

    const MeasureReport report = measure_panel(ConstViewContext{state});
    EXPECT_EQ(report.message, "Whole assembly: 1 component");
    EXPECT_NEAR(mass_of(report), 3 * kBlockMass, 1e-3);
    EXPECT_NEAR((*report.centre_of_mass)[0], 55.0, 1e-6);  // seed centre 5, instances at 55 and 105
}

TEST_F(AssemblyMassTest, EveryBodyOfAPatternedSubAssemblyWeighsWhereItStands) {
    // The row's blocks have centres averaging (42.5, 20, 5) inside it.
    show(turned_patterned_row().first);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty())
        << assembly_tab_state(state.active_session()).component_errors[0].message;

    const MeasureReport report = measure_panel(ConstViewContext{state});
    EXPECT_EQ(report.message, "Whole assembly: 1 component; sub-assembly parts at the default material");
    EXPECT_NEAR(mass_of(report), 4 * kBlockMass, 1e-3);
    ASSERT_TRUE(report.centre_of_mass);
    EXPECT_NEAR((*report.centre_of_mass)[0], -20.0, 1e-6);
    EXPECT_NEAR((*report.centre_of_mass)[1], 42.5, 1e-6);
    EXPECT_NEAR((*report.centre_of_mass)[2], 105.0, 1e-6);

    // Moving a body inside the row changes what is weighed, though its copy is the same.
    const std::uint64_t before = measure_input_hash(ConstViewContext{state});
    ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;
    model.shapes.placed_shapes[1].placement.m[12] += 1;
    EXPECT_NE(measure_input_hash(ConstViewContext{state}), before);
}

TEST_F(AssemblyMassTest, ComponentsWithoutAModelAreNotCounted) {
    struct Case {
        std::vector<std::string> files;
        std::string message;
    };
    const Case cases[] = {
        {{"block.cadpart", "block.cadpart", "gone.cadpart"},
         "Whole assembly: 2 components; 1 component not counted (not rebuilt)"},
        {{"gone.cadpart"}, "Nothing to measure yet: the components are still rebuilding or failed to load."},
        {{}, "Nothing to measure yet. Insert a component with a solid body."},
    };
    for (const Case& c : cases) {
        AssemblyDoc assembly = new_assembly_document("Top");
        for (const std::string& file : c.files) add(assembly, "C", file);
        show(std::move(assembly));
        EXPECT_EQ(measure_panel(ConstViewContext{state}).message, c.message);
    }
}

TEST_F(AssemblyMassTest, TheInputHashFollowsComponentMovesAndLoads) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, "A", "block.cadpart");
    show(std::move(assembly));
    const std::uint64_t before = measure_input_hash(ConstViewContext{state});
    EXPECT_EQ(measure_input_hash(ConstViewContext{state}), before);
    find_component(state.active_session().assembly(), a)->transform.translation = {1, 0, 0};
    EXPECT_NE(measure_input_hash(ConstViewContext{state}), before);
    find_component(state.active_session().assembly(), a)->transform.translation = {0, 0, 0};
    EXPECT_EQ(measure_input_hash(ConstViewContext{state}), before);
    assembly_tab_state(state.active_session()).component_model_cache.clear();
    EXPECT_NE(measure_input_hash(ConstViewContext{state}), before);
}

}  // namespace
}  // namespace cad::ui
