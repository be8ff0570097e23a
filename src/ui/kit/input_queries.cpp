#include "ui/kit/input_queries.h"

#include <imgui.h>

namespace cad::ui {

FrameInputA ctx_frame_input_a(UiContext& ctx, bool blocked, bool blocked_or_tree) {
    const auto& in = ctx.input();
    const auto& m = in.modifiers();
    FrameInputA a;
    a.escape = in.key_pressed(Key::Escape);
    if (!blocked_or_tree && m.none()) {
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
    t.previous = ctx.take_key(Modifiers::with_ctrl_shift(), Key::Tab);
    if (!t.previous && !ctx.input().modifiers().shift) t.next = ctx.take_key(Modifiers::with_ctrl(), Key::Tab);
    return t;
}

bool ctx_capture_key(UiContext& ctx) { return ctx.input().key_pressed(Key::F12) && ctx.input().modifiers().none(); }

bool ctx_viewport_check(UiContext& ctx) { return ctx.input().close_requested(); }

UndoRedoKeys ctx_undo_redo_keys(UiContext& ctx) {
    // Each press with the modifiers held when it came: a quick Ctrl+Z released within the frame
    // still counts.
    UndoRedoKeys u;
    for (const auto& ev : ctx.input().events()) {
        const auto* k = std::get_if<KeyEvent>(&ev);
        if (!k || !k->pressed || !k->modifiers.command) continue;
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

bool ctx_palette_key(UiContext& ctx, bool blocked) {
    return ctx.input().key_pressed(Key::K) && ctx.input().modifiers().command && !blocked;
}

bool ctx_shortcut_bar_key(UiContext& ctx, bool blocked) {
    if (blocked || !ctx.input().key_pressed(Key::S)) return false;
    return ctx.input().modifiers().none();
}

bool ctx_consume_escape(UiContext& ctx, WidgetId) { return ctx.take_key(Modifiers{}, Key::Escape); }
bool ctx_consume_delete(UiContext& ctx, WidgetId) { return ctx.take_key(Modifiers{}, Key::Delete); }

bool ctx_delete_key(UiContext& ctx) {
    return ctx.input().key_pressed(Key::Delete) || ctx.input().key_pressed(Key::Backspace);
}

TypedText ctx_typed_text(UiContext& ctx) {
    const auto& in = ctx.input();
    TypedText t;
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

bool ctx_escape_pressed(UiContext& ctx) { return ctx.input().key_pressed(Key::Escape); }

TreeEditKeys ctx_tree_edit_keys(UiContext& ctx) {
    const auto& in = ctx.input();
    const auto& m = in.modifiers();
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

ChooserKeys ctx_chooser_keys(UiContext& ctx) {
    const auto& in = ctx.input();
    return {in.key_pressed(Key::Escape),     in.key_pressed(Key::Enter),   in.key_pressed(Key::ArrowLeft),
            in.key_pressed(Key::ArrowRight), in.key_pressed(Key::ArrowUp), in.key_pressed(Key::ArrowDown)};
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

ViewportClickInput ctx_viewport_click_input(UiContext& ctx) {
    const auto& in = ctx.input();
    ViewportClickInput v;
    for (const auto& ev : in.events()) {
        const auto* b = std::get_if<PointerButtonEvent>(&ev);
        if (b && b->button == PointerButton::Primary && b->modifiers.command)
            v.ctrl_click = CtrlClick{b->pos, b->pressed};
    }
    v.pointer = in.interact_pos();
    if (!v.pointer) v.pointer = in.hover_pos();
    const auto& p = in.button(PointerButton::Primary);
    v.primary_pressed = p.pressed;
    v.primary_released = p.released;
    v.primary_down = p.down;
    return v;
}

SketchHover ctx_sketch_hover(UiContext& ctx) {
    const auto& m = ctx.input().modifiers();
    return {ctx.input().hover_pos(), m.ctrl || m.shift || m.command};
}

SketchPointer ctx_sketch_pointer(UiContext& ctx) {
    const auto& in = ctx.input();
    SketchPointer s;
    s.interact = in.interact_pos();
    s.escape = in.key_pressed(Key::Escape);
    s.any_down = in.any_down();
    s.primary_pressed = in.button(PointerButton::Primary).pressed;
    s.primary_down = in.button(PointerButton::Primary).down;
    s.decidedly_dragging = in.is_decidedly_dragging();
    return s;
}

StatusHover ctx_status_hover(UiContext& ctx) { return {ctx.input().key_pressed(Key::Escape), ctx.input().hover_pos()}; }

ShiftCtrl ctx_shift_ctrl(UiContext& ctx) { return {ctx.input().modifiers().shift, ctx.input().modifiers().command}; }

CtrlAndTime ctx_ctrl_and_time(UiContext& ctx) { return {ctx.input().modifiers().command, ctx.input().time()}; }
Modifiers ctx_modifiers(UiContext& ctx) { return ctx.input().modifiers(); }
bool ctx_alt_down(UiContext& ctx) { return ctx.input().modifiers().alt; }
bool ctx_ctrl_down(UiContext& ctx) { return ctx.input().modifiers().command; }
bool ctx_primary_clicked(UiContext& ctx) { return ctx.input().button(PointerButton::Primary).clicked; }
bool ctx_button_clicked(UiContext& ctx, PointerButton b) { return ctx.input().button(b).clicked; }
bool ctx_button_down(UiContext& ctx, PointerButton b) { return ctx.input().button(b).down; }
bool ctx_button_double_clicked(UiContext& ctx, PointerButton b) { return ctx.input().button(b).double_clicked; }

PointerActivity ctx_pointer_activity(UiContext& ctx) {
    const auto& in = ctx.input();
    return {in.any_pressed(), in.any_released(), in.any_click(), in.time()};
}

double ctx_input_time(UiContext& ctx) { return ctx.input().time(); }
float ctx_pixels_per_point(UiContext& ctx) { return ctx.input().pixels_per_point(); }

bool ctx_popup_open(UiContext& ctx) {
    ctx.make_current();
    return ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup);
}

}  // namespace cad::ui
