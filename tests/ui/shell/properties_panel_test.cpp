// The Properties panel's branches and sections, drawn headless over real application states:
// - an empty part: "Document setup" with "Hide panel" (which clears the panel-shown flag) and the
//   metadata hint, no "Properties" title and no "Nothing selected" hint; the flag keeps the
//   right panel open with nothing selected;
// - a part with features: the "Nothing selected" hint alone with an empty selection, the full
//   head with the helix command waiting, only the head while the left panel edits something,
//   and the single label of a selected reference plane;
// - a selected sketch: its name, status and "Edit Sketch", which opens it; the status texts of
//   every solve state, an empty sketch reading empty whatever its last solve said; a missing 3D
//   sketch; in sketch mode the edited sketch's status heads the panel and Edit Sketch is left out;
//   the base-flange tests need an existing sketch;
// - a selected feature: its page is the left panel's and this panel keeps to its head, but while
//   the tree renames, drags or opens the menu of its row the page is drawn here; a feature that
//   is gone shows the page's notice;
// - reference axes: the point-count hint for three vertices and for a sketch line, and two
//   vertices making "Axis1" through them in one undo step;
// - title-block rows commit when the field gives up the keyboard (Enter, a click into another
//   row, a set-value request), one "edit document property" step each; typing, Escape and an
//   unchanged Enter record nothing, and Enter in a multi-line row is a line break; in assembly
//   mode the rows are the assembly's and an edit is a step of the assembly's history;
// - the Document Properties body names the document's units.
#include "ui/shell/properties_panel.h"
#include "document/assembly_doc.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/part_mode_state.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <string>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "features/part_harness.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/shell/document_properties_window.h"
#include "ui/shell/frame_update.h"
#include "ui/shell/properties_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"

namespace cad::ui {
namespace {

using cad::test::PartHarness;

void in_panel(const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 790));
    ImGui::Begin("properties", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
}

class PropertiesPanel : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);
    TestUi ui{true};
    std::function<void(UiContext&)> body = [this](UiContext& ctx) { in_panel([&] { properties_panel(ctx, state); }); };

    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) ui.frame(body);
    }
    bool shows(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }

    // A block on the real kernel, its rebuild results in the state.
    PartHarness h;
    FeatureId block;
    void use_block() {
        block = h.block({0, 0}, {40, 30}, 10, "Boss-Extrude1");
        state.active_session().part = h.doc;
        state.active_session().rebuild_result().feature_results = h.outcomes;
    }
    SketchId line_sketch(PlaneRef plane = plane_ref::Reference{RefPlane::XY}) {
        SketchNode node{"Sketch7", sketch::new_sketch(), std::move(plane), true};
        node.sketch.entities.emplace(SketchEntityId::new_id(), sketch::Entity{sketch::Line{{0, 0}, {10, 0}}});
        return add_sketch(state.active_session().part, std::move(node));
    }
};

constexpr std::string_view kNothingSelected = "Nothing selected. Select a feature, sketch, face or edge to edit it.";

TEST_F(PropertiesPanel, AnEmptyPartShowsDocumentSetupAndHidePanelClearsTheFlag) {
    EXPECT_EQ(properties_panel_head(state), PanelHead::DocumentSetup);
    EXPECT_TRUE(properties_panel_shown(state, FrameServices{})) << "open with nothing selected or edited";
    frames();
    EXPECT_TRUE(shows("Document setup"));
    EXPECT_TRUE(shows("Hide panel"));
    EXPECT_TRUE(shows("Optional file metadata and drawing properties"));
    EXPECT_TRUE(shows("Document properties"));
    EXPECT_FALSE(shows("Properties"));
    EXPECT_FALSE(shows(kNothingSelected));
    ASSERT_TRUE(ui.request_click("Hide panel"));
    ui.frame(body);
    EXPECT_FALSE(state.panel_shown);
    EXPECT_FALSE(properties_panel_shown(state, FrameServices{}));
}

TEST_F(PropertiesPanel, TheHeadFollowsSelectionHelixAndEditTarget) {
    use_block();
    frames();
    EXPECT_EQ(properties_panel_head(state), PanelHead::NothingSelected);
    EXPECT_TRUE(shows(kNothingSelected));
    EXPECT_FALSE(shows("Properties"));
    EXPECT_FALSE(shows("Document setup"));
    EXPECT_TRUE(shows("Document properties"));

    part_tab_state(state.active_session()).helix_mode = true;
    frames();
    EXPECT_TRUE(shows("Properties"));
    EXPECT_FALSE(shows(kNothingSelected));
    part_tab_state(state.active_session()).helix_mode = false;

    // A body or reference plane: the head and one label.
    state.active_session().selection = {SelectionItem::reference_plane(0)};
    frames();
    EXPECT_TRUE(shows("Properties"));
    EXPECT_TRUE(
        shows(selection_entity_label(state.active_session().part, state.active_session().rebuild_result().bodies,
                                     state.active_session().selection.front())));

    // While the left panel edits something, only the head: a selected sketch adds nothing.
    const SketchId sketch = line_sketch();
    state.active_session().selection = {SelectionItem::sketch(sketch)};
    state.active_session().part_mode->panel_edit.command_page_title = "Sweep";
    EXPECT_EQ(properties_panel_head(state), PanelHead::HeadOnly);
    frames();
    EXPECT_TRUE(shows("Properties"));
    EXPECT_TRUE(shows("Document properties"));
    EXPECT_FALSE(shows("Edit Sketch"));
}

TEST_F(PropertiesPanel, SketchStatusTexts) {
    struct Case {
        std::optional<sketch::ConstraintState> solved;
        bool with_line;
        std::string text;
        std::uint8_t icon;
    };
    const std::vector<Case> cases{
        {sketch::FullyConstrained{}, false, "Under-constrained (empty sketch)", 30},
        {std::nullopt, true, "Not solved yet", 255},
        {sketch::UnderConstrained{3}, true, "Under-constrained (3 DOF)", 30},
        {sketch::FullyConstrained{}, true, "Fully constrained", 29},
        {sketch::OverConstrained{}, true, "Over-constrained (redundant)", 31},
        {sketch::Inconsistent{}, true, "Over-constrained (conflicting)", 31},
    };
    for (const Case& c : cases) {
        sketch::Sketch sk = sketch::new_sketch();
        if (c.with_line) sk.entities.emplace(SketchEntityId::new_id(), sketch::Entity{sketch::Line{{0, 0}, {1, 0}}});
        sk.solve_state.state = c.solved;
        const SketchStatusText status = sketch_status_of(sk);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(status.icon, c.icon) << c.text;
    }
}

TEST_F(PropertiesPanel, ASelectedSketchShowsItsStatusAndOpensForEditing) {
    use_block();
    const SketchId sketch = line_sketch(plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10});
    state.active_session().part.sketches.at(sketch).sketch.solve_state.state = sketch::UnderConstrained{4};
    state.active_session().selection = {SelectionItem::sketch(sketch)};
    frames();
    EXPECT_TRUE(shows("Sketch7"));
    EXPECT_TRUE(shows("Under-constrained (4 DOF)"));
    EXPECT_TRUE(shows("Plane: Offset"));
    EXPECT_TRUE(shows("Create feature"));
    ASSERT_TRUE(ui.request_click("Edit Sketch"));
    ui.frame(body);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.active_session().active_sketch, sketch);

    // Edited now: the head carries its status; selected as well, it offers no second Edit Sketch.
    state.active_session().selection = {SelectionItem::sketch(sketch)};
    frames();
    EXPECT_TRUE(shows("Properties"));
    EXPECT_TRUE(shows("Sketch7"));
    EXPECT_TRUE(shows("Create feature"));
    EXPECT_FALSE(shows("Edit Sketch"));

    // A sketch id that is no 2D or 3D sketch of the part.
    state.active_session().editor_mode = EditorMode::Part;
    state.active_session().selection = {SelectionItem::sketch(SketchId::new_id())};
    frames();
    EXPECT_TRUE(shows("3D sketch no longer exists."));
}

TEST_F(PropertiesPanel, TwoPointsMakeAReferenceAxis) {
    use_block();
    const auto vertex = [&](std::uint32_t i) { return SelectionItem::vertex(block.bytes(), i); };
    state.active_session().selection = {vertex(0), vertex(1), vertex(2)};
    frames();
    EXPECT_TRUE(shows("3: point(s) selected \u2014 a Reference Axis needs exactly two."));
    EXPECT_FALSE(shows("Create Reference Axis"));

    const SketchId sketch = line_sketch();
    SketchEntityId line;
    for (const auto& [id, entity] : state.active_session().part.sketches.at(sketch).sketch.entities)
        if (std::holds_alternative<sketch::Line>(entity.geo)) line = id;
    state.active_session().selection = {SelectionItem::sketch_entity(sketch, line)};
    frames();
    EXPECT_TRUE(shows("Sketch entity"));
    EXPECT_FALSE(shows("0: point(s) selected \u2014 a Reference Axis needs exactly two.")) << "a line is no point";

    state.active_session().selection = {vertex(0), SelectionItem::vertex(block.bytes(), 999)};
    EXPECT_EQ(selection_axis_points(state.active_session()).size(), 1u)
        << "a vertex the rebuild does not list is no point";

    state.active_session().selection = {vertex(0), vertex(3)};
    frames();
    EXPECT_TRUE(shows("Axis through the two selected points."));
    const std::size_t before = steps();
    ASSERT_TRUE(ui.request_click("Create Reference Axis"));
    ui.frame(body);
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add feature");
    const FeatureNode& axis = state.active_session().part.features.back();
    EXPECT_EQ(axis.name, "Axis1");
    const auto* two = std::get_if<axis_source::TwoPoints>(&std::get<ReferenceAxis>(axis.def).source);
    ASSERT_TRUE(two);
    const auto* a = std::get_if<axis_point::Vertex>(&two->a);
    const auto* b = std::get_if<axis_point::Vertex>(&two->b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value.hint.index_at_creation, 0u);
    EXPECT_EQ(b->value.hint.index_at_creation, 3u);
    EXPECT_EQ(a->value.hint.point, h.topology_of(block).vertices[0]);
}

TEST_F(PropertiesPanel, ASelectedFeatureShowsItsPageUnlessTheLeftPanelHasIt) {
    use_block();
    state.active_session().selection = {SelectionItem::feature(block)};
    EXPECT_EQ(properties_panel_head(state), PanelHead::HeadOnly) << "the page is the left panel's";
    state.edit_hooks.feature_pages = true;
    EXPECT_EQ(properties_panel_head(state), PanelHead::HeadOnly) << "the left panel shows the feature's page";
    ASSERT_TRUE(current_edit_target(ConstSketchContext{state}));

    // While the tree renames or drags that feature's row, the row stays and the panel has the page.
    struct Hold {
        const char* what;
        std::function<void(FeatureTreeState&)> set;
    };
    const std::vector<Hold> holds{
        {"rename", [&](FeatureTreeState& t) { t.rename_slot(RenameKind::Feature).id = block.bytes(); }},
        {"drag", [&](FeatureTreeState& t) { t.drags.feature = block; }},
        {"menu", [&](FeatureTreeState& t) { t.context_menu_key = TreeKey::feature(block); }},
    };
    for (const Hold& hold : holds) {
        FeatureTreeState tree;
        hold.set(tree);
        part_live_tab(state.active_session().wings).tree = tree;
        EXPECT_FALSE(current_edit_target(ConstSketchContext{state})) << hold.what;
        EXPECT_EQ(properties_panel_head(state), PanelHead::Full) << hold.what;
    }
    // Held by a rename, the row's page is drawn here.
    part_live_tab(state.active_session().wings).tree.rename_slot(RenameKind::Feature).id = block.bytes();
    frames();
    EXPECT_TRUE(shows("Properties"));
    EXPECT_FALSE(shows("Feature no longer exists."));
    part_live_tab(state.active_session().wings).tree = FeatureTreeState{};
    part_live_tab(state.active_session().wings).tree.rename_slot(RenameKind::Feature).id = FeatureId::new_id().bytes();
    EXPECT_EQ(properties_panel_head(state), PanelHead::HeadOnly) << "another row's rename holds nothing";

    // A feature that is gone: its row shows the page's notice.
    part_live_tab(state.active_session().wings).tree = FeatureTreeState{};
    state.active_session().selection = {SelectionItem::feature(FeatureId::new_id())};
    frames();
    EXPECT_TRUE(shows("Properties"));
    EXPECT_TRUE(shows("Feature no longer exists."));
}

// The title-block rows alone, with the section body drawn every frame.
class TitleBlockFields : public PropertiesPanel {
protected:
    TitleBlockFields() {
        body = [this](UiContext& ctx) { in_panel([&] { property_rows_editor(ctx, state.active_session()); }); };
    }
    Pos2 centre_of(std::string_view label) {
        const AccessNode* n = ui.access().find_by_label(label);
        EXPECT_TRUE(n && n->bounds) << label;
        if (!n || !n->bounds) return {};
        return {static_cast<float>((n->bounds->left + n->bounds->right) / 2),
                static_cast<float>((n->bounds->top + n->bounds->bottom) / 2)};
    }
    void click_field(std::string_view label) { ui.click(centre_of(label), body); }
    void type(std::string text) {
        ui.text(std::move(text)).frame(body);
        frames(3);
    }
    void press(Key key) {
        ui.key(key).frame(body);
        ui.key_release(key).frame(body);
    }
    std::string stored(const std::string& key) {
        const auto it = state.active_session().part.custom_properties.find(key);
        return it == state.active_session().part.custom_properties.end() ? "(none)" : it->second;
    }
};

TEST_F(TitleBlockFields, AFieldCommitsOnceWhenItGivesUpTheKeyboard) {
    frames();
    const std::string name = state.active_session().part.meta.name;
    ASSERT_TRUE(ui.access().find_by_label("Title"));
    EXPECT_EQ(ui.access().find_by_label("Title")->value, name) << "the default shows the document name";

    // Typing records nothing; Enter records one step.
    click_field("Title");
    type("Plate");
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(stored("Title"), "(none)");
    press(Key::Enter);
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "edit document property");
    EXPECT_EQ(stored("Title"), name + "Plate");

    // Enter without a change, and Escape after typing, record nothing.
    click_field("Title");
    press(Key::Enter);
    click_field("Title");
    type("xyz");
    press(Key::Escape);
    frames();
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(stored("Title"), name + "Plate");

    // A click into a row drawn before it takes the keyboard from the edited row: that row commits.
    click_field("Part Number");
    type("42");
    click_field("Title");
    frames();
    ASSERT_EQ(steps(), 2u);
    EXPECT_EQ(stored("PartNo"), "42");
    press(Key::Escape);

    // Enter in a multi-line row is a line break; leaving the row commits both lines.
    click_field("General Notes");
    type("one");
    press(Key::Enter);
    type("two");
    EXPECT_EQ(steps(), 2u);
    click_field("Title");
    frames();
    ASSERT_EQ(steps(), 3u);
    EXPECT_EQ(stored("GeneralNotes"), "one\ntwo");
    press(Key::Escape);

    // A set-value request is a whole edit; the empty text is stored as it is.
    ASSERT_TRUE(ui.request_set_value("Description", ""));
    ui.frame(body);
    EXPECT_EQ(steps(), 3u) << "the description default is already empty";
    ASSERT_TRUE(ui.request_set_value("Title", ""));
    ui.frame(body);
    ASSERT_EQ(steps(), 4u);
    EXPECT_EQ(stored("Title"), "");
}

TEST_F(TitleBlockFields, AssemblyModeEditsTheAssemblysRowsInItsOwnHistory) {
    state.active_session().editor_mode = EditorMode::Assembly;
    state.active_session().assembly().custom_properties["Customer"] = "Acme";
    frames();
    ASSERT_TRUE(ui.access().find_by_label("Title"));
    EXPECT_EQ(ui.access().find_by_label("Title")->value, "Assembly1");
    ASSERT_TRUE(ui.access().find_by_label("Customer")) << "a further property of the assembly";

    ASSERT_TRUE(ui.request_set_value("Project", "Rig"));
    ui.frame(body);
    EXPECT_EQ(state.active_session().assembly().custom_properties.at("Project"), "Rig");
    ASSERT_EQ(state.active_session().assembly_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.back().label, "edit document property");
    EXPECT_EQ(steps(), 0u) << "the part is not touched";
    EXPECT_EQ(stored("Project"), "(none)");
}

TEST_F(PropertiesPanel, DocumentDetailsNameTheUnits) {
    state.active_session().part.units = UnitSystem::Inches;
    body = [this](UiContext& ctx) { in_panel([&] { document_details_units(ctx, state.active_session()); }); };
    frames();
    EXPECT_TRUE(shows("Document details"));
    EXPECT_TRUE(shows("Units: Inches"));
    EXPECT_TRUE(shows("Part Number"));
}

}  // namespace
}  // namespace cad::ui
