#pragma once
// The test mode's command channel: the private directory's files, the numbered commands found
// frame by frame, the active command with its step and outcome, and the answers.
//
// Everything here runs on the UI thread inside the frame, after the frame's background work; the
// channel is owned by the application and takes no lock. The directory and its "commands" folder
// are held by their descriptors (native_qa_folder.h) and every file is reached through them. Files
// the channel writes for the driver are made new (never through a link at their name) beside their
// target and renamed into place; "app.log" is appended line by line. Opening, the log and the per-frame driver are in
// native_qa_channel.cpp, answers in native_qa_channel_answer.cpp, the step machine and the
// screenshots of commands in native_qa_channel_steps.cpp, the follow-up reports in
// native_qa_channel_reports.cpp.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "ui/kit/frame_input.h"
#include "ui/qa/core/native_qa_folder.h"
#include "ui/qa/core/native_qa_json.h"
#include "ui/qa/native_qa_access.h"
#include "ui/qa/native_qa_input.h"
#include "ui/qa/native_qa_request.h"

namespace cad::ui {

using QaClock = std::chrono::steady_clock;

// What "ready.json" says of the running program.
struct QaReadyInfo {
    std::string sha;
    std::string kernel;
    std::string window_title;
};

// A command's result so far; the answer is ok exactly when `error` is absent.
struct QaOutcome {
    std::optional<std::string> error;
    std::optional<std::string> note;
    std::optional<std::string> png;  // file name in the test directory
    std::optional<json::JsonValue> data;
};

struct QaActiveCommand {
    QaRequest request;
    std::string verb;
    std::vector<std::chrono::nanoseconds> samples;  // one frame interval per later frame
    std::optional<QaClock::time_point> last_frame;
    QaOutcome outcome;
    QaStep step;
    QaClock::time_point started{};
    QaClock::time_point deadline{};
    std::uint64_t sequence = 0;
    std::uint64_t settle_frame = 0;
    double settle_time = 0.0;  // the toolkit's input time, seconds
    // False: settling waits for the frames and the input time only, not for rebuilds and previews.
    bool waits_for_work = true;
    // A click's frames spent bringing its target into view before it is clicked.
    std::uint32_t reach_frames = 0;
};

struct QaReceivedScreenshot {
    std::uint64_t token = 0;
    std::shared_ptr<const ColorImage> image;
};

struct QaGap {
    std::uint64_t sequence = 0;
    QaClock::time_point since{};
};

// Owned by the application in test mode only.
class QaCommandWatcher;

struct NativeQaChannel {
    // The test directory and its "commands" folder, held from the start-up check on; the paths
    // name them in texts.
    std::shared_ptr<const QaFolder> dir;
    std::shared_ptr<const QaFolder> commands;
    std::filesystem::path qa_dir;
    std::filesystem::path commands_dir;
    std::filesystem::path log_path;
    std::optional<QaReadyInfo> ready;  // present until "ready.json" was attempted
    bool real_input = false;
    std::uint64_t frame = 0;
    std::uint64_t next_expected = 1;
    std::set<std::uint64_t> executed;
    // Answers of executed commands whose file could not be written yet (a folder out of room or
    // of descriptors): written again every frame until they are there, and never taken for a
    // command that lost its answer.
    std::map<std::uint64_t, std::string> unwritten_answers;
    std::optional<QaClock::time_point> last_listing;
    std::optional<QaGap> gap;
    std::optional<QaActiveCommand> active;
    bool quitting = false;
    bool input_delivered = false;
    QaInputState input;
    std::vector<QaReceivedScreenshot> received_screenshots;
    std::uint64_t next_screenshot_token = 1;
    // A command file that was not JSON when first read (a driver still writing it): read once
    // more on the next frame before it is refused.
    std::optional<std::uint64_t> reread;
    // Wakes the window for the next command while the channel is idle (native_qa_watcher.h);
    // made on the first frame that has a repaint target.
    std::shared_ptr<QaCommandWatcher> watcher;
};

// The token a channel attaches to its screenshot requests (the user data of the request).
struct QaScreenshotToken {
    std::uint64_t token = 0;
};

struct AppState;
struct ConstPartContext;  // ui/state/part_context.h
struct DocumentSession;   // ui/state/document_session.h
class UiContext;
enum class EditorMode : std::uint8_t;

inline constexpr std::uint32_t kQaChannelVersion = 1;
// How often a busy channel's frames look again for what they wait on outside the frame.
inline constexpr std::chrono::milliseconds kQaPollInterval{25};
// The window shell and the toolkit as the answers' texts name them.
inline constexpr std::string_view kQaWindowShellName = "GLFW";
inline constexpr std::string_view kQaToolkitName = "Dear ImGui";

// ---- the directory's files (native_qa_channel.cpp) --------------------------------------------

// "{:06}.json", "{:06}.done.json".
std::string qa_command_file_name(std::uint64_t sequence);
std::string qa_answer_file_name(std::uint64_t sequence);

// Creates "commands" in the held test directory, logs the start line and returns the channel with
// frame 0, next expected 1 and the ready info; or "create {}: {}".
std::expected<NativeQaChannel, std::string> qa_open_channel(std::shared_ptr<const QaFolder> dir, QaReadyInfo ready,
                                                            bool real_input);
// The same on the folder at `qa_dir` as it is now (tests and benchmarks), or "open {}: {}".
std::expected<NativeQaChannel, std::string> qa_open_channel(const std::filesystem::path& qa_dir, QaReadyInfo ready,
                                                            bool real_input);

// One line "{unix ms} {message}" in "app.log" of `dir`, with carriage returns and line feeds made
// spaces; never fails.
void qa_append_log(const QaFolder& dir, std::string_view message);
// "ERROR {message}" into "app.log", and "failure.txt" replaced by the message; never fails.
void qa_write_failure(const QaFolder& dir, std::string_view message);

// The whole command file as UTF-8 text, or "read {path}: {error}".
std::expected<std::string, std::string> qa_read_command_text(const QaFolder& commands, std::uint64_t sequence);

// The "ready.json" object (keys in byte order).
json::JsonValue qa_ready_value(const NativeQaChannel& channel, const QaReadyInfo& ready);

// The per-frame driver, called once per frame after the background work. `access` returns this
// frame's accessibility tree; `flag` is handed on to the verbs (false from the frame loop).
void qa_process_commands(NativeQaChannel& channel, UiContext& ui, AppState& app, bool flag,
                         const QaAccessSource& access);

// ---- answers (native_qa_channel_answer.cpp) ---------------------------------------------------

// Nearest-rank p50 and p95, the maximum and the samples in recording order, in milliseconds.
QaFrameTiming qa_frame_timing(std::span<const std::chrono::nanoseconds> samples);
// Whole milliseconds, saturating; 0 for a negative duration.
std::uint64_t qa_elapsed_ms(std::chrono::nanoseconds elapsed);
// The quit verb without an error, unless its data holds "closing": false.
bool qa_closing_decision(const QaActiveCommand& command);
// The answer's summary of the application (status, mode, document, ... session_count, camera),
// with a zero window record.
QaAnswer qa_answer_summary(const AppState& app);
// "Part", "SketchEdit", "Sketch3dEdit", "Assembly", "Drawing".
std::string_view qa_mode_name(EditorMode mode);

// Answers the command (log line, answer file, executed) and, for a closing quit, makes the channel
// quitting and asks the frame to close the window as the Exit command does.
void qa_finish_command(NativeQaChannel& channel, QaActiveCommand command, const UiContext& ui, AppState& app);
// Answers a command that never ran: ok false, elapsed 0, no timing, a zero window record.
void qa_refuse_command(NativeQaChannel& channel, std::uint64_t sequence, std::string verb, std::string message,
                       const AppState& app);
// Writes the answer file; a failure is reported as "write receipt {path}: {}" and the answer is
// kept in `unwritten_answers` to be written on a later frame. An answer whose text cannot be
// made (its data nested too deeply) is written without its data, failed with "the answer could
// not be written: {why}".
void qa_write_response(NativeQaChannel& channel, const QaAnswer& answer);
// Writes the answers kept after a failed write; answers whether any is still waiting.
bool qa_write_unwritten_answers(NativeQaChannel& channel);

// ---- steps (native_qa_channel_steps.cpp) ------------------------------------------------------

// No rebuild, assembly refresh, camera animation, level-of-detail or preview request outstanding.
bool qa_app_is_settled(ConstPartContext context);
// "the app did not settle (rebuild pending=.., feature preview pending=.., camera animating=..,
// LOD refine pending=..)".
std::string qa_settle_failure_text(const DocumentSession& session);
// The text after "timed out: " for a step whose deadline passed.
std::string qa_deadline_text(const QaStep& step, const UiContext& ui, const DocumentSession& session);

// Runs the active command's step for this frame; true when the command is to be answered now.
bool qa_advance_command(NativeQaChannel& channel, QaActiveCommand& command, UiContext& ui, AppState& app, bool flag,
                        const QaAccessSource& access);

// How soon after this frame the active command can move on: at once while it only waits for
// frames (its input being delivered, the frames after it), after the rest of the settle margin,
// and at the polling interval while it waits for what frames do not bring sooner (a rebuild, an
// animation, files, the window's size, a screenshot).
std::chrono::milliseconds qa_next_frame_delay(const NativeQaChannel& channel, const QaActiveCommand& command,
                                              const UiContext& ui, ConstPartContext context);

// At the start of each frame: the screenshots of this frame's input that carry a channel token.
void qa_collect_screenshots(NativeQaChannel& channel, const std::vector<InputEvent>& events);

// The frame loop, after the driver, in a frame whose window close was confirmed.
void app_close_confirmed(NativeQaChannel& channel, UiContext& ui, AppState& app);

// ---- reports after settling (native_qa_channel_reports.cpp) -----------------------------------

// Runs a follow-up other than Finish and Screenshot into the outcome.
void qa_run_report(SettleThen::Kind kind, const SettleThen& then, QaActiveCommand& command, UiContext& ui,
                   AppState& app, const QaAccessSource& access);
// The data with "sessions", "session_index" and "session_count" (a non-object becomes {}).
json::JsonValue qa_with_session_report(std::optional<json::JsonValue> data, AppState& app);
// {"overlay_area": .., "task_pane": ..} of the viewport rectangle.
json::JsonValue qa_viewport_layout(const UiQaBounds& viewport, bool task_pane_expanded, float pixels_per_point);
// The debug form of an optional text: None, or Some("...").
std::string qa_optional_debug_text(const std::optional<std::string>& text);

}  // namespace cad::ui
