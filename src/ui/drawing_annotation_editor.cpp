/*
 * Draws the annotation row above the canvas and works out its prompts from the picks held in the
 * drawing state. The row is laid out anew on each call: the note section while the Note tool is
 * active, then the dimension prompt, then the prompt of the active edge-picking tool. The prompt
 * functions only read the state, whereas the note buttons change the working annotations and the
 * note selection.
 */
#include "ui/drawing_annotation_editor.h"

#include <imgui.h>

#include <utility>
#include <variant>

#include "ui/drawing_annotation_edits.h"
#include "ui/widgets.h"

namespace cad::ui {

namespace {

using K = DrawingToolKind;

bool is_gdt_tool(K tool) {
    return tool == K::FeatureControlFrame || tool == K::DatumFeature || tool == K::SurfaceFinish ||
           tool == K::WeldSymbol;
}

// These three tools share one origin-then-targets sequence, so they share their prompts too.
bool is_set_tool(K tool) { return tool == K::Baseline || tool == K::Ordinate || tool == K::Chained; }

void note_section(UiContext& ctx, std::string& status_text, DrawingModeState& mode) {
    label(ctx, "Note text");
    ImGui::SameLine();
    // The label before the field names it; the field shows none of its own.
    const Response field = text_field(ctx, "##note_text", mode.note_text, "note text", 150.0f);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(field.id) : nullptr) n->label = "Note text";
    if (mode.selected_note) {
        ImGui::SameLine();
        if (button(ctx, "Apply").clicked && apply_note_edit(mode)) status_text = "Note updated";
    }
    // The selection is tested again because Apply clears it: in the frame of an Apply click,
    // Delete is no longer drawn and cannot act on the same note.
    if (mode.selected_note) {
        ImGui::SameLine();
        if (button(ctx, "Delete note").clicked && delete_selected_note(mode)) status_text = "Note deleted";
    }
}

}  // namespace

bool apply_note_edit(DrawingModeState& mode) {
    // The selection is taken and cleared before any check, so it is gone even when the answer is
    // false.
    const std::optional<std::size_t> target = std::exchange(mode.selected_note, std::nullopt);
    auto& list = mode.working.annotations.annotations;
    // The stored index can outlive its note, so it is checked against the list, and the entry's
    // type is checked next; either mismatch leaves the annotations untouched.
    if (!target || *target >= list.size()) return false;
    auto* note = std::get_if<drawing_annotation::Note>(&list[*target]);
    if (!note) return false;
    note->text = mode.note_text;
    return true;
}

std::optional<std::string_view> dimension_pick_prompt(const DrawingModeState& mode) {
    if (!mode.dimension_first_pick) return std::nullopt;
    // The second pick is tested before the kind of the first, since with both picks made only the
    // label is left to place, even after a vertex.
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
        // The latest pick is tested first: once the second edge is set the first is normally set
        // as well, and testing that one first would repeat the earlier prompt.
        if (mode.angular_second_edge) return "Angular dimension: click to place the label.";
        if (mode.angular_first_edge) return "Angular dimension: click a second, non-parallel edge in the same view.";
        return "Angular dimension: click a straight edge.";
    }
    if (is_gdt_tool(tool)) {
        return mode.symbol_anchor ? "GD&T: click to place the frame or datum letter."
                                  : "GD&T: click an edge to anchor the leader.";
    }
    if (is_set_tool(tool)) {
        if (!mode.set_origin) return "Dimension set: click its origin endpoint.";
        // One target is enough to place the label, so the prompt offers both choices from the
        // first target on.
        if (mode.set_targets.empty()) return "Dimension set: click one or more target endpoints.";
        return "Dimension set: click another target or place the label.";
    }
    return std::nullopt;
}

void annotation_editor(UiContext& ctx, std::string& status_text, DrawingModeState& mode) {
    ImGui::PushID("annotation_editor");
    bool first = true;
    // The row's items follow each other left to right.
    const auto next_item = [&] {
        // Joins the previous item's line, except for the first item, which must start the row
        // instead of continuing whatever was drawn before it.
        if (!first) ImGui::SameLine();
        first = false;
    };
    if (mode.active_tool == K::Note) {
        next_item();
        note_section(ctx, status_text, mode);
    }
    // The symbol fields and the GD&T buttons belong to the symbol editing of the sheet; the row
    // keeps their place after the note section.
    if (auto prompt = dimension_pick_prompt(mode)) {
        next_item();
        label(ctx, *prompt);
    }
    if (auto prompt = annotation_tool_prompt(mode)) {
        next_item();
        label(ctx, *prompt);
    }
    ImGui::PopID();
}

void center_marks_rows(UiContext&, std::string&, DrawingModeState&) {}

}  // namespace cad::ui
