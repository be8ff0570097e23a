// The pick prompts of the feature pages, in real frames:
// - a plain face click on the sheet sets the fixed side of an open Jog or Sketched Bend (a new
//   feature's page or the edit of an existing one) from the side of its line, with its status
//   line; a Shift click, or a click without such a page, leaves the sides alone;
// - the Miter Flange's "Along Edges" box and the extrude end references are real boxes on the
//   page's definition: rows removed or cleared there change the draft or the edit's working copy;
// - the view picks what a waiting command or the open page's active box asks for: an Edge Flange
//   waiting for its edge lights and takes no face, a Shell page's face box takes the face beside
//   an edge where the user's filter would give the edge;
// - the process-wide checks ask for the pick a page still needs;
// - an Insert Bends page over a shelled box takes the 2 mm wall for the 1.5 mm it was opened with.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "app_fixture.h"
#include "document/history.h"
#include "support/block_feature.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_page.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/sheet_check_services.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/state/part_mode_state.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/pointer_routing.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

void in_panel(const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 900));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
}

// A 200 x 100 plate of thickness 2 with a Sketched Jog across x = 100 (its line runs towards -y,
// so x > 100 lies left of it), rebuilt, seen from above at 2 mm per pixel with (100, 50) in the
// middle of a 400 x 200 view.
class SideClick : public ::testing::Test {
protected:
    void SetUp() override {
        Document part;
        cad::test::add_base_flange(part, {0, 0}, {200, 100});
        line = cad::test::add_sketch_at(part, "JogLine", 2, {sketch::Line{{100, 100}, {100, 0}}});
        jog = insert_feature_node(part, "Sketched-Jog1", cad::test::lifting_jog(line));
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        complete_display_meshes(ViewContext{*state});
        state->active_session().camera = cad::test::two_mm_top_view({100, 50, 0});
    }

    // A click at the plate's point (x, 50).
    void click_at_x(double x, bool shift = false) {
        const ViewportScene scene = part_viewport_scene(ConstViewContext{*state});
        ASSERT_FALSE(scene.instances.empty());
        PartPointerInput in;
        in.view_size = {400, 200};
        in.click = Pos2{static_cast<float>(200 + (x - 100) / 2), 100};
        in.shift = shift;
        route_part_pointer(*state, scene.instances, in);
    }

    const FeatureDef& page_definition() const {
        return part_live_tab(state->active_session().wings).draft()
                   ? part_live_tab(state->active_session().wings).draft()->definition
                   : part_live_tab(state->active_session().wings).record_edit()->definition;
    }
    static JogFixedSide side_of(const FeatureDef& def) {
        if (const auto* bend = std::get_if<SketchedBend>(&def)) return bend->options.fixed_side;
        return std::get<SketchedJog>(def).fixed_side;
    }

    cad::test::TempDir dir;
    std::optional<AppState> state;
    SketchId line;
    FeatureId jog;
};

TEST_F(SideClick, AFaceClickSetsTheFixedSideOfTheOpenPage) {
    enum class Page : std::uint8_t { NewSketchedBend, NewJog, EditedJog };
    struct Case {
        Page page;
        std::string_view title;
    };
    for (const Case c :
         {Case{Page::NewSketchedBend, "Sketched Bend"}, Case{Page::NewJog, "Jog"}, Case{Page::EditedJog, "Jog"}}) {
        SCOPED_TRACE(c.title);
        switch (c.page) {
            case Page::NewSketchedBend: begin_sketched_bend_side(PartContext{*state}, line); break;
            case Page::NewJog: begin_jog_feature(PartContext{*state}, line); break;
            case Page::EditedJog: ASSERT_TRUE(edit_feature_from_tree(PartContext{*state}, jog)); break;
        }
        ASSERT_EQ(side_of(page_definition()), JogFixedSide::Right);

        click_at_x(150);
        EXPECT_EQ(side_of(page_definition()), JogFixedSide::Left);
        EXPECT_EQ(state->status_text, fmt::format("{}: the sheet left of the line stays fixed", c.title));
        EXPECT_EQ(std::get<SketchedJog>(find_feature(state->active_session().part, jog)->def).fixed_side,
                  JogFixedSide::Right)
            << "the page's copy changes, never the document";
        click_at_x(40, true);
        EXPECT_EQ(side_of(page_definition()), JogFixedSide::Left) << "a Shift click only adds to the selection";
        click_at_x(40);
        EXPECT_EQ(side_of(page_definition()), JogFixedSide::Right);
        EXPECT_EQ(state->status_text, fmt::format("{}: the sheet right of the line stays fixed", c.title));

        if (part_live_tab(state->active_session().wings).draft()) {
            close_property_manager(PartContext{*state});
        } else {
            ASSERT_TRUE(cancel_feature_edit(PartContext{*state}, jog));
        }
    }

    // Without such a page the click only selects.
    click_at_x(150);
    EXPECT_EQ(state->active_session().selection.size(), 1u);
    EXPECT_EQ(state->status_text.find("stays fixed"), std::string::npos) << state->status_text;
}

TEST_F(SideClick, AWaitingCommandOrAPageBoxChoosesWhatTheViewPicks) {
    const ViewportScene scene = part_viewport_scene(ConstViewContext{*state});
    ASSERT_FALSE(scene.instances.empty());
    // The plate away from the jog's line (x = 50 mm), and a pixel inside its right-hand edge
    // (x = 200 mm lies at pixel 250).
    const Pos2 middle{175, 100}, beside_edge{249, 100};
    const auto picked_kind = [&](Pos2 at) -> std::optional<SelectionKind> {
        const auto item = pick_part_item(ConstViewContext{*state}, scene.instances, at, {400, 200});
        return item ? std::optional(item->kind) : std::nullopt;
    };
    EXPECT_EQ(picked_kind(middle), SelectionKind::Face) << "the user's filter: All";
    EXPECT_EQ(picked_kind(beside_edge), SelectionKind::Edge);

    state->active_session().part_mode->panel_edit.edge_flange_waiting = true;
    EXPECT_EQ(picked_kind(middle), std::nullopt) << "an Edge Flange waiting for its edge takes no face";
    EXPECT_EQ(picked_kind(beside_edge), SelectionKind::Edge);
    PartPointerInput in;
    in.view_size = {400, 200};
    in.click = middle;
    route_part_pointer(*state, scene.instances, in);
    EXPECT_TRUE(state->active_session().selection.empty()) << "a click on the face selects nothing either";
    state->active_session().part_mode->panel_edit.edge_flange_waiting = false;

    part_live_tab(state->active_session().wings).set_draft();
    part_live_tab(state->active_session().wings).draft()->name = "Shell1";
    part_live_tab(state->active_session().wings).draft()->definition = Shell{};
    EXPECT_EQ(picked_kind(beside_edge), SelectionKind::Face) << "Faces to Remove takes faces only";
}

// A vertex reference that names nothing yet.
GeometryRef vertex_ref() {
    GeometryRef ref;
    ref.kind = TopoKind::Vertex;
    return ref;
}

// The page's selection boxes on a draft or an edit, drawn by the pages themselves.
class PageBoxes : public cad::test::TempDirTest {
protected:
    void SetUp() override { install_fonts(ui.ctx()); }
    void frames(const std::function<void(UiContext&)>& page, int n = 2) {
        for (int i = 0; i < n; ++i) ui.frame([&](UiContext& ctx) { in_panel([&] { page(ctx); }); });
    }
    // The row's remove button, whichever way the row reads (its owner never rebuilt here).
    bool remove_row(std::string_view row, std::string_view box) {
        return ui.request_click(fmt::format("Remove {} - missing, reselect from {}", row, box)) ||
               ui.request_click(fmt::format("Remove {} from {}", row, box));
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    static GeometryRef edge_of(const FeatureId& owner, double x) { return cad::test::edge_hint(owner, {x, 0, 2}, 10); }

    AppState state = ui::test::test_app_state(dir);
    TestUi ui;
};

TEST_F(PageBoxes, MiterFlangeEdgesAreABoxOnTheDraftAndOnTheEdit) {
    const FeatureId base = cad::test::add_base_flange(state.active_session().part, {0, 0}, {100, 50});
    MiterFlange flange;
    flange.edges = {edge_of(base, 10), edge_of(base, 30)};
    flange.edges[1].hint.index_at_creation = 1;
    flange.angle_deg = 90;
    flange.length_mm = 10;
    // A row names its edge by its number on the body and its feature, as the status line does.
    const auto edge = [&](int n) {
        return fmt::format("Edge {} of {}", n, find_feature(state.active_session().part, base)->name);
    };

    open_property_manager(PartContext{state}, flange, "Miter-Flange1");
    const auto draft_page = [&](UiContext& ctx) { feature_pm_page_b(ctx, state); };
    frames(draft_page);
    EXPECT_TRUE(node("Along Edges"));
    ASSERT_TRUE(remove_row(edge(2), "Along Edges"));
    frames(draft_page, 1);
    EXPECT_EQ(std::get<MiterFlange>(part_live_tab(state.active_session().wings).draft()->definition).edges.size(), 1u);
    EXPECT_EQ(part_tab_state(state.active_session()).active_box, SelectionBox::AlongEdges);
    close_property_manager(PartContext{state});

    const FeatureId existing = insert_feature_node(state.active_session().part, "Miter-Flange1", flange);
    const auto edit_page = [&](UiContext& ctx) { feature_pm_page(ctx, state, existing); };
    frames(edit_page);
    ASSERT_TRUE(remove_row(edge(1), "Along Edges"));
    frames(edit_page, 1);
    ASSERT_TRUE(part_live_tab(state.active_session().wings).record_edit());
    const auto& working =
        std::get<MiterFlange>(part_live_tab(state.active_session().wings).record_edit()->definition).edges;
    ASSERT_EQ(working.size(), 1u);
    EXPECT_EQ(working.front(), flange.edges[1]);
    EXPECT_EQ(std::get<MiterFlange>(find_feature(state.active_session().part, existing)->def).edges.size(), 2u);
}

TEST_F(PageBoxes, ExtrudeEndReferencesAreBoxes) {
    const FeatureId base = cad::test::add_base_flange(state.active_session().part, {0, 0}, {100, 50});
    ExtrudeBoss boss;
    boss.sketch = state.active_session().part.sketches.begin()->first;
    boss.end = extrude_end::UpToFace{cad::test::face_hint(base, {50, 25, 2}, {0, 0, 1}, 5000)};
    boss.direction_2 = true;
    boss.end_2 = extrude_end::UpToVertex{vertex_ref()};
    open_property_manager(PartContext{state}, boss, "Boss-Extrude1");
    const auto page = [&](UiContext& ctx) { feature_pm_page_b(ctx, state); };
    frames(page);

    EXPECT_TRUE(node("End face"));
    EXPECT_TRUE(node("End vertex 2"));
    EXPECT_TRUE(node("Select a vertex in the graphics area")) << "the empty box shows its prompt";
    ASSERT_TRUE(ui.request_click("End vertex 2"));
    frames(page, 1);
    EXPECT_EQ(part_tab_state(state.active_session()).active_box, SelectionBox::EndFace2);

    ASSERT_TRUE(ui.request_click("Clear End face"));
    frames(page, 1);
    const auto& draft = std::get<ExtrudeBoss>(part_live_tab(state.active_session().wings).draft()->definition);
    ASSERT_TRUE(std::holds_alternative<extrude_end::UpToFace>(draft.end));
    EXPECT_FALSE(geometry_ref_is_set(std::get<extrude_end::UpToFace>(draft.end).value));
    EXPECT_TRUE(draft.direction_2) << "the rest of the record is kept";
    EXPECT_EQ(part_tab_state(state.active_session()).active_box, SelectionBox::EndFace);
}

TEST(ProcessWideChecks, AskForTheMissingPick) {
    Document part;
    part.sheet_params = cad::test::sheet_params();
    ExtrudeBoss up_to_vertex;
    up_to_vertex.distance = 10;
    up_to_vertex.end = extrude_end::UpToVertex{vertex_ref()};
    MiterFlange flange_without_edges;
    flange_without_edges.angle_deg = 90;
    flange_without_edges.length_mm = 10;
    struct Case {
        FeatureDef def;
        std::string prompt;
    };
    const Case cases[] = {
        {flange_without_edges, "Select at least one straight edge to flange"},
        {InsertBends{}, "Select the fixed face: a planar face of the thin-walled part that stays put"},
        {up_to_vertex, "Up To Vertex: select a vertex"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_feature_edit_state(part, FeatureEdit{.definition = c.def}, std::nullopt), c.prompt);
        EXPECT_EQ(sheet_edge_candidates(part, c.def, cad::test::sheet_params(), 0), SheetEdgeAnswer{}) << c.prompt;
    }
}

// A 40 x 30 x 20 block shelled to 2 mm walls with its top removed, rebuilt.
TEST(InsertBendsPage, TakesTheWallThicknessBehindItsFixedFace) {
    cad::test::TempDir dir;
    Document part;
    const FeatureId block = cad::test::add_block(part, {0, 0}, {40, 30}, 20);
    Shell shell;
    shell.faces = {cad::test::face_hint(block, {20, 15, 20}, {0, 0, 1}, 1200)};
    shell.thickness = 2;
    const FeatureId shelled = insert_feature_node(part, "Shell1", std::move(shell));
    auto state = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(state);
    const SheetCheckServicesScope installed(state->active_session());

    open_property_manager(PartContext{*state}, InsertBends{}, "Insert-Bends1");
    part_live_tab(state->active_session().wings).draft()->sheet_params = cad::test::sheet_params(1.5, 1.5);
    TestUi ui;
    install_fonts(ui.ctx());
    const auto frame = [&] { ui.frame([&](UiContext& ctx) { in_panel([&] { feature_pm_page_b(ctx, *state); }); }); };
    frame();
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->sheet_params->thickness_mm, 1.5)
        << "nothing to measure without the face";

    std::get<InsertBends>(part_live_tab(state->active_session().wings).draft()->definition).fixed_face =
        cad::test::face_hint(shelled, {20, 15, 0}, {0, 0, -1}, 1200);
    frame();
    const SheetParams& params = *part_live_tab(state->active_session().wings).draft()->sheet_params;
    EXPECT_NEAR(params.thickness_mm, 2, 1e-9);
    EXPECT_NEAR(params.bend_radius_mm, 2, 1e-9) << "a radius that followed the thickness keeps following it";
    frame();
    EXPECT_TRUE(ui.access().find_by_label("2 mm"));
}

}  // namespace
}  // namespace cad::ui
