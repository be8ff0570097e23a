/*
 * Lists what went wrong in the active session's last rebuild and carries out what the user picks
 * from that list. Each frame whats_wrong_window collects the rows, lets whats_wrong_panel draw
 * them and note clicks in a fresh WhatsWrongRequests, and changes the session only after the ImGui
 * window has ended. The session therefore stays as it was while its messages are being drawn.
 */
#include "ui/shell/whats_wrong.h"

#include <imgui.h>

#include <algorithm>

#include "document/history.h"
#include "ui/kit/input_queries.h"
#include "ui/kit/status_widgets.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/shell/status_bar.h"

namespace cad::ui {

// Starts from the rows made of the rebuild errors and appends features whose own status is an
// error. If the rebuild errors name feature 4 while features 4 and 7 both carry an error status, 4
// keeps its first row and only 7 is added.
std::vector<ProblemRow> whats_wrong_window_rows(const DocumentSession& session) {
    std::vector<ProblemRow> rows = whats_wrong_rows(session.part, session.rebuild_errors);
    for (const FeatureNode& node : session.part.features) {
        const auto* error = std::get_if<feature_status::Error>(&node.status);
        if (!error) continue;
        const bool listed = std::ranges::any_of(rows, [&](const ProblemRow& r) { return r.feature == node.id; });
        // The last field, exists, is true because the node was just read from the tree itself.
        if (!listed) rows.push_back({node.id, node.name, error->message, true});
    }
    return rows;
}

// Only sets flags in `requests` and clears none, so the caller must pass a fresh one each frame.
// `messages` is shown under one of two headings, chosen by job_failed.
void whats_wrong_panel(UiContext& ctx, const std::vector<ProblemRow>& rows, const std::vector<std::string>& messages,
                       bool job_failed, bool dark, WhatsWrongRequests& requests) {
    const StatusBarPalette& palette = status_bar_palette(dark);
    const Color32 error = palette[palette_entry::kError];
    const Color32 text = palette[palette_entry::kPrimaryText];
    if (rows.empty() && messages.empty()) label(ctx, "No rebuild errors.");
    if (job_failed && !messages.empty()) {
        status_label(ctx, "Rebuild failed", error);
        // A wrap position of 0 wraps at the window's right edge, which long failure texts need in
        // a window of fixed width.
        ImGui::PushTextWrapPos(0.0f);
        for (const std::string& m : messages) label(ctx, m);
        ImGui::PopTextWrapPos();
        ImGui::Separator();
    } else if (!messages.empty()) {
        status_label(ctx, "Equation errors", error);
        for (const std::string& e : messages) label(ctx, e);
        ImGui::PushTextWrapPos(0.0f);
        label(ctx,
              "Geometry may still show previous dimension values. Fix the expressions and rebuild before "
              "exporting.");
        ImGui::PopTextWrapPos();
        if (button(ctx, "Open Equations").clicked) {
            requests.open_equations = true;
            requests.close = true;
        }
        ImGui::Separator();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProblemRow& row = rows[i];
        // Each row has a button with the same text; the row index on the ID stack keeps ImGui from
        // treating them as one control.
        ImGui::PushID(static_cast<int>(i));
        // The title takes the error colour while the feature exists and the ordinary text colour
        // once it is gone.
        ImGui::PushStyleColor(ImGuiCol_Text, row.exists ? IM_COL32(error.r, error.g, error.b, error.a)
                                                        : IM_COL32(text.r, text.g, text.b, text.a));
        label(ctx, row.name, kButtonStyle);
        ImGui::PopStyleColor();
        label(ctx, row.message);
        const Response go = button(ctx, "Go to feature", row.exists);
        if (!row.exists) status_hover(ctx, go, "This feature is no longer in the tree");
        if (go.clicked) requests.go_to_feature = row.feature;
        ImGui::Separator();
        ImGui::PopID();
    }
    if (button(ctx, "Close").clicked) requests.close = true;
}

void whats_wrong_window(AppState& app, UiContext& ctx) {
    const std::vector<ProblemRow> rows = whats_wrong_window_rows(app.active_session());
    WhatsWrongRequests requests;
    // The position applies only the first time, so the user can move the window; NoSavedSettings
    // keeps that move out of ImGui's settings file. The size is set every frame, and its height of
    // 0 means fit to the contents.
    ImGui::SetNextWindowPos({420.0f, 200.0f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({420.0f, 0.0f}, ImGuiCond_Always);
    if (ImGui::Begin("Whats Wrong", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        whats_wrong_panel(ctx, rows, app.active_session().rebuild_messages, app.active_session().rebuild_job_failed,
                          app.theme == ThemeMode::dark, requests);
    }
    // Position and size belong to ImGui's current window, so they must be read before End; the
    // Escape test below needs them.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();

    const StatusHover key = ctx_status_hover(ctx);
    const Rect window = Rect::from_min_size({pos.x, pos.y}, {size.x, size.y});
    if (key.escape && key.hover && window.contains(*key.hover)) requests.close = true;

    // The feature is looked up again in the live session instead of relying on the row. Outside
    // part mode, or when the lookup fails, the request is dropped. A jump leaves the window open.
    if (requests.go_to_feature && app.active_session().editor_mode == EditorMode::Part &&
        find_feature(app.active_session().part, *requests.go_to_feature)) {
        const TreeKey row = TreeKey::feature(*requests.go_to_feature);
        set_selected_feature(PartContext{app}, row, SelectionItem::feature(*requests.go_to_feature));
        // The tree scrolls the row into view and takes the keyboard when it next draws it.
        part_live_tab(app.active_session().wings).tree.scroll_to_key = row;
        part_live_tab(app.active_session().wings).tree.focus_key = row;
    }
    // "Open Equations" sets both flags, so the dialog opens and this window closes in the same
    // frame.
    if (requests.open_equations) app.active_session().equations_dialog_open = true;
    if (requests.close) app.active_session().whats_wrong_open = false;
}

}  // namespace cad::ui
