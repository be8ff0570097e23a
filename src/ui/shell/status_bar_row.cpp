// The toolkit step of the status bar: the bottom panel, its background and top rule, and the row
// laid out right to left from the centring gap (banner, units, work state, errors, warnings, a
// failed save, a drawing's dimension and annotation counts), with the selection summary and the
// status line in what is left on the left.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/kit/draw_list_painter.h"
#include "ui/kit/status_widgets.h"
#include "ui/shell/editing_banner.h"
#include "ui/shell/frame_update.h"
#include "ui/shell/status_bar.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

constexpr float kItemSpacing = 6.0f;
// How often a running job's progress is drawn anew.
constexpr std::chrono::milliseconds kRunningJobRefresh{100};
constexpr const char* kUnitsMenuId = "status_units_menu";
constexpr int kUnitsIconCell = 7 * 10 + 8;  // row 7, column 8 of the atlas

// Places items from the right edge leftwards, each vertically centred in the row.
class RightToLeft {
public:
    RightToLeft(float right, float top) : right_(right), top_(top) {}
    // Moves the cursor to the left of the last item for one `width` wide and `height` high.
    void place(float width, float height = ImGui::GetFrameHeight()) {
        right_ -= width;
        ImGui::SetCursorScreenPos({right_, top_ + std::max(0.0f, (kStatusRowHeight - height) * 0.5f)});
    }
    void space() { right_ -= kItemSpacing; }
    void separator(Color32 colour) {
        space();
        right_ -= 1.0f;
        ImGui::GetWindowDrawList()->AddLine({right_ + 0.5f, top_ + 4.0f},
                                            {right_ + 0.5f, top_ + kStatusRowHeight - 4.0f},
                                            IM_COL32(colour.r, colour.g, colour.b, colour.a));
        space();
    }
    [[nodiscard]] float right() const { return right_; }

private:
    float right_;
    float top_;
};

void units_menu(UiContext& ctx, DocumentSession& session) {
    if (!ImGui::BeginPopup(kUnitsMenuId)) return;
    const std::array<std::string, 5> rows = units_menu_rows(session.part.units);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (selectable(ctx, rows[i], kUnitSystems[i] == session.part.units).clicked) {
            change_document_units(session, kUnitSystems[i]);  // nothing when it is the current unit
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::EndPopup();
}

void status_bar_row(UiContext& ctx, AppState& app, const StatusBarPalette& palette, const Rect& row,
                    const StatusBarSnapshot& snapshot, SteadyTime now) {
    const Color32 text = palette[palette_entry::kPrimaryText];
    const Color32 weak = palette[palette_entry::kWeakText];
    const Color32 error = palette[palette_entry::kError];
    const Color32 warning = palette[palette_entry::kWarning];
    const bool dark = app.theme == ThemeMode::dark;

    const std::vector<ModeStatusLine> lines = mode_status_lines(app, snapshot);
    const std::optional<RunningJobLine> job = running_job_line(ConstPartContext{app}, now);
    std::optional<StatusStateLine> work = status_state_line(app.active_session());
    if (job) work = StatusStateLine{job->text, static_cast<std::uint8_t>(DocumentStatus::Rebuilding)};
    const std::string units = units_label(app.active_session().part.units);

    const float banner_width = editing_banner_width(ctx, app);
    const float work_width = work ? status_text_width(ctx, work->text) : 0.0f;
    const float units_width = status_icon_button_width(ctx, units);
    // The estimate counts the bare texts (the banner's, not its button); the 64 points stand for
    // the pill's margins, the icon, the separators and the spacing.
    const float estimate = status_text_width(ctx, editing_banner_text(app.active_session())) + work_width +
                           status_text_width(ctx, units) + 64.0f;
    const float first_width = lines.empty() ? 0.0f : status_text_width(ctx, lines.front().text);
    const float gap = status_row_gap(row.width(), first_width, estimate);

    RightToLeft cursor(row.max.x - gap, row.min.y);

    cursor.place(banner_width);
    editing_context_banner(ctx, app, palette);
    cursor.separator(weak);

    cursor.place(units_width, kStatusRowHeight);
    if (status_icon_button(ctx, kUnitsIconCell, units).clicked) ImGui::OpenPopup(kUnitsMenuId);
    units_menu(ctx, app.active_session());
    cursor.separator(weak);

    // Two rules never stand side by side: the counts' rule is left out right after the state's.
    bool after_rule = true;
    if (work) {
        // A job that runs long: Cancel, how far it is, then what it is (right to left).
        if (job && job->offers_cancel) {
            cursor.place(status_button_width(ctx, "Cancel"));
            if (status_button(ctx, "Cancel", text, true, running_job_cancel_hover(app.active_session())).clicked)
                stop_running_job(app);
            cursor.space();
        }
        if (job && job->progress) {
            cursor.place(status_text_width(ctx, *job->progress), ImGui::GetTextLineHeight());
            status_label(ctx, *job->progress, status_state_colour(work->kind, dark));
            cursor.space();
        }
        cursor.place(work_width, ImGui::GetTextLineHeight());
        status_label(ctx, work->text, status_state_colour(work->kind, dark),
                     status_state_hover(ConstPartContext{app}, snapshot, now));
        cursor.separator(weak);
    }
    if (snapshot.problem_count > 0) {
        const std::string caption = error_button_text(snapshot.problem_count, snapshot.first_problem);
        cursor.place(status_button_width(ctx, caption));
        if (status_button(ctx, caption, error, true, "Show the rebuild errors (Whats Wrong)").clicked) {
            app.active_session().whats_wrong_open = true;
        }
        cursor.space();
        after_rule = false;
    }
    if (snapshot.warning_count > 0) {
        const std::string caption = warning_text(snapshot.warning_count);
        cursor.place(status_text_width(ctx, caption), ImGui::GetTextLineHeight());
        status_label(ctx, caption, warning);
        cursor.space();
        after_rule = false;
    }
    if (snapshot.save_failure) {
        cursor.place(status_button_width(ctx, "\u00d7"));
        if (status_button(ctx, "\u00d7", error, false, "Dismiss save failure").clicked) app.save_failure.reset();
        cursor.place(status_button_width(ctx, "Save failed"));
        status_button(ctx, "Save failed", error, true, snapshot.save_failure.value_or(""));
        cursor.space();
        after_rule = false;
    }
    if (const std::optional<DrawingStatusCounts> counts = drawing_status_counts(app.active_session())) {
        for (const std::string* caption : {&counts->dimensions, &counts->annotations}) {
            if (!after_rule) cursor.separator(weak);
            after_rule = false;
            cursor.place(status_text_width(ctx, *caption), ImGui::GetTextLineHeight());
            status_label(ctx, *caption, text);
        }
        cursor.space();
    }

    // The left group: the selection summary, the status line and the mode's prompt, each after a
    // rule, clipped to what is left.
    const float left_end = std::max(row.min.x, cursor.right());
    ImGui::PushClipRect({row.min.x, row.min.y}, {left_end, row.max.y}, true);
    ImGui::SetCursorScreenPos({row.min.x + 4.0f, row.min.y + (kStatusRowHeight - ImGui::GetTextLineHeight()) * 0.5f});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ModeStatusLine& line = lines[i];
        if (i > 0) {
            ImGui::SameLine(0.0f, kItemSpacing);
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::GetWindowDrawList()->AddLine({at.x + 0.5f, row.min.y + 4.0f}, {at.x + 0.5f, row.max.y - 4.0f},
                                                IM_COL32(weak.r, weak.g, weak.b, weak.a));
            ImGui::SetCursorScreenPos({at.x + 1.0f + kItemSpacing, at.y});
        }
        // The whole line when it fits in what the row leaves; otherwise as much of it as fits,
        // ended at a word, with the whole of it on hover. Never cut by the clip in mid-word. A
        // line with details of its own (the rebuild's timings) keeps them as its hover text.
        const float room = left_end - ImGui::GetCursorScreenPos().x;
        if (room <= 0.0f) break;
        const std::string shown = fitted_text(line.text, room);
        const bool cut = shown != line.text;
        std::string hover = line.hover_text.value_or(std::string());
        if (cut && !line.hover_text) hover = line.text;
        const bool success = line.role == ModeLineRole::Status && line.tone == 1;
        const Color32 colour = success                           ? palette[palette_entry::kSuccess]
                               : line.role == ModeLineRole::Note ? weak
                                                                 : text;
        status_label(ctx, shown, colour, hover);
    }
    ImGui::PopClipRect();
}

}  // namespace

void show_status_bar(UiContext& ctx, AppState& app, PanelLayout& layout, SteadyTime now) {
    const Rect panel = begin_side_panel(
        ctx, layout, PanelSide::Bottom, "status_bar",
        PanelOptions{.default_size = kStatusBarHeight, .min_size = kStatusBarHeight, .separator = true});
    const StatusBarPalette& palette = status_bar_palette(app.theme == ThemeMode::dark);
    const StatusBarSnapshot snapshot = status_bar_snapshot(app, now);
    if (snapshot.saved_label_left) ctx.request_repaint_after(*snapshot.saved_label_left);
    // The running job's line appears after a moment and its progress moves without any input.
    if (const auto due = running_job_line_due(app.active_session(), now)) ctx.request_repaint_after(*due);
    else if (running_job_line(ConstPartContext{app}, now)) ctx.request_repaint_after(kRunningJobRefresh);

    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    painter.rect_filled(panel, 0.0f, kCornerNone, palette[palette_entry::kBackground]);
    painter.line({panel.min.x, panel.min.y + 0.5f}, {panel.max.x, panel.min.y + 0.5f},
                 Stroke{1.0f, palette[palette_entry::kTopRule]});

    // The row spans the panel less a small margin; the panel is at least as high as the row.
    const float left = panel.min.x + 4.0f;
    const Rect row{{left, panel.min.y}, {std::max(left, panel.max.x - 4.0f), panel.min.y + kStatusRowHeight}};
    status_bar_row(ctx, app, palette, row, snapshot, now);
    end_panel();
}

void status_bar_panel(UiContext& ctx, AppState& app, PanelLayout& layout) {
    show_status_bar(ctx, app, layout, std::chrono::steady_clock::now());
}

}  // namespace cad::ui
