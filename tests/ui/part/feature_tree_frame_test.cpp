// The tree panel in the real frame, headless:
// - the rows the tree lists for a part and their accessibility nodes (tree items named by their
//   labels, the body folder's count, the icons);
// - a click selects a feature row; F2 then Escape ends the rename with no undo entry; F2, a new
//   name and Enter rename it as one step, and so does a value set through the accessibility
//   tree; the arrows walk the rows and stop at the ends; Delete opens Confirm Delete;
// - the rollback bar dragged between rows rolls back as one step; a release outside the window
//   ends the drag without a drop, so the next click drops nothing; a refused reorder says why;
// - the eye of the sketch being edited hides it and leaves sketch mode;
// - a pending pick replaces the tree by its header: Apply disabled with the prompt, the prompt
//   and Cancel in the theme's error colour, Cancel;
// - a feature row's badges take the theme's colours: a failure's "!" its error colour, a pending
//   rebuild's hourglass its warning colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/kit/theme.h"
#include "ui/kit/theme_visuals.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/delete_targets.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

class FeatureTreeFrame : public ::testing::Test {
protected:
    FeatureTreeFrame() {
        install_fonts(ui.ctx());
        install_feature_tree_services(app.services);
        extrude = insert_feature_node(app.state.active_session().part, "Extrude1", ExtrudeBoss{});
        fillet = insert_feature_node(app.state.active_session().part, "Fillet1", Fillet{});
        body = BodyId(extrude.bytes());
        app.state.active_session().rebuild_result().bodies.push_back({{}, body, {}});
        frame();
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    Pos2 centre(std::string_view label) {
        const AccessNode* n = node(label);
        EXPECT_NE(n, nullptr) << label;
        if (!n || !n->bounds) return {};
        return {static_cast<float>((n->bounds->left + n->bounds->right) / 2),
                static_cast<float>((n->bounds->top + n->bounds->bottom) / 2)};
    }
    void click(std::string_view label) {
        ui.click(centre(label), [&](UiContext& ctx) { cad_app_update(app, ctx, window); });
        ui.advance(0.5);  // clicks apart are never a double click
        frame();
    }
    void key(Key k, Modifiers m = {}) {
        ui.key(k, m);
        frame();
    }
    std::vector<UuidBytes> selected() const {
        std::vector<UuidBytes> out;
        for (const SelectionItem& i : app.state.active_session().selection) out.push_back(i.id);
        return out;
    }
    std::size_t vertices_in(Color32 colour) const {
        const ImU32 wanted = to_imgui_color(colour);
        std::size_t n = 0;
        const ImDrawData& drawn = *ImGui::GetDrawData();
        for (int i = 0; i < drawn.CmdListsCount; ++i)
            for (const ImDrawVert& v : drawn.CmdLists[i]->VtxBuffer) n += v.col == wanted;
        return n;
    }
    std::size_t undo_count() const { return app.state.active_session().part_history().undo_entries.size(); }

    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    FeatureId extrude, fillet;
    BodyId body;
};

TEST_F(FeatureTreeFrame, RowsAreTreeItemsNamedByTheirLabels) {
    for (const char* label : {"Part1", "Origin", "Front", "Top", "Right", "Solid Bodies(1)", "Extrude1", "Fillet1",
                              "History", "Annotations"}) {
        const AccessNode* n = node(label);
        ASSERT_NE(n, nullptr) << label;
        EXPECT_EQ(n->role, AccessRole::TreeItem) << label;
    }
    EXPECT_LT(centre("Front").y, centre("Top").y) << "Front, Top, Right";
    EXPECT_LT(centre("Solid Bodies(1)").y, centre("Extrude1").y) << "bodies above the history";
    EXPECT_NE(node("Extrude icon"), nullptr);
    EXPECT_NE(node("Rollback bar"), nullptr);
    EXPECT_EQ(node("Body1")->role, AccessRole::TreeItem) << "the folder opens with its bodies";
}

TEST_F(FeatureTreeFrame, ClickSelectsAndF2ThenEscapeChangesNothing) {
    click("Fillet1");
    EXPECT_EQ(selected(), std::vector{fillet.bytes()});
    EXPECT_EQ(node("Fillet1")->selected, true);
    key(Key::F2);
    frames(2);
    EXPECT_TRUE(part_live_tab(app.state.active_session().wings).tree.rename_slot(RenameKind::Feature).id);
    key(Key::Escape);
    frames(2);
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).tree.rename_slot(RenameKind::Feature).id);
    EXPECT_EQ(undo_count(), 0u) << "Escape renames nothing";
    EXPECT_EQ(find_feature(app.state.active_session().part, fillet)->name, "Fillet1");

    key(Key::F2);
    frames(2);
    key(Key::A, Modifiers::with_ctrl());
    ui.hold({}).text("  Round1 ");
    frame();
    key(Key::Enter);
    frames(2);
    EXPECT_EQ(find_feature(app.state.active_session().part, fillet)->name, "Round1");
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.back().label, "rename feature");
    EXPECT_NE(node("Round1"), nullptr);
}

TEST_F(FeatureTreeFrame, ARenameFieldTakesAValueSetThroughTheAccessibilityTree) {
    click("Fillet1");
    key(Key::F2);
    frames(2);
    const auto& nodes = ui.access().nodes();
    const auto field = std::ranges::find_if(
        nodes, [](const AccessNode& n) { return n.role == AccessRole::TextInput && n.label == "Fillet1"; });
    ASSERT_NE(field, nodes.end()) << "the field goes by the item's name";
    ui.access().push_request({.target = field->id, .action = AccessAction::SetValue, .data = std::string(" Round2 ")});
    frames(2);
    EXPECT_EQ(find_feature(app.state.active_session().part, fillet)->name, "Round2");
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).tree.rename_slot(RenameKind::Feature).id)
        << "a set value ends the rename";
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.back().label, "rename feature");
}

TEST_F(FeatureTreeFrame, ArrowsWalkTheRowsAndDeleteAsksFirst) {
    click("Extrude1");
    const std::vector<UuidBytes> first{extrude.bytes()}, second{fillet.bytes()};
    key(Key::ArrowDown);
    EXPECT_EQ(selected(), second);
    key(Key::ArrowDown);
    EXPECT_EQ(selected(), second) << "the last row stays";
    key(Key::ArrowUp);
    EXPECT_EQ(selected(), first);
    key(Key::ArrowUp);
    EXPECT_EQ(app.state.active_session().selection.front().kind, SelectionKind::Body) << "the body row lies above";
    key(Key::ArrowDown);
    key(Key::Delete);
    ASSERT_TRUE(app.state.active_session().pending_delete());
    EXPECT_EQ(app.state.active_session().pending_delete()->candidates.front().name, "Extrude1");
}

TEST_F(FeatureTreeFrame, TheBarRollsBackAndAReleaseOutsideDropsNothing) {
    const Pos2 bar = centre("Rollback bar");
    const Pos2 between{bar.x, (centre("Extrude1").y + centre("Fillet1").y) / 2};
    const auto drag_to = [&](Pos2 to, bool outside) {
        ui.move(bar).press(bar);
        frame();
        ui.move({bar.x, bar.y - 10});
        frame();
        ui.move(to);
        frame();
        if (outside) {
            ui.release({to.x, -50}).event(PointerGoneEvent{});
        } else {
            ui.release(to);
        }
        frame();
    };
    drag_to(between, true);
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).tree.drags.rollback_bar)
        << "the release ended the drag";
    EXPECT_EQ(undo_count(), 0u);
    click("Extrude1");
    EXPECT_EQ(undo_count(), 0u) << "the next click drops nothing";

    drag_to(between, false);
    EXPECT_EQ(app.state.active_session().part.rollback_index, 1u);
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.back().label, "roll back to feature 1");
}

TEST_F(FeatureTreeFrame, ARefusedReorderSaysWhichFeatureItDependsOn) {
    // Fillet1 stands on a datum plane of Extrude1 here: it cannot come first.
    app.state.active_session().part.features[1].def = ReferencePlane{PlaneRef{plane_ref::Datum{extrude}}};
    frame();
    const Pos2 from = centre("Fillet1");
    const Pos2 to{from.x, centre("Extrude1").y - 8};
    ui.move(from).press(from);
    frame();
    ui.move({from.x, from.y - 8});
    frame();
    ASSERT_EQ(part_live_tab(app.state.active_session().wings).tree.drags.feature, fillet);
    ui.move(to);
    frame();
    ui.release(to);
    frame();
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).tree.drags.feature);
    EXPECT_EQ(app.state.active_session().part.features[1].id, fillet) << "not moved";
    EXPECT_EQ(app.state.status_text, "Cannot move Fillet1: depends on Extrude1");
}

TEST_F(FeatureTreeFrame, HidingTheOpenSketchFromItsEyeLeavesTheSketch) {
    const SketchId sketch =
        add_sketch(app.state.active_session().part,
                   SketchNode{"Sketch9", new_sketch_for_node(), plane_ref::Reference{RefPlane::XY}, true});
    ASSERT_TRUE(edit_sketch_command(SketchContext{app.state}, sketch));
    frames(2);
    ui.move(centre("Sketch9"));
    frames(2);  // the eye of a shown sketch appears under the pointer
    click("Hide");
    EXPECT_EQ(app.state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(app.state.active_session().part.sketches.at(sketch).visible);
}

TEST_F(FeatureTreeFrame, APendingPickShowsItsHeaderInsteadOfTheTree) {
    app.state.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem;
    frame();
    EXPECT_EQ(node("Extrude1"), nullptr) << "the tree is replaced";
    const AccessNode* apply = node("Accept feature");
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->disabled);
    EXPECT_EQ(apply->description, "Cannot apply: Select a straight boundary edge on the sheet body");
    EXPECT_NE(node("Hem"), nullptr);
    EXPECT_NE(node("Select hem edge"), nullptr);
    // The reason under the header and Cancel are written in the theme's error colour, in both
    // themes.
    for (const bool dark : {false, true}) {
        apply_fonts_and_style(dark, ui.ctx());
        frame();
        const std::size_t in_error = vertices_in(theme_visuals(dark).error_fg_color);
        // Four corners a glyph; blanks draw none.
        const std::string_view written = "CancelSelect a straight boundary edge on the sheet body";
        const auto glyphs = static_cast<std::size_t>(std::ranges::count_if(written, [](char c) { return c != ' '; }));
        EXPECT_GE(in_error, 4 * glyphs) << (dark ? "dark" : "light");
    }
    ASSERT_TRUE(ui.request_click("Cancel feature"));
    frame();
    EXPECT_EQ(app.state.status_text, "Hem cancelled");
    frame();
    EXPECT_NE(node("Extrude1"), nullptr);
}

TEST_F(FeatureTreeFrame, RowBadgesTakeTheThemesErrorAndWarningColours) {
    Document& part = app.state.active_session().part;
    part.features[0].status = feature_status::Dirty{};
    part.features[1].status = feature_status::Error{"Fillet radius is too large for the edge"};
    for (const bool dark : {false, true}) {
        apply_fonts_and_style(dark, ui.ctx());
        frame();
        const Visuals visuals = theme_visuals(dark);
        // Four corners a glyph: the "!" of Fillet1, the hourglass of Extrude1.
        EXPECT_GE(vertices_in(visuals.error_fg_color), 4u) << (dark ? "dark" : "light");
        EXPECT_GE(vertices_in(visuals.warn_fg_color), 4u) << (dark ? "dark" : "light");
    }
}

}  // namespace
}  // namespace cad::ui
