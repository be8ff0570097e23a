// The part edits under undo: every edit of the table records one step under its label, and
// undoing it gives back the document it found, redoing the document it made; then the rules of
// single edits: the caller's visibility for toggles, a bend override without a bend record, a
// drag of a deleted feature, the gauge selection with its defaults and error, configuration
// failures that still record their step, a 3D line refused before any step, named views replaced
// by save and rename, the reference-plane labels, dimension and design-table marking.
#include "document/part_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/configurations.h"
#include "document/history.h"
#include "document/sheet_tables.h"
#include "history_fixtures.h"
#include "support/bend_allowance_override_edit.h"

namespace cad {
namespace {

using test::id_of;
using test::marked;
using test::settle;

// A part with something for every edit to act on: sketch S1 consumed by A, datum B built on A,
// a 3D sketch, a configuration, sheet-metal tables and a bend of A, a global, a view, a mesh.
struct Fixture {
    // Declared before the ids, so the document exists when the constructor body fills it and
    // stores the ids handed back by each insertion.
    Document doc = new_part_document("Part1");
    SketchId s1, s2, t1;
    FeatureId a, b;
    MeshRefId mesh;
    BodyId body;

    // Order matters here: a sketch or feature has to be in the document before a later call can
    // use its id, and the marks these insertions leave are cleared last.
    Fixture() {
        s1 = add_sketch(
            doc, SketchNode{"Sketch1", new_sketch_for_node(), PlaneRef(plane_ref::Reference{RefPlane::XY}), true});
        s2 = add_sketch(
            doc, SketchNode{"Sketch2", new_sketch_for_node(), PlaneRef(plane_ref::Reference{RefPlane::XY}), true});
        t1 = add_sketch_3d(doc, Sketch3dNode{"3DSketch1", {}, true});
        a = insert_feature_node(doc, "A", test::using_sketch(s1));
        b = insert_feature_node(doc, "B", test::on(a));
        // The body takes its id from the bytes of A's id, so the body edits in the tests address
        // the body that belongs to A.
        body = BodyId(a.bytes());
        (void)new_configuration(doc, "C1");
        // Gauge numbers paired with thicknesses. The tests count on 10 giving 3.0, on 12 being
        // present and on 8, 14 and 99 being absent.
        doc.gauge_table = {{10, 3.0}, {12, 2.5}};
        // Only A gets a bend record. The override test on B depends on B having none.
        doc.bends.push_back(BendRecord{.feature = a});
        doc.globals["w"] = "10";
        doc.named_views["Front"] = NamedView{};
        mesh = add_reference_mesh(doc, MeshRef{"scan", "scan.stl", true});
        // Without this the marks from building the part would mix with those of the edit under
        // test, and the checks that nothing is marked would fail.
        settle(doc);
    }
};

// What a part holds apart from the run-time rebuild marks, which every restore sets anew.
Document content(Document doc) {
    // The parameter is a copy, so settling it leaves the caller's document or the snapshot on the
    // stack as it was.
    settle(doc);
    return doc;
}

// One row of the table: the label the step must carry, and the edit itself. The edit gets the
// stack as well as the fixture, because some rows prepare the document first and must still end
// with exactly one step.
struct EditCase {
    std::string label;
    std::function<void(PartUndoStack&, Fixture&)> edit;
};

// Each row runs on its own fixture, so rows cannot depend on each other. A new row needs the exact
// label of its step and an edit that really alters the fixture's content, or the comparison of
// before and after fails.
std::vector<EditCase> every_edit() {
    using F = Fixture;
    using S = PartUndoStack;
    // The row that saves this view captures it by value, because the rows are run after this
    // function has returned and its locals are gone.
    const NamedView top{.target = {1, 2, 3}, .eye = {1, 2, 50}, .up = {0, 1, 0}};
    return {
        {"select sheet-metal gauge", [](S& s, F& f) { (void)undo_select_sheet_metal_gauge(s, f.doc, 12); }},
        {"new configuration", [](S& s, F& f) { (void)undo_new_configuration(s, f.doc, "C2"); }},
        {"delete configuration", [](S& s, F& f) { (void)undo_delete_configuration(s, f.doc, "C1"); }},
        {"rename configuration", [](S& s, F& f) { (void)undo_rename_configuration(s, f.doc, "C1", "Long"); }},
        {"switch to configuration 'C1'", [](S& s, F& f) { (void)undo_switch_configuration(s, f.doc, "C1"); }},
        {"edit design table cell", [](S& s, F& f) { (void)undo_edit_design_table_cell(s, f.doc, "C1", "w", "20"); }},
        {"reorder feature \"C\"",
         [](S& s, F& f) {
             // B rests on A and cannot move above it; an independent third feature can.
             insert_feature_node(f.doc, "C", test::independent());
             s = {};
             // C is third, at index 2, and moves to index 0. A fatal assertion leaves only this
             // lambda, which is why the test checks for fatal failures after each edit.
             ASSERT_TRUE(undo_reorder_feature(s, f.doc, id_of(f.doc, "C"), 0));
         }},
        {"set material", [](S& s, F& f) { undo_set_material(s, f.doc, material::Brass{}); }},
        {"set body material", [](S& s, F& f) { undo_set_body_material(s, f.doc, f.body, material::Copper{}); }},
        {"edit body appearance",
         [](S& s, F& f) {
             undo_edit_body_appearance(s, f.doc, f.body, Appearance{{0.1f, 0.2f, 0.3f}, 0.5f});
         }},
        {"delete global", [](S& s, F& f) { undo_delete_global(s, f.doc, "w"); }},
        {"roll back to feature 1", [](S& s, F& f) { undo_set_rollback(s, f.doc, 1); }},
        {"toggle datum visibility", [](S& s, F& f) { undo_toggle_datum_visibility(s, f.doc, f.b, true); }},
        {"suppress", [](S& s, F& f) { undo_suppress_feature(s, f.doc, f.b, false); }},
        {"add feature", [](S& s, F& f) { undo_add_feature(s, f.doc, "Boss2", test::using_sketch(f.s2), {f.s2}); }},
        {"add base flange",
         [](S& s, F& f) {
             // The flange takes Sketch2 because Sketch1 is already used by A.
             undo_sheet_metal_start(s, f.doc, SheetMetalStart::BaseFlange, "Base-Flange1", BaseFlange{},
                                    SheetParams{.thickness_mm = 2, .bend_radius_mm = 1}, {f.s2});
         }},
        {"set sheet params", [](S& s, F& f) { undo_set_sheet_params(s, f.doc, SheetParams{.thickness_mm = 4}); }},
        {"import sheet-metal table",
         [](S& s, F& f) {
             // Gauge 14 is not in the fixture's table, so the table differs after the import.
             undo_import_sheet_metal_table(s, f.doc, std::vector<GaugeRow>{{14, 1.9}});
         }},
        {"edit bend allowance override",
         [](S& s, F& f) {
             // The outcome comes back through this reference argument. A has a bend record, so the
             // override takes effect here, while the same call for B reports false.
             bool changed = false;
             test::undo_edit_bend_allowance_override(s, f.doc, f.a, 0.7, changed);
             EXPECT_TRUE(changed);
         }},
        {"edit global", [](S& s, F& f) { undo_edit_global(s, f.doc, "h", "w/2"); }},
        {"rename feature", [](S& s, F& f) { EXPECT_TRUE(undo_rename_feature(s, f.doc, f.a, "Base")); }},
        {"drag feature depth",
         [](S& s, F& f) {
             // The label is put together from the kind of edit and the name of the value: Drag
             // with "depth" gives "drag feature depth", and Edit with "radius" gives "edit feature
             // radius".
             undo_edit_feature_by_id(s, f.doc, ViewportEditKind::Drag, "depth", f.a,
                                     test::with<ExtrudeBoss>([&](ExtrudeBoss& e) {
                                         // The edit is handed a whole definition rather than a
                                         // single changed value, so the sketch has to be named
                                         // again beside the new distance.
                                         e.sketch = f.s1;
                                         e.distance = 25;
                                     }),
                                     ConfigurationScope::AllConfigurations);
         }},
        {"edit feature",
         [](S& s, F& f) {
             undo_edit_feature(s, f.doc, f.a, "Boss", test::using_sketch(f.s1), 0.3, SheetParams{.thickness_mm = 1},
                               ConfigurationScope::AllConfigurations);
         }},
        {"toggle body visibility", [](S& s, F& f) { undo_toggle_body_visibility(s, f.doc, f.body, true); }},
        {"rename body", [](S& s, F& f) { undo_rename_body(s, f.doc, f.body, "Shaft"); }},
        {"delete 2 items",
         [](S& s, F& f) {
             // The label is the caller's text and is not counted from the lists: A, B and the 3D
             // sketch all go under "delete 2 items". The last list holds sketches to show again,
             // not to delete.
             undo_delete_tree_items(s, f.doc, "delete 2 items", {f.a, f.b}, {}, {f.t1}, {f.s1});
         }},
        {"new 3D sketch", [](S& s, F& f) { undo_new_3d_sketch(s, f.doc, "3DSketch2"); }},
        {"add 3D line",
         [](S& s, F& f) {
             // The end points must be finite and distinct, or the line is refused and the row
             // would have no step to undo.
             EXPECT_TRUE(undo_add_3d_line(s, f.doc, f.t1, {0, 0, 0}, {1, 2, 3}));
         }},
        {"add 3D point",
         [](S& s, F& f) {
             EXPECT_TRUE(undo_add_3d_point(s, f.doc, f.t1, {4, 5, 6}));
         }},
        {"rename 3D sketch", [](S& s, F& f) { undo_rename_3d_sketch(s, f.doc, f.t1, "Path"); }},
        {"set 3D sketch visibility", [](S& s, F& f) { undo_set_3d_sketch_visibility(s, f.doc, f.t1, false); }},
        {"switch 3D sketch plane",
         [](S& s, F& f) { undo_switch_3d_sketch_plane(s, f.doc, f.t1, sketch::ActivePlane::XZ); }},
        {"save named view 'Top'", [top](S& s, F& f) { undo_save_named_view(s, f.doc, "Top", top); }},
        {"rename named view 'Front'", [](S& s, F& f) { undo_rename_named_view(s, f.doc, "Front", "Side"); }},
        {"delete named view 'Front'", [](S& s, F& f) { undo_delete_named_view(s, f.doc, "Front"); }},
        {"import reference mesh", [](S& s, F& f) { undo_import_reference_mesh(s, f.doc, "scan2", "b.obj"); }},
        {"toggle reference mesh visibility",
         [](S& s, F& f) { undo_toggle_reference_mesh_visibility(s, f.doc, f.mesh, true); }},
        {"delete reference mesh", [](S& s, F& f) { undo_delete_reference_mesh(s, f.doc, f.mesh); }},
        {"show reference planes",
         [](S& s, F& f) { undo_hide_reference_planes(s, f.doc, {.xy = true, .yz = true, .xz = true}); }},
        {"change units", [](S& s, F& f) { undo_change_units(s, f.doc, UnitSystem::Inches); }},
        {"edit document property", [](S& s, F& f) { undo_edit_document_property(s, f.doc, "Author", "Ann"); }},
    };
}

// Takes each row through one cycle: edit, compare with the snapshot, undo, redo. Documents are
// compared by content, so differing rebuild marks alone do not count as a difference.
TEST(PartEdits, EveryEditIsOneLabelledStepThatUndoesAndRedoesExactly) {
    for (const EditCase& c : every_edit()) {
        SCOPED_TRACE(c.label);
        Fixture f;
        PartUndoStack stack;
        c.edit(stack, f);
        // An assertion that fails inside a row's lambda returns only from that lambda. Without
        // this check the test would go on with a half-done edit.
        if (::testing::Test::HasFatalFailure()) return;
        // The reorder row builds its own starting point inside the edit.
        ASSERT_EQ(stack.undo_entries.size(), 1u);
        EXPECT_EQ(stack.undo_entries.back().label, c.label);
        // Read from the recorded snapshot rather than copied ahead of the edit, because a row may
        // change the document before its step is recorded, as the reorder row does by inserting C.
        const Document before = content(stack.undo_entries.back().snapshot);
        // Has to be copied before the undo, which overwrites the document. It is what the redo is
        // compared with.
        const Document after = content(f.doc);
        // Guards the checks below: an edit that did nothing would pass both the undo and the redo
        // comparison.
        EXPECT_NE(after, before) << "the edit changed nothing";

        ASSERT_TRUE(undo(stack, f.doc));
        EXPECT_EQ(content(f.doc), before);
        ASSERT_TRUE(redo(stack, f.doc));
        EXPECT_EQ(content(f.doc), after);
    }
}

TEST(PartEdits, TogglesStoreTheInverseOfWhatTheCallerSaw) {
    Fixture f;
    PartUndoStack stack;
    // No entry means shown; the caller's view of it decides, not the entry.
    undo_toggle_body_visibility(stack, f.doc, f.body, false);
    // The caller saw the body hidden (false), so true is stored as an explicit entry, even though
    // a missing entry would also mean shown.
    EXPECT_EQ(f.doc.body_visibility.at(f.body), true);
    undo_toggle_reference_mesh_visibility(stack, f.doc, f.mesh, false);
    // The fixture's mesh was already visible. Flipping the stored flag would have hidden it, but
    // the inverse of the false passed in leaves it visible.
    EXPECT_TRUE(f.doc.reference_meshes.at(f.mesh).visible);
    undo_toggle_datum_visibility(stack, f.doc, f.b, true);
    EXPECT_EQ(f.doc.datum_visibility.at(f.b), false);
    // Unlike the toggle, this call takes the wanted state, not the one seen. Showing a datum
    // removes its entry instead of storing true, so shown keeps its default form.
    undo_set_datum_visible(stack, f.doc, f.b, true);
    EXPECT_FALSE(f.doc.datum_visibility.contains(f.b));
}

TEST(PartEdits, EditsOfMissingThingsRecordTheirStepAndChangeOnlyWhatTheyMark) {
    Fixture f;
    PartUndoStack stack;
    // Kept with its settled marks, since the final comparison is made on the whole document and
    // not through content().
    const Document start = f.doc;

    bool changed = false;
    test::undo_edit_bend_allowance_override(stack, f.doc, f.b, 0.5, changed);  // B has no bend record
    EXPECT_FALSE(changed);
    EXPECT_TRUE(marked(f.doc).empty());

    // A fresh id that was never inserted stands for a feature deleted while an edit of it was
    // still under way.
    const FeatureId gone = FeatureId::new_id();
    undo_edit_feature_by_id(stack, f.doc, ViewportEditKind::Edit, "radius", gone, ExtrudeCut{},
                            ConfigurationScope::ThisConfiguration);
    EXPECT_EQ(stack.undo_entries.back().label, "edit feature radius");
    EXPECT_FALSE(undo_rename_feature(stack, f.doc, gone, "X"));
    undo_rename_named_view(stack, f.doc, "Missing", "Other");
    // No name is given, so the sketch keeps its own, yet the call still records a step.
    undo_rename_3d_sketch(stack, f.doc, f.t1, std::nullopt);
    EXPECT_EQ(f.doc, start);
    // One step for each call above: the bend override, the feature edit, the feature rename, the
    // view rename and the 3D sketch rename.
    EXPECT_EQ(stack.undo_entries.size(), 5u);
}

TEST(PartEdits, DeletingTreeItemsShowsReleasedSketchesAndTakesFeaturesLastFirst) {
    Fixture f;
    f.doc.sketches.at(f.s1).visible = false;  // absorbed by A
    // Completes a chain in which B rests on A and C on B, so the order of deletion matters.
    const FeatureId c = insert_feature_node(f.doc, "C", test::on(f.b));
    PartUndoStack stack;
    // Listed in history order; B and C rest on A, so the last-first order never leaves a
    // feature without the one it is built on while the others go.
    undo_delete_tree_items(stack, f.doc, "delete 3 items", {f.a, f.b, c}, {f.s2}, {}, {f.s1});
    EXPECT_TRUE(f.doc.features.empty());
    // Sketch1 was passed as released and is shown again, while Sketch2 was passed for deletion and
    // is gone.
    EXPECT_TRUE(f.doc.sketches.at(f.s1).visible);
    EXPECT_FALSE(f.doc.sketches.contains(f.s2));
    EXPECT_EQ(f.doc.rollback_index, std::nullopt);
}

TEST(PartEdits, GaugeSelectionFollowsTheThicknessAndRefusesUnknownGauges) {
    Fixture f;
    PartUndoStack stack;
    auto refused = undo_select_sheet_metal_gauge(stack, f.doc, 99);
    // Must stop the test on failure, because reading error() from a result that holds a value is
    // undefined.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "gauge 99 is not in the gauge table");
    // The refusal comes before default sheet parameters are filled in, so the part still has none.
    EXPECT_FALSE(f.doc.sheet_params);
    EXPECT_TRUE(marked(f.doc).empty()) << "a refused gauge marks nothing";
    EXPECT_EQ(stack.undo_entries.size(), 1u) << "the step stays recorded";

    // Defaults first (thickness 1), then radius and reliefs that matched it follow gauge 10's 3.0.
    ASSERT_TRUE(undo_select_sheet_metal_gauge(stack, f.doc, 10));
    // The gauge row supplies only the thickness. The bend factor and the relief type asserted here
    // are defaults that the selection leaves alone.
    EXPECT_EQ(*f.doc.sheet_params, (SheetParams{.thickness_mm = 3.0,
                                                .bend_radius_mm = 3.0,
                                                .k_factor = 0.44,
                                                .relief = Relief::Rect,
                                                .relief_width_mm = 3.0,
                                                .relief_depth_mm = 3.0}));
    EXPECT_EQ(marked(f.doc).size(), f.doc.features.size());

    // A radius below half the new thickness is raised to half; a larger relief stays.
    f.doc.sheet_params =
        SheetParams{.thickness_mm = 3.0, .bend_radius_mm = 0.5, .relief_width_mm = 4.0, .relief_depth_mm = 0.0};
    f.doc.gauge_table.push_back({8, 4.2});
    // Calls the plain operation without its undo wrapper, so no step is recorded. The thickness
    // goes from 3.0 to 4.2.
    ASSERT_TRUE(select_gauge(f.doc, 8));
    // Half of 4.2 is 2.1, which is above the old radius of 0.5 and therefore replaces it.
    EXPECT_DOUBLE_EQ(f.doc.sheet_params->bend_radius_mm, 2.1);
    // The width of 4.0 exceeded the old thickness of 3.0 but is below the new 4.2, so it ends at
    // 4.2.
    EXPECT_DOUBLE_EQ(f.doc.sheet_params->relief_width_mm, 4.2);
    // A depth of zero stays zero; it is not raised to the thickness as the width is.
    EXPECT_DOUBLE_EQ(f.doc.sheet_params->relief_depth_mm, 0.0);
}

TEST(PartEdits, ConfigurationFailuresComeBackUnchangedWithTheirStep) {
    struct Case {
        // Gives the different configuration edits one signature, so a single loop can check the
        // error, the step and the active configuration for all of them.
        std::function<std::expected<void, CadError>(PartUndoStack&, Document&)> edit;
        std::string text;
    } cases[] = {
        {[](PartUndoStack& s, Document& d) { return undo_new_configuration(s, d, ""); },
         "configuration name must not be empty"},
        {[](PartUndoStack& s, Document& d) { return undo_new_configuration(s, d, "C1"); },
         "configuration 'C1' already exists"},
        {[](PartUndoStack& s, Document& d) { return undo_delete_configuration(s, d, "Nope"); },
         "no such configuration 'Nope'"},
        {[](PartUndoStack& s, Document& d) { return undo_switch_configuration(s, d, "Nope"); },
         "no such configuration 'Nope'"},
        {[](PartUndoStack& s, Document& d) { return undo_edit_design_table_cell(s, d, "Nope", "w", "3"); },
         "no such configuration 'Nope'"},
    };
    for (const Case& c : cases) {
        Fixture f;
        PartUndoStack stack;
        auto result = c.edit(stack, f.doc);
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error().text(), c.text);
        // The step is recorded before the edit is tried, so a caller that gets an error still
        // finds an entry on the stack.
        EXPECT_EQ(stack.undo_entries.size(), 1u);
        // The fixture creates C1 with the plain operation, which does not activate it, so a value
        // here could only come from the failed edit.
        EXPECT_FALSE(f.doc.active_config) << "a failed edit activates nothing";
    }

    Fixture f;
    PartUndoStack stack;
    ASSERT_TRUE(undo_new_configuration(stack, f.doc, "C2"));
    EXPECT_EQ(f.doc.active_config, "C2") << "a new configuration becomes active in the same step";
    // An empty optional selects the base state, and its label has a wording of its own because
    // there is no name to quote.
    ASSERT_TRUE(undo_switch_configuration(stack, f.doc, std::nullopt));
    EXPECT_EQ(stack.undo_entries.back().label, "switch to base configuration");
}

TEST(PartEdits, DesignTableCellsAndDimensionsMarkWhatTheyDrive) {
    Fixture f;
    PartUndoStack stack;
    ASSERT_TRUE(undo_edit_design_table_cell(stack, f.doc, "C1", "w", "30"));
    EXPECT_EQ(f.doc.configurations.at("C1").global_overrides.at("w"), "30");
    EXPECT_TRUE(marked(f.doc).empty()) << "C1 is not active";

    ASSERT_TRUE(apply_configuration(f.doc, "C1"));
    // Clears whatever activating C1 marked, so the marks read next come from the cell edit alone.
    settle(f.doc);
    ASSERT_TRUE(undo_edit_design_table_cell(stack, f.doc, "C1", "w", "40"));
    // With C1 active its text for the global is the one in force, so the same kind of edit that
    // marked nothing before now marks both features.
    EXPECT_EQ(marked(f.doc), (std::vector<std::string>{"A", "B"}));

    settle(f.doc);
    // The id belongs to no constraint of the sketch. The text is stored under the sketch and this
    // id all the same.
    const ConstraintId dim = ConstraintId::new_id();
    set_sketch_dimension_text(f.doc, f.s1, dim, "w/4");
    EXPECT_EQ(f.doc.dimension_equations.at(f.s1).at(dim), "w/4");
    EXPECT_EQ(marked(f.doc), (std::vector<std::string>{"A", "B"})) << "from A, the first user of Sketch1";
    settle(f.doc);
    set_sketch_dimension_text(f.doc, f.s2, dim, "5");
    EXPECT_TRUE(marked(f.doc).empty()) << "no feature uses Sketch2";
}

TEST(PartEdits, SuppressionGoesToTheActiveConfigurationWhenThereIsOne) {
    Fixture f;
    PartUndoStack stack;
    // The last argument is the state the caller sees, as with the toggles: false means not
    // suppressed now, so the feature becomes suppressed.
    undo_suppress_feature(stack, f.doc, f.b, false);
    EXPECT_TRUE(find_feature(f.doc, f.b)->suppressed);
    // Marking starts at the feature itself. A comes earlier in the history and stays built.
    EXPECT_EQ(marked(f.doc), (std::vector<std::string>{"B"}));

    ASSERT_TRUE(apply_configuration(f.doc, "C1"));
    // With C1 active the suppression is written to that configuration's own set.
    undo_suppress_feature(stack, f.doc, f.a, false);
    EXPECT_TRUE(f.doc.configurations.at("C1").suppressed.contains(f.a));
}

// Unlike the configuration edits, these check their input before recording. The cases are a line
// of zero length, a coordinate that is not a number, and a sketch id the document does not hold.
TEST(PartEdits, ARefused3dLineOrPointRecordsNoStep) {
    Fixture f;
    PartUndoStack stack;
    EXPECT_FALSE(undo_add_3d_line(stack, f.doc, f.t1, {1, 1, 1}, {1, 1, 1}));
    EXPECT_FALSE(undo_add_3d_line(stack, f.doc, f.t1, {0, 0, 0}, {std::nan(""), 0, 0}));
    EXPECT_FALSE(undo_add_3d_line(stack, f.doc, SketchId::new_id(), {0, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(undo_add_3d_point(stack, f.doc, f.t1, {std::nan(""), 0, 0}));
    EXPECT_FALSE(undo_add_3d_point(stack, f.doc, SketchId::new_id(), {0, 0, 0}));
    EXPECT_TRUE(stack.undo_entries.empty()) << "a refused point or line leaves no step to undo";
}

TEST(PartEdits, NamedViewsAreReplacedBySaveAndRename) {
    Fixture f;
    PartUndoStack stack;
    // The two views differ in their target, so an equality check tells which of them a name now
    // holds.
    const NamedView a{.target = {1, 0, 0}}, b{.target = {2, 0, 0}};
    undo_save_named_view(stack, f.doc, "Front", a);
    EXPECT_EQ(f.doc.named_views.at("Front"), a);
    undo_save_named_view(stack, f.doc, "Iso", b);
    undo_rename_named_view(stack, f.doc, "Iso", "Front");
    // The part starts with Front, saving Iso makes two, and renaming Iso to Front drops the old
    // name and overwrites the view already there, leaving one.
    EXPECT_EQ(f.doc.named_views.size(), 1u);
    EXPECT_EQ(f.doc.named_views.at("Front"), b);
}

TEST(PartEdits, ReferencePlaneLabels) {
    using V = StandardPlaneVisibility;
    // The label depends on which planes differ between the two states. A single difference names
    // its plane, while several give the general wording. In the last row one plane goes off and
    // another comes on, and that mix reads as "show".
    struct Case {
        V before, after;
        std::string label;
    } cases[] = {
        {{}, {.xy = true}, "show Top plane"},
        {{.yz = true}, {}, "hide Right plane"},
        {{.xy = true, .xz = true}, {.xy = true}, "hide Front plane"},
        {{}, {true, true, true}, "show reference planes"},
        {{true, true, true}, {}, "hide reference planes"},
        {{.xy = true}, {.yz = true}, "show reference planes"},
    };
    for (const Case& c : cases) EXPECT_EQ(reference_planes_label(c.before, c.after), c.label);
}

TEST(PartEdits, ChangingUnitsConvertsNoStoredLength) {
    Fixture f;
    f.doc.features[0].def = test::with<ExtrudeBoss>([&](ExtrudeBoss& e) {
        e.sketch = f.s1;
        // 25.4 mm is exactly one inch, so a conversion of the stored length would show up as 1.
        e.distance = 25.4;
    });
    PartUndoStack stack;
    undo_change_units(stack, f.doc, UnitSystem::Inches);
    EXPECT_EQ(std::get<ExtrudeBoss>(f.doc.features[0].def).distance, 25.4);
    EXPECT_EQ(f.doc.units, UnitSystem::Inches);
}

}  // namespace
}  // namespace cad
