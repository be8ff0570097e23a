/*
 * Draws the editing rows for drawing annotations and tells the user what to click next. The
 * widgets write straight into DrawingModeState, which holds the active tool, the picks, the
 * selections and the typed texts, so nothing is kept here between frames. annotation_editor lays
 * out tool fields, selection buttons and prompts on one wrapping row; center_marks_rows lists the
 * centre annotations afresh and draws their chooser under a separator. Button clicks change the
 * working annotations through the edit functions and put the outcome into the status text. Note
 * and centre selections are positions in the annotation list, so a position may outlive the
 * annotation it was taken for.
 */
#include "ui/drawing/drawing_annotation_editor.h"

#include <imgui.h>

#include <fmt/format.h>

#include <utility>
#include <variant>

#include "ui/drawing/core/drawing_symbol_edit.h"
#include "ui/drawing/drawing_annotation_edits.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

using K = DrawingToolKind;

bool is_gdt_tool(K tool) {
    return tool == K::FeatureControlFrame || tool == K::DatumFeature || tool == K::SurfaceFinish ||
           tool == K::WeldSymbol;
}

bool is_set_tool(K tool) { return tool == K::Baseline || tool == K::Ordinate || tool == K::Chained; }

// Passing both ends of the view lets ImGui measure text that has no terminating null.
float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

// A prompt after the row's fields: on the row when it fits, else from the next line, wrapped there.
void row_prompt(UiContext& ctx, WrappingRow& row, std::string_view text) {
    // The row has to know the width before the item is drawn, since that is when it decides
    // whether to stay on the line.
    row.next(text_width(text));
    label(ctx, text);
}

// A label and, after it, the text field it names. The field takes the label as its accessible
// name, so that the test mode and assistive tools find it under the text the user reads.
void labelled_field(UiContext& ctx, WrappingRow& row, std::string_view caption, const char* id, std::string& text,
                    std::string_view hint, float width) {
    // The caption and its field move to the next line together.
    row.next(text_width(caption) + ImGui::GetStyle().ItemSpacing.x + width);
    // Lowers the caption to the text line of the framed field beside it; it has to be called
    // before the caption is drawn.
    ImGui::AlignTextToFramePadding();
    label(ctx, caption);
    ImGui::SameLine();
    const Response field = text_field(ctx, id, text, hint, width);
    // The name is set only while the access tree is active and the field is found in it; otherwise
    // the field is drawn just the same.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(field.id) : nullptr) n->label = std::string(caption);
}

void note_section(UiContext& ctx, WrappingRow& row, std::string& status_text, DrawingModeState& mode) {
    labelled_field(ctx, row, "Note text", "##note_text", mode.note_text, "note text", 150.0f);
    if (mode.selected_note) {
        row.next(button_width("Apply"));
        // The edit runs only on a click, and the status text is replaced only if it succeeded, so
        // a failed one leaves the previous message standing.
        if (button(ctx, "Apply").clicked && apply_note_edit(mode)) status_text = "Note updated";
    }
    // Tested again because apply_note_edit clears the selection; after a click on Apply the delete
    // button is already left out in the same frame.
    if (mode.selected_note) {
        row.next(button_width("Delete note"));
        if (button(ctx, "Delete note").clicked && delete_selected_note(mode)) status_text = "Note deleted";
    }
}

// The fields the next symbol of the active GD&T tool is made from; a selected symbol of that
// kind has loaded its values into them.
void symbol_fields(UiContext& ctx, WrappingRow& row, DrawingModeState& mode) {
    // The active tool decides which fields appear, not the kind of the selected symbol. Tools
    // without symbol fields draw nothing here.
    switch (mode.active_tool) {
        case K::FeatureControlFrame:
            // The cells are edited as one string, as in the hint with its three cells, and are not
            // split or checked at this point.
            labelled_field(ctx, row, "Frame cells (use | between cells)", "##frame_cells", mode.frame_cells_text,
                           "POSITION|0.1|A", 190.0f);
            break;
        case K::DatumFeature:
            labelled_field(ctx, row, "Datum letter", "##datum_letter", mode.datum_letter, "A", 70.0f);
            break;
        case K::SurfaceFinish:
            labelled_field(ctx, row, "Ra", "##finish_roughness", mode.finish_roughness, "roughness", 55.0f);
            labelled_field(ctx, row, "Machining", "##finish_process", mode.finish_process, "process", 90.0f);
            labelled_field(ctx, row, "Lay", "##finish_lay", mode.finish_lay, "lay", 55.0f);
            break;
        case K::WeldSymbol:
            labelled_field(ctx, row, "Size", "##weld_size", mode.weld_size, "size", 55.0f);
            labelled_field(ctx, row, "Length", "##weld_length", mode.weld_length, "length", 55.0f);
            labelled_field(ctx, row, "Pitch", "##weld_pitch", mode.weld_pitch, "pitch", 55.0f);
            row.next(checkbox_width("All around"));
            checkbox(ctx, "All around", mode.weld_all_around);
            row.next(checkbox_width("Field"));
            checkbox(ctx, "Field", mode.weld_field);
            labelled_field(ctx, row, "Tail", "##weld_tail", mode.weld_tail, "process", 80.0f);
            break;
        default: break;
    }
}

// Apply and Delete of a selected GD&T symbol, whatever the tool.
void gdt_selection_buttons(UiContext& ctx, WrappingRow& row, std::string& status_text, DrawingModeState& mode) {
    if (!mode.selected_gdt_symbol) return;
    row.next(button_width("Apply GD&T edit"));
    // One message covers each way the edit can fail, including a symbol that is no longer there.
    if (button(ctx, "Apply GD&T edit").clicked)
        status_text = apply_gdt_annotation_edit(mode) ? "GD&T annotation updated" : "GD&T annotation edit is invalid";
    // An Apply on a symbol that is gone cleared the selection: nothing is left to delete.
    if (!mode.selected_gdt_symbol) return;
    row.next(button_width("Delete GD&T annotation"));
    if (button(ctx, "Delete GD&T annotation").clicked && delete_selected_gdt_annotation(mode))
        status_text = "GD&T annotation deleted";
}

}  // namespace

bool apply_note_edit(DrawingModeState& mode) {
    // The selection is taken and cleared in one step, before the checks, so it ends whether or not
    // the edit succeeds. A stale index therefore cannot be tried twice.
    const std::optional<std::size_t> target = std::exchange(mode.selected_note, std::nullopt);
    auto& list = mode.working.annotations.annotations;
    // The index is checked before the list is read: with three annotations, 2 is the last valid
    // target and 3 is refused. The type check after it covers an index that now points to another
    // kind of annotation.
    if (!target || *target >= list.size()) return false;
    auto* note = std::get_if<drawing_annotation::Note>(&list[*target]);
    if (!note) return false;
    note->text = mode.note_text;
    return true;
}

// Tests the most advanced state first, since a second pick makes the kind of the first irrelevant.
// A lone vertex still needs a partner, while another kind of item can take its label at once. The
// returned views refer to string literals and stay valid after the call.
std::optional<std::string_view> dimension_pick_prompt(const DrawingModeState& mode) {
    if (!mode.dimension_first_pick) return std::nullopt;
    if (mode.dimension_second_pick) return "Click to place the label";
    if (mode.dimension_first_pick->kind == DrawingPickKind::Vertex) return "Pick the next point";
    return "Click to place the label, or pick a second item";
}

std::optional<std::string_view> annotation_tool_prompt(const DrawingModeState& mode) {
    const K tool = mode.active_tool;
    if (tool == K::CenterMark) return "Center Mark: click a circular edge to place a cross-hair at its center.";
    if (tool == K::Centerline) {
        return mode.centerline_first_edge ? "Centerline: click its parallel partner in the same view."
                                          : "Centerline: click a straight edge.";
    }
    if (tool == K::Angular) {
        // The second edge is tested before the first, because both are set by then and the reverse
        // order would keep asking for a second edge.
        if (mode.angular_second_edge) return "Angular dimension: click to place the label.";
        if (mode.angular_first_edge) return "Angular dimension: click a second, non-parallel edge in the same view.";
        return "Angular dimension: click a straight edge.";
    }
    if (is_gdt_tool(tool)) {
        return mode.symbol_anchor ? "GD&T: click to place the frame or datum letter."
                                  : "GD&T: click an edge to anchor the leader.";
    }
    if (is_set_tool(tool)) {
        // Origin, targets and label are asked for in that order; from the first target on, the
        // prompt offers both further targets and the label.
        if (!mode.set_origin) return "Dimension set: click its origin endpoint.";
        if (mode.set_targets.empty()) return "Dimension set: click one or more target endpoints.";
        return "Dimension set: click another target or place the label.";
    }
    return std::nullopt;
}

void annotation_editor(UiContext& ctx, std::string& status_text, DrawingModeState& mode) {
    // The ID scope keeps plain labels such as "Apply" from colliding with the same label elsewhere
    // in the window. It has to be closed by the PopID at the end.
    ImGui::PushID("annotation_editor");
    WrappingRow row;
    if (mode.active_tool == K::Note) note_section(ctx, row, status_text, mode);
    symbol_fields(ctx, row, mode);
    gdt_selection_buttons(ctx, row, status_text, mode);
    // The prompts are worked out after the fields and buttons, so they already reflect what a
    // click in this frame changed.
    if (auto prompt = dimension_pick_prompt(mode)) row_prompt(ctx, row, *prompt);
    if (auto prompt = annotation_tool_prompt(mode)) row_prompt(ctx, row, *prompt);
    ImGui::PopID();
}

// The number in the text is the position in the whole annotation list plus one, not a count per
// kind. For a note, a centre mark, another note and a centerline, the entries read "Center mark 2"
// and "Centerline 4", with indices 1 and 3.
std::vector<CenterAnnotationEntry> center_annotation_list(const std::vector<DrawingAnnotation>& annotations) {
    std::vector<CenterAnnotationEntry> out;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        if (std::holds_alternative<drawing_annotation::CenterMark>(annotations[i]))
            out.push_back({i, fmt::format("Center mark {}", i + 1)});
        else if (std::holds_alternative<drawing_annotation::Centerline>(annotations[i]))
            out.push_back({i, fmt::format("Centerline {}", i + 1)});
    }
    return out;
}

// A match returns a view into the entry's own text, so the list must outlive the result. A target
// that is not in the list falls back to the same text as no target.
std::string_view center_chooser_text(const std::optional<std::size_t>& target,
                                     const std::vector<CenterAnnotationEntry>& list) {
    if (target)
        for (const CenterAnnotationEntry& e : list)
            if (e.index == *target) return e.text;
    return "Select one";
}

void center_marks_editor(UiContext& ctx, std::string& status_text, DrawingModeState& mode,
                         const std::vector<CenterAnnotationEntry>& list) {
    ImGui::PushID("center_marks_editor");
    WrappingRow row;
    row.next(0.0f);
    ImGui::AlignTextToFramePadding();
    label(ctx, "Center marks", kHeadingStyle);

    constexpr float kChooserWidth = 160.0f;
    row.next(kChooserWidth);
    // The choice is remembered before the list is drawn, because a click overwrites the target
    // inside the loop and the later comparison needs the old value.
    const std::optional<std::size_t> before = mode.center_edit_target;
    ImGui::SetNextItemWidth(kChooserWidth);
    Response chooser;
    const bool open = combo_begin(ctx, "##center_annotation_edit_target", center_chooser_text(before, list), &chooser);
    // No caption of its own: the identifier text names it for the test mode.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(chooser.id) : nullptr)
        n->label = "center_annotation_edit_target";
    if (open) {
        for (const CenterAnnotationEntry& e : list)
            if (selectable(ctx, e.text, before == e.index).clicked) mode.center_edit_target = e.index;
        combo_end();
    }
    // A new choice reloads the size and the flag; an unchanged one keeps what is being typed.
    if (mode.center_edit_target != before) select_center_annotation(mode, mode.center_edit_target);

    if (mode.center_edit_target) {
        const auto& annotations = mode.working.annotations.annotations;
        const std::size_t target = *mode.center_edit_target;
        // The size applies to centre marks alone; a centerline gets just the suppress box. The
        // bounds test comes first because the stored position may lie past the end of a list that
        // has shrunk.
        if (target < annotations.size() && std::holds_alternative<drawing_annotation::CenterMark>(annotations[target]))
            labelled_field(ctx, row, "Size (mm)", "##center_mark_size", mode.center_mark_size_text, {}, 55.0f);
        row.next(checkbox_width("Suppress from preview and export"));
        checkbox(ctx, "Suppress from preview and export", mode.center_mark_suppressed);
        row.next(button_width("Apply center annotation edit"));
        if (button(ctx, "Apply center annotation edit").clicked) {
            // On failure the reason given by the edit goes to the status line unchanged; the
            // delete below does the same, and on success names what it removed.
            const auto applied = apply_center_annotation_edit(mode);
            status_text = applied ? std::string("Center annotation updated") : applied.error();
        }
        row.next(button_width("Delete center annotation"));
        if (button(ctx, "Delete center annotation").clicked) {
            const auto deleted = delete_center_annotation(mode);
            status_text = deleted ? fmt::format("{} deleted", *deleted) : deleted.error();
        }
    } else {
        constexpr std::string_view kHint = "or click one on the sheet with Select";
        row.next(text_width(kHint));
        ImGui::AlignTextToFramePadding();
        label(ctx, kHint);
    }
    ImGui::PopID();
}

void center_marks_rows(UiContext& ctx, std::string& status_text, DrawingModeState& mode) {
    // Built anew on each call because deleting an annotation shifts the positions of those after
    // it, which would make stored entries point to the wrong ones. With no centre annotations even
    // the separator is left out.
    const std::vector<CenterAnnotationEntry> list = center_annotation_list(mode.working.annotations.annotations);
    if (list.empty()) return;
    ImGui::Separator();
    center_marks_editor(ctx, status_text, mode, list);
}

}  // namespace cad::ui
