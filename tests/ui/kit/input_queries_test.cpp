/*
 * Checks the queries that turn one frame's input into application commands: view keys, shortcuts,
 * undo and redo, tab cycling, typed text and open popups. Presses are queued on a TestUi first,
 * and the next frame() delivers them and runs the query in its body, where the input is current.
 * Results are copied out inside the body and compared afterwards. Reading a press leaves it in
 * place, but take_key and the tab query remove what they match, so the order of calls within a
 * frame matters.
 */
#include "ui/kit/input_queries.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"

#include <imgui.h>

#include <gtest/gtest.h>

namespace cad::ui {
namespace {

const Modifiers kCtrl = Modifiers::with_ctrl();
const Modifiers kCtrlShift = Modifiers::with_ctrl_shift();
const Modifiers kShift = Modifiers::with_shift();
const Modifiers kCtrlAlt{.alt = true, .ctrl = true, .command = true};

struct Press {
    Key key;
    Modifiers mods;
};

// Runs one frame with the presses (modifiers held as the last press says) and a query.
template <class F>
auto with_presses(std::vector<Press> presses, F query) {
    TestUi ui(false);
    for (const auto& p : presses) ui.key(p.key, p.mods);
    // decltype only asks for the type and does not run the query here. The result must be
    // default-constructible, assignable and a plain value, since ui is gone once the function
    // returns.
    decltype(query(ui.ctx())) answer{};
    ui.frame([&](UiContext& ctx) { answer = query(ctx); });
    return answer;
}

TEST(InputQueries, StandardViewKeys) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        bool blocked_or_tree;
        // Zero-based, so F1 gives 0 and F7 gives 6; no value means no view was asked for.
        std::optional<int> view;
    };
    // The F2 and F5 case queues F5 first and still expects view 1, so the lower key wins whatever
    // the order of the presses.
    const std::vector<Case> cases = {
        {"F1 is the first view", {{Key::F1, {}}}, false, 0},
        {"F7 is isometric", {{Key::F7, {}}}, false, 6},
        {"F2 and F5 in one frame: F2", {{Key::F5, {}}, {Key::F2, {}}}, false, 1},
        {"F3 with Shift held does nothing", {{Key::F3, kShift}}, false, std::nullopt},
        {"F3 with Ctrl held does nothing", {{Key::F3, kCtrl}}, false, std::nullopt},
        {"F3 while a field has focus does nothing", {{Key::F3, {}}}, true, std::nullopt},
        {"F8 is no view", {{Key::F8, {}}}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto a =
            with_presses(c.presses, [&](UiContext& ctx) { return ctx_frame_input_a(ctx, false, c.blocked_or_tree); });
        EXPECT_EQ(a.standard_view, c.view) << c.name;
    }
}

TEST(InputQueries, GlobalShortcutsAndTheirGates) {
    struct Case {
        const char* name;
        Press press;
        bool blocked;
        // Fields left out stay false, so {.open = true} also demands that the other commands
        // compared below are not triggered.
        FrameInputB want;
    };
    const std::vector<Case> cases = {
        {"Ctrl+O opens", {Key::O, kCtrl}, false, {.open = true}},
        {"Ctrl+Alt+O still opens", {Key::O, kCtrlAlt}, false, {.open = true}},
        {"Ctrl+Shift+O does nothing", {Key::O, kCtrlShift}, false, {}},
        {"Ctrl+O while blocked does nothing", {Key::O, kCtrl}, true, {}},
        {"Ctrl+B rebuilds", {Key::B, kCtrl}, false, {.rebuild = true}},
        {"Ctrl+Shift+S is Save As", {Key::S, kCtrlShift}, false, {.save_as = true}},
        {"Ctrl+S is not Save As", {Key::S, kCtrl}, false, {}},
        {"F zooms to fit", {Key::F, {}}, false, {.zoom_to_fit = true}},
        {"Shift+F does not", {Key::F, kShift}, false, {}},
        {"Space turns the view", {Key::Space, {}}, false, {.normal_to_selection = true}},
    };
    // One flag drives all three gates here; the Space check after the loop sets them apart.
    for (const auto& c : cases) {
        auto b = with_presses({c.press},
                              [&](UiContext& ctx) { return ctx_frame_input_b(ctx, c.blocked, c.blocked, c.blocked); });
        EXPECT_EQ(b.open, c.want.open) << c.name;
        EXPECT_EQ(b.save_as, c.want.save_as) << c.name;
        EXPECT_EQ(b.rebuild, c.want.rebuild) << c.name;
        EXPECT_EQ(b.zoom_to_fit, c.want.zoom_to_fit) << c.name;
        EXPECT_EQ(b.normal_to_selection, c.want.normal_to_selection) << c.name;
    }
    // Space is gated by the viewport gate alone (tree focus, heads-up drop-down, tracked press).
    auto b =
        with_presses({{Key::Space, {}}}, [](UiContext& ctx) { return ctx_frame_input_b(ctx, false, false, true); });
    EXPECT_FALSE(b.normal_to_selection);
    // Open and rebuild may come in one frame.
    b = with_presses({{Key::O, kCtrl}, {Key::B, kCtrl}},
                     [](UiContext& ctx) { return ctx_frame_input_b(ctx, false, false, false); });
    EXPECT_TRUE(b.open && b.rebuild);
}

TEST(InputQueries, NewDocumentAndEscape) {
    auto a = with_presses({{Key::N, kCtrl}}, [](UiContext& ctx) { return ctx_frame_input_a(ctx, false, false); });
    EXPECT_TRUE(a.new_document);
    a = with_presses({{Key::N, kCtrlShift}}, [](UiContext& ctx) { return ctx_frame_input_a(ctx, false, false); });
    EXPECT_FALSE(a.new_document);
    // Ctrl+N on its own is accepted above, so here the gates are what refuses it.
    a = with_presses({{Key::N, kCtrl}, {Key::Escape, kCtrl}},
                     [](UiContext& ctx) { return ctx_frame_input_a(ctx, true, true); });
    EXPECT_FALSE(a.new_document) << "blocked";
    EXPECT_TRUE(a.escape) << "Escape is reported with any modifiers";
}

TEST(InputQueries, UndoRedoSaveAndBarKeys) {
    struct Case {
        const char* name;
        Press press;
        UndoRedoKeys want;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Z undoes", {Key::Z, kCtrl}, {.undo = true}},
        {"Ctrl+Shift+Z redoes", {Key::Z, kCtrlShift}, {.redo = true}},
        {"Ctrl+Y redoes", {Key::Y, kCtrl}, {.redo = true}},
        {"Ctrl+Shift+Y does nothing", {Key::Y, kCtrlShift}, {}},
        {"Ctrl+S saves", {Key::S, kCtrl}, {.save = true}},
        {"Ctrl+Shift+S never saves", {Key::S, kCtrlShift}, {}},
        {"Z alone does nothing", {Key::Z, {}}, {}},
    };
    for (const auto& c : cases) {
        auto u = with_presses({c.press}, [](UiContext& ctx) { return ctx_undo_redo_keys(ctx); });
        EXPECT_EQ(u.undo, c.want.undo) << c.name;
        EXPECT_EQ(u.redo, c.want.redo) << c.name;
        EXPECT_EQ(u.save, c.want.save) << c.name;
    }
}

TEST(InputQueries, TabCycleTakesCtrlShiftTabFirst) {
    TestUi ui(false);
    // A pattern with Ctrl alone also matches when Shift is held, so asking for Ctrl+Tab first
    // would swallow this press and go the wrong way. The query has to try Ctrl+Shift+Tab before
    // it.
    ui.key(Key::Tab, kCtrlShift);
    TabCycleKeys t;
    bool tab_left = true;
    ui.frame([&](UiContext& ctx) {
        t = ctx_tab_cycle_keys(ctx, 0);
        // Read after the query in the same frame, as it shows whether the press was taken or just
        // looked at.
        tab_left = ctx.input().key_pressed(Key::Tab);
    });
    EXPECT_TRUE(t.previous);
    EXPECT_FALSE(t.next) << "Ctrl+Shift+Tab is never also Ctrl+Tab";
    EXPECT_FALSE(tab_left);

    ui.key(Key::Tab, kCtrl);
    ui.frame([&](UiContext& ctx) { t = ctx_tab_cycle_keys(ctx, 0); });
    EXPECT_FALSE(t.previous);
    EXPECT_TRUE(t.next);

    // A caller that does not read the tab keys (one document) leaves the press in the input.
    ui.key(Key::Tab, kCtrl);
    ui.frame([&](UiContext& ctx) { tab_left = ctx.input().key_pressed(Key::Tab); });
    EXPECT_TRUE(tab_left);
}

TEST(InputQueries, TakenEscapeIsGoneForLaterQueriesOfTheFrame) {
    TestUi ui(false);
    ui.key(Key::Escape).key(Key::Escape, kCtrl);
    bool taken = false, still = false;
    ui.frame([&](UiContext& ctx) {
        taken = ctx.take_key(Modifiers{}, Key::Escape);
        still = ctx.input().key_pressed(Key::Escape);
    });
    EXPECT_TRUE(taken);
    EXPECT_TRUE(still) << "the Ctrl+Escape press does not match the pattern without Ctrl";
    ui.key(Key::Escape);
    ui.frame([&](UiContext& ctx) {
        // With only the plain press queued, taking it leaves nothing, so a later reader in this
        // frame sees no Escape.
        ctx.take_key(Modifiers{}, Key::Escape);
        still = ctx.input().key_pressed(Key::Escape);
    });
    EXPECT_FALSE(still);
}

TEST(InputQueries, TypedTextJoinsPastesAndTextInEventOrder) {
    TestUi ui(false);
    // Enter comes between the pieces but does not cut the text: 12, 3 and .5 join to 123.5, and
    // the key is reported beside it.
    ui.paste("12").text("3").key(Key::Enter).text(".5");
    TypedText t;
    ui.frame([&](UiContext& ctx) { t = ctx_typed_text(ctx); });
    EXPECT_EQ(t.text, "123.5");
    EXPECT_TRUE(t.enter);
    EXPECT_FALSE(t.escape);
}

TEST(InputQueries, PointerSnapshots) {
    TestUi ui(false);
    // A whole click and the start of a second press in one frame, so pressed, released and down
    // are all true at once. The release is about 2.2 points from its press, close enough for a
    // click.
    ui.move({100, 50})
        .press({100, 50}, PointerButton::Primary, kCtrl)
        .release({102, 51}, PointerButton::Primary, kCtrl)
        .press({200, 80}, PointerButton::Primary, {});
    bool pressed = false, released = false, down = false, any_pressed = false, any_released = false, any_click = false;
    std::optional<Pos2> hover;
    ui.frame([&](UiContext& ctx) {
        const InputState& in = ctx.input();
        const auto& p = in.button(PointerButton::Primary);
        pressed = p.pressed;
        released = p.released;
        down = p.down;
        hover = in.hover_pos();
        any_pressed = in.any_pressed();
        any_released = in.any_released();
        any_click = in.any_click();
    });
    EXPECT_TRUE(pressed && released && down);
    // No move event went to (200, 80): the last press carried its own position, and that counts as
    // the hover position too.
    EXPECT_EQ(hover, (Pos2{200, 80}));
    EXPECT_TRUE(any_pressed && any_released && any_click);

    // The primary button is still down from the frame before. Its release here completes a click
    // that spans two frames, while the secondary button is pressed and released within this one.
    ui.release({200, 80}).press({200, 80}, PointerButton::Secondary).release({200, 80}, PointerButton::Secondary);
    bool secondary = false, primary = false;
    ui.frame([&](UiContext& ctx) {
        secondary = ctx.input().button(PointerButton::Secondary).clicked;
        primary = ctx.input().button(PointerButton::Primary).clicked;
    });
    EXPECT_TRUE(secondary);
    EXPECT_TRUE(primary);
}

}  // namespace
}  // namespace cad::ui

namespace cad::ui {
namespace {

TEST(InputQueries, PopupStateCarriesIntoTheNextFrameUntilClosed) {
    TestUi ui(false);
    auto window_with_popup = [](bool open, bool close) {
        // Captured by value because open and close are parameters that are gone when the returned
        // body runs.
        return [=](UiContext&) {
            ImGui::Begin("host");
            if (open) ImGui::OpenPopup("menu");
            // Dear ImGui wants EndPopup only after a BeginPopup that returned true, but End after
            // every Begin.
            if (ImGui::BeginPopup("menu")) {
                if (close) ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
            ImGui::End();
        };
    };
    ui.frame(window_with_popup(false, false));
    EXPECT_FALSE(ctx_popup_open(ui.ctx()));
    ui.frame(window_with_popup(true, false));
    EXPECT_TRUE(ctx_popup_open(ui.ctx())) << "the next frame starts with the popup open";
    bool seen_inside = false;
    // The query comes before the body that closes the popup, so it reports the state carried in
    // from the last frame; the check after the frame sees the closing.
    ui.frame([&](UiContext& ctx) {
        seen_inside = ctx_popup_open(ctx);
        window_with_popup(false, true)(ctx);
    });
    EXPECT_TRUE(seen_inside);
    EXPECT_FALSE(ctx_popup_open(ui.ctx()));
}

}  // namespace
}  // namespace cad::ui
