/*
 * Draws the equations window frame by frame and carries out what was clicked in it. Each frame
 * equations_dialog first drops outdated typed texts and evaluates the globals, then draws either
 * the page or the delete question, and acts on a deletion only after the window has ended. Typed
 * but uncommitted text, the fields for a new global and the pending question are kept between
 * frames in the session's equations_edit. Adding a global and committing a row both go through
 * store_global, which records the undo step before it asks for the rebuild.
 */
#include "ui/part/equations_window.h"

#include <imgui.h>

#include <fmt/format.h>

#include <cfloat>
#include <utility>
#include <vector>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/panels.h"
#include "ui/kit/widgets.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pending_text_field.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

constexpr float kEquationsWidth = 620.0f;
constexpr ImU32 kErrorColor = IM_COL32(200, 60, 60, 255);

void error_label(UiContext& ctx, std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kErrorColor);
    label(ctx, text);
    ImGui::PopStyleColor();
}

// Serves new names as well as existing ones: add_global_row passes a name the map does not hold
// yet.
void store_global(DocumentSession& session, const std::string& name, std::string expression) {
    undo_edit_global(session.part_history(), session.part, name, std::move(expression));
    request_rebuild(session);
}

// One row per global: name, expression, value or "error", usage and "Delete".
void globals_grid(UiContext& ctx, PartContext context, const GlobalsDisplay& shown,
                  std::optional<std::string>& delete_request) {
    // Counted once, ahead of the rows; a global without an entry is shown with a count of 0.
    const auto usage = dimension_usage_counts(context.session.part);
    // The rows are drawn from a copy of the names: a commit changes the map mid-loop.
    std::vector<std::string> names;
    names.reserve(context.session.part.globals.size());
    for (const auto& [name, text] : context.session.part.globals) names.push_back(name);
    if (names.empty()) return;
    // When BeginTable returns false, EndTable must not be called, hence the early return.
    if (!ImGui::BeginTable("globals_grid", 4, ImGuiTableFlags_SizingFixedFit)) return;
    ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed);
    // The expression column takes the width the three fixed ones leave. The column names are not
    // drawn, as no header row is submitted.
    ImGui::TableSetupColumn("expression", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("usage", ImGuiTableColumnFlags_WidthFixed);
    for (const std::string& name : names) {
        const std::string& stored = context.session.part.globals.at(name);
        // try_emplace seeds the entry from the stored text only when there is none, so half-typed
        // text survives from frame to frame. Text and base start out equal;
        // drop_stale_global_texts later compares the base with the stored expression.
        PendingText& pending = part_tab_state(context.session)
                                   .equations_edit.globals.try_emplace(name, PendingText{stored, stored})
                                   .first->second;
        // The fields and Delete buttons have the same ids in each row, so the name on the id stack
        // keeps them apart.
        ImGui::PushID(name.c_str());
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        label(ctx, name);
        ImGui::TableNextColumn();
        // A width of -FLT_MIN makes the field reach the right edge of its column.
        const bool commit = pending_text_field(ctx, "##expression", "Expression of " + name, pending, -FLT_MIN);
        ImGui::TableNextColumn();
        // The values were computed before the page was drawn, so a text committed in this frame
        // shows its new value from the next frame on. A global missing from the values is one that
        // did not evaluate.
        if (const auto value = shown.values.find(name); value != shown.values.end()) {
            label(ctx, fmt::format("= {}", format_number(value->second)));
        } else {
            error_label(ctx, "error");
        }
        ImGui::TableNextColumn();
        const auto used = usage.find(name);
        weak_label(ctx, dimension_usage_text(used == usage.end() ? 0 : used->second), false);
        ImGui::SameLine();
        const Response del = button(ctx, "Delete");
        // The visible text is the same on each button; the accessibility label adds the name, such
        // as "Delete Width".
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(del.id) : nullptr) n->label = "Delete " + name;
        // Only noted here: equations_dialog decides after the window has ended whether to delete
        // or to ask.
        if (del.clicked) delete_request = name;
        ImGui::PopID();
        if (commit) {
            // Copied first, because the erase below destroys the entry that pending refers to.
            std::string text = pending.text;
            // The row starts again from the stored text, which is now the typed one.
            part_tab_state(context.session).equations_edit.globals.erase(name);
            store_global(context.session, name, std::move(text));
        }
    }
    ImGui::EndTable();
}

}  // namespace

void add_global_row(UiContext& ctx, PartContext context) {
    EquationsEditState& fields = part_tab_state(context.session).equations_edit;
    ImGui::PushID("add_global");
    const Response name = text_field(ctx, "##name", fields.new_name, "Name", 140.0f);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(name.id) : nullptr) n->label = "New global name";
    ImGui::SameLine();
    label(ctx, "=");
    ImGui::SameLine();
    const Response expression =
        text_field(ctx, "##expression", fields.new_expression, "Expression, e.g. Width/2 + 5", 260.0f);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(expression.id) : nullptr)
        n->label = "New global expression";
    ImGui::SameLine();
    if (button(ctx, "Add", can_add_global(context.session.part, fields.new_name)).clicked) {
        // The name is trimmed at this point and the field keeps the spaces as typed. Both fields
        // are emptied after the store, which reads them.
        store_global(context.session, std::string(trim_unicode_whitespace(fields.new_name)), fields.new_expression);
        fields.new_name.clear();
        fields.new_expression.clear();
    }
    ImGui::PopID();
}

void global_variables_page(UiContext& ctx, PartContext context, const GlobalsDisplay& shown,
                           std::optional<std::string>& delete_request) {
    label(ctx, "Global variables:");
    if (shown.error) error_label(ctx, *shown.error);
    globals_grid(ctx, context, shown, delete_request);
    spaced_separator();
    label(ctx, "Add global:");
    add_global_row(ctx, context);
    spaced_separator();
    // Closing leaves equations_edit alone, so unfinished text is still there on reopening unless
    // it has become stale.
    if (button(ctx, "Close").clicked) context.equations_dialog_open = false;
}

void drop_stale_global_texts(PartContext context) {
    EquationsEditState& edit = part_tab_state(context.session).equations_edit;
    // Replacing the whole state also clears the new-global fields and an open delete question, not
    // just the row texts.
    if (edit.session != context.session.id) {
        edit = EquationsEditState{};
        edit.session = context.session.id;
        return;
    }
    // For example, a text typed over "10" is dropped once the stored expression reads "12",
    // whatever was typed.
    std::erase_if(edit.globals, [&](const auto& entry) {
        const auto stored = context.session.part.globals.find(entry.first);
        return stored == context.session.part.globals.end() || stored->second != entry.second.base;
    });
}

// answer is written only on a click, so the caller has to start it at None to recognise a frame
// without one.
void delete_global_question(UiContext& ctx, const std::string& name, const std::vector<std::string>& users,
                            DeleteGlobalAnswer& answer) {
    label(ctx, fmt::format("Delete the global {}?", name));
    label(ctx, "It drives:");
    for (const std::string& user : users) label(ctx, "  " + user);
    wrapped_label(ctx, fmt::format("Their expressions stay and no longer evaluate: each keeps its last value, and the "
                                   "rebuild names it until {} is added again.",
                                   name));
    spaced_separator();
    if (button(ctx, "Delete " + name).clicked) answer = DeleteGlobalAnswer::Delete;
    ImGui::SameLine();
    if (button(ctx, "Keep " + name).clicked) answer = DeleteGlobalAnswer::Keep;
}

void equations_dialog(UiContext& ctx, PartContext context) {
    // Keyboard state is read before the window is drawn, so a field that gives up the keyboard
    // during this frame still counts as typing when Escape is judged at the end.
    const bool typing = text_field_holds_keyboard();
    const bool escape = ctx.input().key_pressed(Key::Escape);
    // Has to precede the grid, which would otherwise offer an outdated text for committing.
    drop_stale_global_texts(context);
    const GlobalsDisplay shown = evaluate_globals_for_display(context.session.part);

    EquationsEditState& edit = part_tab_state(context.session).equations_edit;
    // A question about a global that is gone meanwhile (undo, another edit) has no answer to wait for.
    if (edit.delete_asked && !context.session.part.globals.contains(*edit.delete_asked)) edit.delete_asked.reset();
    const std::vector<std::string> users =
        edit.delete_asked ? global_users(context.session.part, *edit.delete_asked) : std::vector<std::string>{};
    bool open = true;
    std::optional<std::string> delete_request;
    DeleteGlobalAnswer answer = DeleteGlobalAnswer::None;
    if (begin_chrome_window(ctx, "Equations", kEquationsWidth, open)) {
        // While it asks, the question is all the window shows: nothing else of it can be edited.
        if (edit.delete_asked) delete_global_question(ctx, *edit.delete_asked, users, answer);
        else global_variables_page(ctx, context, shown, delete_request);
    }
    end_chrome_window();

    // A global that drives nothing goes at once; one that does is asked about first.
    if (delete_request && !global_users(context.session.part, *delete_request).empty()) {
        edit.delete_asked = std::move(delete_request);
        delete_request.reset();
    }
    if (edit.delete_asked) {
        // The exchange ends the question and hands its name to the deletion below in one step.
        if (answer == DeleteGlobalAnswer::Delete) delete_request = std::exchange(edit.delete_asked, std::nullopt);
        else if (answer == DeleteGlobalAnswer::Keep || !open || escape) edit.delete_asked.reset();
        // This return comes before the deletion, so Escape or the close button wins over a Delete
        // click in the same frame.
        if (!open || escape) return;  // Escape and the close button answer the question, not the window
    }
    if (delete_request) {
        // Without this, a global added again under the same name and expression would come up with
        // the old typed text.
        edit.globals.erase(*delete_request);
        delete_global_variable(context.session, *delete_request);
        context.status_text = fmt::format("Deleted global {}", *delete_request);
    }
    // Escape pressed while a text field holds the keyboard belongs to that field and leaves the
    // window open.
    if (!open || (escape && !typing)) context.equations_dialog_open = false;
}

}  // namespace cad::ui
