// The chrome's windows on a real application state in a headless interface: the New Document
// window's keys (the arrows skip a Drawing the gate refuses, Enter there does nothing, Escape and
// Cancel close without a command), its tiles (a double-click creates at once, a disabled Drawing
// tile in sketch mode), the texts inside their tiles' margins, the tile width floor, the muted icon colour and template
// names; the Options window saving each change at once and nothing when nothing changed, its interval row (derived
// minutes shown whole, disabled with autosave off); Document Properties' units as one undo step; and the three commands
// that open the windows.
#include "ui/shell/windows_and_dialogs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "app_fixture.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/kit/test_context.h"
#include "ui/shell/new_document_window.h"
#include "ui/shell/options_window.h"
#include "ui/state/new_document_choice.h"

namespace cad::ui {
namespace {

// Each case starts from a fresh choice, so the rows are independent and can be reordered or
// extended freely. The rows fix the cycle Part, Assembly, Drawing and back to Part, with Previous
// running it the other way.
TEST(NewDocumentKeys, ArrowsEnterAndEscape) {
    struct Case {
        NewDocumentKind from;
        NewDocumentKeys keys;
        bool drawing_allowed;
        NewDocumentKind chosen;
        // The number that creation_command turns into a command: 2 for Assembly and 3 for Drawing
        // in the rows below. kNoCreationRequest means the keys asked for nothing to be created.
        std::uint8_t request;
        bool close;
    };
    // Each constant sets one key and leaves the others false. The last row builds its own value,
    // because Next and Previous pressed together must cancel out and leave the choice where it
    // was.
    const NewDocumentKeys next{.next = true}, previous{.previous = true}, enter{.enter = true}, escape{.escape = true};
    const Case cases[] = {
        {kPartKind, next, true, kAssemblyKind, kNoCreationRequest, false},
        {kAssemblyKind, next, true, kDrawingKind, kNoCreationRequest, false},
        {kDrawingKind, next, true, kPartKind, kNoCreationRequest, false},
        {kPartKind, previous, true, kDrawingKind, kNoCreationRequest, false},
        // A refused Drawing is passed over both ways.
        {kAssemblyKind, next, false, kPartKind, kNoCreationRequest, false},
        {kPartKind, previous, false, kAssemblyKind, kNoCreationRequest, false},
        {kDrawingKind, previous, false, kAssemblyKind, kNoCreationRequest, false},
        {kAssemblyKind, enter, false, kAssemblyKind, 2, true},
        {kDrawingKind, enter, true, kDrawingKind, 3, true},
        {kDrawingKind, enter, false, kDrawingKind, kNoCreationRequest, false},
        {kPartKind, escape, true, kPartKind, kNoCreationRequest, true},
        {kPartKind, NewDocumentKeys{.previous = true, .next = true}, true, kPartKind, kNoCreationRequest, false},
    };
    for (const auto& c : cases) {
        // Choice and highlight start on the same kind, so the check on focus below can tell
        // whether the highlight followed the choice.
        NewDocumentChoice choice{.chosen = c.from, .focus = c.from};
        apply_new_document_keys(choice, c.keys, c.drawing_allowed);
        EXPECT_EQ(choice.chosen, c.chosen) << int(c.from);
        EXPECT_EQ(choice.focus, c.chosen) << "the highlight moves with the choice";
        EXPECT_EQ(choice.request, c.request) << int(c.from);
        EXPECT_EQ(choice.close, c.close) << int(c.from);
    }
    // The other half of the Enter path: the keys only leave a number behind, and this mapping
    // makes it a command. With no request there is no command at all, rather than a default one.
    EXPECT_EQ(creation_command(1), AppCommand(CommandKind::NewPart));
    EXPECT_EQ(creation_command(3), AppCommand(CommandKind::NewDrawing));
    EXPECT_EQ(creation_command(kNoCreationRequest), std::nullopt);
}

TEST(NewDocumentTiles, WidthFloorMutedIconAndTemplateNames) {
    // Three tiles share the width left after two gaps: (636 - 2 * 8) / 3 = 206.67.
    EXPECT_FLOAT_EQ(kind_tile_width(636.0f, 8.0f), 206.66667f);
    // The same sum gives (300 - 2 * 8) / 3 = 94.67 here, so the floor takes over.
    EXPECT_FLOAT_EQ(kind_tile_width(300.0f, 8.0f), 150.0f) << "never narrower than 150 points";
    // Alpha is scaled together with the colour, by about 0.45, and rounded to the nearest whole
    // number: 147 becomes 66, 171 becomes 77 and 255 becomes 115.
    EXPECT_EQ(disabled_icon_color(Color32{147, 156, 171, 255}), (Color32{66, 70, 77, 115}));
    // The label is the file name without folder or extension. A path with no file name, or a name
    // that is not valid UTF-8 (the byte 0xff never occurs in it), falls back to a fixed word, so
    // the label is neither empty nor unreadable.
    EXPECT_EQ(template_label("/t/bracket.cadpart"), "bracket");
    EXPECT_EQ(template_label("/t/"), "Template");
    EXPECT_EQ(template_label(std::string("/t/bad\xff.cadpart")), "Template");
}

// Shared by the window tests: each one changes or reads the state directly and drives the windows
// through whole frames. Tab commands run only after the windows are drawn, so a test sees a
// command's effect once the helper has returned.
class ChromeWindows : public ::testing::Test {
protected:
    // The windows of a frame, then the commands that change the tab, as at the frame's end.
    void frame() {
        ui.frame([&](UiContext& ctx) { windows_and_dialogs(state, ctx); });
        run_tab_commands(state);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // Asks for the click by label and then draws the frame that carries it out, so no layout is
    // needed first. A failed ASSERT here leaves only this helper, not the calling test, which goes
    // on to its next line.
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }
    // Sends a real pointer click to the middle of the node, using the bounds already recorded. The
    // window must therefore have settled in place before the call. The click draws its own frames,
    // so only the tab commands are left to run afterwards.
    void click_at(std::string_view label) {
        const AccessNode* n = node(label);
        ASSERT_TRUE(n && n->bounds) << label;
        const Pos2 centre{float((n->bounds->left + n->bounds->right) / 2),
                          float((n->bounds->top + n->bounds->bottom) / 2)};
        ui.click(centre, [&](UiContext& ctx) { windows_and_dialogs(state, ctx); });
        run_tab_commands(state);
    }
    std::filesystem::path settings_file() const { return state.settings_path; }

    // Declared before the state, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the folder outlives the state that points into it.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
};

TEST_F(ChromeWindows, NewDocumentEscapeAndCancelCloseWithoutACommand) {
    execute_app_command(state, AppCommand(CommandKind::NewDocument));
    ASSERT_TRUE(state.new_document_open);
    frame();
    const AccessNode* window = node("New Document");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role, AccessRole::Window);
    ASSERT_TRUE(node("Create Part"));

    // The key is only queued here; the frame that follows is the one that reacts to it.
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(state.new_document_open);
    // The status text is the witness that nothing was created: a creation that ran would have
    // replaced it, as "New assembly" does in the double-click test.
    EXPECT_EQ(state.status_text, "Ready");

    execute_app_command(state, AppCommand(CommandKind::NewDocument));
    frame();
    click("Cancel");
    EXPECT_FALSE(state.new_document_open);
    EXPECT_EQ(state.status_text, "Ready");
}

TEST_F(ChromeWindows, NewDocumentTilesChooseAndADoubleClickCreates) {
    open_new_document_window(state);
    // The templates part has to be expanded for its "No part templates" text to be drawn and
    // found.
    state.new_document_templates_expanded = true;
    frame();
    frame();  // the window has its size and place from its second frame on
    EXPECT_TRUE(node("No part templates"));
    // The first click only chooses: the window stays open and its button changes to name the new
    // kind.
    click_at("Assembly");
    EXPECT_EQ(state.new_document_kind, kAssemblyKind);
    EXPECT_TRUE(state.new_document_open);
    ASSERT_TRUE(node("Create Assembly"));
    click_at("Assembly");  // the second click of a double-click
    EXPECT_FALSE(state.new_document_open) << "a double-click creates and closes in one step";
    EXPECT_EQ(state.status_text, "New assembly");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
}

TEST_F(ChromeWindows, InSketchModeDrawingIsRefusedEverywhere) {
    // Sketch mode is what makes the gate refuse a Drawing in this test.
    state.active_session().editor_mode = EditorMode::Sketch;
    open_new_document_window(state);
    // Set directly, since the keys and the disabled tile would not lead here. The window must cope
    // with a refused kind that is already chosen.
    state.new_document_kind = kDrawingKind;  // left there by an earlier visit
    frame();
    frame();
    const AccessNode* drawing = node("Drawing");
    ASSERT_TRUE(drawing);
    EXPECT_TRUE(drawing->disabled);
    const AccessNode* create = node("Create Drawing");
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->disabled);
    ui.key(Key::Enter);
    frame();
    EXPECT_TRUE(state.new_document_open) << "Enter on a refused Drawing does nothing";
    // Moving on from the refused kind still works: Right wraps from Drawing to Part, so the user
    // is not stuck on it.
    ui.key(Key::ArrowRight);
    frame();
    EXPECT_EQ(state.new_document_kind, kPartKind);
    click_at("Drawing");
    EXPECT_EQ(state.new_document_kind, kPartKind) << "the disabled tile ignores clicks";
    EXPECT_TRUE(state.new_document_open);
}

// Every text of a tile, its note included, stands 12 points inside the tile's left and right edges.
TEST_F(ChromeWindows, NewDocumentTileTextsStandInsideTheirMargins) {
    state.active_session().editor_mode = EditorMode::Sketch;  // Drawing shows its note
    open_new_document_window(state);
    frame();
    frame();
    // A tile and the title inside it carry the same label, for example "Drawing", so a search by
    // label alone could return the button. The role tells the text from its tile.
    const auto label_node = [&](std::string_view text) -> const AccessNode* {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::Label && n.label == text) return &n;
        return nullptr;
    };
    struct Case {
        const char* tile;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {"Part", {"Part", "Create a parametric solid part."}},
        {"Assembly", {"Assembly", "Combine parts into an assembly."}},
        {"Drawing", {"Drawing", "Create a drawing from a part.", "Open a part first"}},
    };
    for (const Case& c : cases) {
        const AccessNode* tile = nullptr;
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::Button && n.label == c.tile) tile = &n;
        ASSERT_TRUE(tile && tile->bounds) << c.tile;
        for (const char* text : c.texts) {
            const AccessNode* shown = label_node(text);
            ASSERT_TRUE(shown && shown->bounds) << text;
            // The margin is 12 points, with one point of tolerance on either side for the
            // snapping.
            EXPECT_GE(shown->bounds->left, tile->bounds->left + 12 - 1) << text;  // text snaps to whole points
            EXPECT_LE(shown->bounds->right, tile->bounds->right - 12 + 1) << text;
        }
    }
}

TEST_F(ChromeWindows, OptionsSaveEachChangeAtOnceAndNothingOtherwise) {
    execute_app_command(state, AppCommand(CommandKind::Options));
    ASSERT_TRUE(state.options_open);
    frame();
    frame();
    EXPECT_FALSE(std::filesystem::exists(settings_file())) << "an untouched window writes nothing";

    // The unit popup offers two units; leaving it alone writes nothing.
    click("Default units for new documents");
    ASSERT_TRUE(node("Inches"));
    EXPECT_FALSE(node("Centimeters"));
    // Closes the popup without a choice. The frames after it give a mistaken save the chance to
    // happen before the file is looked for.
    ui.key(Key::Escape);
    frame();
    frame();
    EXPECT_FALSE(std::filesystem::exists(settings_file()));

    click(kConfirmDeleteLabel);
    EXPECT_FALSE(state.confirm_delete);
    // Reads the file back from disk, so the check covers what was saved and not just the value in
    // memory. The later changes are checked in the same two places.
    EXPECT_FALSE(load_ui_settings(settings_file()).confirm_delete);

    click("Default units for new documents");
    click("Inches");
    EXPECT_EQ(state.default_units, UnitSystem::Inches);
    EXPECT_EQ(load_ui_settings(settings_file()).default_units, UnitSystem::Inches);

    click("Enable autosave");
    EXPECT_FALSE(state.autosave_enabled);
    EXPECT_EQ(state.status_text, "Autosave disabled");
    EXPECT_FALSE(load_ui_settings(settings_file()).autosave_enabled);
}

TEST_F(ChromeWindows, TheIntervalRowShowsDerivedMinutesAndFollowsAutosave) {
    state.options_open = true;
    struct Case {
        std::chrono::seconds held;
        const char* shown;
    };
    // Minutes are whole and kept within 1 to 60: 30 s would be 0 and is raised to 1, 90 s drops
    // its half minute, and 7200 s is 120 minutes and is cut to 60. The text has no singular form,
    // hence "1 minutes".
    for (auto [held, shown] : {Case{std::chrono::seconds(30), "1 minutes"}, Case{std::chrono::seconds(90), "1 minutes"},
                               Case{std::chrono::seconds(7200), "60 minutes"}}) {
        state.autosave_interval = held;
        frame();
        const AccessNode* row = node("Save recovery copy every");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value, shown) << held.count();
        EXPECT_FALSE(row->disabled);
    }

    // The closed box shows its whole text: the row's label leaves too little beside it, so the
    // box goes to the line below rather than cutting "60 minutes" short.
    {
        const AccessNode* box = node("Save recovery copy every");
        ASSERT_TRUE(box && box->bounds);
        // The ImGui calls below read style and font from the current context, so this interface's
        // context must be the current one.
        ui.ctx().make_current();
        const ImGuiStyle& style = ImGui::GetStyle();
        // The width a combo box needs: the text, the padding on both sides, and the arrow button,
        // which is a square as high as the frame.
        const double shows = ImGui::CalcTextSize("60 minutes").x + 2 * style.FramePadding.x + ImGui::GetFrameHeight();
        EXPECT_GE(box->bounds->right - box->bounds->left, shows);
    }

    state.autosave_interval = std::chrono::seconds(90);
    click("Save recovery copy every");
    click("2 minutes");
    EXPECT_EQ(state.autosave_interval, std::chrono::minutes(2));
    EXPECT_EQ(load_ui_settings(settings_file()).autosave_interval_minutes, 2u);

    click("Enable autosave");
    EXPECT_EQ(state.status_text, "Autosave disabled");
    const AccessNode* row = node("Save recovery copy every");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->disabled) << "visible but disabled while autosave is off";
    EXPECT_EQ(row->value, "2 minutes");
    // Switching autosave off and on again keeps the chosen interval; the status text names the
    // same 2 minutes.
    click("Enable autosave");
    EXPECT_EQ(state.status_text, "Autosave enabled every 2 minutes");
}

TEST_F(ChromeWindows, DocumentUnitsAreOneUndoStep) {
    execute_app_command(state, AppCommand(CommandKind::DocumentProperties));
    ASSERT_TRUE(state.document_properties_open);
    frame();
    ASSERT_TRUE(node("Document Properties"));
    click("Units");
    ASSERT_TRUE(node("Feet"));
    click("Feet");
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Feet);
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "change units");
    // Choosing the unit already in use must not add an entry, or the next Undo would appear to do
    // nothing.
    click("Units");
    click("Feet");
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), 1u) << "the same unit again records nothing";
}

TEST(SettingsSetters, FailedSaveKeepsTheValueAndSaysWhy) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    // An ordinary file stands where the settings path needs a folder, so the save must fail
    // without relying on file permissions.
    dir.write("blocker", "x");
    state.settings_path = dir / "blocker" / "ui-settings.json";
    set_confirm_delete_setting(SettingsContext{state}, false);
    // The change still holds for the running program; only the saving failed, and the status text
    // reports that.
    EXPECT_FALSE(state.confirm_delete);
    EXPECT_TRUE(state.status_text.starts_with("Failed to save UI preferences: ")) << state.status_text;

    state.settings_path = dir / "appdata" / "cad" / "ui-settings.json";
    // The saved number follows the same rule as the row in the Options window: 30 s is raised to 1
    // minute, 3700 s is 61 whole minutes and is cut to 60, and 600 s is exactly 10.
    for (auto [seconds, minutes] : {std::pair{30, 1u}, std::pair{3700, 60u}, std::pair{600, 10u}}) {
        state.autosave_interval = std::chrono::seconds(seconds);
        set_autosave_setting(SettingsContext{state}, true);
        EXPECT_EQ(load_ui_settings(state.settings_path).autosave_interval_minutes, minutes) << seconds;
        EXPECT_EQ(state.status_text, fmt::format("Autosave enabled every {} minutes", minutes));
    }
}

TEST(SectionSetters, OnlyRealChangesDropTheSectionClips) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    // Put there by hand as a marker: a setter that sees a real change clears it, so its presence
    // afterwards shows whether the clips were dropped.
    state.active_session().section_status_text = "Section: 2 bodies";
    set_section_offset(state.active_session(), 1e-13);
    EXPECT_TRUE(state.active_session().section_status_text) << "within 1e-12 of the current offset";
    // NaN compares false with everything, so a plain tolerance test would not recognise it as
    // unchanged. It has to leave the section as it was.
    set_section_offset(state.active_session(), std::nan(""));
    EXPECT_TRUE(state.active_session().section_status_text);
    // A difference far above the tolerance is stored and clears the marker.
    set_section_offset(state.active_session(), 5.0);
    EXPECT_EQ(state.active_session().section_offset, 5.0);
    EXPECT_FALSE(state.active_session().section_status_text);
    toggle_section_option(state.active_session());
    EXPECT_TRUE(state.active_session().section_flip);
}

}  // namespace
}  // namespace cad::ui
