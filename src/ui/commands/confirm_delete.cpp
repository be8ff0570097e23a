/*
 * Asks the user about each item to delete and runs the deletion once the last answer is in. The
 * shared state is the active session's pending delete: the candidates, the index of the one being
 * asked about, the confirmed targets and the options. Each frame the dialog builds its text from
 * that state, draws it and turns a click or key into one answer, which moves the index on or ends
 * the question. Nothing is deleted before the end, so Cancel also drops the items already answered
 * with Yes.
 */
#include "ui/commands/confirm_delete.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "document/deletion_plan.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "drawing/view_edit.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/delete_routing.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_panel_texts.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/context.h"
#include "ui/kit/panels.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// Used for both the heading's wrap position and the item list, so the two stay equally wide.
constexpr float kColumnWidth = 460.0f;
constexpr float kGap = 6.0f;

// Indexed by the numeric value of DeleteTargetKind, so the order must follow that enumeration. A
// kind added at its end without a label here is shown as "Item".
constexpr std::array<std::string_view, 9> kKindLabels = {"Feature",      "Sketch", "3D Sketch",
                                                         "Component",    "Mate",   "Component Pattern",
                                                         "Drawing View", "Sheet",  "Reference Mesh"};

// Builds an indented row such as "Sketch1 — absorbed sketch, deleted". The two flags say that it
// is not the current item and that it is a consequence.
void consequence(std::vector<ConfirmDeleteRow>& rows, std::string name, std::string_view note) {
    rows.push_back({fmt::format("{} \u2014 {}", name, note), false, true});
}

template <class Id>
bool holds(const std::vector<Id>& list, const Id& id) {
    return std::ranges::find(list, id) != list.end();
}

// The consequences of deleting the part item alone, with the window's options.
void part_consequences(const Document& part, const FeatureOutcomes& outcomes, const PendingDelete& pending,
                       const DeleteTarget& item, std::vector<ConfirmDeleteRow>& rows) {
    // The plan is made for this one item, not for the items confirmed so far, so the rows show
    // what this answer alone brings about.
    const DeleteTarget one[] = {item};
    const DeletePlan plan =
        apply_confirmed_delete(part, outcomes, one, pending.delete_absorbed, pending.delete_children);
    const auto deletes_sketch = [&](const SketchId& id) {
        return holds(plan.sketches, id) || holds(plan.sketches_3d, id);
    };
    // Remembers the sketches already shown, because the feature's own sketches can turn up again
    // in the plan's lists below and would otherwise get two rows.
    std::vector<SketchId> listed;
    if (item.kind == DeleteTargetKind::Feature) {
        if (const FeatureNode* node = find_feature(part, FeatureId(item.id))) {
            // Goes through the sketches the feature names, not those in the plan, so that a sketch
            // that stays is mentioned too, with its fate taken from the plan.
            for (const SketchId& id : feature_sketch_ids(node->def)) {
                if (holds(listed, id)) continue;
                listed.push_back(id);
                consequence(rows, sketch_name_for_delete(part, id),
                            deletes_sketch(id) ? "absorbed sketch, deleted" : "absorbed sketch, kept as a sketch");
            }
        }
    } else {
        listed.push_back(SketchId(item.id));  // the item itself is no consequence of its own
    }
    for (const FeatureId& id : plan.features) {
        // The plan contains the feature being asked about, which already has its own row.
        if (item.kind == DeleteTargetKind::Feature && id == FeatureId(item.id)) continue;
        consequence(rows, feature_name_or_deleted(part, id), "child feature, deleted");
    }
    // Adds the sketches that go with deleted children. If Extrude1 uses sketch A and its child
    // Extrude2 uses sketch B, and both options are on, the rows are A, Extrude2 and then B; A is
    // skipped here as already listed.
    for (const std::vector<SketchId>* deleted : {&plan.sketches, &plan.sketches_3d}) {
        for (const SketchId& id : *deleted) {
            if (holds(listed, id)) continue;
            listed.push_back(id);
            consequence(rows, sketch_name_for_delete(part, id), "absorbed sketch, deleted");
        }
    }
    // These features stay in the part but can no longer be rebuilt, so they come last, after
    // everything that is really removed.
    for (const FeatureId& id : plan.failing_features)
        consequence(rows, feature_name_or_deleted(part, id), "child feature, fails to rebuild");
}

// A component takes the mates that name it and the patterns it seeds with it.
void component_consequences(const AssemblyDoc& assembly, const ComponentId& id, std::vector<ConfirmDeleteRow>& rows) {
    for (const MateDef& mate : assembly.mates)
        if (mate_references(mate, id)) consequence(rows, mate.name, "mate, deleted");
    // Only the seed counts: a pattern is listed when the component is the one it repeats.
    for (const ComponentPattern& pattern : assembly.patterns)
        if (pattern.seed == id) consequence(rows, pattern.name, "component pattern, deleted");
}

// A view takes its dimensions and annotations with it, counted by deleting it from a copy.
void view_consequences(const DrawingModeState& drawing, ViewId view, std::vector<ConfirmDeleteRow>& rows) {
    // The trial deletion changes this copy only, so showing the question leaves the sheet as it
    // is.
    DrawingSheetPage copy = drawing.working;
    const auto deleted = delete_drawing_view(copy, view);
    // If the view cannot be deleted from the copy there is nothing to count, and the item gets no
    // consequence rows.
    if (!deleted) return;
    const auto counted = [&](std::uint64_t n, std::string_view noun) {
        // A count of 0 gives no row, 1 gives "1 dimension" and 3 gives "3 dimensions".
        if (n > 0) consequence(rows, fmt::format("{} {}{}", n, noun, n == 1 ? "" : "s"), "deleted");
    };
    counted(deleted->dimensions_removed, "dimension");
    counted(deleted->annotations_removed, "annotation");
}

bool answered_yes(const PendingDelete& pending, const DeleteTarget& t) {
    return std::ranges::any_of(pending.confirmed, [&](const DeleteTarget& c) { return same_delete_target(c, t); });
}

void run_deletion(AppState& app) {
    // The state is moved out and cleared before anything is deleted, so the dialog is closed by
    // then and references into the old pending delete must not be used afterwards. The caller must
    // have checked that a pending delete exists.
    PendingDelete pending = std::move(*app.active_session().pending_delete());
    app.active_session().pending_delete().reset();
    // Saved only when a deletion goes ahead: ticking the box and then cancelling leaves the
    // setting as it was.
    if (pending.dont_ask_again) set_confirm_delete_setting(SettingsContext{app}, false);
    // All confirmed targets go in one call, with the options as they stood at the last answer,
    // even for items confirmed before an option was changed.
    execute_delete_targets(app, pending.confirmed, pending.delete_absorbed, pending.delete_children);
}

}  // namespace

// The range test keeps a value beyond the table from reading past its end.
std::string_view delete_kind_label(DeleteTargetKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kKindLabels.size() ? kKindLabels[i] : std::string_view("Item");
}

// Looks among the flat sketches first, then the 3D ones. An id found in neither gets a
// placeholder, so the row still has a text.
std::string sketch_name_for_delete(const Document& part, const SketchId& id) {
    if (auto it = part.sketches.find(id); it != part.sketches.end()) return it->second.name;
    if (auto it = part.sketches_3d.find(id); it != part.sketches_3d.end()) return it->second.name;
    return "(deleted sketch)";
}

namespace {

// The views a sheet takes with it: the active sheet's live in the working copy.
std::span<const DrawingView> sheet_views(const DrawingModeState& drawing, std::uint64_t sheet) {
    if (sheet == drawing.document.active_sheet) return drawing.working.views;
    // A sheet number past the end gives an empty span, and so no rows. The span points into the
    // drawing's own storage and is valid only while that is unchanged.
    if (sheet < drawing.document.sheets.size()) return drawing.document.sheets[sheet].views;
    return {};
}

}  // namespace

// Changes nothing in its arguments. `drawing` and `assembly` may be null, in which case their
// consequences are left out.
ConfirmDeleteBody confirm_delete_body(const Document& part, const FeatureOutcomes& outcomes,
                                      const PendingDelete& pending, const DrawingModeState* drawing,
                                      const AssemblyDoc* assembly) {
    ConfirmDeleteBody body;
    const auto& items = pending.candidates;
    if (pending.index < items.size()) {
        const std::string& name = items[pending.index].name;
        // The index counts from zero and the text from one: index 1 of three items reads "(2 of
        // 3)". A single item gets the shorter question without a count.
        body.heading = items.size() == 1
                           ? fmt::format("Are you sure you want to delete '{}'?", name)
                           : fmt::format("Are you sure you want to delete the following items? Now: '{}' ({} of {})",
                                         name, pending.index + 1, items.size());
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DeleteCandidate& c = items[i];
        std::string text = fmt::format("{} ({})", c.name, delete_kind_label(c.target.kind));
        // Only items before the current one have an answer to show; the later ones appear with
        // just their name and kind.
        if (i < pending.index) text += answered_yes(pending, c.target) ? " \u2014 will be deleted" : " \u2014 kept";
        body.rows.push_back({std::move(text), i == pending.index, false});
        // Consequences are listed for the current item alone, directly under its row.
        if (i != pending.index) continue;
        // Mates, component patterns and reference meshes take nothing with them.
        if (is_part_target(c.target)) part_consequences(part, outcomes, pending, c.target, body.rows);
        if (assembly && c.target.kind == DeleteTargetKind::Component)
            component_consequences(*assembly, ComponentId(c.target.id), body.rows);
        if (drawing && c.target.kind == DeleteTargetKind::DrawingView)
            view_consequences(*drawing, c.target.number, body.rows);
        if (drawing && c.target.kind == DeleteTargetKind::DrawingSheet) {
            for (DeletedViewRow& row : deleted_sheet_view_rows(sheet_views(*drawing, c.target.number)))
                consequence(body.rows, std::move(row.name), row.note);
        }
    }
    // Looks at all candidates, not just the current one, so the two checkboxes do not come and go
    // while the questions move through a mixed list.
    body.dependant_options =
        std::ranges::any_of(items, [](const DeleteCandidate& c) { return is_part_target(c.target); });
    return body;
}

void answer_confirm_delete(AppState& app, DeleteAnswer answer) {
    if (!app.active_session().pending_delete()) return;
    PendingDelete& p = *app.active_session().pending_delete();
    switch (answer) {
        // The dialog calls this each frame, mostly with no answer, and the question then stays
        // open.
        case DeleteAnswer::None: return;
        case DeleteAnswer::Cancel: app.active_session().pending_delete().reset(); return;
        case DeleteAnswer::YesToAll:
            // Starts at the current item, so earlier answers stand. With four items answered Yes,
            // No and then Yes to All, the first, third and fourth are deleted.
            for (std::size_t i = p.index; i < p.candidates.size(); ++i) p.confirmed.push_back(p.candidates[i].target);
            run_deletion(app);
            return;
        case DeleteAnswer::Yes:
            if (p.index < p.candidates.size()) p.confirmed.push_back(p.candidates[p.index].target);
            [[fallthrough]];
        case DeleteAnswer::No:
            // Yes arrives here too, after storing its target; No differs only in storing nothing.
            ++p.index;
            if (p.index < p.candidates.size()) return;
            // With No to everything there is nothing to run, so the question is just closed.
            if (p.confirmed.empty()) app.active_session().pending_delete().reset();
            else run_deletion(app);
            return;
    }
}

void confirm_delete_dialog(UiContext& ctx, AppState& app) {
    if (!app.active_session().pending_delete()) return;
    PendingDelete& pending = *app.active_session().pending_delete();
    // Built anew each frame, so a changed option shows its effect on the listed consequences in
    // the next one.
    const ConfirmDeleteBody body =
        confirm_delete_body(app.active_session().part, app.active_session().rebuild_result().feature_results, pending,
                            &drawing_mode_state(app.active_session()), &app.active_session().assembly());

    DeleteAnswer clicked = DeleteAnswer::None;
    bool open = true;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The position is set only when the window appears; the user can move it afterwards.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    if (ImGui::Begin(
            "Confirm Delete", &open,
            ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        name_window_for_access(ctx, "Confirm Delete");
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kColumnWidth);
        if (!body.heading.empty()) label(ctx, body.heading);
        ImGui::PopTextWrapPos();
        const float list_height = std::min(240.0f, ImGui::GetTextLineHeightWithSpacing() * (body.rows.size() + 1));
        if (ImGui::BeginChild("confirm_delete_items", ImVec2(kColumnWidth, list_height), true)) {
            for (const ConfirmDeleteRow& row : body.rows) {
                if (row.consequence) {
                    ImGui::Indent();
                    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
                    label(ctx, row.text);
                    ImGui::PopStyleColor();
                    ImGui::Unindent();
                } else {
                    label(ctx, row.text, row.current ? kHeadingStyle : kBodyStyle);
                }
            }
        }
        // ImGui needs EndChild after BeginChild whatever that returned; the same goes for End
        // below.
        ImGui::EndChild();
        ImGui::Dummy(ImVec2(0, kGap));
        if (body.dependant_options) {
            checkbox(ctx, "Delete absorbed features", pending.delete_absorbed);
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Also delete the sketch a deleted feature was made from");
            checkbox(ctx, "Delete child features", pending.delete_children);
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip(
                    "Also delete the features that depend on what is deleted, instead of leaving them "
                    "failing");
        }
        checkbox(ctx, "Don't ask again", pending.dont_ask_again);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Delete without asking from now on; Options turns this back on");
        ImGui::Dummy(ImVec2(0, kGap));
        if (button(ctx, "Yes").clicked) clicked = DeleteAnswer::Yes;
        ImGui::SameLine();
        if (button(ctx, "Yes to All").clicked) clicked = DeleteAnswer::YesToAll;
        ImGui::SameLine();
        if (button(ctx, "No").clicked) clicked = DeleteAnswer::No;
        ImGui::SameLine();
        if (button(ctx, "Cancel").clicked) clicked = DeleteAnswer::Cancel;
    }
    ImGui::End();

    DeleteAnswer answer = clicked;
    // Closing the window counts as Cancel and takes precedence over a button.
    if (!open) answer = DeleteAnswer::Cancel;
    // Keys count only when no button was clicked and no text field is taking the typing. Enter
    // confirms the current item, not the rest.
    if (answer == DeleteAnswer::None && !ImGui::GetIO().WantTextInput) {
        if (ctx.input().key_pressed(Key::Escape)) answer = DeleteAnswer::Cancel;
        else if (ctx.input().key_pressed(Key::Enter)) answer = DeleteAnswer::Yes;
    }
    // Left until the window is finished, because answering can clear the state that `pending`
    // refers to.
    answer_confirm_delete(app, answer);
}

void delete_key_handler(UiContext& ctx, AppState& app) {
    // A panel that took the key (the tree's rows) has its request waiting for the frame's end.
    const DocumentSession& session = app.active_session();
    // Also does nothing while a question is open, so a second press cannot start another deletion,
    // or while a text field needs the key for editing.
    if (session.pending_delete() || !session.delete_requests().empty() || ImGui::GetIO().WantTextInput) return;
    if (ctx.input().key_pressed(Key::Delete)) dispatch_app_command(app, CommandKind::Delete);
}

}  // namespace cad::ui
