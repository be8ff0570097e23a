/*
 * Runs the application's frame update against a recording window and checks what a frame decides:
 * whether the window may close, which title is sent, which command tab is shown, how wide the
 * panels are, which key acts and how the first hundred frames are timed. Several of these
 * decisions are first tested as plain functions with tables of values and then again in a whole
 * frame. The frame tests change the application state or queue input, run frame(), and read the
 * state or the window's counters. Input must be queued before the frame that is to see it. The
 * keyboard tests replace some services with counters on top of the common fixture.
 */
#include "ui/shell/frame_update.h"
#include "ui/state/new_document_choice.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/sinks/base_sink.h>

#include <mutex>

#include "app_fixture.h"
#include "cad_core/log.h"
#include "document/history.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/core/command_tabs.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/shell/window_title.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

// The edit goes through the undo history and not straight into the part, so the document moves
// away from its saved revision and an undo can bring it back there.
void make_unsaved(AppState& app) {
    record_undo_and_apply(app.active_session().part_history(), "add parameter", app.active_session().part,
                          [](Document& d) { d.globals["w"] = "10"; });
}

// app is first built empty and then replaced in SetUp by one that works in the test's own folder,
// so a derived fixture must call this SetUp before it changes app.
class Frames : public cad::test::TempDirTest {
protected:
    void SetUp() override { app = ui::test::test_app(dir); }
    // after runs inside the same frame, behind the update. That is the place to see what the
    // update has left of the input, such as a key it has taken.
    void frame(const std::function<void(UiContext&)>& after = {}) {
        ui.frame([&](UiContext& ctx) {
            cad_app_update(app, ctx, window);
            if (after) after(ctx);
        });
    }
    CadApp app;
    ui::test::RecordingWindow window;
    TestUi ui{false, {1440, 900}};
};

// ---- close gating ----------------------------------------------------------------------------

TEST(CloseGate, RequestAndExitAgainstTheAnswer) {
    // send_close is expected only for an Exit that may go ahead, since a close requested by the
    // window is already under way and just must not be cancelled. send_cancel is expected only
    // when the window asked and the answer is no. asked counts the calls of the answer function:
    // it can open the prompt, so it must run once even if both requests arrive together, and not
    // at all without a request.
    struct Case {
        bool close_requested, exit_requested, can_close;
        bool send_close, send_cancel, confirmed;
        int asked;
    };
    const Case cases[] = {
        {true, false, true, false, false, true, 1},    // the window's own close goes ahead
        {true, false, false, false, true, false, 1},   // cancelled: the prompt has opened
        {true, true, false, false, true, false, 1},    // the request is answered once
        {false, true, true, true, false, true, 1},     // Exit closes the window itself
        {false, true, false, false, false, false, 1},  // Exit with unsaved work: only the prompt
        {false, false, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const CloseGate g = gate_window_close(c.close_requested, c.exit_requested, [&] {
            ++asked;
            return c.can_close;
        });
        SCOPED_TRACE(testing::Message() << c.close_requested << c.exit_requested << c.can_close);
        EXPECT_EQ(g.send_close, c.send_close);
        EXPECT_EQ(g.send_cancel_close, c.send_cancel);
        EXPECT_EQ(g.confirmed, c.confirmed);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(Frames, CloseWithUnsavedWorkIsCancelledAndPrompts) {
    frame();
    // Stands for the window's own close button; the request is answered in the next frame.
    ui.request_close();
    frame();
    EXPECT_EQ(window.cancels, 0) << "nothing unsaved: the close goes ahead";
    EXPECT_FALSE(app.state.close_prompt_open);

    make_unsaved(app.state);
    ui.request_close();
    frame();
    EXPECT_EQ(window.cancels, 1);
    EXPECT_EQ(window.closes, 0);
    EXPECT_TRUE(app.state.close_prompt_open);
    // The prompt is already open at this point. The request still has to be cancelled, or the
    // window would close with the prompt on the screen.
    ui.request_close();
    frame();
    EXPECT_EQ(window.cancels, 2) << "a second request is cancelled again";
    EXPECT_TRUE(app.state.close_prompt_open);

    // Exit with unsaved work sends nothing and is forgotten by the next frame.
    app.state.close_prompt_open = false;
    app.state.exit_requested = true;
    frame();
    // Exit comes from the application and not from the window, so there is no close to cancel: the
    // count stays at 2 and only the prompt opens.
    EXPECT_EQ(window.closes, 0);
    EXPECT_EQ(window.cancels, 2);
    EXPECT_FALSE(app.state.exit_requested);
    EXPECT_TRUE(app.state.close_prompt_open);

    // A close prompt that finishes with a close closes the window.
    app.services.save_changes_before_closing_dialog = [](AppState&, UiContext&) { return true; };
    // The prompt is still open from the step before, and the replaced dialog answers true at once.
    // This closes the window although neither the window nor Exit asks for it in this frame.
    frame();
    EXPECT_EQ(window.closes, 1);
}

TEST_F(Frames, ExitWithEverythingSavedClosesTheWindow) {
    app.state.exit_requested = true;
    frame();
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(app.state.exit_requested);
}

TEST_F(Frames, UnsavedWorkInABackgroundTabAlsoHoldsTheClose) {
    make_unsaved(app.state);
    // The new tab becomes the active one and has no changes, so a check of the active document
    // alone would let the window close.
    push_session_tab(app.state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    ui.request_close();
    frame();
    EXPECT_EQ(window.cancels, 1);
}

// ---- the title -------------------------------------------------------------------------------

TEST_F(Frames, TitleIsSentOnlyWhenItChanges) {
    frame();
    frame();
    // Two frames with the same title send it once.
    ASSERT_EQ(window.titles, (std::vector<std::string>{"Part1 - Korvex CAD"}));
    make_unsaved(app.state);
    frame();
    frame();
    EXPECT_EQ(window.titles.back(), "Part1 * - Korvex CAD");
    EXPECT_EQ(window.titles.size(), 2u) << "once per change";
    // The star follows the revision, not the fact that there was an edit: after the undo the part
    // equals its saved state and the plain title is sent again.
    undo(app.state.active_session().part_history(), app.state.active_session().part);
    frame();
    EXPECT_EQ(window.titles.back(), "Part1 - Korvex CAD") << "undone back to the saved revision";

    // With a file path the title shows the file's name instead of the document's. window_title is
    // called directly here, so no frame is needed.
    app.state.active_session().file_path = dir / "bracket.cadpart";
    EXPECT_EQ(window_title(app.state.active_session()), "bracket.cadpart - Korvex CAD");
    app.state.active_session().file_path = dir / "   ";
    EXPECT_EQ(window_title(app.state.active_session()), "Part1 - Korvex CAD")
        << "a blank file name falls back to the title";
}

TEST(TitleCache, SendsTheFirstTitleAndThenOnlyChanges) {
    // last is both input and output: title_to_send stores the title it hands back, which is why
    // the same title gives nothing the second time. The caller has to pass the same string each
    // time.
    std::string last;
    EXPECT_EQ(title_to_send(last, "A - Korvex CAD"), "A - Korvex CAD");
    EXPECT_EQ(title_to_send(last, "A - Korvex CAD"), std::nullopt);
    EXPECT_EQ(title_to_send(last, "A * - Korvex CAD"), "A * - Korvex CAD");
    EXPECT_EQ(last, "A * - Korvex CAD");
}

// ---- the command manager ---------------------------------------------------------------------

TEST(CommandManagerContext, EditingContextsAndTheirTabs) {
    Document empty = new_part_document("Part1");
    Document sketched = empty;
    // The subscript alone inserts a default entry under the new id; nothing needs to be assigned.
    // The same trick adds the reference mesh below.
    sketched.sketches[SketchId::new_id()];
    Document meshed = empty;
    meshed.reference_meshes[MeshRefId::new_id()];
    // Made from sketched, so this part has both a sketch and a sheet body and shows which of the
    // two decides.
    Document sheet = sketched;
    sheet.sheet_bodies.insert(BodyId::new_id());
    Document sheet_only = empty;
    sheet_only.sheet_bodies.insert(BodyId::new_id());

    // In part mode the contents choose the number: 0 for an empty part, 1 with a sketch or a
    // reference mesh, 2 with a sheet body. Both sketch modes give 3, and a sheet body in the part
    // does not change that. Assembly is 4 and drawing 5.
    EXPECT_EQ(command_manager_context(EditorMode::Part, empty), 0);
    EXPECT_EQ(command_manager_context(EditorMode::Part, sketched), 1);
    EXPECT_EQ(command_manager_context(EditorMode::Part, meshed), 1);
    EXPECT_EQ(command_manager_context(EditorMode::Part, sheet), 2);
    EXPECT_EQ(command_manager_context(EditorMode::Part, sheet_only), 2) << "a sheet body is tested first";
    EXPECT_EQ(command_manager_context(EditorMode::Sketch, empty), 3);
    EXPECT_EQ(command_manager_context(EditorMode::Sketch3d, sheet), 3);
    EXPECT_EQ(command_manager_context(EditorMode::Assembly, empty), 4);
    EXPECT_EQ(command_manager_context(EditorMode::Drawing, empty), 5);

    // Indexed by the context number. 0 and 1 both choose Features but remain two contexts, so
    // going from one to the other still counts as a change.
    const std::array<std::string_view, 6> chosen{"Features", "Features", "Sheet Metal",
                                                 "Sketch",   "Assembly", "Drawing"};
    for (std::uint8_t c = 0; c < 6; ++c) {
        EXPECT_EQ(command_tab_name(context_chosen_tab(c)), chosen[c]);
        // The chosen tab must be among the tabs offered in its context, otherwise the command
        // manager would stand on a tab that is not shown.
        const auto tabs = context_tabs(c);
        EXPECT_NE(std::find(tabs.begin(), tabs.end(), context_chosen_tab(c)), tabs.end());
    }
    const auto drawing = context_tabs(5);
    EXPECT_EQ(std::vector<CommandTab>(drawing.begin(), drawing.end()),
              (std::vector<CommandTab>{CommandTab::Drawing, CommandTab::Annotate}));
}

TEST_F(Frames, CommandManagerTabFollowsTheContextAndKeepsTheUsersPick) {
    EXPECT_EQ(app.state.command_manager_context, 1) << "the state starts at 1";
    // The empty part gives context 0 while the state starts at 1, so the very first frame sees a
    // change and replaces this tab with Features.
    app.state.command_manager_tab = CommandTab::Evaluate;
    frame();
    EXPECT_EQ(app.state.command_manager_context, 0);
    EXPECT_EQ(app.state.command_manager_tab, CommandTab::Features);

    app.state.command_manager_tab = CommandTab::Evaluate;  // the user picks a tab
    frame();
    EXPECT_EQ(app.state.command_manager_tab, CommandTab::Evaluate) << "within one context the pick stays";

    // The first sketch takes the part from context 0 to 1. This is the change that overrides the
    // user's pick, although both contexts choose the same tab.
    app.state.active_session().part.sketches[SketchId::new_id()];
    frame();
    EXPECT_EQ(app.state.command_manager_context, 1);
    EXPECT_EQ(app.state.command_manager_tab, CommandTab::Features) << "even though the user had picked Evaluate";

    app.state.active_session().editor_mode = EditorMode::Sketch;
    frame();
    EXPECT_EQ(app.state.command_manager_tab, CommandTab::Sketch);
    app.state.active_session().editor_mode = EditorMode::Assembly;
    frame();
    EXPECT_EQ(app.state.command_manager_tab, CommandTab::Assembly);
    app.state.active_session().editor_mode = EditorMode::Drawing;
    frame();
    EXPECT_EQ(app.state.command_manager_tab, CommandTab::Drawing);
}

// ---- panels ----------------------------------------------------------------------------------

Rect window_rect(const char* name) {
    // The search goes by the window's name. A window that was never created gives an empty
    // rectangle, so the caller sees a width of 0 and needs no check for null.
    ImGuiWindow* w = ImGui::FindWindowByName(name);
    if (!w) return {};
    return Rect::from_min_size({w->Pos.x, w->Pos.y}, {w->Size.x, w->Size.y});
}

TEST(FramePanels, SizesFollowTheWindowWidth) {
    struct Case {
        // The central area gets what the two side panels leave: 1440 - 240 - 260 = 940, or 500 -
        // 210 - 120 = 170 in the narrowest case. With the right panel hidden it grows to 1440 -
        // 240 = 1200.
        float width;
        EditorMode mode;
        float left, right;        // 0: the right panel is hidden
        bool panel_shown = true;  // cleared by the Properties panel's "Hide panel"
    };
    const Case cases[] = {
        {1440, EditorMode::Part, 240, 260},    {1440, EditorMode::Part, 240, 0, false},
        {1440, EditorMode::Sketch, 240, 260},  {800, EditorMode::Sketch, 210, 150},
        {500, EditorMode::Sketch, 210, 120},   {1440, EditorMode::Assembly, 240, 260},
        {800, EditorMode::Assembly, 210, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " mode " << static_cast<int>(c.mode));
        // Each case has its own folder, application and window, so no panel size from the case
        // before can carry over.
        cad::test::TempDir dir;
        CadApp app = ui::test::test_app(dir);
        app.state.active_session().editor_mode = c.mode;
        app.state.panel_shown = c.panel_shown;
        ui::test::RecordingWindow window;
        TestUi ui(false, {c.width, 900});
        Rect left, central, ribbon, right, status;
        // The rectangles are written anew in each frame, so the checks below see the second one.
        // They are read inside the frame, behind the update that places the windows.
        for (int i = 0; i < 2; ++i) {
            ui.frame([&](UiContext& ctx) {
                cad_app_update(app, ctx, window);
                ribbon = window_rect("ribbon");
                left = window_rect("feature_tree");
                central = window_rect("central");
                status = window_rect("status_bar");
                // Dear ImGui keeps a window it has once created, so finding it by name does not
                // prove that it is shown. Active tells whether it was begun in this frame; if not,
                // the width counts as 0.
                right = ImGui::FindWindowByName("properties") && ImGui::FindWindowByName("properties")->Active
                            ? window_rect("properties")
                            : Rect{};
            });
        }
        EXPECT_FLOAT_EQ(ribbon.height(), 100);
        EXPECT_FLOAT_EQ(status.height(), 20);
        EXPECT_FLOAT_EQ(status.max.y, 900);
        EXPECT_FLOAT_EQ(left.width(), c.left);
        // From top to bottom: the ribbon takes 0 to 100, the status bar 880 to 900, and the tree
        // and the central area start directly below the ribbon.
        EXPECT_FLOAT_EQ(left.min.y, 100);
        EXPECT_FLOAT_EQ(right.width(), c.right);
        EXPECT_FLOAT_EQ(central.min.x, c.left);
        EXPECT_FLOAT_EQ(central.width(), c.width - c.left - c.right);
        EXPECT_FLOAT_EQ(central.min.y, 100);
        EXPECT_FLOAT_EQ(central.max.y, 880);
    }
}

// ---- keys ------------------------------------------------------------------------------------

TEST(KeyboardGate, FocusPromptsAndPopupsCaptureTheKeys) {
    int asked = 0;
    // Makes a question function that counts its calls. open is captured by value because the
    // parameter is gone when the function is called later, while asked is shared by reference so
    // that all calls add to one count.
    auto popup = [&](bool open) {
        return std::function<bool()>([&asked, open] {
            ++asked;
            return open;
        });
    };
    // With no flag set, the popup question alone decides, so it must be asked exactly once.
    EXPECT_FALSE(keyboard_captured({}, popup(false)));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(keyboard_captured({}, popup(true))) << "a popup open now";
    EXPECT_TRUE(keyboard_captured({.widget_has_focus = true}, popup(false)));
    EXPECT_FALSE(keyboard_captured({.widget_has_focus = true, .focus_on_tree_row = true}, popup(false)))
        << "a focused tree row leaves the keys to the frame";
    asked = 0;
    EXPECT_TRUE(keyboard_captured({.prompt_or_window_open = true}, popup(false)));
    EXPECT_TRUE(keyboard_captured({.popup_at_start = true}, popup(false)));
    EXPECT_EQ(asked, 0) << "the toolkit is asked only when nothing else decided";
}

class FrameKeys : public Frames {
protected:
    // The services are replaced after the base SetUp, which assigns a whole new app and would wipe
    // them out. The frame at the end gets the first frame's own changes over with before a test
    // sends its keys.
    void SetUp() override {
        Frames::SetUp();
        app.services.cancel_active_command = [this](AppState&) { ++cancels; };
        app.services.open_new_document_window = [this](AppState&) { ++new_documents; };
        app.services.new_document_window_open = [this](const AppState&) { return new_document_open; };
        app.state.hooks.fit_view_to_model = [this](AppState&) { ++fits; };
        frame();
    }
    // The shortcut keys run real commands: the camera, the status line and the rebuild show them.
    bool no_command_ran() const {
        // Each shortcut leaves a trace in one of these: the F keys turn the camera, a file dialog
        // writes to the status line, F counts a fit and Ctrl+B leaves a rebuild outstanding. The
        // check is meant for a test that has run no command before, since it compares with the
        // starting values.
        return app.state.active_session().camera == default_camera() && app.state.status_text == "Ready" && fits == 0 &&
               !app.state.active_session().rebuild_generations.outstanding();
    }
    // A standard view also switches to orthographic projection. The whole camera is compared, so
    // any other change to it fails as well.
    void expect_view(StandardView view, const std::string& why) {
        Camera expected = default_camera();
        camera_set_standard_view(expected, view);
        expected.projection = Projection::Orthographic;
        EXPECT_EQ(app.state.active_session().camera, expected) << why;
    }
    int cancels = 0;
    int new_documents = 0;
    int fits = 0;
    bool new_document_open = false;
};

TEST_F(FrameKeys, ShortcutsDispatchTheirCommands) {
    ui.key(Key::F5);
    frame();
    expect_view(StandardView::Top, "F5");
    // Both keys arrive in one frame, and only F2 may act, which gives the back view.
    ui.key(Key::F2).key(Key::F7);
    frame();
    expect_view(StandardView::Back, "the lowest F key wins");
    ui.key(Key::O, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    // The test application has no answer prepared for file dialogs, so this failure text proves
    // that the command was reached without a real dialog opening.
    EXPECT_EQ(app.state.status_text, "The open dialog could not be opened: no prepared answer for the open dialog");
    ui.key(Key::S, Modifiers::with_ctrl_shift()).hold(Modifiers::with_ctrl_shift());
    frame();
    EXPECT_EQ(app.state.status_text, "The save dialog could not be opened: no prepared answer for the save dialog");
    ui.key(Key::F);
    frame();
    EXPECT_EQ(fits, 1);
    // Read just before the key, so that only the rebuild asked for by Ctrl+B is counted and
    // earlier ones do not matter.
    const std::uint64_t requested = app.state.active_session().rebuild_generations.requested;
    ui.key(Key::B, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    EXPECT_EQ(app.state.active_session().rebuild_generations.requested, requested + 1)
        << "the frame sends the requested rebuild";
    // The camera still shows the back view from F2. A plain F5 would turn it to the top, so an
    // unchanged view means that nothing ran.
    ui.key(Key::F5, Modifiers::with_shift()).hold(Modifiers::with_shift());
    frame();
    expect_view(StandardView::Back, "Shift+F5 is not a shortcut");

    ui.key(Key::Escape, Modifiers::with_shift()).hold(Modifiers::with_shift());
    frame();
    EXPECT_EQ(cancels, 1) << "Escape acts with any modifiers";
}

// In a sketch the sketch frame and the window both watch the Delete key: one press still deletes
// the selected entities once, and leaves a dimension that is selected too for a second press.
TEST_F(FrameKeys, DeleteInASketchDeletesOnce) {
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId line = sketch::add_entity(s, {sketch::Line{{0, 0}, {10, 0}}});
    const SketchEntityId circle = sketch::add_entity(s, {sketch::Circle{{30, 0}, 5}});
    // The dimension belongs to the circle and not to the line. It therefore does not vanish
    // together with the deleted line, and its own deletion can be seen separately.
    const ConstraintId radius = sketch::add_constraint(s, sketch::Radius{circle, 5});
    const SketchId id = add_sketch(app.state.active_session().part,
                                   SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    app.state.active_session().editor_mode = EditorMode::Sketch;
    app.state.active_session().active_sketch = id;
    frame();
    // One entity and one dimension are selected at the same time. If both watchers acted on the
    // same press, the dimension would be gone after the first frame.
    sketch_mode(app.state.active_session()).sketch_selection = {line};
    sketch_mode(app.state.active_session()).selected_dimension = radius;
    // Each press must add exactly one undo entry, so the user can take back the two deletions one
    // by one. A deletion done twice would show here as an extra step.
    const std::size_t steps = app.state.active_session().part_history().undo_entries.size();
    ui.key(Key::Delete);
    frame();
    const sketch::Sketch& after = app.state.active_session().part.sketches.at(id).sketch;
    EXPECT_FALSE(after.entities.contains(line));
    EXPECT_TRUE(after.constraints.contains(radius)) << "the dimension waits for its own press";
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.size(), steps + 1);
    ui.key(Key::Delete);
    frame();
    EXPECT_FALSE(app.state.active_session().part.sketches.at(id).sketch.constraints.contains(radius));
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.size(), steps + 2);
}

TEST_F(FrameKeys, OpenPromptOrFocusedFieldHoldsTheKeys) {
    app.state.close_prompt_open = true;
    // Escape and the Ctrl shortcuts are held back as well, not only the view keys: while the
    // prompt is open no key may reach a command behind it.
    ui.key(Key::F5).key(Key::Escape);
    frame();
    ui.key(Key::O, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    EXPECT_TRUE(no_command_ran());
    EXPECT_EQ(cancels, 0);
    app.state.close_prompt_open = false;

    // A text field with keyboard focus.
    Rect field;
    std::string text;
    // Puts a text field into the feature panel and records where it was drawn. The place is known
    // only after a frame has run, which is why the frame below comes before the click. field and
    // text are local and captured by reference, so frames may run only while this test does.
    app.services.feature_manager_panel = [&](UiContext& ctx, AppState&, const Rect&) {
        field = text_field(ctx, "Name", text).rect;
    };
    frame();
    ui.click(field.center(), [&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    frame();
    ui.key(Key::F5);
    frame();
    EXPECT_TRUE(no_command_ran()) << "F5 with a text field focused";
}

// After a pick in the feature tree the tree holds the keys: the view's shortcuts wait until a
// click elsewhere, while the Ctrl shortcuts still act.
TEST_F(FrameKeys, APickInTheTreeKeepsTheViewKeys) {
    // The focus flag is set directly instead of by a click on a tree row.
    part_live_tab(app.state.active_session().wings).tree.has_keyboard_focus = true;
    ui.key(Key::F5).key(Key::Escape);
    frame();
    // F and Space get frames of their own, so neither can go unnoticed merely because another key
    // won in the same frame.
    ui.key(Key::F);
    frame();
    ui.key(Key::Space);
    frame();
    EXPECT_TRUE(no_command_ran());
    EXPECT_EQ(cancels, 0) << "Escape is the tree's";
    // Ctrl+B is the counterpart: it has to add one rebuild while the tree still holds the
    // keyboard.
    const std::uint64_t requested = app.state.active_session().rebuild_generations.requested;
    ui.key(Key::B, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    EXPECT_EQ(app.state.active_session().rebuild_generations.requested, requested + 1);

    part_live_tab(app.state.active_session().wings).tree.has_keyboard_focus = false;
    ui.key(Key::F5);
    frame();
    expect_view(StandardView::Top, "F5 once the tree lets the keys go");
}

TEST_F(FrameKeys, SOpensTheShortcutBarUnlessTheTreeHasTheKeyboard) {
    part_live_tab(app.state.active_session().wings).tree.has_keyboard_focus = true;
    ui.key(Key::S);
    frame();
    EXPECT_FALSE(app.state.command_palette_open) << "the feature tree has the keyboard";
    // The same key is sent again with only the focus changed, so the focus alone makes the
    // difference.
    part_live_tab(app.state.active_session().wings).tree.has_keyboard_focus = false;
    ui.key(Key::S);
    frame();
    EXPECT_TRUE(app.state.command_palette_open);
}

TEST_F(FrameKeys, NewDocumentWindowSwallowsCtrlNAndEscape) {
    // Escape acts with any modifiers, so together with Ctrl it would count a cancel here if Ctrl+N
    // did not come first.
    ui.key(Key::N, Modifiers::with_ctrl()).key(Key::Escape, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    EXPECT_EQ(new_documents, 1);
    EXPECT_EQ(cancels, 0) << "Ctrl+N wins over Escape in the same frame";

    // From here on the window reports itself as open. The same keys and then a plain Escape must
    // leave both counters where they were, since the open window has these keys to itself.
    new_document_open = true;
    ui.key(Key::N, Modifiers::with_ctrl()).key(Key::Escape, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    ui.key(Key::Escape);
    frame();
    EXPECT_EQ(new_documents, 1);
    EXPECT_EQ(cancels, 0);
}

// ---- tab cycling -----------------------------------------------------------------------------

TEST(TabCycling, WrapsBothWaysAndNeedsTwoTabs) {
    // The arguments are the current index, the number of tabs, and whether previous and next were
    // pressed. From 1 of 3 with both pressed the result is 0, while next would have given 2. With
    // one tab, or with no key, there is nothing to switch to.
    EXPECT_EQ(cycled_tab_index(2, 3, false, true), 0u);
    EXPECT_EQ(cycled_tab_index(0, 3, true, false), 2u);
    EXPECT_EQ(cycled_tab_index(1, 3, true, true), 0u) << "previous wins";
    EXPECT_EQ(cycled_tab_index(0, 1, true, true), std::nullopt);
    EXPECT_EQ(cycled_tab_index(0, 2, false, false), std::nullopt);
}

TEST_F(Frames, CtrlTabSwitchesDocumentTabs) {
    // One tab: neither key acts nor is taken from the rest of the frame.
    bool still_there = false;
    ui.key(Key::Tab, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame([&](UiContext& ctx) { still_there = ctx.input().key_pressed(Key::Tab); });
    EXPECT_TRUE(still_there);

    // Each new tab becomes the active one, so after the second the last of the three tabs is
    // active and the next step has to wrap around.
    push_session_tab(app.state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    push_session_tab(app.state, new_part_document("Part3"), EditorMode::Part, std::nullopt, std::nullopt);
    ASSERT_EQ(app.state.active_tab, 2u);
    ui.key(Key::Tab, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame([&](UiContext& ctx) { still_there = ctx.input().key_pressed(Key::Tab); });
    EXPECT_EQ(app.state.active_tab, 0u) << "from the last tab to the first";
    EXPECT_EQ(app.state.active_session().part.meta.name, "Part1");
    EXPECT_FALSE(still_there) << "the key was taken";
    // Shift turns the direction round: from index 0 back to index 2.
    ui.key(Key::Tab, Modifiers::with_ctrl_shift()).hold(Modifiers::with_ctrl_shift());
    frame();
    EXPECT_EQ(app.state.active_tab, 2u) << "from the first tab to the last";
    EXPECT_EQ(app.state.active_session().part.meta.name, "Part3");
}

// ---- frame statistics ------------------------------------------------------------------------

TEST(FrameStats, HundredFramesAreSummedAndAveraged) {
    // total and frames belong to the caller and are carried from call to call. 99 frames of 15 ms
    // make 1485 ms, stored as 1 second and 485,000,000 nanoseconds. The hundredth adds 515 ms,
    // which makes 2000 ms and an average of 20. The 5 seconds of frame 101 must change nothing.
    FrameCpuTime total;
    std::uint32_t frames = 0;
    for (int i = 1; i <= 99; ++i) {
        const FrameStatsStep s = record_frame_time(total, frames, std::chrono::milliseconds(15));
        // A repaint is requested while fewer than a hundred frames are counted, so the measurement
        // goes on without waiting for the user to cause a new frame.
        ASSERT_TRUE(s.request_repaint) << i;
        ASSERT_FALSE(s.average_ms);
    }
    EXPECT_EQ(total.seconds, 1u) << "nanoseconds carry into seconds";
    EXPECT_EQ(total.nanoseconds, 485'000'000u);
    const FrameStatsStep last = record_frame_time(total, frames, std::chrono::milliseconds(515));
    EXPECT_FALSE(last.request_repaint);
    ASSERT_TRUE(last.average_ms);
    EXPECT_DOUBLE_EQ(*last.average_ms, 20.0);
    EXPECT_EQ(frames, 100u);
    const FrameStatsStep later = record_frame_time(total, frames, std::chrono::seconds(5));
    EXPECT_FALSE(later.request_repaint);
    EXPECT_FALSE(later.average_ms);
    EXPECT_EQ(total, (FrameCpuTime{2, 0})) << "frame 101 is not measured";
}

// Keeps the text of each log line in memory. The base class from spdlog takes the mutex before it
// calls sink_it_, so the vector needs no lock of its own.
class CapturingSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& m) override {
        // The message only refers to its text, so the text is copied. The raw payload carries no
        // time or level in front, which lets the test compare the beginning of a line.
        lines.emplace_back(m.payload.data(), m.payload.size());
    }
    void flush_() override {}
};

TEST_F(Frames, FirstNinetyNineFramesRepaintAndTheHundredthReports) {
    // The logger is shared by the whole process, so its level is remembered and the sink is taken
    // out again afterwards. The level goes down to debug so that the report is not filtered out.
    auto logger = log_target("ui");
    auto sink = std::make_shared<CapturingSink>();
    const auto level = logger->level();
    logger->set_level(spdlog::level::debug);
    logger->sinks().push_back(sink);
    std::vector<bool> repaints;
    for (int i = 0; i < 101; ++i) {
        frame();
        // Taking the request also clears it. Doing this after every frame ties each entry to one
        // frame, otherwise an old request could make a later frame look as if it had asked.
        repaints.push_back(ui.ctx().take_repaint_request().has_value());
    }
    // The logger is restored before the checks, because a failed ASSERT below would leave the test
    // and skip it.
    std::erase(logger->sinks(), std::shared_ptr<spdlog::sinks::sink>(sink));
    logger->set_level(level);

    for (int i = 0; i < 99; ++i) EXPECT_TRUE(repaints[i]) << "frame " << i + 1;
    EXPECT_FALSE(repaints[99]) << "frame 100";
    EXPECT_FALSE(repaints[100]) << "frame 101";
    EXPECT_EQ(app.frames_measured, 100u);
    // Other lines may reach the sink at debug level, so only those with the report's beginning are
    // counted. The average itself depends on the machine, so the test asks only that it is there
    // and that 100 frames went into it.
    std::vector<std::string> reports;
    for (const auto& l : sink->lines) {
        if (l.starts_with("viewport renderer: average frame CPU time")) reports.push_back(l);
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("avg_ms="), std::string::npos);
    EXPECT_NE(reports[0].find(" frames=100"), std::string::npos);
}

}  // namespace
}  // namespace cad::ui
