// The view edit sections of the drawing properties panel:
// - the four candidate lists with their notes: a detail made by the tool, a view only named like
//   a detail or a section, a detail whose parent is gone, a broken view with a dimension on it, a
//   projected view with and without its parent;
// - the "changed" rules, the section plane compared exactly with the one the fields stand for;
// - the projected move: a typed distance survives the frames until it is applied, a new
//   measurement replaces it, and an apply that leaves the view where it was reports no move;
// - the kept fields start afresh for another tab or sheet;
// - in frames: picking a view, a note that keeps the apply button disabled, a deleted target,
//   a sheet without section views, the section edit going to the view commands, the projected
//   move end to end with its one undo step.
#include "ui/drawing/drawing_view_edit_sections.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/view_edit.h"
#include "drawing/view_labels.h"
#include "support/box_view.h"
#include "support/recording_view_commands.h"
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/drawing/drawing_properties_panel.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

DrawingView named(DrawingView v, std::string name) {
    v.name = std::move(name);
    return v;
}

DrawingModeState state_with(std::vector<DrawingView> views) {
    DrawingModeState s = default_drawing_mode_state();
    for (const DrawingView& v : views) add_edge_polylines(s.working.sheet, v.edges);
    s.working.views = std::move(views);
    return s;
}

// An answer as one readable text, a refusal marked, so that a failing comparison shows it.
std::string shown(const std::expected<std::string, std::string>& a) { return a ? *a : "refused: " + a.error(); }

DrawingView* view_of(DrawingModeState& s, ViewId id) {
    for (DrawingView& v : s.working.views)
        if (v.id == id) return &v;
    return nullptr;
}

// View 1 with DETAIL A made on it by the Detail tool, and DETAIL Z, a view with only the name.
DrawingModeState details() {
    DrawingModeState s =
        state_with({cad::test::box_view(1, {100, 100}, 20, 20), named(cad::test::box_view(5, {40, 40}), "DETAIL Z")});
    set_drawing_tool(s, DrawingToolKind::Detail);
    detail_tool_click(s, 118, 100);
    detail_tool_click(s, 118, 108);
    EXPECT_TRUE(detail_tool_click(s, 200, 150));
    set_drawing_tool(s, DrawingToolKind::Select);
    return s;
}

ViewId id_of(const DrawingModeState& s, const std::string& name) {
    for (const DrawingView& v : s.working.views)
        if (v.name == name) return v.id;
    return 0;
}

// Front (1) with Top (2) projected above it, each 40 mm square, 20 mm apart.
DrawingModeState front_and_top() {
    DrawingView top = named(cad::test::box_view(2, {100, 160}, 20, 20), "Top");
    top.projected = ProjectedViewSpec{1, ProjectionSide::Up};
    return state_with({named(cad::test::box_view(1, {100, 100}, 20, 20), "Front"), top});
}

TEST(DrawingViewEditSections, CandidatesCarryTheirNotes) {
    DrawingModeState s = details();
    const ViewId detail = id_of(s, "DETAIL A");
    using C = std::vector<ViewEditCandidate>;
    EXPECT_EQ(detail_edit_candidates(s),
              (C{{"DETAIL Z", 5,
                  "DETAIL Z was created before detail views were editable; recreate it to change its scale or radius"},
                 {"DETAIL A", detail, std::nullopt}}));
    view_of(s, detail)->detail->parent_view = 77;
    EXPECT_EQ(detail_edit_candidates(s)[1].message, "The parent view of DETAIL A no longer exists");

    DrawingView cut = named(cad::test::box_view(3, {0, 0}), "Cut");
    cut.section = SectionViewSpec{};
    DrawingView long_view = named(cad::test::box_view(4, {0, 0}), "Long");
    long_view.broken = BrokenViewSpec{};
    DrawingView top = named(cad::test::box_view(6, {0, 0}), "Top");
    top.projected = ProjectedViewSpec{4, ProjectionSide::Up};
    DrawingView orphan = named(cad::test::box_view(7, {0, 0}), "Orphan");
    orphan.projected = ProjectedViewSpec{99, ProjectionSide::Left};
    DrawingModeState kinds =
        state_with({cut, named(cad::test::box_view(8, {0, 0}), "SECTION B-B"), long_view, top, orphan});
    EXPECT_EQ(section_edit_candidates(kinds),
              (C{{"Cut", 3, std::nullopt},
                 {"SECTION B-B", 8,
                  "SECTION B-B was created before section views were editable; recreate it to change its cut"}}));
    EXPECT_EQ(broken_edit_candidates(kinds), (C{{"Long", 4, std::nullopt}}));
    Dimension on_long;
    on_long.kind = dimension_kind::Radial{EdgePoint{4, 0, 0}};
    kinds.working.dimensions.push_back(on_long);
    EXPECT_EQ(
        broken_edit_candidates(kinds),
        (C{{"Long", 4, "Delete the 1 dimension(s) on Long first; their edge references would not survive the break"}}));
    // The projected list names the parent instead of a reason.
    EXPECT_EQ(projected_edit_candidates(kinds), (C{{"Top", 6, "Long"}, {"Orphan", 7, std::nullopt}}));
}

TEST(DrawingViewEditSections, SectionChangedComparesThePlaneExactly) {
    struct Choice {
        std::uint8_t plane;
        double offset;
        bool flip;
    };
    for (const Choice c : {Choice{0, 0, false}, Choice{0, -2.5, true}, Choice{1, 7, false}, Choice{2, 5, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.plane) << " " << c.offset << " " << c.flip);
        DrawingView view = named(cad::test::box_view(4, {0, 0}), "SECTION A-A");
        view.section = SectionViewSpec{};
        view.section->plane = section_plane_from_fields(c.plane, c.offset, c.flip);
        view.section->hatch_spacing = 2.5;
        // The fields read off the plane stand for the same plane again.
        SectionEditFields f = section_edit_from_view(4, view.name, view.section);
        EXPECT_EQ(f.plane, c.plane);
        EXPECT_EQ(f.offset, c.offset);
        EXPECT_EQ(f.flip, c.flip);
        EXPECT_FALSE(section_edit_changed(view, f));

        SectionEditFields g = f;
        g.flip = !g.flip;
        EXPECT_TRUE(section_edit_changed(view, g));
        g = f;
        g.plane = (f.plane + 1) % 3;
        EXPECT_TRUE(section_edit_changed(view, g));
        g = f;
        g.hatch_spacing = 3;
        EXPECT_TRUE(section_edit_changed(view, g));
        g = f;
        g.label = "SECTION Q-Q";
        EXPECT_TRUE(section_edit_changed(view, g));
        // One step of the last digit in the stored origin is a change.
        DrawingView nudged = view;
        nudged.section->plane.origin[0] = std::nextafter(0.0, 1.0);
        EXPECT_TRUE(section_edit_changed(nudged, f));
    }
    // The reference normals: XY +Z, YZ +X, ZX -Y; a flip turns the normal round.
    EXPECT_EQ(section_plane_from_fields(2, 5, false).origin, (Vec3{0, -5, 0}));
    EXPECT_EQ(section_plane_from_fields(1, 5, false).normal(), (Vec3{1, 0, 0}));
    EXPECT_EQ(section_plane_from_fields(0, 5, true).normal(), (Vec3{0, 0, -1}));

    DrawingView bare = named(cad::test::box_view(8, {0, 0}), "SECTION B-B");
    EXPECT_TRUE(section_edit_changed(bare, section_edit_from_view(8, bare.name, std::nullopt)));
}

TEST(DrawingViewEditSections, DetailAndBreakChanged) {
    DrawingModeState s = details();
    const DrawingView& detail = *view_of(s, id_of(s, "DETAIL A"));
    DetailEditFields d{detail.id, detail.detail->scale, detail.detail->radius, detail.detail};
    EXPECT_FALSE(detail_edit_changed(detail, d));
    d.radius += 0.5;
    EXPECT_TRUE(detail_edit_changed(detail, d));
    EXPECT_TRUE(detail_edit_changed(*view_of(s, 5), DetailEditFields{5, 2, 8, std::nullopt}));

    DrawingView long_view = named(cad::test::box_view(4, {0, 0}), "Long");
    long_view.broken = BrokenViewSpec{BreakAxis::Horizontal, {{-5, 5}}, 5, BreakStyle::Zigzag};
    BreakEditFields b{4, *long_view.broken, long_view.broken};
    EXPECT_FALSE(break_edit_changed(long_view, b));
    b.edited.style = BreakStyle::Straight;
    EXPECT_TRUE(break_edit_changed(long_view, b));
    b = {4, *long_view.broken, long_view.broken};
    b.edited.gap = 6;
    EXPECT_TRUE(break_edit_changed(long_view, b));
    long_view.broken.reset();
    EXPECT_TRUE(break_edit_changed(long_view, BreakEditFields{4, {}, std::nullopt}));
}

TEST(DrawingViewEditSections, TypedDistanceSurvivesUntilTheMeasurementChanges) {
    DrawingModeState s = front_and_top();
    ViewEditFields fields;
    pick_projected_target(s, fields, 2);
    EXPECT_EQ(fields.projected.distance, 0.0);
    fields.projected.distance = 15;
    for (int frame = 0; frame < 3; ++frame) sync_projected_move(s, fields);
    EXPECT_EQ(fields.projected.distance, 15.0) << "the view did not move, so the typed value stays";

    // Picking the view it already targets keeps the typed value too.
    pick_projected_target(s, fields, 2);
    EXPECT_EQ(fields.projected.distance, 15.0);

    // The view moved elsewhere (a drag, an undo): its new distance replaces the typed one.
    ASSERT_TRUE(move_drawing_view(s, 2, 0, 7));
    sync_projected_move(s, fields);
    EXPECT_EQ(fields.projected.distance, 7.0);

    // Applying places it; applying the distance it already has is no move.
    fields.projected.distance = 15;
    EXPECT_EQ(shown(apply_projected_move(s, fields)), "Top moved");
    sync_projected_move(s, fields);
    EXPECT_EQ(fields.projected.distance, 15.0);
    EXPECT_EQ(shown(apply_projected_move(s, fields)), "Top is already at that distance");

    // With its parent gone nothing can be measured: the target goes.
    ASSERT_TRUE(delete_drawing_view(s.working, 1));
    sync_projected_move(s, fields);
    EXPECT_FALSE(s.projected_move_target);
}

TEST(DrawingViewEditSections, KeptFieldsBelongToOneTabAndSheet) {
    TestUi ui;
    AppState state;
    state.active_session().id = 3;
    ui.frame([&](UiContext& ctx) {
        ViewEditFields& fields = view_edit_fields(ctx, state.active_session());
        fields.projected.distance = 12;
        EXPECT_EQ(view_edit_fields(ctx, state.active_session()).projected.distance, 12.0);
        state.active_session().id = 4;  // another tab
        EXPECT_EQ(view_edit_fields(ctx, state.active_session()).projected.distance, 0.0);
        view_edit_fields(ctx, state.active_session()).projected.distance = 12;
        drawing_mode_state(state.active_session()).document.active_sheet = 1;  // another sheet of it
        EXPECT_EQ(view_edit_fields(ctx, state.active_session()).projected.distance, 0.0);
    });
}

struct DrawingViewEditSectionFrames : ::testing::Test {
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(420, 1400));
            ImGui::Begin("properties");
            drawing_properties_panel(ctx, DrawingContext{state}, commands);
            ImGui::End();
        });
    }
    // Opens the chooser named `chooser` and picks `entry` from it.
    void pick(std::string_view chooser, std::string_view entry) {
        ASSERT_TRUE(ui.request_click(chooser));
        frame();
        ASSERT_TRUE(ui.request_click(entry));
        frame();
        frame();
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    TestUi ui{true, {1280, 1600}};
    AppState state;
    cad::test::RecordingViewCommands commands;
};

TEST_F(DrawingViewEditSectionFrames, DetailNotesAndADeletedTarget) {
    drawing_mode_state(state.active_session()) = details();
    frame();
    ASSERT_TRUE(node("Detail view"));
    ASSERT_TRUE(node("Edit detail"));
    EXPECT_EQ(node("Edit detail")->value, "Choose detail view");
    EXPECT_FALSE(node("Section view")) << "no section views, no section block";
    EXPECT_FALSE(node("Edit section"));

    pick("Edit detail", "DETAIL Z");
    EXPECT_EQ(drawing_mode_state(state.active_session()).detail_edit_target, ViewId{5});
    EXPECT_EQ(node("Edit detail")->value, "DETAIL Z");
    ASSERT_TRUE(node("Apply detail edit"));
    EXPECT_TRUE(node("Apply detail edit")->disabled);
    EXPECT_TRUE(
        node("DETAIL Z was created before detail views were editable; recreate it to change its scale or "
             "radius"));
    ASSERT_TRUE(node("Scale"));
    EXPECT_TRUE(node("Scale")->disabled) << "a view that cannot be edited greys its fields";

    pick("Edit detail", "DETAIL A");
    ASSERT_TRUE(node("Scale"));
    EXPECT_FALSE(node("Scale")->disabled);
    EXPECT_TRUE(node("Apply detail edit")->disabled) << "nothing changed yet";
    ASSERT_TRUE(ui.request_set_value("Scale", "3"));
    frame();
    frame();
    EXPECT_FALSE(node("Apply detail edit")->disabled);
    ASSERT_TRUE(ui.request_click("Apply detail edit"));
    frame();
    EXPECT_EQ(state.status_text, "DETAIL A updated: 3.000x parent, radius 8.000 mm");
    EXPECT_EQ(drawing_mode_state(state.active_session()).undo_stack.size(), 1u);

    ASSERT_TRUE(delete_drawing_view(drawing_mode_state(state.active_session()).working,
                                    id_of(drawing_mode_state(state.active_session()), "DETAIL A")));
    frame();
    EXPECT_FALSE(drawing_mode_state(state.active_session()).detail_edit_target);
    EXPECT_EQ(node("Edit detail")->value, "Choose detail view");
}

TEST_F(DrawingViewEditSectionFrames, SectionEditGoesToTheViewCommands) {
    DrawingView cut = named(cad::test::box_view(4, {50, 50}), "SECTION A-A");
    cut.section = SectionViewSpec{};
    cut.section->plane = section_plane_from_fields(0, 0, false);
    cut.section->hatch_spacing = 2;
    drawing_mode_state(state.active_session()) = state_with({cut});
    frame();
    pick("Edit section", "SECTION A-A");
    ASSERT_TRUE(node("Cuts at Z = 0 mm, keeping the +Z side"));
    EXPECT_TRUE(node("Apply section edit")->disabled);

    ASSERT_TRUE(ui.request_click("Flip"));
    frame();
    frame();
    EXPECT_TRUE(node("Cuts at Z = 0 mm, keeping the -Z side"));
    ASSERT_FALSE(node("Apply section edit")->disabled);
    ASSERT_TRUE(ui.request_click("Apply section edit"));
    frame();
    EXPECT_EQ(commands.calls, (std::vector<cad::test::RecordingViewCommands::Call>{{"refresh_section_views"}}));
    EXPECT_EQ(state.status_text, "recorded refresh_section_views");
    // The edited values, not the view's stored ones, reach the re-cut.
    ASSERT_TRUE(commands.section_fields);
    EXPECT_EQ(commands.section_fields->view, 4u);
    EXPECT_TRUE(commands.section_fields->flip);
    EXPECT_EQ(commands.section_fields->hatch_spacing, 2.0);
}

TEST_F(DrawingViewEditSectionFrames, ProjectedMoveEndToEnd) {
    drawing_mode_state(state.active_session()) = front_and_top();
    frame();
    pick("Move projected view", "Top");
    ASSERT_TRUE(node("Projected from Front"));
    ASSERT_TRUE(node("Distance beyond the standard gutter"));
    EXPECT_EQ(node("Distance beyond the standard gutter")->value, "0 mm");

    ASSERT_TRUE(ui.request_set_value("Distance beyond the standard gutter", "15"));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(node("Distance beyond the standard gutter")->value, "15 mm") << "typing survives the frames";
    EXPECT_TRUE(drawing_mode_state(state.active_session()).undo_stack.empty());

    ASSERT_TRUE(ui.request_click("Apply move"));
    frame();
    EXPECT_EQ(state.status_text, "Top moved");
    EXPECT_EQ(projected_view_distance(drawing_mode_state(state.active_session()).working.views, 2), 15.0);
    EXPECT_EQ(drawing_mode_state(state.active_session()).undo_stack.size(), 1u);

    ASSERT_TRUE(ui.request_click("Apply move"));
    frame();
    EXPECT_EQ(state.status_text, "Top is already at that distance");
    EXPECT_EQ(drawing_mode_state(state.active_session()).undo_stack.size(), 1u);
}

}  // namespace
}  // namespace cad::ui
