/*
 * Edits a dimension's value through two paths that share the tab's DimensionUiState: a floating
 * window with a text field, and keys typed while no field has the focus. Both keep the text in
 * `editor` from frame to frame, and both end in commit_dimension_edit, putting the editor back if
 * the value is rejected. The `seed` belongs to one dimension and tells whether the next key
 * replaces the shown value or is added to it.
 */
#include "ui/sketch/sketch_value_editor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/kit/access_writers.h"
#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/input_queries.h"
#include "ui/kit/panels.h"
#include "ui/kit/theme_visuals.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr Pos2 kDefaultEditorSize{220.0f, 110.0f};
constexpr float kLabelGap = 6.0f;
constexpr const char* kFieldLabel = "##dimension_value";

// Removes the last character, a whole UTF-8 sequence.
void pop_character(std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the loop drops them until it has also
    // dropped a lead or ASCII byte. For "é" (C3 A9) it removes A9, goes on, removes C3 and stops.
    // Empty text stays empty.
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

void sketch_value_box(SketchValueBoxRequest& request, UiContext& ctx) {
    label(ctx, "Type a value or =expression");
    // Read before the field runs, because the field can give up the focus on the very Enter it
    // handles; asked only afterwards, that Enter would not count as an apply.
    const bool had_focus = ImGui::GetActiveID() == ImGui::GetID(kFieldLabel);
    // ImGui gives this focus to the next widget submitted, so the call has to stay directly before
    // the field.
    if (request.focus_request) ImGui::SetKeyboardFocusHere();
    const Response field = text_field(ctx, kFieldLabel, request.value_text, "Value");
    label_dimension_value_node(ctx, field.id);
    request.changed = field.changed;
    // ctx_text_edited is given only the context, not the field, so the focus test is what ties its
    // answer to this box.
    request.typed = field.value_set || ((had_focus || field.has_focus) && ctx_text_edited(ctx));
    if (ctx.input().key_pressed(Key::Enter) && (had_focus || field.lost_focus)) request.apply = true;
    if (request.error_text) {
        ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(theme_visuals(ctx.dark_mode()).error_fg_color));
        label(ctx, *request.error_text);
        ImGui::PopStyleColor();
    }
    if (button(ctx, "Apply").clicked) request.apply = true;
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) request.cancel = true;
}

Pos2 editor_window_position(const Rect& view, const std::optional<Rect>& label, Pos2 size) {
    Pos2 wanted{view.center().x - size.x * 0.5f, view.center().y - size.y * 0.5f};
    if (label) {
        // With a view ending at y 600, a label spanning 480 to 500 and a height of 110, the space
        // below would end at 616, past the limit of 596, so the window goes above, at 364.
        const bool below = label->max.y + kLabelGap + size.y <= view.max.y - 4.0f;
        wanted = {label->min.x, below ? label->max.y + kLabelGap : label->min.y - kLabelGap - size.y};
    }
    return clamp_editor_position(view, wanted, size);
}

void dimension_editor_window(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& sketch) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    // The editor is taken out of the state for the frame and put back only on the paths that keep
    // it open, so a plain return closes it.
    std::optional<DimensionEditor> editor = std::exchange(d.editor, std::nullopt);
    if (!editor) {
        d.seed.reset();
        return;
    }
    // A seed left from another dimension would let the next key wipe this one's text.
    if (d.seed && d.seed->dimension != editor->dimension) d.seed.reset();

    // The window sizes itself to its content, so its size is known only after it is drawn;
    // placement uses the size measured last time, or the default before that.
    const Pos2 size = d.editor_size.value_or(kDefaultEditorSize);
    std::optional<Rect> label;
    if (const auto it = d.label_rects.find(editor->dimension); it != d.label_rects.end()) label = it->second;
    const Pos2 at = editor_window_position(view, label, size);
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_Always);
    SketchValueBoxRequest request;
    request.value_text = editor->text;
    request.error_text = d.edit_error;
    request.focus_request = ImGui::GetActiveID() != ImGui::GetID(kFieldLabel);
    if (ImGui::Begin("Edit Dimension", nullptr,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove)) {
        name_window_for_access(ctx, "Edit Dimension");
        // The id of the field must be the one asked about above: it lives in this window.
        const ImGuiID field = ImGui::GetID(kFieldLabel);
        // Taken before the box is drawn, so that comparing it with the active id afterwards shows
        // whether the field gained the focus in this frame.
        const bool was_active = ImGui::GetActiveID() == field;
        request.focus_request = !was_active;
        sketch_value_box(request, ctx);
        // A sketch keeps one value for every configuration; the one way to vary it is a global
        // the design table replaces.
        if (!context.session.part.configurations.empty())
            weak_label(ctx, "Applies to all configurations: drive it by a global in the Design Table to vary it");
        // A field focused from code selects its text, but an editor opened by typing on a selected
        // label already holds what was typed: the next key goes after it, not over it.
        if (!was_active && !d.seed && ImGui::GetActiveID() == field)
            if (ImGuiInputTextState* text = ImGui::GetInputTextState(field)) {
                text->Stb.cursor = text->CurLenW;
                text->ClearSelection();
            }
        // The value shown is selected once the field holds the focus, so that the first key typed
        // replaces it; the focus arrives a frame or two after it was asked for.
        if (d.seed && d.seed->select_all && !request.changed && ImGui::GetActiveID() == field)
            if (ImGuiInputTextState* text = ImGui::GetInputTextState(field)) {
                text->SelectAll();
                d.seed->select_all = false;
            }
        const ImVec2 shown = ImGui::GetWindowSize();
        d.editor_size = Pos2{shown.x, shown.y};
    }
    // ImGui requires End after Begin even when Begin returned false, so it stays outside the
    // condition.
    ImGui::End();

    // Once the user has edited the field, later keys must add to that text instead of replacing
    // it.
    if (d.seed && (request.changed || request.typed)) {
        d.seed->select_all = false;
        d.seed->replace = false;
    }
    // Cancel wins over an apply in the same frame, but Escape gives way to one.
    if (request.cancel || (ctx.input().key_pressed(Key::Escape) && !request.apply)) {
        cancel_dimension_editor(context);
        return;
    }
    if (request.apply) {
        // A rejected value keeps the editor and what was typed, with the reason beside it.
        if (!commit_dimension_edit(context, sketch, editor->dimension, request.value_text))
            d.editor = DimensionEditor{editor->dimension, request.value_text};
        return;
    }
    // Neither applied nor cancelled: the text as it now stands is carried to the next frame.
    d.editor = DimensionEditor{editor->dimension, std::move(request.value_text)};
}

// Handles text, then Backspace, then Enter, so "12" and Enter arriving together commit "12". Only
// an Escape that closes an open editor returns true; the other keys return false even when they
// were used.
bool dimension_editor_type(SketchContext context, const SketchId& sketch, const EditorKeys& keys) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    SketchModeState& m = sketch_mode(context);
    if (keys.escape && d.editor) {
        cancel_dimension_editor(context);
        return true;
    }
    const auto replacing = [&] {
        return d.seed && d.editor && d.seed->dimension == d.editor->dimension && d.seed->replace;
    };
    if (!keys.text.empty()) {
        if (!d.editor && m.selected_dimension &&
            (sketch_mode(context.session).active_tool == SketchTool::Select ||
             sketch_mode(context.session).active_tool == SketchTool::Dimension)) {
            // Typing over a selected label opens the editor empty and without a seed, so the typed
            // text becomes the whole value.
            d.editor = DimensionEditor{*m.selected_dimension, {}};
            d.seed.reset();
        }
        if (d.editor) {
            // With 25 shown and `replace` set, typing 3 gives "3"; the flag is then off, so a
            // following 0 gives "30".
            if (replacing()) {
                d.seed->replace = false;
                d.seed->select_all = false;
                d.editor->text.clear();
            }
            d.editor->text += keys.text;
        }
    }
    if (keys.backspace && d.editor) {
        // Backspace on a value still marked for replacement clears all of it, as deleting a
        // selected text would.
        if (replacing()) {
            d.seed->replace = false;
            d.seed->select_all = false;
            d.editor->text.clear();
        } else {
            pop_character(d.editor->text);
        }
    }
    if (keys.enter && d.editor) {
        // The copy outlives the commit, so a rejected value can be put back with its text
        // unchanged.
        const DimensionEditor editor = *std::exchange(d.editor, std::nullopt);
        if (!commit_dimension_edit(context, sketch, editor.dimension, editor.text)) d.editor = editor;
    }
    return false;
}

}  // namespace cad::ui
