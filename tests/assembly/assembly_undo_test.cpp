// The assembly edits under undo: every edit records one step under its label, undoing it gives
// back the assembly it found and redoing it the assembly it made; a refused edit still records
// its step. Then the rules of single edits: a new configuration becomes active (or, refused,
// leaves the active one), the first inserted component is fixed where it is, duplicates take
// the captured look and placement, hiding writes the active state or the components' own flags,
// a colour keeps or defaults the roughness, named views move and replace, deleting several
// components one after the other, empty lists, replacing the whole assembly, and the path
// rebasing of every recorded snapshot. The assembly history never touches the part's.
#include "assembly/assembly_undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assembly/assembly_edits.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

RelativePath path(const char* text) { return RelativePath{text}; }

// An assembly with something for every edit to act on: components A and B (B with an
// appearance), a mate between them, a display state, a configuration, a pattern, an explode
// step and a named view.
struct Fixture {
    // The members are public so that tests can adjust the document directly. Such changes bypass
    // the stack and leave no undo step.
    AssemblyDoc doc = new_assembly_document("Asm");
    AssemblyUndoStack stack;
    ComponentId a, b;
    PatternId pattern;

    // Fills the document through direct edits, so the stack is still empty when a test starts and
    // the entry counts below include just the test's own edits.
    Fixture() {
        a = new_component_instance(doc, "A", path("a.cadpart"));
        b = new_component_instance(doc, "B<2>", path("b.cadpart"));
        // The roughness 0.7 differs from the 0.45 given to a newly coloured component, which lets
        // the colour test tell a kept value from a default one.
        doc.components[1].appearance = Appearance{{0.2f, 0.3f, 0.4f}, 0.7f};
        doc.components[1].display_mode = ComponentDisplayMode::Wireframe;
        doc.components[1].transparent = true;
        doc.components[1].transform = Transform{{0, 0, 0, 1}, {10, 20, 30}};
        // The mate joins both components, so deleting either one leaves it without a side.
        MateDef mate;
        mate.id = test::fixed_id<MateId>(0x21);
        mate.name = "Coincident1";
        mate.a = {a, EntityRef{MateEntityKind::Plane, "origin:top"}};
        mate.b = {b, EntityRef{MateEntityKind::Plane, "origin:top"}};
        doc.mates.push_back(mate);
        (void)create_display_state(doc, "S");
        (void)new_assembly_configuration(doc, "C");
        // The pattern is seeded by A and its id is fixed, so the edits in the table can name it
        // without searching the document.
        pattern = PatternId(test::fixed_id<PatternId>(0x31));
        doc.patterns.push_back(ComponentPattern{pattern, "P", a, LinearPatternDef{{1, 0, 0}, 5, 2}});
        // The two steps differ in name, component, direction and distance, so swapping them is
        // visible. Each one moves a single component and is left with nothing to move once that
        // component is deleted.
        doc.exploded_view.steps.push_back(ExplodedStep{"S1", {a}, {0, 0, 1}, 10});
        doc.exploded_view.steps.push_back(ExplodedStep{"S2", {b}, {0, 1, 0}, 5});
        doc.named_views["Front"] = NamedView{};
        // The eye position sets this view apart from the default one stored as "Front", so a
        // rename that lands on an occupied name shows which view survived.
        doc.named_views["Top"] = NamedView{.eye = {0, 0, 100}};
    }
};

// One row of the table: the label the edit has to record, the edit itself, and whether the
// document should differ afterwards. The edits drop their return values, since the recorded step
// and the document are what is compared.
struct LabelCase {
    std::string label;
    std::function<void(Fixture&)> edit;
    bool changes = true;
};

TEST(AssemblyUndo, EveryEditIsOneLabelledStepThatUndoesAndRedoesExactly) {
    // No component of the fixture has this id. It drives the refused colour edit at the end of the
    // table.
    const ComponentId missing = test::fixed_id<ComponentId>(0xee);
    const LabelCase cases[] = {
        {"create display state", [](Fixture& f) { (void)undo_create_display_state(f.stack, f.doc, "T"); }},
        {"delete display state", [](Fixture& f) { (void)undo_delete_display_state(f.stack, f.doc, "S"); }},
        {"rename display state", [](Fixture& f) { (void)undo_rename_display_state(f.stack, f.doc, "S", "T"); }},
        {"switch display state", [](Fixture& f) { (void)undo_switch_display_state(f.stack, f.doc, "S"); }},
        {"set display state color",
         [](Fixture& f) {
             (void)undo_set_display_state_color(f.stack, f.doc, "S", f.a, Vec3f{1, 0, 0});
         }},
        {"set display state display mode",
         [](Fixture& f) {
             (void)undo_set_display_state_display_mode(f.stack, f.doc, "S", f.a, ComponentDisplayMode::Wireframe);
         }},
        {"set display state transparency",
         [](Fixture& f) { (void)undo_set_display_state_transparency(f.stack, f.doc, "S", f.a, true); }},
        {"set display state visibility",
         [](Fixture& f) { (void)undo_set_display_state_visibility(f.stack, f.doc, "S", f.a, false); }},
        {"new assembly configuration", [](Fixture& f) { (void)undo_new_assembly_configuration(f.stack, f.doc, "D"); }},
        {"switch to assembly configuration 'C'",
         [](Fixture& f) { (void)undo_switch_assembly_configuration(f.stack, f.doc, "C"); }},
        {"switch to default assembly configuration",
         [](Fixture& f) { (void)undo_switch_assembly_configuration(f.stack, f.doc, std::nullopt); }},
        {"duplicate component",
         [](Fixture& f) {
             (void)undo_duplicate_component(f.stack, f.doc,
                                            ComponentDuplicate{"B", path("b.cadpart"), std::nullopt, std::nullopt,
                                                               false, Transform{{0, 0, 0, 1}, {60, 20, 30}}});
         }},
        {"insert component",
         [](Fixture& f) {
             (void)undo_insert_component(f.stack, f.doc, path("c.cadpart"), "C", false, Vec3{1, 2, 3});
         }},
        {"rename component", [](Fixture& f) { (void)undo_rename_component(f.stack, f.doc, f.a, "Base"); }},
        {"delete explode step", [](Fixture& f) { (void)undo_delete_explode_step(f.stack, f.doc, 0); }},
        {"reorder explode steps", [](Fixture& f) { (void)undo_reorder_explode_steps(f.stack, f.doc, 0, 1); }},
        {"move component",
         [](Fixture& f) {
             (void)undo_move_component(f.stack, f.doc, f.a, Transform{{0, 0, 0, 1}, {5, 0, 0}});
         }},
        {"delete component pattern",
         [](Fixture& f) { (void)undo_delete_component_pattern(f.stack, f.doc, f.pattern); }},
        {"set component configuration",
         [](Fixture& f) { (void)undo_set_component_configuration(f.stack, f.doc, f.a, "Long"); }},
        {"rename named view 'Front'",
         [](Fixture& f) { undo_rename_assembly_named_view(f.stack, f.doc, "Front", "Side"); }},
        {"save named view 'Iso'",
         [](Fixture& f) { undo_save_assembly_named_view(f.stack, f.doc, "Iso", NamedView{}); }},
        {"delete named view 'Top'", [](Fixture& f) { undo_delete_assembly_named_view(f.stack, f.doc, "Top"); }},
        {"edit component property",
         [](Fixture& f) { undo_edit_component_property(f.stack, f.doc, f.a, "Finish", "painted"); }},
        {"explode view", [](Fixture& f) { (void)undo_explode_or_collapse_view(f.stack, f.doc, true); }},
        {"collapse view", [](Fixture& f) { (void)undo_explode_or_collapse_view(f.stack, f.doc, false); }},
        {"add explode step",
         [](Fixture& f) {
             undo_add_explode_step(f.stack, f.doc, ExplodedStep{"S3", {f.a, f.b}, {1, 0, 0}, 7});
         }},
        {"delete component", [](Fixture& f) { undo_delete_components(f.stack, f.doc, {f.a}); }},
        {"delete components",
         [](Fixture& f) {
             // Two ids give the plural label, while the row above with one id gives the singular,
             // so the wording follows the length of the list.
             undo_delete_components(f.stack, f.doc, {f.a, f.b});
         }},
        {"drag component",
         [](Fixture& f) {
             // A drag hands over pairs of component and final placement, so moving several parts
             // together is still undone in one step.
             undo_drag_component(f.stack, f.doc, {{f.b, Transform{{0, 0, 0, 1}, {1, 1, 1}}}});
         }},
        {"edit component pattern",
         [](Fixture& f) {
             // Changes the fixture's linear pattern into a mirror, so undo has to bring back the
             // former kind and not just its numbers. The empty braces are a point at the origin.
             undo_edit_component_pattern(f.stack, f.doc, f.pattern, MirrorPatternDef{{}, {1, 0, 0}});
         }},
        {"add component pattern",
         [](Fixture& f) {
             (void)undo_add_component_pattern(f.stack, f.doc, "Q", f.b, CircularPatternDef{{}, {0, 0, 1}, 360, 4});
         }},
        {"show component", [](Fixture& f) { undo_show_or_hide_component(f.stack, f.doc, {f.b}, std::nullopt, true); }},
        {"hide component", [](Fixture& f) { undo_show_or_hide_component(f.stack, f.doc, {f.a}, std::nullopt, false); }},
        {"set component appearance",
         [](Fixture& f) {
             undo_set_component_appearance(f.stack, f.doc, f.a, Vec3f{0, 1, 0});
         }},
        {"set component appearance",
         [](Fixture& f) {
             // Clears the appearance of both components under the same label as the
             // single-component edit. A has none to begin with, so the change that this row
             // requires comes from B.
             undo_set_appearance_of_components(f.stack, f.doc, {f.a, f.b}, std::nullopt);
         }},
        {"unsuppress component", [](Fixture& f) { undo_unsuppress_component(f.stack, f.doc, {f.a}); }},
        {"set component display mode",
         [](Fixture& f) { undo_set_component_display_mode(f.stack, f.doc, f.a, ComponentDisplayMode::Shaded); }},
        {"set component transparency", [](Fixture& f) { undo_set_component_transparency(f.stack, f.doc, f.a, true); }},
        {"set component visibility", [](Fixture& f) { undo_set_component_visibility(f.stack, f.doc, f.a, false); }},
        {"edit document property",
         [](Fixture& f) { undo_edit_assembly_document_property(f.stack, f.doc, "Project", "K7"); }},
        {"solve mates",
         [](Fixture& f) {
             // The solve result arrives as a finished document: the edit is made on a copy, and
             // undo_assembly_edit then records the current one and puts the copy in its place.
             // Editing f.doc directly would leave nothing old to record.
             AssemblyDoc edited = f.doc;
             edited.components[0].transform.translation = {0, 0, 9};
             undo_assembly_edit(f.stack, f.doc, kSolveMatesLabel, std::move(edited));
         }},
        // A refused edit records its step all the same.
        {"rename display state", [](Fixture& f) { (void)undo_rename_display_state(f.stack, f.doc, "S", "S"); }, false},
        {"set display state color",
         [missing](Fixture& f) { (void)undo_set_display_state_color(f.stack, f.doc, "S", missing, std::nullopt); },
         false},
    };
    for (const LabelCase& c : cases) {
        // A fresh fixture for each row keeps the edits apart. That is what allows the check below
        // for exactly one recorded step.
        Fixture f;
        // Something for "unsuppress component", "show component" and "collapse view" to change.
        f.doc.components[0].suppressed = true;
        // Showing B changes nothing unless it starts hidden, and the row would then fail its check
        // that the document differs.
        f.doc.components[1].visible = false;
        // The view starts in the opposite state to the one requested: exploded for the collapse
        // row and collapsed for the rest, including the row that explodes it.
        f.doc.exploded_view.exploded = c.label == "collapse view";
        // Taken after the adjustments above, because undo returns to the state the edit found and
        // not to the fixture as it was built.
        const AssemblyDoc before = f.doc;
        c.edit(f);
        // Fatal, since the next line reads the first entry. It also catches an edit made of
        // several smaller ones that records a step for each.
        ASSERT_EQ(f.stack.undo_entries.size(), 1u) << c.label;
        EXPECT_EQ(f.stack.undo_entries[0].label, c.label);
        const AssemblyDoc after = f.doc;
        ASSERT_TRUE(assembly_undo(f.stack, f.doc));
        // The whole document is compared, so a side effect that the edit left out of its snapshot
        // would show up here.
        EXPECT_EQ(f.doc, before) << c.label;
        ASSERT_TRUE(assembly_redo(f.stack, f.doc));
        EXPECT_EQ(f.doc, after) << c.label;
        // Guards against an empty success: an edit that did nothing would pass both the undo and
        // the redo comparison. For the refused rows it demands the reverse, an unchanged document.
        EXPECT_EQ(after != before, c.changes) << c.label;
    }
}

TEST(AssemblyUndo, HistoryOperationsFollowThePartHistory) {
    Fixture f;
    undo_set_component_visibility(f.stack, f.doc, f.a, false);
    undo_rename_component(f.stack, f.doc, f.a, "Base");
    // The revision counts recorded steps, so two edits on a new stack give 2 and revision 0 is the
    // state before the first.
    EXPECT_EQ(f.stack.current_revision, 2u);
    // The newest step comes first. The last field marks the row that matches the current revision,
    // here 2.
    const std::vector<HistoryListItem> rows{{"rename component", 2, true}, {"set component visibility", 1, false}};
    EXPECT_EQ(assembly_undo_history_entries(f.stack), rows);
    // Goes back over both steps in one call, so the rename and the hiding are both gone
    // afterwards.
    ASSERT_TRUE(assembly_step_history(f.stack, f.doc, 0));
    EXPECT_EQ(f.doc.components[0].name, "A");
    EXPECT_TRUE(f.doc.components[0].visible);
    // Asking for the revision already reached reports false, as does an undo with nothing left to
    // undo. A caller can tell from this that nothing moved.
    EXPECT_FALSE(assembly_step_history(f.stack, f.doc, 0));
    EXPECT_FALSE(assembly_undo(f.stack, f.doc));
    // The undone steps were kept for redo, so the same call also moves forward and ends at
    // revision 2 with nothing left to redo.
    ASSERT_TRUE(assembly_step_history(f.stack, f.doc, 2));
    EXPECT_EQ(f.doc.components[0].name, "Base");
    EXPECT_EQ(f.stack.current_revision, 2u);
    EXPECT_FALSE(assembly_redo(f.stack, f.doc));
}

TEST(AssemblyUndo, NewConfigurationIsActiveOrRefusedWithItsStep) {
    Fixture f;
    // One component and one mate are suppressed first, so it becomes visible that a new
    // configuration starts with both unsuppressed.
    f.doc.components[0].suppressed = true;
    f.doc.mates[0].suppressed = true;
    ASSERT_TRUE(undo_new_assembly_configuration(f.stack, f.doc, "D"));
    EXPECT_EQ(f.doc.active_configuration, "D");
    EXPECT_FALSE(f.doc.components[0].suppressed);
    EXPECT_FALSE(f.doc.mates[0].suppressed);

    // The fixture already holds "C". The refusal comes back as an error value and leaves "D"
    // active, yet the attempt is recorded, which makes two entries.
    const auto refused = undo_new_assembly_configuration(f.stack, f.doc, "C");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "configuration 'C' already exists");
    EXPECT_EQ(f.doc.active_configuration, "D");
    EXPECT_EQ(f.stack.undo_entries.size(), 2u);

    EXPECT_EQ(undo_switch_assembly_configuration(f.stack, f.doc, "X").error().to_string(), "no such configuration 'X'");
    // The label is built from the requested name whether or not such a configuration exists, so it
    // can name one that the document never had.
    EXPECT_EQ(f.stack.undo_entries.back().label, "switch to assembly configuration 'X'");
}

TEST(AssemblyUndo, FirstInsertedComponentIsFixedWhereItIs) {
    AssemblyDoc doc = new_assembly_document("Asm");
    AssemblyUndoStack stack;
    // The command fixes the first component of an empty assembly, even with a drop position.
    const ComponentId first = undo_insert_component(stack, doc, path("a.cadpart"), "A", true, Vec3{5, 6, 7});
    // The same path, name and position as the first call but not fixed, so the differences in the
    // result come from that flag and from the instance number.
    const ComponentId second = undo_insert_component(stack, doc, path("a.cadpart"), "A", false, Vec3{5, 6, 7});
    // Without a drop position the component gets the default placement but stays free: being at
    // the origin does not make it fixed.
    const ComponentId third = undo_insert_component(stack, doc, path("b.cadpart"), "B", false, std::nullopt);
    ASSERT_EQ(doc.components.size(), 3u);
    EXPECT_EQ(doc.components[0].id, first);
    EXPECT_TRUE(doc.components[0].fixed);
    // The position (5, 6, 7) was passed and is ignored, because a fixed component is placed at the
    // default transform.
    EXPECT_EQ(doc.components[0].transform, Transform{});
    // The inserted name is a base to which the lowest number is added, starting at 1. The second
    // insertion finds 1 in use and becomes "A<2>".
    EXPECT_EQ(doc.components[0].name, "A<1>");
    EXPECT_EQ(doc.components[1].id, second);
    EXPECT_FALSE(doc.components[1].fixed);
    EXPECT_EQ(doc.components[1].transform, (Transform{{0, 0, 0, 1}, {5, 6, 7}}));
    EXPECT_EQ(doc.components[1].name, "A<2>");
    EXPECT_EQ(doc.components[2].id, third);
    EXPECT_EQ(doc.components[2].transform, Transform{});
}

TEST(AssemblyUndo, DuplicateTakesTheCapturedLookAndPlacement) {
    Fixture f;
    // Takes number 1 while the source holds 2, so the copy has to become "B<3>". Added last, it
    // also leaves B at index 1, which the lines below rely on.
    new_component_instance(f.doc, "B<1>", path("b.cadpart"));
    // These four values are set on the source so that the checks at the end show they are not
    // carried over. Left at their defaults, a copy that took them would go unnoticed.
    f.doc.components[1].fixed = true;
    f.doc.components[1].suppressed = true;
    f.doc.components[1].custom_properties["Finish"] = "black";
    f.doc.components[1].configuration = "Long";
    // Copied by value, because duplicating appends to the component list and may reallocate it,
    // which would leave a reference dangling.
    const ComponentInstance source = f.doc.components[1];  // B<2>
    const ComponentDuplicate duplicate = component_duplicate_of(source);
    // The instance number is stripped while capturing, so the copy is numbered afresh when it is
    // added. Keeping "B<2>" as the base would give a name with two suffixes.
    EXPECT_EQ(duplicate.name, "B");
    EXPECT_EQ(component_duplicate_of(f.doc.components[0]).name, "A");

    const ComponentId id = undo_duplicate_component(f.stack, f.doc, duplicate);
    EXPECT_EQ(f.stack.undo_entries.back().label, "duplicate component");
    // Taken after the append, when the list no longer grows in this test, so the reference stays
    // valid for the checks below.
    const ComponentInstance& copy = f.doc.components.back();
    EXPECT_EQ(copy.id, id);
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.name, "B<3>");
    EXPECT_EQ(f.doc.components[1].name, "B<2>");  // the source keeps its name
    EXPECT_EQ(copy.part_path, source.part_path);
    // The copy stands 50 along x from its source, (10, 20, 30) to (60, 20, 30), so the two do not
    // coincide on screen.
    EXPECT_EQ(copy.transform, (Transform{{0, 0, 0, 1}, {60, 20, 30}}));
    EXPECT_EQ(copy.appearance, source.appearance);
    EXPECT_EQ(copy.display_mode, ComponentDisplayMode::Wireframe);
    EXPECT_TRUE(copy.transparent);
    EXPECT_FALSE(copy.fixed);
    EXPECT_FALSE(copy.suppressed);
    EXPECT_TRUE(copy.custom_properties.empty());
    EXPECT_EQ(copy.configuration, std::nullopt);
}

TEST(AssemblyUndo, ShowOrHideWritesTheActiveStateOrTheOwnFlags) {
    Fixture f;
    const ComponentId missing = test::fixed_id<ComponentId>(0xee);
    // The unknown id sits between two known ones to show that it is skipped without ending the
    // loop, as B after it is still hidden.
    undo_show_or_hide_component(f.stack, f.doc, {f.a, missing, f.b}, std::string("S"), false);
    // With a display state named, the components' own flags stay as they were. Writing both would
    // keep the parts hidden after leaving that state.
    EXPECT_TRUE(f.doc.components[0].visible);
    EXPECT_TRUE(f.doc.components[1].visible);
    // Comparing the complete map also proves that the unknown id left no entry behind in the
    // state.
    EXPECT_EQ(f.doc.display_states.at("S").visibility, (std::map<ComponentId, bool>{{f.a, false}, {f.b, false}}));
    EXPECT_EQ(f.stack.undo_entries.back().label, "hide component");

    // Without a state name the components' own flags are written. A is not in the list and remains
    // visible.
    undo_show_or_hide_component(f.stack, f.doc, {f.b, missing}, std::nullopt, false);
    EXPECT_FALSE(f.doc.components[1].visible);
    EXPECT_TRUE(f.doc.components[0].visible);
}

TEST(AssemblyUndo, ColourKeepsOrDefaultsTheRoughness) {
    Fixture f;
    undo_set_component_appearance(f.stack, f.doc, f.a, Vec3f{1, 0, 0});
    // A had no appearance and so no roughness to keep, which is when 0.45 is filled in.
    EXPECT_EQ(f.doc.components[0].appearance, (Appearance{{1, 0, 0}, 0.45f}));
    undo_set_component_appearance(f.stack, f.doc, f.b, Vec3f{0, 0, 1});
    // Only the colour is replaced; B keeps the 0.7 it got in the fixture.
    EXPECT_EQ(f.doc.components[1].appearance, (Appearance{{0, 0, 1}, 0.7f}));
    undo_set_component_appearance(f.stack, f.doc, f.b, std::nullopt);
    EXPECT_EQ(f.doc.components[1].appearance, std::nullopt);
    // Set again, the roughness it had before the clearing is gone.
    undo_set_component_appearance(f.stack, f.doc, f.b, Vec3f{0, 0, 1});
    EXPECT_EQ(f.doc.components[1].appearance, (Appearance{{0, 0, 1}, 0.45f}));

    const Appearance matte{{0.5f, 0.5f, 0.5f}, 1.0f};
    // Here a full appearance is given, so its roughness of 1.0 replaces the stored values instead
    // of being merged with them. The unknown id is skipped and B after it is still set.
    undo_set_appearance_of_components(f.stack, f.doc, {f.a, test::fixed_id<ComponentId>(0xee), f.b}, matte);
    EXPECT_EQ(f.doc.components[0].appearance, matte);
    EXPECT_EQ(f.doc.components[1].appearance, matte);
}

TEST(AssemblyUndo, NamedViewsMoveAndReplace) {
    Fixture f;
    const NamedView top = f.doc.named_views.at("Top");
    // The target name is taken. The moved view overwrites the one there, so one entry remains, and
    // it holds the view that was called "Top".
    undo_rename_assembly_named_view(f.stack, f.doc, "Top", "Front");
    EXPECT_EQ(f.doc.named_views, (std::map<std::string, NamedView>{{"Front", top}}));
    const AssemblyDoc before = f.doc;
    // An unknown name leaves the views alone but is recorded, bringing the stack to two entries
    // with this label last.
    undo_rename_assembly_named_view(f.stack, f.doc, "Nope", "Other");
    EXPECT_EQ(f.doc, before);
    EXPECT_EQ(f.stack.undo_entries.size(), 2u);
    EXPECT_EQ(f.stack.undo_entries.back().label, "rename named view 'Nope'");
    // Saving under a used name replaces the view without refusing, unlike a new configuration with
    // a used name.
    undo_save_assembly_named_view(f.stack, f.doc, "Front", NamedView{});
    EXPECT_EQ(f.doc.named_views.at("Front"), NamedView{});
}

TEST(AssemblyUndo, DeletingSeveralComponentsOneAfterTheOther) {
    Fixture f;
    // A is listed twice. The second pass finds it gone already and must neither fail nor keep B
    // from being deleted.
    undo_delete_components(f.stack, f.doc, {f.a, f.a, f.b});
    EXPECT_TRUE(f.doc.components.empty());
    EXPECT_TRUE(f.doc.mates.empty());
    // The pattern was seeded by A and goes with it. Left in place it would refer to a seed that no
    // longer exists.
    EXPECT_TRUE(f.doc.patterns.empty());
    // Each step held one of the two components, and a step whose list runs empty is removed rather
    // than kept without effect.
    EXPECT_TRUE(f.doc.exploded_view.steps.empty());
    EXPECT_EQ(f.stack.undo_entries.back().label, "delete components");
}

TEST(AssemblyUndo, EmptyListsRecordAStepAndChangeNothing) {
    // The edits that take a list are called with an empty one, which has to be a valid request and
    // not a case that reads a first element.
    const std::function<void(Fixture&)> edits[] = {
        [](Fixture& f) { undo_drag_component(f.stack, f.doc, {}); },
        [](Fixture& f) { undo_delete_components(f.stack, f.doc, {}); },
        [](Fixture& f) { undo_unsuppress_component(f.stack, f.doc, {}); },
        [](Fixture& f) { undo_show_or_hide_component(f.stack, f.doc, {}, std::string("S"), false); },
        [](Fixture& f) { undo_set_appearance_of_components(f.stack, f.doc, {}, std::nullopt); },
    };
    for (const auto& edit : edits) {
        Fixture f;
        const AssemblyDoc before = f.doc;
        edit(f);
        // The step is recorded even though nothing changed, so undoing it afterwards has no
        // visible effect.
        EXPECT_EQ(f.stack.undo_entries.size(), 1u);
        EXPECT_EQ(f.doc, before);
    }
}

TEST(AssemblyUndo, RetargetingRewritesEveryRecordedSnapshot) {
    Fixture f;
    undo_rename_component(f.stack, f.doc, f.a, "Base");
    undo_rename_component(f.stack, f.doc, f.a, "Base2");
    // Leaves one entry on the undo side and one on the redo side, so both lists can be checked
    // after the paths are rewritten.
    ASSERT_TRUE(assembly_undo(f.stack, f.doc));
    // The part paths are relative to the assembly's folder. Moving that folder from /x to /x/sub
    // leaves the part at /x/a.cadpart, which from the new folder reads ../a.cadpart.
    retarget_component_paths_in_history(f.stack, "/x", "/x/sub");
    EXPECT_EQ(f.doc.components[0].part_path, path("a.cadpart"));  // the live one is the caller's
    for (const AssemblyUndoEntry& entry : f.stack.undo_entries)
        EXPECT_EQ(entry.snapshot.components[0].part_path, path("../a.cadpart"));
    // The redo side has to be rewritten too, or a redo after the move would bring back paths that
    // point to the wrong folder.
    EXPECT_EQ(f.stack.redo_entries[0].snapshot.components[1].part_path, path("../b.cadpart"));
    EXPECT_EQ(f.stack.undo_entries[0].snapshot.components[0].name, "A");  // nothing else changes
}

}  // namespace
}  // namespace cad
