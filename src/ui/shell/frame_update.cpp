#include "ui/shell/frame_update.h"

#include <imgui.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <thread>
#include <utility>

#include "cad_core/log.h"
#include "ui/commands/bar_customiser.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_palette_window.h"
#include "ui/commands/core/command_tabs.h"
#include "ui/commands/core/conversion_job.h"
#include "ui/commands/delete_routing.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/model_drawing.h"
#include "ui/kit/input_queries.h"
#include "ui/kit/panels.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/window_title.h"
#include "ui/sketch/dxf_import_command.h"
#include "ui/state/delete_targets.h"
#include "ui/state/document_tabs.h"
#include "ui/state/requests.h"
#include "ui/state/worker_results.h"
#include "ui/view3d/measure_panel.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {

// ---- close gating ------------------------------------------------------------------------------

CloseGate gate_window_close(bool close_requested, bool exit_requested, const std::function<bool()>& can_close) {
    CloseGate gate;
    if (close_requested) {
        // The window's own close goes ahead unless it is cancelled here.
        if (can_close()) {
            gate.confirmed = true;
        } else {
            gate.send_cancel_close = true;
        }
    } else if (exit_requested) {
        if (can_close()) {
            gate.send_close = true;
            gate.confirmed = true;
        }
    }
    return gate;
}

// ---- the title ---------------------------------------------------------------------------------

std::optional<std::string> title_to_send(std::string& last_sent, const std::string& title) {
    if (title == last_sent) return std::nullopt;
    last_sent = title;
    return title;
}

// ---- keyboard gating ---------------------------------------------------------------------------

bool keyboard_captured(const KeyboardGateInputs& in, const std::function<bool()>& popup_open_now) {
    if (in.widget_has_focus && !in.focus_on_tree_row) return true;
    if (in.prompt_or_window_open || in.popup_at_start) return true;
    return popup_open_now && popup_open_now();
}

// ---- tab cycling -------------------------------------------------------------------------------

std::optional<std::size_t> cycled_tab_index(std::size_t active, std::size_t count, bool previous, bool next) {
    if (count < 2 || (!previous && !next)) return std::nullopt;
    active %= count;
    return previous ? (active + count - 1) % count : (active + 1) % count;
}

// ---- frame statistics --------------------------------------------------------------------------

FrameStatsStep record_frame_time(FrameCpuTime& total, std::uint32_t& frames_measured,
                                 std::chrono::nanoseconds elapsed) {
    FrameStatsStep step;
    if (frames_measured >= kMeasuredFrames) return step;
    frames_measured += 1;
    const std::uint64_t ns = elapsed.count() > 0 ? static_cast<std::uint64_t>(elapsed.count()) : 0;
    const std::uint64_t nanos = total.nanoseconds + ns % 1'000'000'000u;
    total.seconds += ns / 1'000'000'000u + nanos / 1'000'000'000u;
    total.nanoseconds = static_cast<std::uint32_t>(nanos % 1'000'000'000u);
    if (frames_measured < kMeasuredFrames) {
        step.request_repaint = true;
    } else {
        const double seconds = static_cast<double>(total.seconds) + static_cast<double>(total.nanoseconds) / 1e9;
        step.average_ms = seconds * 1000.0 / static_cast<double>(kMeasuredFrames);
    }
    return step;
}

// ---- the frame ---------------------------------------------------------------------------------

namespace {

template <class F, class... Args>
void call_if(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}

// A prompt, modal window or pending confirmation that holds the keyboard.
bool prompt_or_window_open(const AppState& app, const FrameServices& services) {
    if (app.close_prompt_open || app.active_session().equations_dialog_open || app.command_palette_open) return true;
    if (part_tab_state(app.active_session()).design_table.open) return true;
    if (app.active_session().combine_split_open) return true;  // its window closes on Escape
    if (app.active_session().pending_delete()) return true;    // "Confirm Delete" reads Escape and Enter itself
    return services.new_document_window_open && services.new_document_window_open(app);
}

// The feature tree holds the keys from a pick in it until a click elsewhere, while it is shown:
// an open page or sketch edit stands in its place.
bool tree_holds_keys(UiContext& ctx, const AppState& app, const FrameServices& services) {
    if (app.active_session().editor_mode != EditorMode::Part) return false;
    if (services.has_edit_target && services.has_edit_target(ConstSketchContext{app})) return false;
    return tree_owns_keyboard(ctx, ConstPartContext{app});
}

// The text field that holds the keyboard, as the toolkit tells it.
bool text_field_has_focus() { return ImGui::GetIO().WantTextInput; }

// The allocator's free memory handed back to the system, in every arena: after a document is
// replaced most of its blocks lie free between the new document's, where only a trim returns them.
void release_free_heap() {
#if defined(__GLIBC__)
    // On a thread of its own: walking every arena takes about a frame's time. It touches nothing
    // but the allocator, which outlives every other part of the program at exit.
    std::thread([] { malloc_trim(0); }).detach();
#endif
}

// The frame's own shortcut keys run their commands like every other source of commands.
void dispatch(CadApp& app, const AppCommand& command) { dispatch_app_command(app.state, command); }

void show_panels(CadApp& app, UiContext& ctx, ViewportResponse& response) {
    AppState& state = app.state;
    FrameServices& sv = app.services;
    const Pos2 screen = ctx.input().screen_size();
    PanelLayout layout(Rect{{0, 0}, screen});
    const MainPanelSizes sizes = main_panel_sizes(screen.x, state.active_session().editor_mode == EditorMode::Assembly);

    call_if(sv.top_menu_panel, ctx, state, layout);
    const Rect ribbon = begin_side_panel(ctx, layout, PanelSide::Top, "ribbon", sizes.top);
    call_if(sv.command_manager_bar, ctx, state, ribbon);
    end_panel();

    call_if(sv.document_tab_strip, ctx, state, layout);

    if (sv.status_bar) {
        sv.status_bar(ctx, state, layout);
    } else {
        begin_side_panel(
            ctx, layout, PanelSide::Bottom, "status_bar",
            PanelOptions{.default_size = kStatusBarHeight, .min_size = kStatusBarHeight, .separator = true});
        end_panel();
    }

    const Rect left = begin_side_panel(ctx, layout, PanelSide::Left, "feature_tree", sizes.left);
    call_if(sv.feature_manager_panel, ctx, state, left);
    end_panel();

    if (properties_panel_shown(state, sv)) {
        const Rect right = begin_side_panel(ctx, layout, PanelSide::Right, "properties", sizes.right);
        if (state.active_session().editor_mode == EditorMode::Drawing) {
            call_if(sv.drawing_properties_pane, ctx, DrawingContext{state}, right);
        } else {
            call_if(sv.property_editor, ctx, state, right);
        }
        end_panel();
    }

    // The Measure tool's report stands beside the Properties panel, in every mode. It opens at its
    // full width at once rather than sliding open, so its report reads in the frame that asked.
    if (state.measure_tool_active) {
        begin_side_panel(ctx, layout, PanelSide::Right, "Measure", sizes.right);
        assembly_measure_panel(ctx, ViewContext{state});
        end_panel();
    }

    // The central panel has no frame of its own: the view reaches its edges.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const Rect central = begin_central_panel(ctx, layout, "central");
    ImGui::PopStyleVar();
    if (state.active_session().editor_mode == EditorMode::Drawing) {
        call_if(sv.drawing_canvas, ctx, state, central);
        response.rect = central;  // the explorer floats over the canvas as it does over the view
    } else {
        response = show_viewport_panel(ctx, central, state);
    }
    end_panel();

    call_if(sv.explorer_panel, ctx, state, response);
    if (state.active_session().whats_wrong_open) call_if(sv.whats_wrong_window, state, ctx);
}

}  // namespace

bool properties_panel_shown(const AppState& app, const FrameServices& services) {
    // Until "Hide panel" clears it, the panel stays open in part mode with nothing selected or
    // edited, where it offers the document's setup and properties.
    if (app.panel_shown) return true;
    if (app.active_session().editor_mode != EditorMode::Part) return true;
    const bool edits_something = services.has_edit_target && services.has_edit_target(ConstSketchContext{app});
    // The tree selects into the same selection list as the view.
    const bool something_selected = !app.active_session().selection.empty();
    return !edits_something && something_selected;
}

void cad_app_update(CadApp& app, UiContext& ctx, WindowControl& window) {
    const auto start = std::chrono::steady_clock::now();
    AppState& state = app.state;
    FrameServices& sv = app.services;
    ctx.make_current();
    // The fields' "=expressions" read the globals of the part of the active tab.
    ctx.set_expression_document([&state]() -> const Document* { return &state.active_session().part; });

    // The test mode: F12 screenshots saved, then the screenshots delivered for commands.
    if (app.test_mode) app.test_mode->frame_started(ctx);

    // Popups and focus as the frame starts.
    const bool popup_at_start = ctx_popup_open(ctx);
    const bool widget_focus = text_field_has_focus();

    // Close gating.
    const bool close_requested = ctx_viewport_check(ctx);
    const bool exit_requested = std::exchange(state.exit_requested, false);
    CloseGate gate = gate_window_close(close_requested, exit_requested, [&] {
        return sv.can_close_window ? sv.can_close_window(state) : can_close_window(state);
    });
    if (sv.save_changes_before_closing_dialog && sv.save_changes_before_closing_dialog(state, ctx)) {
        gate.send_close = true;
        gate.confirmed = true;
    }
    if (gate.send_cancel_close) window.cancel_close();
    if (gate.send_close) window.close();

    // The title, sent only when it changed; a test-mode window keeps the title it opened with.
    if (!app.test_mode || !app.test_mode->keeps_window_title()) {
        if (auto title = title_to_send(app.last_window_title, window_title(state.active_session())))
            window.set_title(*title);
    }

    // Prompts, then the commands queued by earlier frames.
    call_if(sv.crash_recovery_dialog, state, ctx);
    call_if(sv.unsaved_changes_dialog, state, ctx);
    call_if(sv.save_part_changes_dialog, state, ctx);
    call_if(sv.file_changed_dialog, state, ctx);

    follow_command_manager_context(state);

    ViewportResponse response;
    show_panels(app, ctx, response);

    // The palette, the bar popups and the customiser stand over the panels. Their keys are read
    // before the frame's own, so that Escape closes them instead of cancelling the active command.
    command_palette_controller(ctx, state);
    customize_window(ctx, state);
    shortcut_bar_key_handler(ctx, state);

    // Keys the frame reads itself.
    const bool prompt_open = prompt_or_window_open(state, sv);
    const bool tree_keys = tree_holds_keys(ctx, state, sv);
    const bool captured = keyboard_captured(KeyboardGateInputs{.widget_has_focus = widget_focus,
                                                               .focus_on_tree_row = tree_keys,
                                                               .prompt_or_window_open = prompt_open,
                                                               .popup_at_start = popup_at_start},
                                            [&] { return ctx_popup_open(ctx); });
    // A tree that holds the keys after a pick keeps the view's keys (F1 to F7, F, Space, Escape)
    // for itself.
    const bool busy = captured || tree_keys;
    // A window selection under way in the view holds Space back.
    const bool space_blocked = busy || widget_focus || view3d_app_state(state).box_selection.active;
    const FrameInputA keys_a = ctx_frame_input_a(ctx, captured, busy);
    const FrameInputB keys_b = ctx_frame_input_b(ctx, captured, busy, space_blocked);

    // F12 in the test mode: a numbered screenshot with the camera recorded beside it.
    const Modifiers held = ctx.input().modifiers();
    if (app.test_mode && ctx.input().key_pressed(Key::F12) && !held.ctrl && !held.alt && !held.shift)
        app.test_mode->f12_pressed(ctx, state);

    call_if(sv.handle_undo_redo_keys, ctx, state, popup_at_start);

    const bool new_document_open = sv.new_document_window_open && sv.new_document_window_open(state);
    if (keys_a.new_document && !new_document_open) {
        call_if(sv.open_new_document_window, state);
    } else if (keys_a.escape && !busy && !new_document_open) {
        call_if(sv.cancel_active_command, state);
    }

    // F1 to F7 are the seven standard views in their order.
    if (keys_a.standard_view) dispatch(app, command::standard_view(static_cast<StandardView>(*keys_a.standard_view)));
    if (keys_b.open) dispatch(app, CommandKind::Open);
    if (keys_b.save_as) dispatch(app, CommandKind::SaveAs);
    if (keys_b.zoom_to_fit) dispatch(app, CommandKind::ZoomToFit);
    if (keys_b.rebuild) dispatch(app, CommandKind::Rebuild);
    if (keys_b.normal_to_selection) call_if(sv.normal_to_selection, ViewContext{state});

    if (state.active_session().editor_mode != EditorMode::Assembly && ctx.input().key_pressed(Key::Enter)) {
        // Enter on a feature just picked in the tree opens it, so the tree's hold on the keys
        // does not stop Enter.
        call_if(sv.enter_pressed, state,
                EnterKeyGate{.no_modifier = ctx.input().modifiers().none(),
                             .widget_has_focus = widget_focus,
                             .keyboard_busy = captured,
                             .modal_or_popup_open = prompt_open || popup_at_start});
    }

    const std::size_t tabs = tab_count(state);
    if (tabs >= 2) {
        const TabCycleKeys cycle = ctx_tab_cycle_keys(ctx, 0);
        if (auto index = cycled_tab_index(state.active_tab, tabs, cycle.previous, cycle.next))
            dispatch(app, command::switch_tab(*index));
    }

    call_if(sv.windows_and_dialogs, state, ctx);
    // The deletes the panels asked for, before a queued command can leave their tab; a
    // confirmation one opens shows in the next frame, drawn at once.
    if (run_delete_requests(state)) ctx.request_repaint();
    // The commands that switch, open, close or replace a tab, asked for anywhere above: every
    // panel and window is drawn, so none holds the tab's state any more.
    run_tab_commands(state);
    // A report of the last action goes once the user has gone on.
    let_past_status_go(state);

    // Background work; each step tests its own condition.
    request_background_rebuild(state);
    call_if(sv.refresh_assembly, state);
    apply_worker_results(state);
    finish_dxf_import(SketchContext{state});
    finish_conversion(state);
    finish_sheet_table_parse(PartContext{state});
    finish_assembly_saves(state);
    finish_model_drawing(state);
    finish_drawing_projection(DrawingContext{state});
    call_if(sv.autosave_tick, state);
    if (state.heap_trim_in_frames > 0) {
        if (--state.heap_trim_in_frames == 0) release_free_heap();
        else ctx.request_repaint();
    }

    // The test mode's commands see the application as this frame left it.
    if (app.test_mode) app.test_mode->frame_finished(ctx, state, gate.confirmed);

    // The first 100 frames are drawn back to back and measured.
    const FrameStatsStep stats =
        record_frame_time(app.frame_cpu_time, app.frames_measured, std::chrono::steady_clock::now() - start);
    if (stats.request_repaint) ctx.request_repaint();
    if (stats.average_ms) {
        log_target("ui")->debug("viewport renderer: average frame CPU time avg_ms={} frames={}", *stats.average_ms,
                                kMeasuredFrames);
    }
}

}  // namespace cad::ui
