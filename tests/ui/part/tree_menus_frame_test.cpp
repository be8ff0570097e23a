// The tree's menus in the real frame, headless:
// - a right click on a feature row opens its menu: the toolbar's four buttons named by their
//   hover texts, the disabled rows with their reasons, and a click on Suppress suppresses the
//   feature as one step and closes the menu;
// - a sketch row's Delete is greyed with its reason while a sketch is open;
// - the part row's Material submenu sets the part's material as one step;
// - a standard plane's menu offers Insert Sketch and Show Plane, and its eye names the plane;
// - a waiting Jog's "Use {}" button hands that sketch to the Jog, as a tree click would;
// - the Configurations tab has one "+ New configuration", under its rows: clicked twice it
//   closes its row again and changes nothing; once, Create there adds the configuration as one
//   step.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/sheet_part.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {
namespace {

class TreeMenusFrame : public ::testing::Test {
protected:
    TreeMenusFrame() {
        install_fonts(ui.ctx());
        install_feature_tree_services(app.services);
        extrude = insert_feature_node(app.state.active_session().part, "Extrude1", ExtrudeBoss{});
        fillet = insert_feature_node(app.state.active_session().part, "Fillet1", Fillet{});
        frame();
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    Pos2 centre(std::string_view label) {
        const AccessNode* n = node(label);
        EXPECT_NE(n, nullptr) << label;
        if (!n || !n->bounds) return {};
        return {static_cast<float>((n->bounds->left + n->bounds->right) / 2),
                static_cast<float>((n->bounds->top + n->bounds->bottom) / 2)};
    }
    void click(std::string_view label, PointerButton button = PointerButton::Primary) {
        ui.click(
            centre(label), [&](UiContext& ctx) { cad_app_update(app, ctx, window); }, button);
        ui.advance(0.5);
        frame();
    }
    // A right click on a row that is not selected: it selects the row and opens its menu.
    void open_menu(std::string_view label, const SelectionItem& item) {
        click(label, PointerButton::Secondary);
        ASSERT_EQ(app.state.active_session().selection.size(), 1u);
        EXPECT_TRUE(same_selection_item(app.state.active_session().selection.front(), item)) << label;
    }
    void request(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
        frame();
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& e : app.state.active_session().part_history().undo_entries) out.push_back(e.label);
        return out;
    }

    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    FeatureId extrude, fillet;
};

TEST_F(TreeMenusFrame, FeatureMenuShowsItsReasonsAndSuppresses) {
    open_menu("Fillet1", SelectionItem::feature(fillet));
    for (const char* button : {"Edit feature", "Rollback to here", "Suppress feature", "Delete feature"})
        EXPECT_NE(node(button), nullptr) << button;
    struct Disabled {
        const char* label;
        const char* reason;
    };
    for (const Disabled& d : {Disabled{"Collapse Items", "This feature has no later items to collapse"},
                              Disabled{"Transparency", "Transparency is not supported for features yet"},
                              Disabled{"Create Folder", "Feature folders are not supported yet"},
                              Disabled{"Configure", "Create a configuration before configuring features"},
                              Disabled{"Appearance", "Appearance is available after this feature produces a body"},
                              Disabled{"Edit Sketch", "This feature has no editable source sketch"}}) {
        const AccessNode* n = node(d.label);
        ASSERT_NE(n, nullptr) << d.label;
        EXPECT_TRUE(n->disabled) << d.label;
        EXPECT_EQ(n->description, d.reason);
    }
    EXPECT_FALSE(node("Insert Sketch")) << "no plane to sketch on";

    click("Suppress");
    EXPECT_TRUE(find_feature(app.state.active_session().part, fillet)->suppressed);
    EXPECT_EQ(labels(), std::vector<std::string>{"suppress"});
    EXPECT_FALSE(node("Rollback to Here")) << "the menu closed";
}

TEST_F(TreeMenusFrame, SketchDeleteIsGreyedWhileASketchIsOpen) {
    SketchNode sketch;
    sketch.name = "Sketch9";
    sketch.visible = true;
    const SketchId id = add_sketch(app.state.active_session().part, std::move(sketch));
    frame();
    open_menu("Sketch9", SelectionItem::sketch(id));
    const AccessNode* del = node("Delete");
    ASSERT_NE(del, nullptr);
    EXPECT_FALSE(del->disabled);
    const AccessNode* plane = node("Edit Sketch Plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->disabled);
    EXPECT_EQ(plane->description, "Select the new plane or face first");

    app.state.active_session().editor_mode = EditorMode::Sketch3d;
    frame();
    del = node("Delete");
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->disabled);
    EXPECT_EQ(del->description, "Exit Sketch before deleting it");
}

TEST_F(TreeMenusFrame, PartMaterialAndPlaneMenus) {
    click("Part1", PointerButton::Secondary);
    request("Material");
    ASSERT_NE(node("Steel (7.850 g/cm\u00b3)"), nullptr);
    request("Oak (0.700 g/cm\u00b3)");
    EXPECT_EQ(app.state.active_session().part.material, Material{material::Oak{}});
    EXPECT_EQ(labels(), std::vector<std::string>{"set material"});

    SelectionItem top;
    top.kind = SelectionKind::ReferencePlane;
    top.plane = 0;
    open_menu("Top", top);
    EXPECT_NE(node("Insert Sketch"), nullptr);
    EXPECT_NE(node("Show Plane"), nullptr) << "the standard planes start hidden";
    std::vector<std::string> eyes;
    for (const AccessNode& n : ui.access().nodes())
        if (n.description.starts_with("Show the ")) eyes.push_back(n.description);
    EXPECT_EQ(eyes, (std::vector<std::string>{"Show the Front plane", "Show the Top plane", "Show the Right plane"}));
}

TEST_F(TreeMenusFrame, AJogCandidateButtonHandsItsSketchToTheJog) {
    const SketchId id =
        cad::test::add_sketch_at(app.state.active_session().part, "JogLine", 0, {sketch::Line{{0, 0}, {10, 0}}});
    app.state.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog;
    frame();
    request("Use JogLine");
    ASSERT_EQ(app.state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(app.state.active_session().selection.front(), SelectionItem::sketch(id)));
    // The part has no sheet, so the Jog refuses the sketch; what matters is that it was asked.
    EXPECT_TRUE(app.state.status_text.starts_with("Jog: ")) << app.state.status_text;
}

TEST_F(TreeMenusFrame, NewConfigurationTwiceClosesTheRowAgain) {
    request("Configurations");
    EXPECT_FALSE(node("+New configuration")) << "the tab has one such button, under its rows";
    request("+ New configuration");
    EXPECT_TRUE(part_live_tab(app.state.active_session().wings).tree.new_configuration_open);
    EXPECT_NE(node("Create"), nullptr);
    request("+ New configuration");
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).tree.new_configuration_open);
    EXPECT_FALSE(node("Create"));
    EXPECT_TRUE(app.state.active_session().part.configurations.empty());
    EXPECT_TRUE(labels().empty());
}

TEST_F(TreeMenusFrame, TheConfigurationListEndsWithItsNewConfigurationButton) {
    request("Configurations");
    const AccessNode* base = node("Default");
    const AccessNode* add = node("+ New configuration");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(base->bounds && add->bounds);
    EXPECT_GT(add->bounds->top, base->bounds->bottom) << "below the rows";
    request("+ New configuration");
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).tree.new_configuration_open);
    part_live_tab(app.state.active_session().wings).tree.new_configuration_name = "Short";
    request("Create");
    EXPECT_TRUE(app.state.active_session().part.configurations.contains("Short"));
    EXPECT_EQ(labels(), std::vector<std::string>{"new configuration"});
}

}  // namespace
}  // namespace cad::ui
