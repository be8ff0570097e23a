#pragma once
// The keyboard shortcuts and pointer queries of the frame and the panels. Each query reads the
// current frame's input once and returns a small value; callers only act on the answers.
#include "ui/kit/context.h"

#include <optional>
#include <string>

namespace cad::ui {

struct FrameInputA {
    bool escape = false;
    bool new_document = false;
    std::optional<int> standard_view;  // 0..6 for F1..F7
};
FrameInputA ctx_frame_input_a(UiContext& ctx, bool blocked, bool blocked_or_tree);

struct FrameInputB {
    bool open = false;
    bool save_as = false;
    bool rebuild = false;
    bool zoom_to_fit = false;
    bool normal_to_selection = false;
};
FrameInputB ctx_frame_input_b(UiContext& ctx, bool blocked, bool blocked_or_tree, bool blocked_or_viewport);

struct TabCycleKeys {
    bool previous = false;
    bool next = false;
};
// Takes Ctrl+Shift+Tab, then (only without it and without Shift) Ctrl+Tab.
TabCycleKeys ctx_tab_cycle_keys(UiContext& ctx, WidgetId window);

bool ctx_capture_key(UiContext& ctx);
// Whether the window's close was requested this frame.
bool ctx_viewport_check(UiContext& ctx);

struct UndoRedoKeys {
    bool undo = false;
    bool redo = false;
    bool save = false;
};
UndoRedoKeys ctx_undo_redo_keys(UiContext& ctx);
bool ctx_palette_key(UiContext& ctx, bool blocked);
bool ctx_shortcut_bar_key(UiContext& ctx, bool blocked);
bool ctx_consume_escape(UiContext& ctx, WidgetId window);
bool ctx_consume_delete(UiContext& ctx, WidgetId window);
bool ctx_delete_key(UiContext& ctx);

struct TypedText {
    std::string text;
    bool escape = false;
    bool enter = false;
    bool backspace = false;
};
TypedText ctx_typed_text(UiContext& ctx);
// Whether this frame's keys edit a focused text field: text typed or pasted, Backspace or Delete.
// True even when the edit leaves the text as it was (a value typed over the same value).
bool ctx_text_edited(UiContext& ctx);
bool ctx_escape_pressed(UiContext& ctx);

struct TreeEditKeys {
    bool command = false;
    bool alt = false;
    bool shift = false;
    bool f2 = false;
    bool delete_key = false;
};
TreeEditKeys ctx_tree_edit_keys(UiContext& ctx);

struct TreeNavKeys {
    bool up = false, down = false, left = false, right = false, escape = false;
    bool command = false, alt = false, shift = false;
    bool f10 = false, f = false;
};
TreeNavKeys ctx_tree_nav_keys(UiContext& ctx);

struct ChooserKeys {
    bool escape = false, enter = false, left = false, right = false, up = false, down = false;
};
ChooserKeys ctx_chooser_keys(UiContext& ctx);

struct ViewportInput {
    float scroll_y = 0.0f;  // raw vertical scroll in points
    bool has_focus = false;
    bool escape = false;
    bool primary_released = false;
    bool middle_released = false;
    bool shift = false;
};
ViewportInput ctx_viewport_input(UiContext& ctx);

struct CtrlClick {
    Pos2 pos;
    bool pressed = false;
};
struct ViewportClickInput {
    std::optional<CtrlClick> ctrl_click;
    std::optional<Pos2> pointer;
    bool primary_pressed = false;
    bool primary_released = false;
    bool primary_down = false;
};
ViewportClickInput ctx_viewport_click_input(UiContext& ctx);

struct SketchHover {
    std::optional<Pos2> hover;
    bool extend = false;
};
SketchHover ctx_sketch_hover(UiContext& ctx);

struct SketchPointer {
    std::optional<Pos2> interact;
    bool escape = false;
    bool any_down = false;
    bool primary_pressed = false;
    bool primary_down = false;
    bool decidedly_dragging = false;
};
SketchPointer ctx_sketch_pointer(UiContext& ctx);

struct StatusHover {
    bool escape = false;
    std::optional<Pos2> hover;
};
StatusHover ctx_status_hover(UiContext& ctx);

struct ShiftCtrl {
    bool shift = false;
    bool ctrl = false;
};
ShiftCtrl ctx_shift_ctrl(UiContext& ctx);

struct CtrlAndTime {
    bool ctrl = false;
    double time = 0.0;
};
CtrlAndTime ctx_ctrl_and_time(UiContext& ctx);
Modifiers ctx_modifiers(UiContext& ctx);
bool ctx_alt_down(UiContext& ctx);
bool ctx_ctrl_down(UiContext& ctx);
bool ctx_primary_clicked(UiContext& ctx);
bool ctx_button_clicked(UiContext& ctx, PointerButton button);
bool ctx_button_down(UiContext& ctx, PointerButton button);
bool ctx_button_double_clicked(UiContext& ctx, PointerButton button);

struct PointerActivity {
    bool any_pressed = false;
    bool any_released = false;
    bool any_click = false;
    double time = 0.0;
};
PointerActivity ctx_pointer_activity(UiContext& ctx);
double ctx_input_time(UiContext& ctx);
float ctx_pixels_per_point(UiContext& ctx);

// Whether a popup of the toolkit (menu, combo box, context menu) is open. Between frames this is
// the state the next frame starts with: the test runner reads it there for its keyboard gates.
bool ctx_popup_open(UiContext& ctx);

}  // namespace cad::ui
