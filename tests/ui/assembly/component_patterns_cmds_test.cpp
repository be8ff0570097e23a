// Component patterns, explode steps and labels of an assembly tab:
// - the dialog's refusals, by kind, and the seed refusal; the dialog stays open on a refusal;
// - a new pattern is "Pattern {count + 1}" (the same name can come back after a delete); an
//   edit with unchanged values records nothing but still closes the dialog with its text;
// - the editor opened on a mirror has count 3 and the other kinds' defaults;
// - explode steps: an empty step refused, an index past the list and a no-op reorder record
//   nothing, the explode and collapse labels, BeginExplodedView's fresh editor;
// - labels of components and generated instances, with the deleted seed.
#include <gtest/gtest.h>

#include <limits>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "support/pattern_instances.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_executor.h"

namespace cad::ui {
namespace {

using cad::test::pattern_instances_by_id;

// Runs the pattern dialog, the explode-step commands and the label functions over two instances of
// one part, the first renamed "Bolt". Dialog tests fill the dialog kept in the tab state and then
// call add_or_edit_component_pattern, which reads its values from there and takes only the seed as
// an argument. The outcome is read from the status text, the dialog's open flag, the pattern list
// and the undo entries.
class ComponentPatternsTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        const std::filesystem::path block = write_block("Bolt.cadpart");
        seed = insert_component_file(AssemblyContext{state}, block, std::nullopt);
        other = insert_component_file(AssemblyContext{state}, block, Vec3{0, 40, 0});
        // The fixed name lets the status texts and labels below be compared word for word. It is
        // set before the undo list is emptied, so it cannot count as a step of a test.
        rename_component(state.active_session().assembly(), seed, "Bolt");
        state.active_session().assembly_history().undo_entries.clear();
    }
    // Returns a reference into the tab state, so assigning to it sets the very values the next
    // command reads.
    ComponentPatternDialog& dialog() {
        return assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog;
    }

    ComponentId seed, other;
};

TEST_F(ComponentPatternsTest, RefusesValuesThatMakeNoPattern) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string not_finite = "Pattern values must be finite with a non-zero direction";
    const std::string count = "A pattern needs a count of at least 2";
    struct Case {
        const char* name;
        ComponentPatternDialog values;
        std::string text;
    };
    // Starts from a default dialog, opens it and applies one change, so every case differs from
    // valid defaults just in what it names.
    auto with = [](auto change) {
        ComponentPatternDialog d;
        d.open = true;
        change(d);
        return d;
    };
    // The cases cover a zero direction, NaN and infinite numbers, and a count below two. An axis
    // of length 1e-11 is not exactly zero, yet it is refused as a zero direction, so the check
    // works with a tolerance.
    const Case cases[] = {
        {"linear without direction", with([](auto& d) {
             d.direction = {0, 0, 0};
         }),
         not_finite},
        {"linear spacing not a number", with([&](auto& d) { d.spacing = nan; }), not_finite},
        {"linear count 1", with([](auto& d) { d.count = 1; }), count},
        {"circular axis 1e-11 long", with([](auto& d) {
             d.kind = PatternDialogKind::Circular;
             d.axis_dir = {1e-11, 0, 0};
         }),
         not_finite},
        {"circular angle infinite", with([](auto& d) {
             d.kind = PatternDialogKind::Circular;
             d.total_angle_deg = std::numeric_limits<double>::infinity();
         }),
         not_finite},
        {"mirror plane point not a number", with([&](auto& d) {
             d.kind = PatternDialogKind::Mirror;
             d.plane_point = {0, nan, 0};
         }),
         not_finite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole dialog, so nothing of an earlier case carries over and the open flag
        // is true again before the call.
        dialog() = c.values;
        add_or_edit_component_pattern(AssemblyContext{state}, seed);
        EXPECT_EQ(state.status_text, c.text);
        EXPECT_TRUE(dialog().open) << "a refusal leaves the dialog open";
    }
    // Checked once after the loop: none of the refusals left a pattern or a step behind.
    EXPECT_TRUE(state.active_session().assembly().patterns.empty());
    EXPECT_EQ(undo_count(), 0u);

    // A mirror needs no count.
    dialog() = with([](auto& d) {
        d.kind = PatternDialogKind::Mirror;
        // A count of 0 would be refused for a linear pattern, but here it is ignored and the
        // pattern is made.
        d.count = 0;
    });
    add_or_edit_component_pattern(AssemblyContext{state}, seed);
    EXPECT_EQ(state.status_text, "Patterned Bolt");
    EXPECT_FALSE(dialog().open);

    dialog().open = true;
    // A fresh id names no component. The dialog still holds whatever the successful call left, so
    // the message is about the seed and not about the values.
    add_or_edit_component_pattern(AssemblyContext{state}, ComponentId::new_id());
    EXPECT_EQ(state.status_text, "Select a component to pattern");
}

TEST_F(ComponentPatternsTest, NewPatternsAreNumberedByCountAndEditsRecordOnlyChanges) {
    // Only the count is set; the direction {1, 0, 0} and the spacing 50 in the check below are the
    // dialog's defaults.
    dialog().count = 3;
    add_or_edit_component_pattern(AssemblyContext{state}, seed);
    add_or_edit_component_pattern(AssemblyContext{state}, other);
    ASSERT_EQ(state.active_session().assembly().patterns.size(), 2u);
    EXPECT_EQ(state.active_session().assembly().patterns[1].name, "Pattern 2");
    EXPECT_EQ(state.active_session().assembly().patterns[0].kind,
              (ComponentPatternKind{LinearPatternDef{{1, 0, 0}, 50.0, 3}}));
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"add component pattern", "add component pattern"}));

    // Removes the pattern seeded on Bolt and leaves "Pattern 2", seeded on the other component, as
    // the only one.
    ASSERT_TRUE(
        delete_component_pattern_command(AssemblyContext{state}, state.active_session().assembly().patterns[0].id));
    EXPECT_EQ(state.status_text, "Deleted pattern");
    // One pattern is left, so the new name is 1 + 1, "Pattern 2", the same as the one still there.
    // Code that needs a single pattern must go by its id.
    add_or_edit_component_pattern(AssemblyContext{state}, seed);
    EXPECT_EQ(state.active_session().assembly().patterns[1].name, "Pattern 2")
        << "the name is not checked for being free";

    const PatternId edited = state.active_session().assembly().patterns.back().id;  // seeded on Bolt
    // Loads the pattern's values into the dialog and notes its id in the editing field; with that
    // set, the next call changes this pattern and does not add another.
    open_pattern_for_edit(AssemblyContext{state}, edited);
    const std::size_t steps = undo_count();
    add_or_edit_component_pattern(AssemblyContext{state}, seed);
    // The stored definition equals what the dialog holds, so no step is made, but the call still
    // counts as done: the dialog closes and the editing id is cleared.
    EXPECT_EQ(undo_count(), steps) << "unchanged values record nothing";
    EXPECT_FALSE(dialog().open);
    EXPECT_FALSE(dialog().editing);
    EXPECT_EQ(state.status_text, "Updated pattern of Bolt");

    // The successful edit cleared the editing id, so the pattern has to be opened again; without
    // this the call would add a new pattern.
    open_pattern_for_edit(AssemblyContext{state}, edited);
    dialog().spacing = 25.0;
    add_or_edit_component_pattern(AssemblyContext{state}, seed);
    EXPECT_EQ(undo_labels().back(), "edit component pattern");
    // std::get throws if the pattern is no longer linear, so the line also checks that the edit
    // kept its kind.
    EXPECT_EQ(
        std::get<LinearPatternDef>(find_component_pattern(state.active_session().assembly(), edited)->kind).spacing,
        25.0);

    // An unknown id makes the delete return false, while opening one for editing reports through
    // the status text.
    EXPECT_FALSE(delete_component_pattern_command(AssemblyContext{state}, PatternId::new_id()));
    open_pattern_for_edit(AssemblyContext{state}, PatternId::new_id());
    EXPECT_EQ(state.status_text, "Pattern no longer exists");
}

TEST_F(ComponentPatternsTest, MirrorEditorOpensWithCountThreeAndDefaults) {
    // Added through the assembly function and not the dialog, so the dialog still has its defaults
    // when the editor opens.
    const PatternId id = add_component_pattern(state.active_session().assembly(), "Mirror", seed,
                                               MirrorPatternDef{{5, 0, 0}, {0, 1, 0}});
    open_pattern_for_edit(AssemblyContext{state}, id);
    // Built from a default dialog and changed only where a mirror differs, so the comparison also
    // covers the fields of the linear and circular kinds.
    ComponentPatternDialog expected;
    expected.kind = PatternDialogKind::Mirror;
    expected.plane_point = {5, 0, 0};
    expected.plane_normal = {0, 1, 0};
    // A mirror definition stores no count, so the editor fills in 3.
    expected.count = 3;
    expected.editing = id;
    expected.open = true;
    EXPECT_EQ(dialog(), expected);
}

TEST_F(ComponentPatternsTest, ExplodeStepsRecordOnlyWhatChanges) {
    // The empty component list is refused, so the undo labels further down hold only the two adds
    // that follow.
    add_explode_step(AssemblyContext{state}, "Step 1", {}, {1, 0, 0}, 50);
    EXPECT_EQ(state.status_text, "Choose at least one component for the explode step");
    add_explode_step(AssemblyContext{state}, "Step 1", {seed}, {1, 0, 0}, 50);
    add_explode_step(AssemblyContext{state}, "Step 2", {other}, {0, 0, 1}, 20);
    EXPECT_EQ(state.status_text, "Added explode step");
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"add explode step", "add explode step"}));

    // The list has indexes 0 and 1. Deleting 5, moving 1 onto itself and moving 0 to 9 are all
    // ignored, and the count stays at two.
    delete_explode_step(AssemblyContext{state}, 5);
    reorder_explode_steps(state.active_session(), 1, 1);
    reorder_explode_steps(state.active_session(), 0, 9);
    EXPECT_EQ(undo_count(), 2u);

    // Moves the second step to the front, giving the order "Step 2", "Step 1".
    reorder_explode_steps(state.active_session(), 1, 0);
    EXPECT_EQ(state.active_session().assembly().exploded_view.steps[0].name, "Step 2");
    // The first toggle explodes the view and the second collapses it; each is a step with its own
    // label.
    toggle_exploded_view(state.active_session());
    toggle_exploded_view(state.active_session());
    // Index 0 is "Step 2" since the reorder, so "Step 1" is the step that remains.
    delete_explode_step(AssemblyContext{state}, 0);
    EXPECT_EQ(state.status_text, "Deleted explode step");
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"add explode step", "add explode step", "reorder explode steps",
                                                       "explode view", "collapse view", "delete explode step"}));

    // Leaves a component in the editor beforehand, so the check below can tell a fresh editor from
    // one merely shown again.
    assembly_tab_state(state.active_session()).assembly_windows_state.explode_editor.components = {seed};
    execute_app_command(state, AppCommand(CommandKind::BeginExplodedView));
    EXPECT_EQ(assembly_tab_state(state.active_session()).assembly_windows_state.explode_editor,
              (ExplodeStepEditor{{}, {1, 0, 0}, 50.0, true}));
}

TEST_F(ComponentPatternsTest, LabelsNameComponentsAndGeneratedInstances) {
    const PatternId row =
        add_component_pattern(state.active_session().assembly(), "Row", seed, LinearPatternDef{{1, 0, 0}, 30, 4});
    const std::vector<PatternInstanceId> instances = pattern_instances_by_id(state.active_session().assembly(), row);
    // The count of 4 includes the seed itself, so only three copies are generated, numbered 2 to
    // 4.
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(component_pattern_label(state.active_session(), seed), "Bolt");
    // Index 1 is the second generated copy, and numbering starts at 2 after the seed, which gives
    // instance 3. The packed key lets a generated instance be passed where a component id is
    // expected.
    EXPECT_EQ(component_pattern_label(state.active_session(), pack_ref_key(instances[1])), "Bolt (Row, instance 3)");
    EXPECT_EQ(component_pattern_label(state.active_session(), ComponentId::new_id()), "(deleted)");
    std::vector<std::string> labels;
    // Copies run from 2 to 4, because 1 is the seed and is labelled by its plain name.
    for (std::uint64_t copy = 2; copy <= 4; ++copy) labels.push_back(pattern_instance_label("Bolt", "Row", copy));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Bolt (Row, instance 2)", "Bolt (Row, instance 3)", "Bolt (Row, instance 4)"}));
    // A pattern whose seed went keeps labelling its instances.
    find_component(state.active_session().assembly(), seed)->id = ComponentId::new_id();
    // The pattern still refers to the old id, which no component has now. The pattern's name and
    // the instance number are kept, and only the seed's name gives way to a placeholder.
    EXPECT_EQ(component_pattern_label(state.active_session(), pack_ref_key(instances[0])),
              "(deleted seed) (Row, instance 2)");
}

}  // namespace
}  // namespace cad::ui
