/*
 * Answers the shortcut and pointer questions of the frame and the panels from the current frame's
 * input, as small structs of flags. Nothing is kept here between calls. tab_into_page also moves
 * the focus, and ctx_tab_cycle_keys takes the presses it reports, so for those two the number and
 * order of calls matter.
 */
#include "ui/kit/input_queries.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace cad::ui {

void tab_into_page(UiContext& ctx) {
    const auto& in = ctx.input();
    if (!in.key_pressed(Key::Tab) || in.modifiers().ctrl || in.modifiers().alt || in.modifiers().command) return;
    const ImGuiContext& g = *GImGui;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // An active widget keeps the keyboard, and a window that already has the focus follows the
    // toolkit's own Tab order; going on in either case would throw the user back to the first
    // field.
    if (g.ActiveId != 0 || g.NavWindow == window) return;
    ImGui::FocusWindow(window);
    ctx.ask_first_field_focus(window->ID);
}

FrameInputA ctx_frame_input_a(UiContext& ctx, bool blocked, bool blocked_or_tree) {
    const auto& in = ctx.input();
    const auto& m = in.modifiers();
    FrameInputA a;
    // Escape is reported whatever is blocked.
    a.escape = in.key_pressed(Key::Escape);
    if (!blocked_or_tree && m.none()) {
        // Relies on F1 to F7 being consecutive in Key: F3 gives 2. If several are pressed in one
        // frame, the lowest wins.
        for (int i = 0; i < 7; ++i) {
            if (in.key_pressed(static_cast<Key>(static_cast<int>(Key::F1) + i))) {
                a.standard_view = i;
                break;
            }
        }
    }
    a.new_document = in.key_pressed(Key::N) && !blocked && m.command && !m.alt && !m.shift;
    return a;
}

FrameInputB ctx_frame_input_b(UiContext& ctx, bool blocked, bool blocked_or_tree, bool blocked_or_viewport) {
    const auto& in = ctx.input();
    const auto& m = in.modifiers();
    FrameInputB b;
    // A blocked Ctrl chord matches none of the three branches, because none() is false while Ctrl
    // is held.
    if (m.command && !m.shift && !blocked) {
        b.open = in.key_pressed(Key::O);
        b.rebuild = in.key_pressed(Key::B);
    } else if (m.command && m.shift && !blocked) {
        b.save_as = in.key_pressed(Key::S);
    } else if (!blocked_or_tree && m.none()) {
        b.zoom_to_fit = in.key_pressed(Key::F);
    }
    b.normal_to_selection = in.key_pressed(Key::Space) && !blocked_or_viewport && m.none();
    return b;
}

TabCycleKeys ctx_tab_cycle_keys(UiContext& ctx, WidgetId) {
    TabCycleKeys t;
    // The longer chord goes first, and Ctrl+Tab is tried only with Shift up, so one press cannot
    // step both ways.
    t.previous = ctx.take_key(Modifiers::with_ctrl_shift(), Key::Tab);
    if (!t.previous && !ctx.input().modifiers().shift) t.next = ctx.take_key(Modifiers::with_ctrl(), Key::Tab);
    return t;
}

bool ctx_viewport_check(UiContext& ctx) { return ctx.input().close_requested(); }

UndoRedoKeys ctx_undo_redo_keys(UiContext& ctx) {
    // Each press with the modifiers held when it came: a quick Ctrl+Z released within the frame
    // still counts.
    UndoRedoKeys u;
    // The flags add up over the events: two Ctrl+Z presses in one frame give a single undo, and
    // undo and redo can both be set.
    for (const auto& ev : ctx.input().events()) {
        const auto* k = std::get_if<KeyEvent>(&ev);
        if (!k || !k->pressed || !k->modifiers.command) continue;
        // With Shift only Z counts here; Ctrl+Shift+S belongs to ctx_frame_input_b as save-as.
        if (k->modifiers.shift) {
            u.redo = u.redo || k->key == Key::Z;
        } else {
            u.undo = u.undo || k->key == Key::Z;
            u.redo = u.redo || k->key == Key::Y;
            u.save = u.save || k->key == Key::S;
        }
    }
    return u;
}

TypedText ctx_typed_text(UiContext& ctx) {
    const auto& in = ctx.input();
    TypedText t;
    // Typed and pasted text is joined in event order: typing 1 and then pasting 25 within one
    // frame gives 125.
    for (const auto& ev : in.events()) {
        if (const auto* p = std::get_if<PasteEvent>(&ev)) t.text += p->text;
        if (const auto* x = std::get_if<TextEvent>(&ev)) t.text += x->text;
    }
    t.escape = in.key_pressed(Key::Escape);
    t.enter = in.key_pressed(Key::Enter);
    t.backspace = in.key_pressed(Key::Backspace);
    return t;
}

bool ctx_text_edited(UiContext& ctx) {
    const TypedText typed = ctx_typed_text(ctx);
    return !typed.text.empty() || typed.backspace || ctx.input().key_pressed(Key::Delete);
}

TreeEditKeys ctx_tree_edit_keys(UiContext& ctx) {
    const auto& in = ctx.input();
    const auto& m = in.modifiers();
    // Filled by position, in the order TreeEditKeys declares its fields; all are bool, so a swap
    // would still compile.
    return {m.command, m.alt, m.shift, in.key_pressed(Key::F2), in.key_pressed(Key::Delete)};
}

TreeNavKeys ctx_tree_nav_keys(UiContext& ctx) {
    const auto& in = ctx.input();
    const auto& m = in.modifiers();
    TreeNavKeys t;
    t.up = in.key_pressed(Key::ArrowUp);
    t.down = in.key_pressed(Key::ArrowDown);
    t.left = in.key_pressed(Key::ArrowLeft);
    t.right = in.key_pressed(Key::ArrowRight);
    t.escape = in.key_pressed(Key::Escape);
    t.command = m.command;
    t.alt = m.alt;
    t.shift = m.shift;
    t.f10 = in.key_pressed(Key::F10);
    t.f = in.key_pressed(Key::F);
    return t;
}

ViewportInput ctx_viewport_input(UiContext& ctx) {
    const auto& in = ctx.input();
    ViewportInput v;
    v.scroll_y = in.scroll_delta().y;
    v.has_focus = in.focused();
    v.escape = in.key_pressed(Key::Escape);
    v.primary_released = in.button(PointerButton::Primary).released;
    v.middle_released = in.button(PointerButton::Middle).released;
    v.shift = in.modifiers().shift;
    return v;
}

StatusHover ctx_status_hover(UiContext& ctx) { return {ctx.input().key_pressed(Key::Escape), ctx.input().hover_pos()}; }

bool ctx_popup_open(UiContext& ctx) {
    // The toolkit answers for its global current context, so this one has to be made current
    // first, above all between frames.
    ctx.make_current();
    return ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup);
}

}  // namespace cad::ui
