// Check Interference and Measure Clearance on an assembly of real block parts rebuilt on the
// kernel:
// - the report's forms: nothing to check, none found, one (singular) and several (plural);
//   touching blocks do not interfere;
// - per-component failures become issues in "Check incomplete — …" with the first three shown
//   and the rest counted; the check refuses while the assembly waits for its refresh;
// - a component pattern's instances are checked as owners of their own with pattern labels;
//   the bodies of a patterned sub-assembly stand where its placements put them;
// - issue texts are cut at 240 code points;
// - the clearance between two components, its refusals, and that it leaves no placed shapes
//   behind in the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "assembly/assembly_patterns.h"
#include "document/undo.h"
#include "support/assembly_on_disk.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/interference_commands.h"
#include "ui/commands/command_executor.h"

namespace cad::ui {
namespace {

// The checks return nothing that the tests use. Each test shows an assembly, runs a command and
// reads the outcome from the active session's tab state, or from the status line when it goes
// through the command executor.
class InterferenceCommandsTest : public cad::test::AssemblyOnDisk {
protected:
    // Runs before every test, so block.cadpart exists by the time an assembly refers to it. The
    // block spans 10 along x, 20 along y and 10 along z, and the expected volumes and gaps below
    // follow from those sizes.
    void SetUp() override { write_part("block.cadpart", block_part(10)); }

    // Hides the base function of the same name, so the call inside must be qualified or it would
    // recurse without end. The added expectation makes a part that failed to load show up here,
    // not later as a puzzling report. The ids come back in the order of xs, and the blocks are
    // named Block1, Block2 and so on in that order.
    std::vector<ComponentId> show_blocks(const std::vector<double>& xs) {
        std::vector<ComponentId> ids = AssemblyOnDisk::show_blocks(xs);
        EXPECT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());
        return ids;
    }
};

TEST_F(InterferenceCommandsTest, ReportsTheCountOfOverlappingPairs) {
    struct Case {
        std::vector<double> xs;
        std::string report;
        bool complete;
        std::size_t results;
    };
    // Each number is a block's x position, and a block covers x to x + 10. With {0, 4, 8} the
    // spans are 0..10, 4..14 and 8..18, so all three pairs share volume: 6, 2 and 6 mm along x. A
    // single block leaves the check incomplete, while two blocks that miss each other count as a
    // completed check with no hits.
    const Case cases[] = {
        {{0}, "Nothing to check: insert at least two unsuppressed components", false, 0},
        {{0, 50}, "No interferences found", true, 0},
        {{0, 10}, "No interferences found", true, 0},  // faces touching, no common volume
        {{0, 5}, "1 interference found", true, 1},
        {{0, 4, 8}, "3 interferences found", true, 3},
    };
    for (const Case& c : cases) {
        show_blocks(c.xs);
        cmd_check_interferences(AssemblyContext{state});
        // The report is optional and is dereferenced on the next line, so this has to be an ASSERT
        // that leaves the test when it is absent.
        ASSERT_TRUE(assembly_tab_state(state.active_session()).interference.report) << c.report;
        EXPECT_EQ(*assembly_tab_state(state.active_session()).interference.report, c.report);
        EXPECT_EQ(assembly_tab_state(state.active_session()).interference.complete, c.complete) << c.report;
        EXPECT_EQ(assembly_tab_state(state.active_session()).interference.results.size(), c.results) << c.report;
        // The outcome carries the history revision it was computed at, which ties it to one state
        // of the assembly.
        EXPECT_EQ(assembly_tab_state(state.active_session()).interference.revision,
                  state.active_session().assembly_history().current_revision);
    }
    // The overlap of blocks 5 mm apart is 5 x 20 x 10.
    show_blocks({0, 5});
    cmd_check_interferences(AssemblyContext{state});
    ASSERT_EQ(assembly_tab_state(state.active_session()).interference.results.size(), 1u);
    EXPECT_NEAR(assembly_tab_state(state.active_session()).interference.results[0].volume_mm3, 1000.0, 1e-6);
}

TEST_F(InterferenceCommandsTest, TheCommandShowsTheReportOnTheStatusLine) {
    show_blocks({0, 5});
    // Goes through the executor, where the other interference tests call the function directly.
    // This covers the step that copies the report into the status text.
    execute_app_command(state, AppCommand(CommandKind::CheckInterferences));
    EXPECT_EQ(state.status_text, "1 interference found");
}

TEST_F(InterferenceCommandsTest, SuppressedComponentsTakeNoPart) {
    const std::vector<ComponentId> ids = show_blocks({0, 5});
    // The flag is set straight on the document, with no refresh afterwards, so the check has to
    // read it at the time it runs. One block remains, which is below the minimum of two. The
    // blocks at 0 and 5 would overlap if the flag were ignored.
    find_component(state.active_session().assembly(), ids[1])->suppressed = true;
    cmd_check_interferences(AssemblyContext{state});
    // Comparing the optional itself with the text is safe without a prior ASSERT: an empty
    // optional simply compares unequal.
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.report,
              "Nothing to check: insert at least two unsuppressed components");
}

TEST_F(InterferenceCommandsTest, RefusesWhileTheAssemblyWaitsForItsRefresh) {
    show_blocks({0, 5});
    // A successful check comes first so that there is a hit to lose. Otherwise the empty results
    // at the end would prove nothing about the refusal clearing them.
    cmd_check_interferences(AssemblyContext{state});
    ASSERT_EQ(assembly_tab_state(state.active_session()).interference.results.size(), 1u);
    // The flag is set by hand because mark_assembly_changed would drop the earlier check itself,
    // and the refusal would then have nothing left to clear.
    assembly_tab_state(state.active_session()).assembly_changed = true;
    cmd_check_interferences(AssemblyContext{state});
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.report,
              "Check incomplete: finish the active edit and Rebuild, then check again");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).interference.results.empty());
    EXPECT_FALSE(assembly_tab_state(state.active_session()).interference.complete);
}

// Every change the assembly records (a drag, an insertion, a pattern) marks it changed, and the
// check of the assembly as it was goes whole: report, hits, their owners and completeness.
TEST_F(InterferenceCommandsTest, MarkingTheAssemblyChangedDropsTheWholeCheck) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId seed = add(assembly, "A", "block.cadpart");
    add(assembly, "B", "block.cadpart", {5, 0, 0});
    // Two occurrences, the seed included, 5 mm apart along y. The pattern is here so that the
    // check records a pattern owner, which gives the test below something to see dropped.
    assembly.patterns.push_back(ComponentPattern{new_pattern_id(), "Row", seed, LinearPatternDef{{0, 1, 0}, 5, 2}});
    show(std::move(assembly));
    cmd_check_interferences(AssemblyContext{state});
    // These assertions establish that the check is filled in before the assembly is marked.
    // Without them the expectations after the mark could pass on a check that never ran.
    ASSERT_TRUE(assembly_tab_state(state.active_session()).interference.complete)
        << *assembly_tab_state(state.active_session()).interference.report;
    ASSERT_FALSE(assembly_tab_state(state.active_session()).interference.results.empty());
    ASSERT_FALSE(assembly_tab_state(state.active_session()).interference.pattern_owners.empty());
    mark_assembly_changed(state.active_session());
    EXPECT_FALSE(assembly_tab_state(state.active_session()).interference.report);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).interference.results.empty());
    EXPECT_FALSE(assembly_tab_state(state.active_session()).interference.complete);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).interference.instance_table.empty());
    EXPECT_TRUE(assembly_tab_state(state.active_session()).interference.pattern_owners.empty());
}

TEST_F(InterferenceCommandsTest, FailedComponentsBecomeIssuesAndTheRestIsStillChecked) {
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "A", "block.cadpart");
    add(assembly, "B", "block.cadpart", {5, 0, 0});
    // No test writes gone.cadpart, so this component fails to load. A and B still overlap by 5 mm,
    // and that hit must be kept even though the check as a whole counts as incomplete.
    add(assembly, "Gone", "gone.cadpart");
    show(std::move(assembly));
    cmd_check_interferences(AssemblyContext{state});
    EXPECT_EQ(*assembly_tab_state(state.active_session()).interference.report,
              "Check incomplete \u2014 1 interference(s) found; 1 issue(s). Gone: component failed to load or rebuild; "
              "repair its source and Rebuild");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).interference.complete);
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.results.size(), 1u);
}

TEST_F(InterferenceCommandsTest, ShowsThreeIssuesAndCountsTheRest) {
    AssemblyDoc assembly = new_assembly_document("Top");
    // All five fail, so no body is left to compare. The issues still take precedence over the
    // "Nothing to check" form. They are listed in insertion order: three are spelled out and 5 - 3
    // = 2 are counted.
    for (int i = 1; i <= 5; ++i) add(assembly, "Gone" + std::to_string(i), "gone.cadpart");
    show(std::move(assembly));
    cmd_check_interferences(AssemblyContext{state});
    const std::string issue = ": component failed to load or rebuild; repair its source and Rebuild";
    EXPECT_EQ(*assembly_tab_state(state.active_session()).interference.report,
              "Check incomplete \u2014 0 interference(s) found; 5 issue(s). Gone1" + issue + "; Gone2" + issue +
                  "; Gone3" + issue + "; 2 more issues");
}

TEST_F(InterferenceCommandsTest, InvalidPlacementsAndStaleFeaturesAreIssues) {
    const std::vector<ComponentId> ids = show_blocks({0, 50, 100});
    // Edited behind the refresh's back, as a half-applied edit would leave them.
    find_component(state.active_session().assembly(), ids[0])->transform.rotation = {0, 0, 0, 0};
    // Marking the first feature of every cached model is enough to make the whole part count as
    // not rebuilt. Block1 uses the same part but is reported once, for its placement, so the total
    // is 1 + 2 = 3 issues.
    for (auto& [key, model] : assembly_tab_state(state.active_session()).component_model_cache) {
        model.document.features.front().status = feature_status::Dirty{};
    }
    cmd_check_interferences(AssemblyContext{state});
    const std::string report = *assembly_tab_state(state.active_session()).interference.report;
    // rfind with position 0 can only match at the start, so this is a prefix test. The two
    // searches after it accept their issue anywhere in the report.
    EXPECT_EQ(report.rfind("Check incomplete \u2014 0 interference(s) found; 3 issue(s). ", 0), 0u) << report;
    EXPECT_NE(report.find("Block1: invalid placement; edit the component position"), std::string::npos) << report;
    EXPECT_NE(report.find("Block2: source features are not rebuilt successfully; repair and Rebuild"),
              std::string::npos)
        << report;
}

TEST_F(InterferenceCommandsTest, PatternInstancesAreOwnersOfTheirOwn) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId seed = add(assembly, "Bolt", "block.cadpart");
    const PatternId row = new_pattern_id();
    // The count of 3 includes the seed, so the pattern adds two instances, and those two are the
    // recorded owners.
    assembly.patterns.push_back(ComponentPattern{row, "Row", seed, LinearPatternDef{{1, 0, 0}, 5, 3}});
    show(std::move(assembly));
    cmd_check_interferences(AssemblyContext{state});

    // Seed at 0, instances at 5 and 10: the seed overlaps the first, the first the second, the
    // seed only touches the second.
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.report, "2 interferences found");
    ASSERT_EQ(assembly_tab_state(state.active_session()).interference.pattern_owners.size(), 2u);
    std::vector<std::string> labels;
    for (const auto& [owner, instance] : assembly_tab_state(state.active_session()).interference.pattern_owners) {
        EXPECT_NE(owner, seed);
        EXPECT_EQ(instance.seed, seed);
        labels.push_back(component_pattern_label(state.active_session(), owner));
    }
    // The labels are collected in the order of the owners' ids, which says nothing about the
    // instance number, so they are sorted before the comparison.
    std::ranges::sort(labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"Bolt (Row, instance 2)", "Bolt (Row, instance 3)"}));

    // Recorded instances whose pattern, then whose seed, went.
    const auto& [owner, instance] = *assembly_tab_state(state.active_session()).interference.pattern_owners.begin();
    // The index counts the added instances from 0 and the seed is number 1, so index 0 reads
    // "instance 2".
    const std::string n = std::to_string(instance.index + 2);
    state.active_session().assembly().patterns.clear();
    EXPECT_EQ(component_pattern_label(state.active_session(), owner), "Bolt ((deleted pattern), instance " + n + ")");
    state.active_session().assembly().components.clear();
    EXPECT_EQ(component_pattern_label(state.active_session(), owner),
              "(deleted seed) ((deleted pattern), instance " + n + ")");
    // The seed is not a pattern owner, so no record remains to build a longer label from once its
    // component is gone.
    EXPECT_EQ(component_pattern_label(state.active_session(), seed), "(deleted)");
}

TEST_F(InterferenceCommandsTest, BodiesOfAPatternedSubAssemblyStandWhereTheyAreDrawn) {
    // The sub-assembly's four blocks share one kernel copy.
    auto [assembly, sub] = turned_patterned_row();
    // The third instance lands on x -20..0, y 100..110, z 100..110: this block overlaps it by
    // 5 x 10 x 10 and clears the others.
    const ComponentId probe = add(assembly, "Probe", "block.cadpart", {-5, 95, 100});
    show(std::move(assembly));
    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty())
        << assembly_tab_state(state.active_session()).component_errors[0].message;
    cmd_check_interferences(AssemblyContext{state});

    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.report, "1 interference found");
    ASSERT_EQ(assembly_tab_state(state.active_session()).interference.results.size(), 1u);
    const Interference& found = assembly_tab_state(state.active_session()).interference.results[0];
    EXPECT_NEAR(found.volume_mm3, 500, 1e-3);
    // The order of the two owners within a hit is not relied on, so the nested body is whichever
    // one is not the probe.
    const ComponentId nested = found.a == probe ? found.b : found.a;
    // The instance table leads from a nested body's owner back to the sub-assembly component
    // placed in the top assembly.
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.instance_table.at(nested), sub);
    // Each body is named by the row and what the row's own panel calls it.
    EXPECT_EQ(component_pattern_label(state.active_session(), nested), "Row / Seed (Along, instance 3)");
    std::set<std::string> labels;
    for (const auto& [owner, label] : assembly_tab_state(state.active_session()).interference.nested_owners)
        labels.insert(label);
    EXPECT_EQ(labels, (std::set<std::string>{"Row / Seed", "Row / Seed (Along, instance 2)",
                                             "Row / Seed (Along, instance 3)", "Row / Side"}))
        << "one owner per placed body of the row";
}

TEST(TruncateIssueText, CutsAt240CodePoints) {
    const std::string astral = "\U0001F600";  // one code point, four bytes
    struct Case {
        std::string text;
        std::string shown;
    };
    // The limit counts code points, not bytes: 239 letters and the astral character make 240 code
    // points in 243 bytes and pass uncut. The ellipsis is added after the 240 kept, so a shortened
    // text is 241 code points long.
    const Case cases[] = {
        {std::string(240, 'a'), std::string(240, 'a')},
        {std::string(241, 'a'), std::string(240, 'a') + "\u2026"},
        {std::string(239, 'a') + astral, std::string(239, 'a') + astral},
        {std::string(239, 'a') + astral + "b", std::string(239, 'a') + astral + "\u2026"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(truncate_issue_text(c.text), c.shown);
}

// ---- clearance

TEST_F(InterferenceCommandsTest, ClearanceIsTheSmallestDistanceBetweenTheBodies) {
    const std::vector<ComponentId> ids = show_blocks({0, 50});
    // Counted after the assembly is shown, because showing it may store shapes of its own. Only
    // what the measurement leaves behind can then change the number.
    const std::size_t shapes_before = kernel->stored_shape_count();
    measure_clearance(AssemblyContext{state}, ids);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text, "Clearance: Block1 \u2194 Block2 = 40.000 mm");
    ASSERT_TRUE(assembly_tab_state(state.active_session()).clearance_result);
    EXPECT_NEAR(assembly_tab_state(state.active_session()).clearance_result->distance, 40.0, 1e-9);
    // Only x is checked. The facing sides are parallel, so many point pairs share the smallest
    // distance and their y and z are not determined.
    EXPECT_NEAR(assembly_tab_state(state.active_session()).clearance_result->point_a[0], 10.0, 1e-9);
    EXPECT_NEAR(assembly_tab_state(state.active_session()).clearance_result->point_b[0], 50.0, 1e-9);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_result->component_a, ids[0]);
    EXPECT_EQ(kernel->stored_shape_count(), shapes_before);  // every placed copy went back
}

TEST_F(InterferenceCommandsTest, TouchingComponentsHaveZeroClearance) {
    const std::vector<ComponentId> ids = show_blocks({0, 10});
    measure_clearance(AssemblyContext{state}, ids);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text, "Clearance: Block1 \u2194 Block2 = 0.000 mm");
}

TEST_F(InterferenceCommandsTest, MeasureClearanceCommandMeasuresTheSelectedPair) {
    const std::vector<ComponentId> ids = show_blocks({0, 15, 50});
    // The pair is made of the primary selection and the additional ones. The primary alone counts
    // as one component and is refused; adding the second block gives two, with a gap of 15 - 10 =
    // 5. The third block is shown but never selected.
    assembly_tab_state(state.active_session()).selected_component = ids[0];
    execute_app_command(state, AppCommand(CommandKind::MeasureClearance));
    EXPECT_EQ(state.status_text, "Select exactly two components");
    assembly_tab_state(state.active_session()).selected_components = {ids[1]};
    execute_app_command(state, AppCommand(CommandKind::MeasureClearance));
    EXPECT_EQ(state.status_text, "Clearance: Block1 \u2194 Block2 = 5.000 mm");
    ASSERT_TRUE(assembly_tab_state(state.active_session()).clearance_result);
    EXPECT_NEAR(assembly_tab_state(state.active_session()).clearance_result->distance, 5.0, 1e-6);
}

TEST_F(InterferenceCommandsTest, ClearanceRefusals) {
    const std::vector<ComponentId> ids = show_blocks({0, 50, 100});
    const std::vector<ComponentId> one{ids[0]};
    measure_clearance(AssemblyContext{state}, one);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text, "Select exactly two components");
    measure_clearance(AssemblyContext{state}, ids);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text, "Select exactly two components");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).clearance_result);

    // Two ids pass the count test, so the refusal comes from looking up the second one, which was
    // never added to the assembly.
    const std::vector<ComponentId> gone{ids[0], ComponentId::new_id()};
    measure_clearance(AssemblyContext{state}, gone);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text, "Selected component no longer exists");

    find_component(state.active_session().assembly(), ids[1])->transform.rotation = {0, 0, 0, 0};
    const std::vector<ComponentId> bad{ids[0], ids[1]};
    measure_clearance(AssemblyContext{state}, bad);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text,
              "Clearance unavailable: Block2: invalid placement; edit the component position");

    // The same pair still has its invalid placement, yet the message changes. The pending refresh
    // is therefore tested before the components are looked at.
    assembly_tab_state(state.active_session()).assembly_changed = true;
    measure_clearance(AssemblyContext{state}, bad);
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text,
              "Clearance unavailable: finish the active edit and Rebuild first");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).clearance_result);
}

}  // namespace
}  // namespace cad::ui
