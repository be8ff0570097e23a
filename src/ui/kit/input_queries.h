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

// At the top of a page's body, in the window its fields are drawn in: while no widget holds the
// keyboard and the focus lies in another window (a page opens without taking it), a Tab without
// Ctrl or Alt brings the focus into this window and onto its first typed field, so that what is
// typed next reaches the page. From there the toolkit's own Tab order goes field by field.
void tab_into_page(UiContext& ctx);

// Whether the window's close was requested this frame.
bool ctx_viewport_check(UiContext& ctx);

struct UndoRedoKeys {
    bool undo = false;
    bool redo = false;
    bool save = false;
};
UndoRedoKeys ctx_undo_redo_keys(UiContext& ctx);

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

struct ViewportInput {
    float scroll_y = 0.0f;  // raw vertical scroll in points
    bool has_focus = false;
    bool escape = false;
    bool primary_released = false;
    bool middle_released = false;
    bool shift = false;
};
ViewportInput ctx_viewport_input(UiContext& ctx);

struct StatusHover {
    bool escape = false;
    std::optional<Pos2> hover;
};
StatusHover ctx_status_hover(UiContext& ctx);

// Whether a popup of the toolkit (menu, combo box, context menu) is open. Between frames this is
// the state the next frame starts with: the test runner reads it there for its keyboard gates.
bool ctx_popup_open(UiContext& ctx);

}  // namespace cad::ui
