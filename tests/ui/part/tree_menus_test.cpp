// The tree menus' decisions without a window:
// - the feature menu's labels, hover texts and icons by kind and state (Suppress/Unsuppress,
//   Unfold/Fold, Edit Positions, Collapse/Expand Items), the plane Insert Sketch offers and the
//   datum button's text;
// - the sketch row's actions in order, its Edit label under a Hole, its Delete and Edit Sketch
//   Plane reasons, the 3D sketch row's actions, and Delete refused while a sketch is open;
// - the part material list's custom materials under their heading, and which choices make an
//   undo step (the lists themselves: tests/document/material_lists_test.cpp).
#include <gtest/gtest.h>

#include <limits>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/materials.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "support/label_fonts.h"
#include "ui/commands/delete_routing.h"
#include "ui/kit/test_context.h"
#include "ui/part/body_material_menu.h"
#include "ui/part/configuration_dropdown.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/tree_menus.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

// Builds parts directly in memory and checks what the tree's right-click menus would show and do
// for them. A test puts features or sketches into the active part, asks for a menu model or a
// row's text, and compares the labels, icons and reasons. The models are computed afresh from the
// current state, so a test changes a flag or the editor mode and then asks again. The apply
// functions go the other way: they take a chosen action, and the test reads its effect from the
// status text, the rename slot, the pending delete or the undo entries.
PlaneRef offset_plane(double distance) {
    return PlaneRef(plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), distance});
}

class TreeMenus : public ::testing::Test {
protected:
    // Inserts through the part alone, with no history passed in, and returns the new id. The tests
    // then address features by position too, counting calls to this helper from 0.
    FeatureId add(std::string_view name, FeatureDef def = ExtrudeBoss{}) {
        return insert_feature_node(state.active_session().part, name, std::move(def));
    }
    // The sketch starts visible, which is why an untouched sketch row offers Hide. Tests that need
    // the Show action clear the flag themselves.
    SketchId sketch(std::string name, PlaneRef plane = PlaneRef(plane_ref::Reference{})) {
        SketchNode node;
        node.name = std::move(name);
        node.plane = std::move(plane);
        node.visible = true;
        return add_sketch(state.active_session().part, std::move(node));
    }
    // The feature is passed both by reference and by its index j, so j must be a position inside
    // the feature list. Nothing is cached here: a model taken after a change to the part reflects
    // that change.
    FeatureMenuModel model(std::size_t j, bool body = false) {
        return feature_menu_model(ConstPartContext{state}, state.active_session().part.features[j], j, body);
    }
    // Copies the labels in the order the undo list holds them. The materials test compares the
    // whole sequence, so an extra step fails it just as a missing one does.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& e : state.active_session().part_history().undo_entries) out.push_back(e.label);
        return out;
    }
    cad::test::TempDir dir;
    // Built from dir, so it has to be declared after it: members are constructed in declaration
    // order and destroyed in reverse, which keeps the directory in place for as long as the state
    // exists.
    AppState state = test::test_app_state(dir);
};

TEST_F(TreeMenus, FeatureMenuLabelsAndIconsFollowTheFeature) {
    add("Extrude1");
    add("Hole1", Hole{});
    add("Edge-Flange1", EdgeFlange{});
    struct Case {
        std::size_t feature;
        bool suppressed;
        FeatureMenu id;
        std::string_view label, hover;
        int icon;
    };
    // The first column is the position in the feature list: 0 the extrude, 1 the hole, 2 the edge
    // flange. Suppressing the extrude changes its icon from 72 to 73, while the flange keeps 72
    // for both Unfold and Fold. The hole differs from the extrude in its sketch entry, which reads
    // Edit Positions.
    const Case cases[] = {
        {0, false, FeatureMenu::EditFeature, "Edit Feature", "Edit feature", 99},
        {0, false, FeatureMenu::EditSketch, "Edit Sketch", "Edit Sketch", kNoSymbolIcon},
        {1, false, FeatureMenu::EditSketch, "Edit Positions", "Edit Positions", kNoSymbolIcon},
        {0, false, FeatureMenu::Suppress, "Suppress", "Suppress", 72},
        {0, true, FeatureMenu::Suppress, "Unsuppress", "Unsuppress", 73},
        {2, false, FeatureMenu::Suppress, "Unfold", "Unfold", 72},
        {2, true, FeatureMenu::Suppress, "Fold", "Fold", 72},
        {0, false, FeatureMenu::RollbackToHere, "Rollback to Here", "Rollback to here", 71},
        {0, false, FeatureMenu::Rename, "Rename", "Rename feature", 100},
        {0, false, FeatureMenu::Delete, "Delete", "Delete feature", 101},
        {0, false, FeatureMenu::Configure, "Configure", "Configure feature", 77},
        {0, false, FeatureMenu::Properties, "Feature Properties", "Open feature properties", 102},
        {0, false, FeatureMenu::Appearance, "Appearance", "Edit body appearance", 79},
        {0, false, FeatureMenu::Transparency, "Transparency", "Edit feature transparency", 103},
        {0, false, FeatureMenu::CreateFolder, "Create Folder", "Create a feature folder", kNoSymbolIcon},
        {0, false, FeatureMenu::CollapseItems, "Collapse Items", "Collapse or expand later items", 104},
    };
    for (const Case& c : cases) {
        // The flag must be set before the model is built, because the label is decided from it. It
        // is cleared again at the end of the pass, so rows that share feature 0 do not depend on
        // their order in the table.
        state.active_session().part.features[c.feature].suppressed = c.suppressed;
        const TreeActionText t = feature_menu_row_text(model(c.feature), c.id);
        EXPECT_EQ(t.label, c.label) << c.label;
        EXPECT_EQ(t.hover, c.hover) << c.label;
        EXPECT_EQ(t.icon, c.icon) << c.label;
        state.active_session().part.features[c.feature].suppressed = false;
    }
    // Makes the extrude itself the collapse point. The same entry that gave Collapse Items and
    // icon 104 in the table now offers the way back, with icon 105.
    part_live_tab(state.active_session().wings).tree.collapse_point = state.active_session().part.features[0].id;
    const TreeActionText expand = feature_menu_row_text(model(0), FeatureMenu::CollapseItems);
    EXPECT_EQ(expand.label, "Expand Items");
    EXPECT_EQ(expand.icon, 105);
    // The toolbar's suppress button goes by its long hover text.
    state.active_session().part.features[0].suppressed = true;
    EXPECT_EQ(model(0).suppress.long_label, "Unsuppress feature");
    // With an empty label the icon has to come from the hover text. Unsuppress still gives 73, and
    // Fold still gives 72 as in the table.
    EXPECT_EQ(tree_menu_icon(FeatureMenu::Suppress, "", "Unsuppress feature"), 73);
    EXPECT_EQ(tree_menu_icon(FeatureMenu::Suppress, "", "Fold feature"), 72);
}

TEST_F(TreeMenus, InsertSketchAndTheDatumButtonOnlyWhereTheyBelong) {
    // The ids of the plane and the axis are kept because the checks below refer to them by id,
    // while the models are asked for by position: plane 0, extrude 1, splits 2 and 3, axis 4,
    // coordinate system 5.
    const FeatureId plane = add("Plane1", ReferencePlane{});
    add("Extrude1");
    add("Split1", SplitBody{BodyId{}, offset_plane(5)});
    add("Split2", SplitBody{BodyId{}, PlaneRef(plane_ref::Reference{RefPlane::YZ})});
    const FeatureId axis = add("Axis1", ReferenceAxis{});
    add("CS1", CoordinateSystem{});

    // A sketch on a reference plane is tied to that feature by its id, not to a copy of the
    // plane's geometry.
    EXPECT_EQ(model(0).insert_sketch, PlaneRef(plane_ref::Datum{plane}));
    EXPECT_EQ(model(0).datum_button, "Hide Plane");
    EXPECT_FALSE(model(1).insert_sketch);
    EXPECT_FALSE(model(1).datum_button);
    EXPECT_EQ(model(2).insert_sketch, offset_plane(5)) << "a Split Body on an offset plane";
    EXPECT_FALSE(model(3).insert_sketch) << "a Split Body on a standard plane";
    EXPECT_EQ(model(5).datum_button, "Hide Coordinate System");
    // Passing true hides the axis, so the button turns to Show. The plane and the coordinate
    // system, left as they were added, read Hide.
    undo_toggle_datum_visibility(state.active_session().part_history(), state.active_session().part, axis, true);
    EXPECT_EQ(model(4).datum_button, "Show Axis");

    FeatureMenuChoice toggle;
    // The one field set in this choice. Applying it flips the visibility, so the hidden axis comes
    // back and its button reads Hide again. The id and the position 4 must name the same feature.
    toggle.datum_toggle = true;
    apply_feature_menu_choice(state, axis, 4, toggle);
    EXPECT_EQ(model(4).datum_button, "Hide Axis");
}

TEST_F(TreeMenus, SketchRowActionsLabelsAndReasons) {
    const SketchId flat = sketch("Sketch1");
    const SketchId offset = sketch("Sketch2", offset_plane(10));
    Hole hole_def;
    // The hole and the extrude share this one sketch, so a difference in the row's label can come
    // only from the feature the row stands under.
    hole_def.sketch = offset;
    ExtrudeBoss boss;
    boss.sketch = offset;
    const FeatureId hole = add("Hole1", hole_def);
    const FeatureId extrude = add("Extrude1", boss);
    using A = SketchRowAction;

    // No parent feature is given. The sketch lies on a standard plane, so Insert Sketch is absent
    // from its actions, and being visible it offers Hide.
    const SketchRowModel plain = sketch_row_model(state.active_session(), flat, std::nullopt);
    EXPECT_EQ(plain.actions, (std::vector<A>{A::Edit, A::Rename, A::Hide, A::EditPlane, A::Delete}));
    EXPECT_EQ(plain.edit_label, "Edit Sketch");
    // Edit Sketch Plane is listed even though it cannot run yet: the reason tells the user what is
    // missing. An absent delete reason means that Delete may go ahead.
    EXPECT_EQ(plain.plane_reason, "Select the new plane or face first");
    EXPECT_EQ(plain.delete_reason, std::nullopt);

    // Hiding the sketch swaps Hide for Show in the same place. Insert Sketch appears because this
    // sketch lies on an offset plane, 10 from XY.
    state.active_session().part.sketches.at(offset).visible = false;
    const SketchRowModel under_hole = sketch_row_model(state.active_session(), offset, hole);
    EXPECT_EQ(under_hole.actions,
              (std::vector<A>{A::Edit, A::Rename, A::Show, A::EditPlane, A::InsertSketch, A::Delete}));
    EXPECT_EQ(under_hole.edit_label, "Edit Positions");
    // A hole does use this sketch, but under the extrude, or with no parent, the label stays Edit
    // Sketch.
    EXPECT_EQ(sketch_row_model(state.active_session(), offset, extrude).edit_label, "Edit Sketch");
    EXPECT_EQ(sketch_row_model(state.active_session(), offset, std::nullopt).edit_label, "Edit Sketch");

    // The rows as the menu draws them.
    struct Row {
        A action;
        std::string_view label;
        int symbol;
        std::optional<CommandIconId> command;
    };
    // In the last column 0 is a real command icon, while empty braces mean that there is none. The
    // rows here draw from either a symbol or a command icon, not both. Hide is checked too
    // although this model lists Show, since the text follows the action asked for.
    for (const Row& r : {Row{A::Edit, "Edit Positions", kNoSymbolIcon, 0}, Row{A::Rename, "Rename", 100, {}},
                         Row{A::Show, "Show Sketch", kNoSymbolIcon, 82}, Row{A::Hide, "Hide Sketch", kNoSymbolIcon, 82},
                         Row{A::EditPlane, "Edit Sketch Plane", kNoSymbolIcon, 74},
                         Row{A::InsertSketch, "Insert Sketch", kNoSymbolIcon, 0}, Row{A::Delete, "Delete", 101, {}}}) {
        const SketchMenuRow row = sketch_menu_row(under_hole, r.action, false);
        EXPECT_EQ(row.label, r.label);
        EXPECT_EQ(row.symbol_icon, r.symbol) << r.label;
        EXPECT_EQ(row.command_icon, r.command) << r.label;
    }
    EXPECT_EQ(sketch_menu_row(under_hole, A::Edit, true).command_icon, 1) << "3D sketches have their own icon";

    // Open in sketch mode: no Delete for any sketch, no new plane for the open one.
    state.active_session().editor_mode = EditorMode::Sketch;
    // Only the flat sketch is open. Its plane change is refused, while the other sketch keeps the
    // ordinary reason; deleting the other one is refused all the same, because that depends on the
    // mode.
    state.active_session().active_sketch = flat;
    EXPECT_EQ(sketch_row_model(state.active_session(), flat, std::nullopt).plane_reason,
              "Exit Sketch before changing its plane");
    EXPECT_EQ(sketch_row_model(state.active_session(), offset, std::nullopt).plane_reason,
              "Select the new plane or face first");
    EXPECT_EQ(sketch_row_model(state.active_session(), offset, std::nullopt).delete_reason,
              "Exit Sketch before deleting it");
    EXPECT_EQ(sketch_menu_row(sketch_row_model(state.active_session(), offset, std::nullopt), A::Delete, false).reason,
              "Exit Sketch before deleting it");

    // Applying the action checks the reason again instead of relying on the menu to have disabled
    // the row. The refusal names the sketch in the status text, leaves no delete pending and keeps
    // the sketch in the part.
    apply_sketch_row_action(state, offset, std::nullopt, A::Delete);
    EXPECT_EQ(state.status_text, "Cannot delete Sketch2: Exit Sketch before deleting it");
    EXPECT_FALSE(state.active_session().pending_delete());
    EXPECT_TRUE(state.active_session().part.sketches.contains(offset));

    apply_sketch_row_action(state, offset, std::nullopt, A::Rename);
    // Renaming is still possible in sketch mode. The slot receives the sketch's id as bytes, and
    // its buffer starts with the current name, so the user edits that rather than an empty field.
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.rename_slot(RenameKind::Sketch).id, offset.bytes());
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.rename_slot(RenameKind::Sketch).buffer, "Sketch2");
}

TEST_F(TreeMenus, ThreeDSketchRowsAndDeleteOutsideSketchMode) {
    Sketch3dNode node;
    node.name = "3DSketch1";
    node.visible = false;
    const SketchId id = add_sketch_3d(state.active_session().part, std::move(node));
    using A = SketchRowAction;
    const SketchRowModel m = sketch3d_row_model(state.active_session(), id);
    // A 3D sketch row has neither Edit Sketch Plane nor Insert Sketch.
    EXPECT_EQ(m.actions, (std::vector<A>{A::Edit, A::Rename, A::Show, A::Delete}));
    EXPECT_EQ(m.delete_reason, std::nullopt);
    // The mode alone blocks the delete here: no active sketch is set.
    state.active_session().editor_mode = EditorMode::Sketch3d;
    EXPECT_EQ(sketch3d_row_model(state.active_session(), id).delete_reason, "Exit Sketch before deleting it");
    apply_sketch3d_row_action(state, id, A::Delete);
    EXPECT_EQ(state.status_text, "Cannot delete 3DSketch1: Exit Sketch before deleting it");

    state.active_session().editor_mode = EditorMode::Part;
    apply_sketch3d_row_action(state, id, A::Delete);
    // The row's action is followed by the step that handles delete requests, and the confirmation
    // is looked for after it. Leaving sketch mode has to come first, or the action would be
    // refused as above.
    run_delete_requests(state);  // where the frame ends
    ASSERT_TRUE(state.active_session().pending_delete()) << "Confirm Delete asks first";
}

TEST_F(TreeMenus, MaterialChoicesMakeAStepOnlyWhenTheyChangeSomething) {
    apply_material_choice(state.active_session(), Material{material::Steel{}});
    // A default choice stands for a menu that was drawn without a click. The call before it picks
    // the material the part already has, so the history stays empty after both.
    apply_material_choice(state.active_session(), MaterialChoice{});
    EXPECT_TRUE(labels().empty()) << "Steel again, or nothing chosen";
    apply_material_choice(state.active_session(), Material{material::Oak{}});
    EXPECT_EQ(state.active_session().part.material, Material{material::Oak{}});
    // Written straight into the part, so adding the custom material leaves no undo step of its
    // own.
    state.active_session().part.custom_materials = {{"Delrin", {0.9f, 0.9f, 0.9f}, 1.41}};
    apply_material_choice(state.active_session(), std::string("Delrin"));
    apply_material_choice(state.active_session(), std::string("Delrin"));
    // A name missing from the part's custom materials is ignored. Of the six choices applied in
    // this test two change the part, and exactly those two leave a label.
    apply_material_choice(state.active_session(), std::string("Unknown"));
    EXPECT_EQ(labels(), (std::vector<std::string>{"set material", "set custom material"}));
}

TEST_F(TreeMenus, CustomMaterialsStandUnderTheirHeading) {
    ui::TestUi ui;
    MaterialChoice choice;
    // One body serves both frames and reads the part anew when it runs, so the second frame shows
    // the material added between them.
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("menu");
        material_menu(ctx, state.active_session(), choice);
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_FALSE(ui.access().find_by_label("Custom materials")) << "no custom material, no heading";
    state.active_session().part.custom_materials = {{"Delrin", {0.9f, 0.9f, 0.9f}, 1.41}};
    ui.frame(body);
    EXPECT_TRUE(cad::test::drawn_as_heading(ui, "Custom materials"));
    // The density is shown with three decimals: 1.41 becomes 1.410.
    EXPECT_TRUE(ui.access().find_by_label("Delrin (1.410 g/cm\u00b3)"));
}

}  // namespace
}  // namespace cad::ui
