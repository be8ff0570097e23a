// The refresh block and the whole drawing properties panel:
// - why a refresh cannot run, for each mode and source, the part path compared without case;
// - the reports of both refreshes, success and failure;
// - in frames: a drawing without a source (both buttons greyed, the reason between them), a
//   saved part (both run through the view commands), an assembly (its own button and note);
// - the whole panel in one frame: the captions and buttons of every block in the accessibility
//   table; an idle frame records no undo step and one overall-dimension click exactly one.
#include "ui/drawing/drawing_refresh_block.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "support/box_view.h"
#include "support/recording_view_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/drawing/drawing_properties_panel.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// The sources made here differ only in their path, as the extension of that path decides whether a
// part can be refreshed.
DrawingSource part_source(const char* path) { return drawing_source::Part{path, "fp"}; }
DrawingSource assembly_source() { return drawing_source::Assembly{"a.cadasm", "fp", {}, true}; }

TEST(DrawingRefreshBlock, UnavailableReasons) {
    // Shared by the rows for a missing source and for a path that is not a native part, since both
    // lead the user to the same remedy.
    const std::string needs_part =
        "This sheet needs a saved native part source. Save the part and create a drawing from it.";
    // An empty reason means that the refresh can run.
    struct Case {
        EditorMode mode;
        std::optional<DrawingSource> source;
        std::optional<std::string> reason;
    };
    // The first row has a usable part path and is still refused, so the mode is checked ahead of
    // the source. Of the near misses, ".xcadpart" only ends in the right letters, "bracketcadpart"
    // has no dot at all, and "bracket.cadpart.bak" has .bak as its last extension.
    const Case cases[] = {
        {EditorMode::Part, part_source("/p/bracket.cadpart"), "Open a drawing first."},
        {EditorMode::Drawing, std::nullopt, needs_part},
        {EditorMode::Drawing, part_source("/p/bracket.step"), needs_part},
        {EditorMode::Drawing, part_source(""), needs_part},
        {EditorMode::Drawing, part_source("/p/bracket.cadpart"), std::nullopt},
        {EditorMode::Drawing, part_source("/p/BRACKET.CadPart"), std::nullopt},
        // The extension is read, not the name's last letters.
        {EditorMode::Drawing, part_source("/p/bracket.xcadpart"), needs_part},
        {EditorMode::Drawing, part_source("/p/bracketcadpart"), needs_part},
        {EditorMode::Drawing, part_source("/p/bracket.cadpart.bak"), needs_part},
        {EditorMode::Drawing, assembly_source(),
         "Assembly refresh is not supported yet. Create a drawing from the rebuilt assembly."},
    };
    for (const Case& c : cases) {
        // A row where the refresh is available has no reason to print, so it is traced as "none".
        SCOPED_TRACE(c.reason.value_or("none"));
        EXPECT_EQ(drawing_refresh_unavailable_reason(c.mode, c.source), c.reason);
    }
}

TEST(DrawingRefreshBlock, Reports) {
    using Outcome = std::expected<void, std::string>;
    // Success carries no value, so its report is a fixed sentence; a failure puts the error text
    // after a fixed prefix.
    EXPECT_EQ(new_sheet_refresh_report(Outcome{}), "Refreshed saved source to a new sheet; original sheet retained");
    EXPECT_EQ(new_sheet_refresh_report(std::unexpected(std::string("part file is missing"))),
              "Drawing refresh failed: part file is missing");
    EXPECT_EQ(same_sheet_refresh_report(Outcome{}), "Refreshed saved part on this sheet");
    // The report puts its own full stop after the error and adds a second sentence, so the error
    // text has to come without one.
    EXPECT_EQ(same_sheet_refresh_report(std::unexpected(std::string("the views changed kind"))),
              "Same-sheet refresh unavailable: the views changed kind. Refresh the part to a new sheet.");
}

// Draws the real panel on a real session but gives it recorded view commands, so a refresh button
// can be followed without any file on disk. A test sets up the session, calls frame(), then reads
// the accessibility table.
struct DrawingPanelFrames : ::testing::Test {
    // Without drawing mode the reason would be "Open a drawing first." whatever the source is.
    DrawingPanelFrames() { state.active_session().editor_mode = EditorMode::Drawing; }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            // This applies to the next window begun, so it has to come before Begin and be
            // repeated in each frame.
            ImGui::SetNextWindowSize(ImVec2(420, 1400));
            ImGui::Begin("properties");
            drawing_properties_panel(ctx, DrawingContext{state}, commands);
            ImGui::End();
        });
    }
    // Reads the table that the latest frame left behind, so frame() must have run first, and a
    // label is looked up again after each new frame. The result is null when nothing carries the
    // label.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    std::size_t undo_steps() const { return drawing_mode_state(state.active_session()).undo_stack.size(); }
    TestUi ui{true, {1280, 1600}};
    AppState state;
    cad::test::RecordingViewCommands commands;
    // Lists the commands in the order they were called. Comparing the whole list also shows that
    // no further command ran.
    std::vector<std::string> called() const {
        std::vector<std::string> names;
        for (const auto& call : commands.calls) names.push_back(call.command);
        return names;
    }
};

TEST_F(DrawingPanelFrames, NoSourceGreysBothRefreshes) {
    frame();
    // Both buttons must exist before their disabled flags are read through the pointers.
    ASSERT_TRUE(node("Refresh part to new sheet"));
    ASSERT_TRUE(node("Refresh part on this sheet"));
    EXPECT_TRUE(node("Refresh part to new sheet")->disabled);
    EXPECT_TRUE(node("Refresh part on this sheet")->disabled);
    const AccessNode* reason =
        node("This sheet needs a saved native part source. Save the part and create a drawing from it.");
    ASSERT_TRUE(reason);
    // The order values give the place in the panel: the reason comes after the first button and
    // before the second.
    EXPECT_GT(reason->order, node("Refresh part to new sheet")->order);
    EXPECT_LT(reason->order, node("Refresh part on this sheet")->order);
    // This note belongs to assemblies and must not appear for a drawing without a source.
    EXPECT_FALSE(node("Direct native parts only."));
}

TEST_F(DrawingPanelFrames, SavedPartRefreshesThroughTheCommands) {
    // The path need not exist, as only its extension is looked at and the recorder stands in for
    // the refresh itself.
    drawing_mode_state(state.active_session()).working.source = part_source("/p/bracket.cadpart");
    frame();
    EXPECT_FALSE(node("Refresh part to new sheet")->disabled);
    EXPECT_EQ(node("Refresh part to new sheet")->description,
              "Adds four standard views on a new sheet. The original sheet is kept; dimensions, notes, sections and "
              "details are not copied.");
    // A requested click is only queued; the frame that follows acts on it and sets the status
    // text.
    ASSERT_TRUE(ui.request_click("Refresh part to new sheet"));
    frame();
    EXPECT_EQ(state.status_text, "Refreshed saved source to a new sheet; original sheet retained");

    // From here on the recorder answers a refresh with this error, which has to reach the status
    // line inside the same-sheet report.
    commands.refresh_failure = "part file is missing";
    ASSERT_TRUE(ui.request_click("Refresh part on this sheet"));
    frame();
    EXPECT_EQ(state.status_text,
              "Same-sheet refresh unavailable: part file is missing. Refresh the part to a new sheet.");
    // The failed refresh is in the list too, so the button did call its command and the error came
    // back from there.
    EXPECT_EQ(called(), (std::vector<std::string>{"refresh_part_to_new_sheet", "refresh_drawing_sheet"}));
}

TEST_F(DrawingPanelFrames, AssemblyHasItsOwnButtonAndNote) {
    drawing_mode_state(state.active_session()).working.source = assembly_source();
    frame();
    ASSERT_TRUE(node("Refresh assembly to new sheet"));
    EXPECT_FALSE(node("Refresh assembly to new sheet")->disabled);
    // An assembly has no refresh in place, so the second part button is left out altogether, not
    // greyed.
    EXPECT_FALSE(node("Refresh part on this sheet"));
    ASSERT_TRUE(node("Direct native parts only."));
    EXPECT_EQ(node("Direct native parts only.")->description,
              "Refresh updates BOM rows; place the new BOM on the sheet. Source mates must be repaired and saved "
              "first.");
    commands.refresh_failure = "a component is missing";
    ASSERT_TRUE(ui.request_click("Refresh assembly to new sheet"));
    frame();
    // The assembly button adds a new sheet, so its failure uses the same prefix as the part's
    // refresh to a new sheet.
    EXPECT_EQ(state.status_text, "Drawing refresh failed: a component is missing");
    EXPECT_EQ(called(), (std::vector<std::string>{"refresh_assembly_to_new_sheet"}));
}

// A standard four-view sheet (Front, Top, Right, Iso of a 40 x 30 box in a standard grid) that
// also carries one view of every edited kind.
DrawingModeState every_block() {
    DrawingModeState s = default_drawing_mode_state();
    // The overall-dimension menu depends on this set of standard views; a drawing without it shows
    // no such block.
    cad::test::add_standard_box_views(s.working);

    // Only a name is set on the detail and section views here, while the broken and projected ones
    // further down also get their specs.
    DrawingView detail = cad::test::box_view(5, {200, 20});
    detail.name = "DETAIL A";
    DrawingView section = cad::test::box_view(6, {200, 60});
    section.name = "SECTION A-A";
    DrawingView broken = cad::test::box_view(7, {200, 100});
    // The interval from 195 to 205 lies around x = 200, where this view is placed.
    broken.broken = BrokenViewSpec{BreakAxis::Horizontal, {{195, 205}}, 5, BreakStyle::Zigzag};
    DrawingView projected = cad::test::box_view(8, {240, 100});
    // The 7 is the id of the broken view above, which makes that view the parent. Changing the ids
    // means changing this too.
    projected.projected = ProjectedViewSpec{7, ProjectionSide::Right};
    for (const DrawingView& v : {detail, section, broken, projected}) s.working.views.push_back(v);
    return s;
}

TEST_F(DrawingPanelFrames, EveryBlockInOneFrame) {
    drawing_mode_state(state.active_session()) = every_block();
    frame();
    for (const char* text : {"Sheet properties", "Sheet presentation", "Projection", "PDF paper", "PDF scale",
                             "Overall dimensions", "Add overall dimensions", "Detail view", "Edit detail",
                             "Section view", "Edit section", "Broken view", "Edit break", "Projected view",
                             "Move projected view", "Refresh from saved source", "Refresh part to new sheet",
                             "Refresh part on this sheet", "Print at Actual size (100%). Views are a snapshot."})
        EXPECT_TRUE(node(text)) << text;
    // No view has been chosen yet, so each edit menu shows its invitation instead of a view name.
    EXPECT_EQ(node("Edit detail")->value, "Choose detail view");
    EXPECT_EQ(node("Edit section")->value, "Choose section view");
    EXPECT_EQ(node("Edit break")->value, "Choose broken view");
    EXPECT_EQ(node("Move projected view")->value, "Choose projected view");
    EXPECT_EQ(node("Add overall dimensions")->description, "Dimension the overall width and height of a standard view");
    // The blocks come in their order.
    std::uint32_t last = node("Sheet properties")->order;
    // After each label the bound moves up to it, so every block has to follow the one before, not
    // merely the sheet heading.
    for (const char* text : {"Overall dimensions", "Detail view", "Section view", "Broken view", "Projected view",
                             "Refresh from saved source", "Print at Actual size (100%). Views are a snapshot."}) {
        EXPECT_GT(node(text)->order, last) << text;
        last = node(text)->order;
    }

    DrawingModeState plain = default_drawing_mode_state();
    // Replaces the whole drawing state of the same session, so the next frame must drop the blocks
    // that the earlier views had brought up.
    drawing_mode_state(state.active_session()) = plain;
    frame();
    EXPECT_FALSE(node("Overall dimensions")) << "no standard-view set, no menu";
    EXPECT_FALSE(node("Add overall dimensions"));
    EXPECT_FALSE(node("Detail view"));
}

TEST_F(DrawingPanelFrames, IdleFramesRecordNothingAndAnOverallClickOneStep) {
    drawing_mode_state(state.active_session()) = every_block();
    frame();
    // The second frame catches a step recorded by redrawing unchanged values, which the first
    // frame alone might not show.
    frame();
    EXPECT_EQ(undo_steps(), 0u);

    ASSERT_TRUE(ui.request_click("Add overall dimensions"));
    frame();
    ASSERT_TRUE(node("Overall Front Width"));
    // Opening the menu is not an edit; only the choice of an entry may record a step.
    EXPECT_EQ(undo_steps(), 0u);
    ASSERT_TRUE(ui.request_click("Overall Front Width"));
    frame();
    EXPECT_EQ(state.status_text, "Overall Front Width dimension added");
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.dimensions.size(), 1u);
    EXPECT_EQ(undo_steps(), 1u);
    // One more frame after the choice: the menu entry is gone from the table, and the click is not
    // applied a second time.
    frame();
    EXPECT_FALSE(node("Overall Front Width")) << "a choice closes the menu";
    EXPECT_EQ(undo_steps(), 1u);
}

}  // namespace
}  // namespace cad::ui
