#pragma once
// The frame of the window application, once per frame on the user-interface thread.
//
// In one fixed order it decides whether the window may close, keeps the window title current,
// runs the prompts, follows the editing context with the command manager's tab (command_tabs.h),
// lays out the panels (top "ribbon", the tab strip, the status bar, left "feature_tree", right
// "properties", the central 3D view), turns this frame's shortcut keys into commands, runs the
// windows and dialogs, drives the background work (the rebuild request and the worker's results),
// runs the test mode at its fixed points when there is one, and measures the CPU time of the first
// 100 frames.
//
// The decisions the frame takes itself are the plain functions below, so that they can be
// checked without a window.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/shell/cad_app.h"

namespace cad::ui {

// ---- close gating ---------------------------------------------------------------------------

struct CloseGate {
    bool send_close = false;
    bool send_cancel_close = false;
    bool confirmed = false;  // the window closes in this frame
};

// The window's close request of this frame, or the Exit command's request, against the answer
// of `can_close` (asked at most once; it opens the close prompt when it answers false).
CloseGate gate_window_close(bool close_requested, bool exit_requested, const std::function<bool()>& can_close);

// ---- the title ------------------------------------------------------------------------------

// The title to send now: none when it equals the one sent last, which it replaces otherwise.
std::optional<std::string> title_to_send(std::string& last_sent, const std::string& title);

// ---- keyboard gating ------------------------------------------------------------------------

struct KeyboardGateInputs {
    bool widget_has_focus = false;
    bool focus_on_tree_row = false;      // the focused widget is a row of the feature tree
    bool prompt_or_window_open = false;  // a prompt, modal window or pending confirmation holds the keys
    bool popup_at_start = false;
};
// A focused widget that is not a tree row captures the keyboard; so does an open prompt or
// window, or a popup open at the start of the frame. Only when none of these holds is the
// toolkit asked whether a popup is open now.
bool keyboard_captured(const KeyboardGateInputs& inputs, const std::function<bool()>& popup_open_now);

// ---- tab cycling ----------------------------------------------------------------------------

// The tab that Ctrl+Tab (next) or Ctrl+Shift+Tab (previous, which wins) selects; none with
// fewer than two tabs or neither key.
std::optional<std::size_t> cycled_tab_index(std::size_t active, std::size_t count, bool previous, bool next);

// ---- frame statistics -----------------------------------------------------------------------

inline constexpr std::uint32_t kMeasuredFrames = 100;

struct FrameStatsStep {
    bool request_repaint = false;
    std::optional<double> average_ms;  // at the 100th frame only
};
// Adds one frame's CPU time while fewer than 100 frames were measured: a repaint is asked after
// each of the first 99, and the 100th gives the average; later frames are not measured.
FrameStatsStep record_frame_time(FrameCpuTime& total, std::uint32_t& frames_measured, std::chrono::nanoseconds elapsed);

// ---- the frame ------------------------------------------------------------------------------

// Sizes of the frame's fixed panels, in points.
inline constexpr float kRibbonHeight = 100.0f;
inline constexpr float kStatusBarHeight = 20.0f;

// Whether the right panel "properties" is shown.
bool properties_panel_shown(const AppState& app, const FrameServices& services);

void cad_app_update(CadApp& app, UiContext& ctx, WindowControl& window);

}  // namespace cad::ui
