// The drawing tree of the left panel in drawing mode.

#include "ui/drawing/drawing_tree.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <variant>

#include "drawing/drawing_sheets.h"
#include "ui/drawing/core/drawing_dimension_tool.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/tree_menus.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

namespace {

constexpr float kSheetNameFieldWidth = 120.0f;

// Each colour has a light tone for the dark theme and a deep one for the light theme, so that the
// text stands out from either background.
Color32 amber(bool dark) { return dark ? Color32::opaque(230, 194, 122) : Color32::opaque(122, 80, 0); }
Color32 error_red(bool dark) { return dark ? Color32::opaque(244, 160, 151) : Color32::opaque(163, 38, 27); }

ImVec4 im_colour(Color32 c) { return ImGui::ColorConvertU32ToFloat4(IM_COL32(c.r, c.g, c.b, c.a)); }

Response coloured_label(UiContext& ctx, std::string_view text, Color32 colour) {
    // The push and pop enclose just this label; a push left without its pop would tint the widgets
    // drawn after it.
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(colour));
    Response r = label(ctx, text);
    ImGui::PopStyleColor();
    return r;
}

// The repair section's sentences, wrapped at the panel's edge so that they are read whole.
Response wrapped_coloured_label(UiContext& ctx, std::string_view text, Color32 colour) {
    ImGui::PushTextWrapPos(0.0f);
    Response r = coloured_label(ctx, text, colour);
    ImGui::PopTextWrapPos();
    return r;
}

// Buttons of every row read "Rename", "Delete", ...; their accessible names say which row's.
void name_node(UiContext& ctx, const Response& r, std::string name) {
    // With accessibility off there is no node to rename, so the lookup is skipped.
    if (!ctx.access().active()) return;
    if (AccessNode* n = ctx.access().find(r.id)) n->label = std::move(name);
}

// A button that reads `caption` and is known to assistive tools as `name`; the toolkit id comes
// from the name, so rows with the same captions do not collide.
Response named_button(UiContext& ctx, std::string_view caption, const std::string& name) {
    // The id scope makes equal captions distinct, so two rows sharing a name would still collide.
    // The accessible name can be set after the pop because it is found through the id in the
    // response.
    ImGui::PushID(name.c_str());
    Response r = button(ctx, caption);
    ImGui::PopID();
    name_node(ctx, r, name);
    return r;
}

std::optional<std::string_view> annotation_row_label(const DrawingAnnotation& annotation,
                                                     const std::optional<std::string>*& reason) {
    namespace a = drawing_annotation;
    // For the three kinds that can lose their attachment, reason is pointed at the annotation's
    // own field, so it is valid only while the annotation lives. For other kinds it is left
    // untouched and no label is returned.
    if (const auto* note = std::get_if<a::Note>(&annotation)) {
        reason = &note->leader_unresolved;
        return "Note leader";
    }
    if (const auto* mark = std::get_if<a::CenterMark>(&annotation)) {
        reason = &mark->unresolved;
        return "Center mark";
    }
    if (const auto* line = std::get_if<a::Centerline>(&annotation)) {
        reason = &line->unresolved;
        return "Centerline";
    }
    return std::nullopt;
}

// Under the row's text: beside a sentence in the narrow tree they would stand past its edge.
std::optional<RepairRequest> repair_buttons(UiContext& ctx, const std::string& row_name) {
    // The zero index in both requests is a placeholder; the row function that calls this puts in
    // the real one.
    std::optional<RepairRequest> out;
    if (named_button(ctx, "Reattach", "Reattach " + row_name).clicked)
        out = RepairRequest{RepairRequest::Action::Reattach, 0};
    ImGui::SameLine();
    if (named_button(ctx, "Delete", "Delete " + row_name).clicked)
        out = RepairRequest{RepairRequest::Action::Delete, 0};
    return out;
}

// The text before ": " names the row for its buttons ("Dimension 3", "Note leader").
std::string row_name_of(const UnresolvedTreeRow& row) {
    // Only the first ": " splits, so a reason containing colons of its own does no harm:
    // "Dimension 3: lost: edge" gives "Dimension 3". A text without the separator is used whole.
    const std::size_t colon = row.text.find(": ");
    return colon == std::string::npos ? row.text : row.text.substr(0, colon);
}

}  // namespace

std::string drawing_tree_count_line(std::size_t count, std::string_view plural_noun) {
    return fmt::format("{} {}", count, plural_noun);
}

std::vector<UnresolvedTreeRow> unresolved_dimension_rows(const DrawingSheetPage& page) {
    std::vector<UnresolvedTreeRow> rows;
    for (std::size_t i = 0; i < page.dimensions.size(); ++i) {
        const auto& why = page.dimensions[i].unresolved;
        // The stored index counts from zero for the repair commands while the text counts from
        // one, so index 2 reads "Dimension 3".
        if (why) rows.push_back({i, fmt::format("Dimension {}: {}", i + 1, *why)});
    }
    return rows;
}

std::vector<UnresolvedTreeRow> unresolved_annotation_rows(const DrawingSheetPage& page) {
    std::vector<UnresolvedTreeRow> rows;
    const auto& annotations = page.annotations.annotations;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const std::optional<std::string>* why = nullptr;
        const auto row_label = annotation_row_label(annotations[i], why);
        // Three things must hold: a kind that can be unresolved, a field to read, and a reason in
        // that field. An annotation that is still attached stops at the last test and gets no row.
        if (row_label && why && *why) rows.push_back({i, fmt::format("{}: {}", *row_label, **why)});
    }
    return rows;
}

std::string unresolved_heading(std::size_t count) {
    return fmt::format("{} item(s) could not be reattached by the last refresh", count);
}

std::optional<DrawingSourceNote> drawing_source_note(const DrawingModeState& state) {
    // Staleness is tested first, so a changed model is reported even when the snapshot hint would
    // apply too.
    if (state.working.source_stale)
        return DrawingSourceNote{true,
                                 "Model changed after this sheet was created. This drawing retains its saved "
                                 "geometry."};
    if (!state.source_mode && state.working.source)
        return DrawingSourceNote{false, "Snapshot drawing: use Load source model to add section or projected views."};
    return std::nullopt;
}

bool select_drawing_sheet(DrawingModeState& state, std::size_t index) {
    DrawingDocument drawing = collect_drawing_sheets(state);
    // The choice is made on a local set of sheets. If the index is refused, load_drawing_sheets is
    // not reached and the caller gets false.
    if (!select_sheet(drawing, index)) return false;
    load_drawing_sheets(state, std::move(drawing));
    return true;
}

void click_tree_view(DrawingModeState& state, ViewId view) {
    const DrawingView* found = nullptr;
    for (const DrawingView& v : state.working.views)
        if (v.id == view) found = &v;
    // A detail view becomes the target of the detail editor and leaves the sheet's selection
    // alone. An id no longer among the views clears that target, and any other view becomes the
    // selected one, dropping a selected dimension so that the two are not selected together.
    if (found && found->detail) {
        state.detail_edit_target = view;
        return;
    }
    if (!found) {
        state.detail_edit_target.reset();
        return;
    }
    state.selected_view = view;
    state.selected_dimension.reset();
}

// Assigning a fresh state clears everything the reattach had gathered, not merely a flag.
void cancel_drawing_reattach(DrawingModeState& state) { state.reattach = ReattachState{}; }

// The returned text is meant for the status line: the prompt for the next pick, the reason a
// deletion was refused, or a confirmation. If starting the reattach leaves no prompt, the text is
// empty.
std::string run_dimension_repair(DrawingModeState& state, const RepairRequest& request) {
    if (request.action == RepairRequest::Action::Reattach) {
        begin_dimension_reattach(state, request.index);
        return reattach_prompt(state).value_or(std::string{});
    }
    if (auto removed = delete_dimension(state, request.index); !removed) return removed.error();
    return "Dimension deleted";
}

std::string run_annotation_repair(DrawingModeState& state, const RepairRequest& request) {
    if (request.action == RepairRequest::Action::Reattach) {
        begin_annotation_reattach(state, request.index);
        return reattach_prompt(state).value_or(std::string{});
    }
    if (auto removed = delete_annotation(state, request.index); !removed) return removed.error();
    return "Annotation deleted";
}

// Draws one sheet's row, either as a name field or as a name with buttons. Select, remove and
// commit are only noted in out, because the caller is still looping over the sheets and carrying
// them out here could change that list. Starting or cancelling a rename touches just the edit
// state, so it happens at once.
void drawing_item_rename_bar(UiContext& ctx, DrawingModeState& state, std::size_t index, SheetRowRequests& out) {
    const std::string& name = state.document.sheets[index].name;
    // The field's id "##sheet_name" is the same for every sheet; the index in the id stack keeps
    // them apart.
    ImGui::PushID(static_cast<int>(index));
    // The edit's sheet is optional, and an empty one equals no index, so without a rename in
    // progress every row takes the other branch.
    if (state.sheet_name_edit.sheet == index) {
        const Response field =
            text_field(ctx, "##sheet_name", state.sheet_name_edit.buffer, "Sheet name", kSheetNameFieldWidth);
        name_node(ctx, field, "Name of " + name);
        ImGui::SameLine();
        if (named_button(ctx, "OK", "OK rename of " + name).clicked) out.commit_rename = true;
        ImGui::SameLine();
        // The buffer keeps its text; the next Rename replaces it anyway.
        if (named_button(ctx, "Cancel", "Cancel rename of " + name).clicked) state.sheet_name_edit.sheet.reset();
    } else {
        // As wide as its name: a selectable across the row would take the pointer from the buttons
        // beside it, so a real click on Rename or Remove would only select the sheet.
        const Pos2 size{std::max(ImGui::CalcTextSize(name.c_str()).x, 1.0f), 0.0f};
        // ImGui reads a zero width as the rest of the row, so the size above is held to at least 1
        // for a sheet with an empty name.
        if (selectable(ctx, name, index == state.document.active_sheet, true, size).clicked) out.select = index;
        ImGui::SameLine();
        if (named_button(ctx, "Rename", "Rename " + name).clicked) begin_sheet_rename(state, index);
        ImGui::SameLine();
        if (named_button(ctx, "Remove", "Remove " + name).clicked) out.remove = index;
    }
    ImGui::PopID();
}

void drawing_view_context_menu(UiContext& ctx, std::optional<ViewId>& delete_request, ViewId view) {
    if (button(ctx, "Delete view").clicked) {
        delete_request = view;
        // A plain button does not close the popup it sits in, so the menu is closed by hand.
        ImGui::CloseCurrentPopup();
    }
}

// Returns true in the frame Cancel is clicked. The reattach itself is left running; the caller
// ends it.
bool reattach_pending_bar(UiContext& ctx, std::string_view prompt, Color32 colour) {
    wrapped_coloured_label(ctx, fmt::format("{}\u2026", prompt), colour);
    return named_button(ctx, "Cancel", "Cancel reattach").clicked;
}

std::optional<RepairRequest> unresolved_dimension_row(UiContext& ctx, const UnresolvedTreeRow& row, Color32 colour) {
    wrapped_coloured_label(ctx, row.text, colour);
    auto out = repair_buttons(ctx, row_name_of(row));
    // The row's index goes into the request unchanged, so it is valid only while the page's list
    // is as it was when the rows were built.
    if (out) out->index = row.index;
    return out;
}

std::optional<RepairRequest> unresolved_annotation_row(UiContext& ctx, const UnresolvedTreeRow& row, Color32 colour) {
    wrapped_coloured_label(ctx, row.text, colour);
    // Two notes can both have lost their leaders; the index tells their buttons apart.
    auto out = repair_buttons(ctx, fmt::format("{} {}", row_name_of(row), row.index + 1));
    if (out) out->index = row.index;
    return out;
}

// Draws the whole tree once per frame, from sheets down to the source note. Clicks inside a loop
// are collected first and carried out after it, so no list changes while its rows are being drawn.
// Sheet requests are handled before the view rows, which read the working sheet afterwards.
void drawing_tree(UiContext& ctx, AppState& app) {
    DrawingModeState& mode = drawing_mode_state(app.active_session());
    const bool dark = ctx.dark_mode();
    label(ctx, "Drawing", kHeadingStyle);

    // ---- sheets
    SheetRowRequests sheets;
    for (std::size_t i = 0; i < mode.document.sheets.size(); ++i) drawing_item_rename_bar(ctx, mode, i, sheets);
    if (sheets.commit_rename) {
        if (auto renamed = commit_sheet_rename(mode); renamed) app.status_text = "Sheet renamed";
        else app.status_text = renamed.error();
    }
    if (sheets.remove) {
        const DeleteTarget target{DeleteTargetKind::DrawingSheet, {}, *sheets.remove};
        // The target is a local and the span covers just that one, so the request is made while it
        // is still in scope.
        request_delete(app.active_session(), std::span(&target, 1));
    }
    if (sheets.select) select_drawing_sheet(mode, *sheets.select);

    // ---- views
    ImGui::Separator();
    label(ctx, "Views");
    // At most one click and one delete request are kept as ids, not as references into the views,
    // and acted on once the loop is done.
    std::optional<ViewId> clicked;
    std::optional<ViewId> delete_view;
    for (const DrawingView& view : mode.working.views) {
        // Views may share a name; the id keeps their widgets distinct.
        ImGui::PushID(static_cast<int>(view.id));
        Response r;
        if (view.detail) {
            r = selectable(ctx, view.name, mode.detail_edit_target == view.id);
            widget_hover_text(ctx, r, "Select to edit its scale and radius in Properties; right-click to delete it");
        } else {
            r = label(ctx, view.name);
            widget_hover_text(ctx, r, "Click to select it on the sheet; right-click to delete it");
        }
        if (r.clicked) clicked = view.id;
        std::array<std::uint8_t, sizeof(ViewId)> key{};
        // The popup's key is the raw bytes of the view's id, so an open menu stays with its view
        // even if the view's position in the list changes.
        std::memcpy(key.data(), &view.id, sizeof(ViewId));
        if (begin_tree_row_popup("drawing-view", key, r.secondary_clicked)) {
            drawing_view_context_menu(ctx, delete_view, view.id);
            // ImGui wants EndPopup only when the popup was actually opened, hence its place inside
            // the branch.
            ImGui::EndPopup();
        }
        ImGui::PopID();
    }
    if (clicked) click_tree_view(mode, *clicked);
    if (delete_view) {
        const DeleteTarget target{DeleteTargetKind::DrawingView, {}, *delete_view};
        request_delete(app.active_session(), std::span(&target, 1));
    }

    // ---- counts
    ImGui::Separator();
    label(ctx, drawing_tree_count_line(mode.working.dimensions.size(), "dimensions"));
    label(ctx, drawing_tree_count_line(mode.working.annotations.annotations.size(), "annotations"));

    // ---- repair rows
    const std::vector<UnresolvedTreeRow> dimension_rows = unresolved_dimension_rows(mode.working);
    const std::vector<UnresolvedTreeRow> annotation_rows = unresolved_annotation_rows(mode.working);
    if (!dimension_rows.empty() || !annotation_rows.empty()) {
        const Color32 colour = amber(dark);
        ImGui::Separator();
        // The heading counts both kinds together: two dimensions and one annotation read "3
        // item(s)".
        wrapped_coloured_label(ctx, unresolved_heading(dimension_rows.size() + annotation_rows.size()), colour);
        if (const auto prompt = reattach_prompt(mode)) {
            if (reattach_pending_bar(ctx, *prompt, colour)) {
                cancel_drawing_reattach(mode);
                app.status_text = "Reattach canceled";
            }
        }
        // The repair waits until all rows are drawn. Deleting index 1 within the loop would shift
        // later dimensions down, and a following row holding index 2 would then name the wrong
        // one.
        std::optional<RepairRequest> dimension_request;
        for (const UnresolvedTreeRow& row : dimension_rows)
            if (auto r = unresolved_dimension_row(ctx, row, colour)) dimension_request = r;
        if (dimension_request) app.status_text = run_dimension_repair(mode, *dimension_request);
        // A dimension deletion does not move annotation indices, so the rows worked out above
        // still name their annotations.
        std::optional<RepairRequest> annotation_request;
        for (const UnresolvedTreeRow& row : annotation_rows)
            if (auto r = unresolved_annotation_row(ctx, row, colour)) annotation_request = r;
        if (annotation_request) app.status_text = run_annotation_repair(mode, *annotation_request);
    }

    // ---- source note, wrapped at the panel's edge: a sentence, read whole in a narrow tree
    if (const auto note = drawing_source_note(mode)) {
        ImGui::PushTextWrapPos(0.0f);
        // Only a stale sheet is shown in the error colour; the snapshot hint is ordinary text.
        if (note->stale) coloured_label(ctx, note->text, error_red(dark));
        else label(ctx, note->text);
        ImGui::PopTextWrapPos();
    }
}

}  // namespace cad::ui
