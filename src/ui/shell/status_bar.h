#pragma once
// The status bar at the foot of the main window: what state the model is in, the last rebuild,
// the errors and warnings with the way into the What's Wrong window, a failed save, a drawing's
// dimension and annotation counts, the units menu, the editing banner and, on the left, the
// selection summary and the status line.
//
// The decisions are plain functions over the application state and a clock reading handed in
// (so tests need no sleep): the document status, the per-frame snapshot, the work-state line, the
// status message line and the centring rule of the row. `status_bar_panel` is the thin toolkit
// step, installed as FrameServices::status_bar; it runs on the user-interface thread each frame.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/context.h"
#include "ui/kit/painter.h"
#include "ui/kit/panels.h"
#include "ui/shell/core/model_status.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// ---- the document status --------------------------------------------------------------------

// The first that applies: a rebuild in flight, one pending (or an assembly refresh waiting), a
// failed last rebuild, then by the editor mode the active sketch's solve state or the assembly's
// last mate solve ("Solver idle" while its mates were never solved).
DocumentStatusValue document_status(const DocumentSession& session);

// ---- the palette --------------------------------------------------------------------------

// The 23 colours of the status bar and the view cube, premultiplied.
using StatusBarPalette = std::array<Color32, 23>;
const StatusBarPalette& status_bar_palette(bool dark);

namespace palette_entry {
inline constexpr std::size_t kBackground = 1;
inline constexpr std::size_t kTopRule = 4;
inline constexpr std::size_t kPrimaryText = 6;
inline constexpr std::size_t kAccent = 8;
inline constexpr std::size_t kPillFill = 12;
inline constexpr std::size_t kError = 14;
inline constexpr std::size_t kWarning = 15;
inline constexpr std::size_t kSuccess = 16;
inline constexpr std::size_t kWeakText = 7;
}  // namespace palette_entry

// ---- the facts of one frame -----------------------------------------------------------------

using SteadyTime = std::chrono::steady_clock::time_point;

struct StatusBarSnapshot {
    std::optional<std::string> first_problem;  // first failing feature's name, else "Equations"
    std::optional<LastSave> last_save;
    std::optional<std::string> save_failure;
    std::optional<std::string> saved_label;  // "Saved bracket.cadpart" for four seconds
    std::uint32_t problem_count = 0;
    std::uint32_t warning_count = 0;
    // While the saved label shows: how long until it must go.
    std::optional<std::chrono::milliseconds> saved_label_left;
};

// Counted on the steady clock, not the wall clock: setting the system time neither ends the label
// early nor keeps it.
inline constexpr std::chrono::seconds kSavedLabelDuration{4};

StatusBarSnapshot status_bar_snapshot(const AppState& app, SteadyTime now);

// ---- the row's texts ------------------------------------------------------------------------

// The work state beside the units: its text and kind (the DocumentStatus number); none after a
// failed rebuild, which the errors button reports instead.
struct StatusStateLine {
    std::string text;
    std::uint8_t kind = 0;
    friend bool operator==(const StatusStateLine&, const StatusStateLine&) = default;
};
std::optional<StatusStateLine> status_state_line(const DocumentSession& session);
// Its colour in the palette's theme.
Color32 status_state_colour(std::uint8_t kind, bool dark);
// While a rebuild, a preview or a drawing's projection has run for more than kRunningJobDelay, the
// work state says what runs ("Rebuilding CircularPattern1…", "Previewing CircularPattern1…",
// "Making the standard drawing…", "Updating the views of Sheet1…"), how far it is where the
// kernel says ("37%"), and offers Cancel, which stops that job (a preview's page stays open).
// The moment it waits keeps the line from flickering through every short rebuild.
struct RunningJobLine {
    std::string text;
    std::optional<std::string> progress;
    bool offers_cancel = false;
    friend bool operator==(const RunningJobLine&, const RunningJobLine&) = default;
};
inline constexpr std::chrono::milliseconds kRunningJobDelay{300};
std::optional<RunningJobLine> running_job_line(ConstPartContext context, SteadyTime now);
// When the line will first show for the job in flight: the frame asks to be drawn again then.
std::optional<std::chrono::milliseconds> running_job_line_due(const DocumentSession& session, SteadyTime now);
// The line's Cancel: its hover, and what it does (stops the job the line speaks of, as Escape
// would; false when none runs).
std::string running_job_cancel_hover(const DocumentSession& session);
bool stop_running_job(AppState& app);

// The hover of the work state: the kernel, the last rebuild's timing, how long ago the save was.
std::string status_state_hover(ConstPartContext context, const StatusBarSnapshot& snapshot, SteadyTime now);

// The repeated status message of the left group; an empty text draws nothing.
struct StatusLine {
    std::string text;
    std::optional<std::string> hover_text{};
    std::uint8_t tone = 0;  // 0 normal, 1 success
    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
StatusLine status_message_line(ConstPartContext context, const StatusBarSnapshot& snapshot);

// What is selected in the active mode: the assembly's components in Assembly mode, the part's
// items otherwise.
std::string status_selection_text(const DocumentSession& session);
// The lines of the row's left group, left to right: the selection in part and assembly mode, the
// status message (as the status line words it), then the mode's own line: the 3D sketch's prompt,
// the sketch tool's prompt (and, over the Hole Wizard's positions, how many centres are placed),
// or what the pointer hovers in part mode. The row puts separators between; a note is drawn in the
// weaker text colour.
enum class ModeLineRole : std::uint8_t { Prompt = 0, Status = 1, Note = 2 };
struct ModeStatusLine {
    std::string text;
    std::optional<std::string> hover_text{};
    ModeLineRole role = ModeLineRole::Prompt;
    std::uint8_t tone = 0;  // of a status line
    friend bool operator==(const ModeStatusLine&, const ModeStatusLine&) = default;
};
std::vector<ModeStatusLine> mode_status_lines(const AppState& app, const StatusBarSnapshot& snapshot);

// In drawing mode the active sheet's counts, "1 dimension" and "3 annotations"; none in every
// other mode.
struct DrawingStatusCounts {
    std::string dimensions;
    std::string annotations;
    friend bool operator==(const DrawingStatusCounts&, const DrawingStatusCounts&) = default;
};
std::optional<DrawingStatusCounts> drawing_status_counts(const DocumentSession& session);

// The gap at the right edge of a row `row_width` wide that centres the middle group of estimated
// width `middle_width` as far as the selection text of `selection_width` leaves room, in 1/32 pt.
float status_row_gap(float row_width, float selection_width, float middle_width);

// ---- the toolkit step -----------------------------------------------------------------------

// The bottom panel and its row, at `now` (the frame passes the steady clock's reading).
void show_status_bar(UiContext& ctx, AppState& app, PanelLayout& layout, SteadyTime now);
// FrameServices::status_bar: show_status_bar at the steady clock's now.
void status_bar_panel(UiContext& ctx, AppState& app, PanelLayout& layout);

}  // namespace cad::ui
