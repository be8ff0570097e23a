// The assembly task panel: its texts built from the application state (heading, placement,
// isolate, patterns and mates titles), the panel drawn headless with its clicks (placement
// Cancel, the pin, the gizmo choice, Exit Isolate, the windows it opens and how Escape closes
// them), the patterns and mates sections keeping their closed state when their counts change,
// the pattern dialog's commit button, one Measure row with its Copy button, and the
// small shared texts of the palette and of a component's mate rows.
#include "ui/assembly/assembly_panel.h"
#include "ui/assembly/component_pattern_dialog.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "support/assembly_session.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_panel_texts.h"
#include "ui/assembly/core/component_state.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/kit/text_lines.h"
#include "ui/view3d/measure_panel.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// ---- texts ---------------------------------------------------------------------------------------

TEST(AssemblyPanelTexts, HeadingIsTheFileStemUnlessItIsBlank) {
    // Only the last extension is taken off, so "gear.box.cadasm" keeps "gear.box". A stem of
    // blanks gives way to the document's title, and so does one whose bytes (ff fe) are not valid
    // UTF-8 and could not be shown as text.
    struct Case {
        std::optional<fs::path> path;
        std::string heading;
    } cases[] = {
        {std::nullopt, "Assembly1"},  // never saved: the document's title
        {fs::path("/work/Gearbox.cadasm"), "Gearbox"},
        {fs::path("/work/gear.box.cadasm"), "gear.box"},
        {fs::path("/work/   .cadasm"), "Assembly1"},
        {fs::path("/work/ Gearbox .cadasm"), " Gearbox "},  // blanks around a name are kept
        {fs::path(std::string("/work/\xff\xfe.cadasm")), "Assembly1"},
    };
    // A fresh state for each case, so no path or title carries over from the one before.
    for (const Case& c : cases) {
        AppState state;
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().assembly() = new_assembly_document("Assembly1");
        state.active_session().file_path = c.path;
        EXPECT_EQ(assembly_panel_heading(state.active_session()), c.heading) << (c.path ? c.path->string() : "(none)");
    }
}

TEST(AssemblyPanelTexts, PlacementLines) {
    // The values are the part's path, the number placed so far and the keep-placing flag. With
    // none placed the line tells the user what to do; with two it gives the count instead.
    EXPECT_EQ(placement_status_text({fs::path("/p/Bracket.cadpart"), 0, false}),
              "Placing Bracket — click in the viewport");
    EXPECT_EQ(placement_status_text({fs::path("/p/Bracket.cadpart"), 2, true}), "Placing Bracket (2 placed)");
    // A path ending in a slash has an empty stem, so the word "part" stands in for the name.
    EXPECT_EQ(placement_status_text({fs::path("/p/"), 0, false}), "Placing part — click in the viewport");
}

TEST(AssemblyPanelTexts, ComponentMateRows) {
    const ComponentMateRowTexts row = mate_row_texts("M", "V", "C");
    EXPECT_EQ(row.title, "M — V");
    EXPECT_EQ(row.subtitle, "↔ C");
    // The search text is the title, a space and the subtitle, so a filter can match anything the
    // row shows.
    EXPECT_EQ(row.search, "M — V ↔ C");
}

// ---- the panel over an assembly ------------------------------------------------------------------

class AssemblyPanel : public cad::test::AssemblySessionTest {
protected:
    TestUi ui{true};
    std::function<void(UiContext&)> after_panel;

    // The fonts are installed before the first frame, so every frame of a test is laid out with
    // the same glyphs.
    void SetUp() override { install_fonts(ui.ctx()); }

    // Draws the panel once in a host window of fixed place and size, which keeps the layout the
    // same from frame to frame. The panel reads the fixture's state anew each time, so a test
    // changes the state and then draws again.
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 790));
            ImGui::Begin("left", nullptr, ImGuiWindowFlags_NoDecoration);
            assembly_panel(ctx, state);
            ImGui::End();
        });
    }
    // Two frames by default, because ImGui takes some sizes from the frame before and a single one
    // may not show the settled layout.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Looks the label up among the items last drawn and gives null when it is not there. Look it
    // up again after another frame rather than keeping the pointer.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // The request alone changes nothing: the frame drawn after it lets the widget see the click. A
    // failed ASSERT leaves this helper, not the calling test, which goes on without the click.
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }
    // All components name the same part file. Two with the same name are told apart by an instance
    // number, as in "Bolt<1>".
    ComponentId add_component(const std::string& name) {
        return new_component_instance(state.active_session().assembly(), name, RelativePath{"block.cadpart"});
    }
};

TEST_F(AssemblyPanel, AnEmptyAssemblyShowsTheHintAndAMatesSectionOfNone) {
    frames();
    EXPECT_TRUE(node("Assembly1")) << "an unsaved assembly is headed by its title";
    EXPECT_TRUE(node(kEmptyAssemblyHint));
    EXPECT_TRUE(node("Mates (0)"));
    EXPECT_TRUE(node("Display States"));
    // With no patterns the section is left out, whereas the mates section stays and shows a zero.
    // Every label is checked by its beginning, so a title with any count would be caught.
    for (const AccessNode& n : ui.access().nodes()) EXPECT_FALSE(n.label.starts_with("Patterns")) << n.label;

    const AccessNode* pattern = node("Pattern Component…");
    ASSERT_TRUE(pattern);
    EXPECT_TRUE(pattern->disabled);
    EXPECT_EQ(pattern->description, "Select the seed component first");
    const AccessNode* rotate = node("Rotate");
    ASSERT_TRUE(rotate);
    EXPECT_TRUE(rotate->disabled) << "the gizmo row needs a selected component";
}

TEST_F(AssemblyPanel, PatternsAndMatesTitlesCountTheirItems) {
    const ComponentId seed = add_component("Bolt");
    // The second Bolt makes the instance number matter: the labels below must name the seed as
    // Bolt<1>.
    add_component("Bolt");
    state.active_session().assembly().patterns.push_back(
        {PatternId::new_id(), "Pattern 1", seed, LinearPatternDef{{1, 0, 0}, 10, 4}});
    // The seed is a fresh id that no component has, which the label must report as "(missing)"
    // while the pattern still counts in the title.
    state.active_session().assembly().patterns.push_back(
        {PatternId::new_id(), "Pattern 2", ComponentId::new_id(), CircularPatternDef{{}, {0, 0, 1}, 360, 6}});
    state.active_session().assembly().patterns.push_back(
        {PatternId::new_id(), "Pattern 3", seed, MirrorPatternDef{{}, {1, 0, 0}}});
    // The model is built from the session without drawing. The frames further down check that the
    // panel shows the same title.
    const AssemblyPanelModel model = assembly_panel_model(state.active_session());
    EXPECT_FALSE(model.empty);
    EXPECT_EQ(model.patterns_title, "Patterns (3)");
    ASSERT_EQ(model.patterns.size(), 3u);
    // The ×4 is the last value of the linear definition and ×6 that of the circular one; a mirror
    // has no count, so its label shows none.
    EXPECT_EQ(model.patterns[0].label, "Pattern 1 — Linear ×4 of Bolt<1>");
    EXPECT_EQ(model.patterns[1].label, "Pattern 2 — Circular ×6 of (missing)");
    EXPECT_EQ(model.patterns[2].label, "Pattern 3 — Mirror of Bolt<1>");
    EXPECT_EQ(model.mates_title, "Mates (0)");
    frames();
    EXPECT_TRUE(node("Patterns (3)"));
    EXPECT_FALSE(node(kEmptyAssemblyHint));
}

// ImGui derives a widget's identity from its label unless told otherwise. A section identified by
// its full title would become a new widget when "Mates (0)" turns into "Mates (1)", and would open
// again.
TEST_F(AssemblyPanel, ClosedSectionsStayClosedWhenTheirCountsChange) {
    const ComponentId a = add_component("Plate");
    const ComponentId b = add_component("Pin");
    state.active_session().assembly().patterns.push_back(
        {PatternId::new_id(), "Pattern 1", a, LinearPatternDef{{1, 0, 0}, 10, 4}});
    frames();
    for (const char* title : {"Mates (0)", "Patterns (1)"}) {
        ASSERT_TRUE(node(title)) << title;
        // The open state is checked first, so that the click below is known to close the section
        // and not to open it.
        EXPECT_EQ(node(title)->toggled, true) << title << " opens by default";
        click(title);
        frames();
        ASSERT_TRUE(node(title)) << title;
        EXPECT_EQ(node(title)->toggled, false) << title << " closed by the click";
    }
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Coincident1";
    mate.kind = mate_kind::Coincident{};
    mate.a = {a, EntityRef{MateEntityKind::Plane, "origin:top"}};
    mate.b = {b, EntityRef{MateEntityKind::Plane, "origin:top"}};
    // One mate and one pattern are added while both sections are closed, which changes both
    // titles: 0 to 1 and 1 to 2.
    state.active_session().assembly().mates.push_back(mate);
    state.active_session().assembly().patterns.push_back(
        {PatternId::new_id(), "Pattern 2", b, LinearPatternDef{{0, 1, 0}, 10, 2}});
    frames();
    for (const char* title : {"Mates (1)", "Patterns (2)"}) {
        ASSERT_TRUE(node(title)) << title;
        EXPECT_EQ(node(title)->toggled, false) << title << " keeps its closed state under the new count";
    }
}

TEST_F(AssemblyPanel, CancelEndsThePlacementWithItsReport) {
    // Cancel reports differently with and without placed instances, so both counts are run.
    for (std::uint64_t placed : {0u, 2u}) {
        // Armed again in each round, since Cancel clears the placement.
        component_session(state.active_session()).placing_part = PlacingPart{dir / "Bracket.cadpart", placed, false};
        frames();
        EXPECT_TRUE(node(placement_status_text(*component_session(state.active_session()).placing_part)));
        const AccessNode* cancel = node("Cancel");
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->description, "Stop placing this part (Esc)");
        click("Cancel");
        EXPECT_FALSE(component_session(state.active_session()).placing_part);
        EXPECT_EQ(state.status_text, placed ? "Inserted 2 instance(s)" : "Insert Component cancelled");
    }
}

TEST_F(AssemblyPanel, AddPartArmsThePlacementAndNewPartGoesThroughItsCommand) {
    const fs::path block = write_block("parts/block.cadpart");
    // The answer for the file dialog is queued before the click, because the dialog is asked for
    // while the click is handled.
    dialogs->results.push_back(platform::DialogChoice{block});
    frames();
    EXPECT_EQ(node("Add Part…")->description,
              "Insert a saved part file (.cadpart) as a component — then click in the viewport to place it");
    click("Add Part…");
    ASSERT_EQ(dialogs->kinds.size(), 1u);
    EXPECT_EQ(dialogs->kinds[0], platform::DialogKind::Open);
    ASSERT_TRUE(component_session(state.active_session()).placing_part);
    EXPECT_EQ(component_session(state.active_session()).placing_part->path, block);
    // Choosing the file arms the placement and inserts nothing; a component comes only with a
    // click in the viewport.
    EXPECT_EQ(component_session(state.active_session()).placing_part->placed, 0u);
    // The placement was set while the click's frame was being drawn. Another frame shows the panel
    // built from the new state.
    frame();
    EXPECT_TRUE(node("Placing block — click in the viewport"));

    // New Part… is the Insert New Part command: its save dialog, answered with a cancel here.
    click("New Part…");
    ASSERT_EQ(dialogs->kinds.size(), 2u);
    EXPECT_EQ(dialogs->kinds[1], platform::DialogKind::Save);
    // Neither button has added a component: the first one is still waiting for its click in the
    // viewport and the second was cancelled.
    EXPECT_TRUE(state.active_session().assembly().components.empty());
}

TEST_F(AssemblyPanel, ThePinKeepsPlacingForTheNextPart) {
    frames();
    const AccessNode* pin = node("📌");
    ASSERT_TRUE(pin) << "the pin is drawn, and named by its character";
    EXPECT_EQ(pin->description,
              "Keep visible: after placing a component, stay armed to place another instance with the next click");
    click("📌");
    frame();
    EXPECT_EQ(ui.access().find_by_label("📌")->selected, true);
    // The placement starts with its own flag false while the pin is already on. The next frame
    // must carry the pin over to it, which is how the choice outlives a single part.
    component_session(state.active_session()).placing_part = PlacingPart{dir / "Bracket.cadpart", 0, false};
    frame();
    EXPECT_TRUE(component_session(state.active_session()).placing_part->keep_placing);
    // Releasing the pin reaches the placement under way within the same frame, without arming it
    // again.
    click("📌");
    EXPECT_FALSE(component_session(state.active_session()).placing_part->keep_placing);
}

TEST_F(AssemblyPanel, TheGizmoChoiceAndExitIsolate) {
    const ComponentId bolt = add_component("Bolt");
    add_component("Nut");
    add_component("Washer");
    // The gizmo row is disabled without a selection, so the clicks on Rotate and Move need this.
    assembly_tab_state(state.active_session()).selected_component = bolt;
    // One of the three components is isolated, hence "1 of 3 shown" below.
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{bolt};
    frames();
    click("Rotate");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_drag.component_drag_rotates);
    click("Move");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_drag.component_drag_rotates);

    EXPECT_TRUE(node("Isolate: 1 of 3 shown"));
    click("Exit Isolate");
    // The set itself is dropped. An optional holding an empty set would still count as isolating.
    EXPECT_FALSE(assembly_tab_state(state.active_session()).isolated_components);
    EXPECT_EQ(state.status_text, "Exit Isolate — all components shown");
}

TEST_F(AssemblyPanel, TheButtonsOpenTheirWindowsAndEscapeClosesThem) {
    const ComponentId bolt = add_component("Bolt");
    assembly_tab_state(state.active_session()).selected_component = bolt;
    // A value other than the default, left as if from earlier use, so that the reset to 50 on
    // opening can be seen.
    assembly_tab_state(state.active_session()).assembly_windows_state.explode_editor.distance = 7.0;
    frames();
    click("Exploded View…");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_windows_state.explode_editor.open);
    EXPECT_EQ(assembly_tab_state(state.active_session()).assembly_windows_state.explode_editor.distance, 50.0)
        << "a fresh form";
    // Closed by hand, so that this window is out of the way when Escape is tried on the next ones.
    assembly_tab_state(state.active_session()).assembly_windows_state.explode_editor.open = false;

    // An id left over from editing a pattern. The button must clear it, or the dialog would open
    // on that edit.
    assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog.editing = PatternId::new_id();
    click("Pattern Component…");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog.open);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog.editing)
        << "a new pattern, not an edit";
    // The key is read by the next frame, so the window is still open until frame() has run.
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog.open);

    click("Toolbox Fastener…");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.open);
    // A frame without input, to show that the window does not close on its own.
    frame();
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.open)
        << "it stays open until closed";
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.open);
}

// ---- rows of other hosts -------------------------------------------------------------------------

class PanelRows : public ::testing::Test {
protected:
    TestUi ui{true};
    AppState state;
    void SetUp() override { install_fonts(ui.ctx()); }
    // Draws the given rows in a plain window without the assembly panel, so one row can be tested
    // by itself. To act on a click, the same body has to be drawn again after the request.
    void frame(const std::function<void(UiContext&)>& body) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 400));
            ImGui::Begin("rows", nullptr, ImGuiWindowFlags_NoDecoration);
            body(ctx);
            ImGui::End();
        });
    }
};

TEST_F(PanelRows, ThePatternCommitButtonReadsApplyWhileEditing) {
    // The two flags act apart: editing chooses the word, valid decides whether the button is
    // enabled. All four combinations are run.
    struct Case {
        bool valid, editing;
        const char* label;
    } cases[] = {{true, false, "Create"}, {false, false, "Create"}, {true, true, "Apply"}, {false, true, "Apply"}};
    for (const Case& c : cases) {
        // The state lives through the whole loop, so the id has to be cleared as well as set;
        // otherwise a later case would inherit it.
        if (c.editing)
            assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog.editing =
                PatternId::new_id();
        else assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog.editing.reset();
        auto body = [&](UiContext& ctx) {
            component_pattern_commit_button(ctx, AssemblyContext{state}, c.valid, std::nullopt);
        };
        frame(body);
        const AccessNode* button = ui.access().find_by_label(c.label);
        ASSERT_TRUE(button) << c.label;
        EXPECT_EQ(button->disabled, !c.valid);
        // Without a seed a click does nothing.
        ui.request_click(c.label);
        // Drawn again to deliver the click. The valid cases matter most here: their button is
        // enabled, and still no pattern may appear.
        frame(body);
        EXPECT_TRUE(state.active_session().assembly().patterns.empty());
    }
}

TEST_F(PanelRows, CopyPutsTheValueAndItsSuffixOnTheClipboard) {
    // The suffix brings its own leading space, so value and suffix are joined as they are:
    // "12.700" and " mm" give "12.700 mm".
    const MeasureRow row{"Distance (point-point)", "12.700", " mm"};
    auto body = [&](UiContext& ctx) { measure_value_row(row, ctx); };
    frame(body);
    EXPECT_TRUE(ui.access().find_by_label("Distance (point-point)"));
    EXPECT_TRUE(ui.access().find_by_label("12.700 mm"));
    // The button is named after its row, which keeps several Copy buttons in one panel apart.
    ASSERT_TRUE(ui.request_click("Copy Distance (point-point)"));
    frame(body);
    EXPECT_STREQ(ImGui::GetClipboardText(), "12.700 mm");
}

TEST_F(PanelRows, AMeasureValueTooWideForThePanelBreaksBetweenNumbersOnly) {
    // Principal moments of a steel block: wider than the Measure panel. The toolkit's own wrap
    // broke "5224960.000" after its decimal point, showing "5224960." and "000g·mm²".
    const MeasureRow row{"Principal inertia", "2009600.000, 4019200.000, 5224960.000", "g\u00b7mm\u00b2"};
    const std::string whole = row.value + row.unit;
    std::vector<std::string> lines;
    float width = 0;
    frame([&](UiContext& ctx) {
        // Measured inside a frame, as ImGui needs a current font to size text. At 0.6 of its full
        // width the text cannot fit on one line.
        width = ImGui::CalcTextSize(whole.c_str()).x * 0.6f;
        // The unit is passed apart from the value so that it stays attached to the last number and
        // is never left alone on a line.
        lines = lines_broken_at_spaces(row.value, width, row.unit);
        // The child window has the same width, so the drawn row has to break as well, not just the
        // helper.
        ImGui::BeginChild("narrow", ImVec2(width, 200));
        measure_value_row(row, ctx);
        ImGui::EndChild();
    });
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        // A line may end after a comma or, for the last one, after the unit. A break inside a
        // number would end in a digit or a point and fail here.
        EXPECT_TRUE(line.ends_with(",") || line.ends_with(row.unit)) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    // Putting one space back at each break restores the text, so breaking loses nothing but those
    // spaces.
    EXPECT_EQ(joined, whole);
    EXPECT_TRUE(ui.access().find_by_label(whole)) << "the row is read whole";

    // A value that fits stays on one line, its suffix with it; one word wider than the width
    // stands alone rather than being cut; a text's own line breaks stay where they are.
    frame([&](UiContext&) {
        // The width is still the one measured in the frame above, wide enough for this short
        // value.
        EXPECT_EQ(lines_broken_at_spaces("12.700", width, " mm"), (std::vector<std::string>{"12.700 mm"}));
        // At one pixel every word is too wide, so each gets its own line, and " mm" still goes
        // with 60.000.
        EXPECT_EQ(lines_broken_at_spaces("120.000 x 20.000 x 60.000", 1.0f, " mm"),
                  (std::vector<std::string>{"120.000", "x", "20.000", "x", "60.000 mm"}));
        EXPECT_EQ(lines_broken_at_spaces("Depth too small:\nat least 14.000 mm", width),
                  (std::vector<std::string>{"Depth too small:", "at least 14.000 mm"}));
    });
}

}  // namespace
}  // namespace cad::ui
