// The update-views banner and the BOM rows above the drawing canvas:
// - the BOM item choices: one per row whose item number a component carries, worded
//   "{} — {} (qty {})"; the chosen item kept while it is an entry, else the first entry, else
//   none; the chooser's text "No BOM items" without a match;
// - "Remove BOM": a part BOM goes whole, an assembly BOM only leaves the sheet and keeps its rows
//   and items (balloons keep their numbers); the tool ends either way;
// - "Remove last balloon" takes the latest balloon (position 5 of balloons at 2 and 5) and the
//   selections and the reattach target on later annotations move down with the list;
// - in real frames: the banner's label and its "Update views" disabled with the blocking text as
//   hover and label, enabled reaching the view commands with their report or "Update views
//   failed: {}"; the assembly row's buttons and chooser through the accessibility table, the
//   chooser hidden (but the item corrected) when the views know their components; the part row.
#include "ui/drawing/drawing_bom_panels.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/annotated_drawing.h"
#include "support/recording_view_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

namespace da = drawing_annotation;
using K = DrawingToolKind;

BomRow bom_row(std::uint64_t index, const char* stem, std::uint64_t quantity) {
    BomRow row;
    row.index = index;
    row.component_name = stem;
    row.part_file_stem = stem;
    row.quantity = quantity;
    return row;
}

// Items 1 and 2 have components; item 3 (a row the views never showed) has none.
struct AssemblyBom {
    ComponentId bracket = ComponentId::new_id();
    ComponentId bolt = ComponentId::new_id();
    DrawingBom bom;
    AssemblyBom() {
        bom.rows = {bom_row(1, "bracket", 2), bom_row(2, "bolt", 4), bom_row(3, "washer", 1)};
        bom.component_items = {{bracket, 1}, {bolt, 2}};
        bom.origin = Point2{200, 150};
        bom.source = BomSource::Assembly;
    }
};

da::Balloon balloon(ComponentId component) { return da::Balloon{{5, 5}, component, DrawingPoint{9, 9}, 1}; }

TEST(DrawingBomChoices, OneEntryPerRowWithAComponent) {
    const AssemblyBom a;
    const std::vector<BomItemChoice> choices = bom_item_choices(a.bom);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], (BomItemChoice{a.bracket, "1 \u2014 bracket (qty 2)"}));
    EXPECT_EQ(choices[1], (BomItemChoice{a.bolt, "2 \u2014 bolt (qty 4)"}));

    // Two components of one item give one entry; rows keep their order, not the map's.
    DrawingBom shared = a.bom;
    shared.rows = {bom_row(2, "bolt", 4), bom_row(1, "bracket", 2)};
    shared.component_items[ComponentId::new_id()] = 2;
    const auto reordered = bom_item_choices(shared);
    ASSERT_EQ(reordered.size(), 2u);
    EXPECT_EQ(reordered[0].text, "2 \u2014 bolt (qty 4)");
    EXPECT_EQ(reordered[1].component, a.bracket);

    DrawingBom no_components = a.bom;
    no_components.component_items.clear();
    EXPECT_TRUE(bom_item_choices(no_components).empty());
}

TEST(DrawingBomChoices, TheChosenItemIsCorrectedToAnEntry) {
    const AssemblyBom a;
    const std::vector<BomItemChoice> choices = bom_item_choices(a.bom);
    const ComponentId gone = ComponentId::new_id();
    struct Case {
        const char* what;
        std::optional<ComponentId> chosen;
        const std::vector<BomItemChoice>* choices;
        std::optional<ComponentId> after;
        std::string_view text;
    };
    const std::vector<BomItemChoice> none;
    const Case cases[] = {
        {"an entry stays", a.bolt, &choices, a.bolt, "2 \u2014 bolt (qty 4)"},
        {"a component no longer in the BOM", gone, &choices, a.bracket, "1 \u2014 bracket (qty 2)"},
        {"nothing chosen yet", std::nullopt, &choices, a.bracket, "1 \u2014 bracket (qty 2)"},
        {"no entries", a.bolt, &none, std::nullopt, "No BOM items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingModeState s = cad::test::annotated_state({});
        s.bom_item = c.chosen;
        correct_bom_item(s, *c.choices);
        EXPECT_EQ(s.bom_item, c.after);
        EXPECT_EQ(bom_item_chooser_text(s.bom_item, *c.choices), c.text);
    }
    EXPECT_EQ(bom_item_chooser_text(gone, choices), "No BOM items");
}

TEST(DrawingBomRemove, PartBomGoesWholeAssemblyBomOnlyLeavesTheSheet) {
    const AssemblyBom a;
    DrawingModeState assembly = cad::test::annotated_state({balloon(a.bolt)});
    assembly.working.bom = a.bom;
    assembly.active_tool = K::Balloon;
    assembly.balloon_pending = BalloonPending{a.bolt, {1, 1}, 1};
    remove_bom(assembly);
    ASSERT_TRUE(assembly.working.bom);
    EXPECT_FALSE(assembly.working.bom->origin);
    EXPECT_EQ(assembly.working.bom->rows, a.bom.rows);
    EXPECT_EQ(assembly.working.bom->component_items, a.bom.component_items) << "the balloons keep their numbers";
    EXPECT_EQ(assembly.working.annotations.annotations.size(), 1u);
    EXPECT_EQ(assembly.active_tool, K::Select);
    EXPECT_FALSE(assembly.balloon_pending);

    DrawingModeState part = cad::test::annotated_state({});
    part.working.bom = DrawingBom{{bom_row(1, "plate", 1)}, {}, Point2{10, 10}, BomSource::Part};
    part.active_tool = K::Bom;
    remove_bom(part);
    EXPECT_FALSE(part.working.bom);
    EXPECT_EQ(part.active_tool, K::Select);
}

TEST(DrawingBomRemove, LastBalloonGoesAndLaterIndicesFollow) {
    const AssemblyBom a;
    // Positions 1..6: note, balloon, centre mark, datum, balloon, note.
    DrawingModeState s =
        cad::test::annotated_state({cad::test::note("A"), balloon(a.bracket), cad::test::center_mark(2),
                                    cad::test::datum("A"), balloon(a.bolt), cad::test::note("B")});
    s.selected_note = 5;
    s.selected_gdt_symbol = 3;
    s.center_edit_target = 2;
    s.center_mark_size_text = "2";
    s.reattach = ReattachState{ReattachKind::Annotation, 5, {0}, {}, 0};
    EXPECT_EQ(remove_last_balloon(s), 4u);
    const auto& list = s.working.annotations.annotations;
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<da::Balloon>(list[1])) << "the balloon at position 2 stays";
    EXPECT_EQ(s.selected_note, 4u) << "the selected note moved down with the list";
    ASSERT_TRUE(std::holds_alternative<da::Note>(list[*s.selected_note]));
    EXPECT_EQ(std::get<da::Note>(list[*s.selected_note]).text, "B");
    EXPECT_EQ(s.selected_gdt_symbol, 3u) << "earlier indices stay";
    EXPECT_EQ(s.center_edit_target, 2u);
    EXPECT_EQ(s.center_mark_size_text, "2");
    EXPECT_EQ(s.reattach.target, 4u);

    EXPECT_EQ(remove_last_balloon(s), 1u);
    EXPECT_EQ(s.selected_note, 3u);
    EXPECT_EQ(remove_last_balloon(s), std::nullopt) << "no balloon is left";
    EXPECT_EQ(s.working.annotations.annotations.size(), 4u);
}

struct DrawingBomRowsFrame : ::testing::Test {
    DrawingBomRowsFrame() {
        state.active_session().editor_mode = EditorMode::Drawing;
        drawing_mode_state(state.active_session()) = cad::test::annotated_state({});
    }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(1200, 400));
            ImGui::Begin("rows");
            source_and_bom_rows(ctx, state, commands);
            ImGui::End();
        });
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // A stale sheet: a view on a sheet layer, made before the saved model changed.
    void make_stale() {
        DrawingView view;
        view.id = 1;
        view.name = "Front";
        view.edges.push_back(ViewEdge{{{10, 10}, {60, 10}}, true, std::nullopt, std::nullopt});
        drawing_mode_state(state.active_session()).working.views = {view};
        Layer layer;
        layer.name = "VISIBLE";
        layer.entities.push_back(drawing_entity::Line{{10, 10}, {60, 10}});
        drawing_mode_state(state.active_session()).working.sheet.layers = {layer};
        drawing_mode_state(state.active_session()).working.source_stale = true;
    }
    TestUi ui;
    AppState state;
    cad::test::RecordingViewCommands commands;
    std::ptrdiff_t updates() const {
        return std::ranges::count(commands.calls, std::string("refresh_drawing_from_saved_source"),
                                  &cad::test::RecordingViewCommands::Call::command);
    }
};

TEST_F(DrawingBomRowsFrame, UpdateViewsIsBlockedWhileTheSourceIsNotReady) {
    frame();
    EXPECT_FALSE(node("Update views")) << "views that are up to date show no banner";

    make_stale();
    commands.not_ready_message = "The source part is rebuilding";
    frame();
    EXPECT_TRUE(node("Out of date: The saved model changed after this sheet was made."));
    const AccessNode* update = node("Update views");
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->disabled);
    EXPECT_EQ(update->description, "The source part is rebuilding");
    EXPECT_TRUE(node("The source part is rebuilding")) << "the blocking text is also a label after the button";
    ASSERT_TRUE(ui.request_click("Update views"));
    frame();
    EXPECT_EQ(updates(), 0);

    commands.not_ready_message.reset();
    frame();
    update = node("Update views");
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->disabled);
    EXPECT_EQ(update->description,
              "Re-project every view from the model where it is: dimensions and annotations on geometry that still "
              "exists stay attached");
    EXPECT_FALSE(node("The source part is rebuilding"));
    ASSERT_TRUE(ui.request_click("Update views"));
    frame();
    EXPECT_EQ(updates(), 1);
    EXPECT_EQ(state.status_text, "recorded refresh_drawing_from_saved_source");

    commands.refresh_failure = "the part file is missing";
    ASSERT_TRUE(ui.request_click("Update views"));
    frame();
    EXPECT_EQ(updates(), 2);
    EXPECT_EQ(state.status_text, "Update views failed: the part file is missing");
    frame();
    EXPECT_EQ(updates(), 2) << "one update per click";

    // Outside drawing mode the canvas shows no banner.
    state.active_session().editor_mode = EditorMode::Part;
    frame();
    EXPECT_FALSE(node("Update views"));
}

TEST_F(DrawingBomRowsFrame, AssemblyRowChoosesItemsAndRemovesBalloonsAndTheTable) {
    const AssemblyBom a;
    DrawingModeState& mode = drawing_mode_state(state.active_session());
    mode.working.bom = a.bom;
    mode.working.annotations.annotations = {balloon(a.bracket), cad::test::note("N"), balloon(a.bolt)};
    mode.bom_item = ComponentId::new_id();  // a component the BOM no longer has
    frame();
    EXPECT_EQ(mode.bom_item, a.bracket) << "corrected to the first entry in the same frame";
    const AccessNode* chooser = node("BOM item");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->value, "1 \u2014 bracket (qty 2)");
    EXPECT_TRUE(
        node("Top-level BOM snapshot: includes hidden components and pattern copies; excludes suppressed "
             "components."));

    ASSERT_TRUE(ui.request_click("BOM item"));
    frame();
    ASSERT_TRUE(ui.request_click("2 \u2014 bolt (qty 4)"));
    frame();
    EXPECT_EQ(mode.bom_item, a.bolt);

    state.status_text = "before";
    ASSERT_TRUE(ui.request_click("Remove last balloon"));
    frame();
    ASSERT_EQ(mode.working.annotations.annotations.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<da::Note>(mode.working.annotations.annotations[1]));
    EXPECT_EQ(state.status_text, "before") << "the removal writes no status text";

    ASSERT_TRUE(ui.request_click("Remove BOM"));
    frame();
    ASSERT_TRUE(mode.working.bom);
    EXPECT_FALSE(mode.working.bom->origin);
    frame();
    EXPECT_FALSE(node("Remove BOM")) << "a BOM that is not placed has nothing to remove";
    EXPECT_TRUE(node("Remove last balloon"));

    // Views that know their components pick items by edge: no chooser, the item still corrected.
    mode.working.bom->component_items.erase(a.bolt);
    DrawingView view;
    view.id = 1;
    view.edges.push_back(ViewEdge{{{0, 0}, {10, 0}}, true, std::nullopt, std::nullopt});
    view.edges[0].component = a.bracket;
    mode.working.views = {view};
    frame();
    EXPECT_FALSE(node("BOM item"));
    EXPECT_EQ(mode.bom_item, a.bracket);

    mode.working.bom->component_items.clear();
    mode.working.views.clear();
    frame();
    ASSERT_TRUE(node("BOM item"));
    EXPECT_EQ(node("BOM item")->value, "No BOM items");
    EXPECT_FALSE(mode.bom_item);
}

TEST_F(DrawingBomRowsFrame, PartRowRemovesTheWholeBom) {
    DrawingModeState& mode = drawing_mode_state(state.active_session());
    mode.working.bom = DrawingBom{{bom_row(1, "plate", 1)}, {}, std::nullopt, BomSource::Part};
    mode.active_tool = K::Bom;
    frame();
    EXPECT_TRUE(node("Part BOM: the part, its part number and description, quantity 1."));
    EXPECT_FALSE(node("Remove BOM"));
    EXPECT_TRUE(node("Click the sheet to place the bill of materials. Select or Esc cancels."));
    EXPECT_FALSE(node("BOM item")) << "a part BOM has no item chooser";

    mode.working.bom->origin = Point2{20, 20};
    frame();
    ASSERT_TRUE(ui.request_click("Remove BOM"));
    frame();
    EXPECT_FALSE(mode.working.bom);
    EXPECT_EQ(mode.active_tool, K::Select);
    frame();
    EXPECT_FALSE(node("Part BOM: the part, its part number and description, quantity 1."));
}

}  // namespace
}  // namespace cad::ui
