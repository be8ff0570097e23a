// The active command's step machine: the verb's first run, waiting for the injected input,
// settling, a screenshot, the window's size or files, the deadline texts, the screenshots
// delivered for commands, and what a command answers when the window closes under it.
// UI thread only; settling compares requested and applied generations and never sleeps.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/commands/core/conversion_job.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/kit/context.h"
#include "ui/part/part_tab_state.h"
#include "ui/qa/native_qa_channel.h"
#include "ui/qa/native_qa_screenshots.h"
#include "ui/qa/native_qa_verbs.h"
#include "ui/shell/core/shell_tab_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace {

// Dear ImGui animates nothing on its own, so settling waits only the margin after the input.
constexpr double kToolkitAnimationTime = 0.0;
// In seconds, like the toolkit's input time it is added to.
constexpr double kSettleMargin = 0.02;
// The largest accepted straight-line distance between the wanted and the present window size, in
// the units of the input's screen size.
constexpr float kResizeTolerance = 1.0f;

// Shared by the settle test and its failure text, so "rebuild pending" can be true in that text
// because of mesh refinement alone.
bool rebuild_pending(const DocumentSession& s) {
    // No assembly document refreshes yet, so the assembly-refresh flag is always clear. Draft
    // meshes on screen wait for the display meshes the rebuild still sends.
    return s.rebuild_pending || s.rebuild_generations.outstanding() || s.mesh_refine.has_value();
}

// The error code form makes a missing or unreachable path count as not there yet instead of
// throwing inside the frame. An empty list is complete at once.
bool all_regular_files(const std::vector<std::filesystem::path>& paths) {
    return std::all_of(paths.begin(), paths.end(), [](const auto& p) {
        std::error_code ec;
        return std::filesystem::is_regular_file(p, ec);
    });
}

void settle_after(QaActiveCommand& command, const NativeQaChannel& channel) {
    // Settling may end two frames from now at the earliest: from frame 100, at frame 102. The
    // maximum keeps a later frame that was already asked for.
    command.settle_frame = std::max(command.settle_frame, channel.frame + 2);
    command.step = QaStep::settle();
}

// Saves the screenshot of the command's screenshot verb into the test directory.
void save_command_screenshot(const NativeQaChannel& channel, QaActiveCommand& command, const ColorImage& image) {
    const auto* verb = std::get_if<qa::Screenshot>(&command.request);
    if (!verb) {
        command.outcome = QaOutcome{};
        command.outcome.error = "internal: screenshot step without verb";
        return;
    }
    // Label "main" and sequence 7 give screenshot-main-000007.png, so the same label in two
    // commands makes two files.
    const std::string name = fmt::format("screenshot-{}-{:06}.png", verb->label, command.sequence);
    if (auto saved = qa_save_screenshot(*channel.dir, name, image); !saved) {
        command.outcome.error = fmt::format("write {}: {}", name, saved.error());
        return;
    }
    // The name is set only after the file was saved; a failed save answers with the error and no
    // file name.
    command.outcome.png = name;
    json::JsonValue data = json::JsonValue::object();
    data["height_px"] = static_cast<std::int64_t>(image.height);
    data["width_px"] = static_cast<std::int64_t>(image.width);
    command.outcome.data = std::move(data);
}

// AwaitInput once the queue is empty: the click report and its check. True when the check failed
// and the command is answered now.
bool end_input(NativeQaChannel& channel, QaActiveCommand& command) {
    QaInputState& input = channel.input;
    // No click was being tracked, so there is nothing to report or check.
    if (input.tracking.phase == QaClickTracking::Phase::None) return false;
    // Copied before tracking is ended, because that call can change the input state and the check
    // below still needs the click as it was recorded.
    const QaClickTracking tracked = input.tracking;
    json::JsonValue report = qa_end_click_tracking(input, command.sequence, *channel.dir);
    // The report joins the data the verb has already produced when that is an object; otherwise it
    // starts a new one. It is stored before the check, so a failed click is answered with its
    // report too.
    if (command.outcome.data && command.outcome.data->is_object()) {
        (*command.outcome.data)["input"] = std::move(report);
    } else {
        json::JsonValue data = json::JsonValue::object();
        data["input"] = std::move(report);
        command.outcome.data = std::move(data);
    }
    if (auto message = qa_click_check(tracked)) {
        command.outcome.error = std::move(*message);
        return true;
    }
    return false;
}

}  // namespace

// Besides the rebuild, camera and preview work, this waits for imports, drawing jobs, table
// parsing, reference meshes and an assembly save. Background work added to the application has to
// be added here if commands are to wait for it.
bool qa_app_is_settled(ConstPartContext s) {
    return !rebuild_pending(s.session) && !s.session.camera.animation && !s.session.lod_generations.outstanding() &&
           !s.session.preview_generations.outstanding() && !sketch_tab_state(s.session).dxf_import &&
           !pending_model_drawing(s.session.id) && !pending_drawing_projection(s.session.id) && !pending_conversion() &&
           !part_tab_state(s.session).sheet_metal_tables.parsing.active() &&
           part_tab_state(s.session).reference_mesh_cache.loading.empty() && !shell_tab_state(s.session).assembly_save;
}

// Names only four of the conditions that settling waits for. When all four read false, the wait
// was for one of the others, such as a DXF import or a conversion, or for the settle frame or
// time.
std::string qa_settle_failure_text(const DocumentSession& s) {
    return fmt::format(
        "the app did not settle (rebuild pending={}, feature preview pending={}, camera animating={}, LOD refine "
        "pending={})",
        rebuild_pending(s), s.preview_generations.outstanding(), s.camera.animation.has_value(),
        s.lod_generations.outstanding());
}

std::string qa_deadline_text(const QaStep& step, const UiContext& ui, const DocumentSession& session) {
    switch (step.kind) {
        case QaStep::Kind::Settle: return qa_settle_failure_text(session);
        case QaStep::Kind::ScreenshotRequested:
            return fmt::format("{} did not deliver the screenshot (is the window minimized?)", kQaWindowShellName);
        case QaStep::Kind::Resize: {
            const Pos2 now = ui.input().screen_size();
            return fmt::format("the window did not reach {}x{} (now [{:.1f} {:.1f}])", step.size[0], step.size[1],
                               now.x, now.y);
        }
        case QaStep::Kind::Begin:
        case QaStep::Kind::Finish:
        case QaStep::Kind::AwaitInput:
        // These steps have no text of their own and are described by the debug form of the step.
        case QaStep::Kind::AwaitFiles: break;
    }
    return "step " + qa_step_debug_text(step);
}

bool qa_advance_command(NativeQaChannel& channel, QaActiveCommand& command, UiContext& ui, AppState& app, bool flag,
                        const QaAccessSource& access) {
    (void)flag;  // no verb of this version reads it
    // Checked before the step, so a command at its deadline times out even if its step could
    // complete in this very frame. The error replaces an earlier one, while data and note stay.
    if (QaClock::now() >= command.deadline) {
        command.outcome.error = "timed out: " + qa_deadline_text(command.step, ui, app.active_session());
        return true;
    }
    QaStep& step = command.step;
    switch (step.kind) {
        case QaStep::Kind::Begin: {
            // The verb runs once, in the call that finds this step. It either fails and is
            // answered at once or names the step that later calls carry on with.
            QaVerbContext cx{channel, command, ui, app, access};
            auto next = qa_execute_command(cx);
            if (!next) {
                command.outcome.error = std::move(next.error());
                return true;
            }
            command.step = std::move(*next);
            return false;
        }
        case QaStep::Kind::Finish: return true;
        case QaStep::Kind::AwaitInput: {
            // Input is still waiting to be delivered, so the click check and the settle margin
            // must not start yet.
            if (!channel.input.queue.empty()) return false;
            if (end_input(channel, command)) return true;
            // Both margins count from the moment the queue is found empty. At frame 40 and input
            // time 5.00, settling ends no earlier than frame 42 and time 5.02, or later if the
            // command had already asked for more.
            command.settle_frame = std::max(command.settle_frame, channel.frame + 2);
            command.settle_time =
                std::max(command.settle_time, ui.input().time() + kToolkitAnimationTime + kSettleMargin);
            // Copied out first, because `step` refers to the command's step and the following step
            // is held inside the one being overwritten. Without a following step the command
            // finishes on the next call.
            QaStep then = step.then_step ? *step.then_step : QaStep::finish();
            command.step = std::move(then);
            return false;
        }
        case QaStep::Kind::Settle: {
            // The frame, the input time and the outstanding work must all allow it in the same
            // call. Work that starts again during the margin therefore holds the command back,
            // unless it does not wait for work.
            if (channel.frame < command.settle_frame || ui.input().time() < command.settle_time ||
                (command.waits_for_work && !qa_app_is_settled(ConstPartContext{app})))
                return false;
            // A copy, since the screenshot case overwrites the step it comes from.
            const SettleThen then = step.then;
            switch (then.kind) {
                case SettleThen::Kind::Finish: return true;
                case SettleThen::Kind::Screenshot: {
                    // Each request takes a fresh number, so a picture that arrives late for an
                    // earlier command is not mistaken for this one.
                    const std::uint64_t token = channel.next_screenshot_token++;
                    ui.request_screenshot(QaScreenshotToken{token});
                    command.step = QaStep::screenshot_requested(token);
                    return false;
                }
                case SettleThen::Kind::State:
                case SettleThen::Kind::ReportValue:
                case SettleThen::Kind::MateEntities:
                case SettleThen::Kind::Rollback:
                case SettleThen::Kind::Sessions: qa_run_report(then.kind, then, command, ui, app, access); return true;
            }
            return true;
        }
        case QaStep::Kind::ScreenshotRequested: {
            auto& received = channel.received_screenshots;
            const auto it = std::find_if(received.begin(), received.end(),
                                         [&](const QaReceivedScreenshot& r) { return r.token == step.token; });
            if (it == received.end()) return false;
            // Holds the image alive after its entry is erased. A delivery without an image is
            // handed on as an empty one.
            const std::shared_ptr<const ColorImage> image = it->image;
            received.erase(it);
            save_command_screenshot(channel, command, image ? *image : ColorImage{});
            return true;
        }
        case QaStep::Kind::Resize: {
            const Pos2 now = ui.input().screen_size();
            const double dw = static_cast<double>(now.x) - step.size[0];
            const double dh = static_cast<double>(now.y) - step.size[1];
            // For a wanted 1280x800, a window of 1280.5x800.5 is about 0.71 away and accepted, but
            // 1281x801 is about 1.41 away and is not. Reaching the size only starts settling; the
            // answer comes later.
            if (std::sqrt(dw * dw + dh * dh) <= kResizeTolerance) settle_after(command, channel);
            return false;
        }
        case QaStep::Kind::AwaitFiles:
            // The files are looked up again on each call until all exist, and the application is
            // then given time to settle.
            if (all_regular_files(step.paths)) settle_after(command, channel);
            return false;
    }
    return false;
}

// Mirrors the conditions of `qa_advance_command`: a condition added there for a step needs its
// delay here, or the command may wait longer or wake more often than it has to.
std::chrono::milliseconds qa_next_frame_delay(const NativeQaChannel& channel, const QaActiveCommand& command,
                                              const UiContext& ui, ConstPartContext context) {
    switch (command.step.kind) {
        case QaStep::Kind::Begin:
        case QaStep::Kind::Finish:
        case QaStep::Kind::AwaitInput: return std::chrono::milliseconds(0);
        case QaStep::Kind::Settle: {
            if (channel.frame < command.settle_frame) return std::chrono::milliseconds(0);
            const double left = command.settle_time - ui.input().time();
            if (left > 0) {
                // Rounded up so that the frame does not come just before the margin has passed:
                // 0.0123 s left gives 13 ms. The polling interval caps it at 25 ms.
                const auto ms = static_cast<std::int64_t>(std::ceil(left * 1000.0));
                return std::min(std::chrono::milliseconds(ms), kQaPollInterval);
            }
            // With nothing left to wait for, the next frame can complete the step, so it is asked
            // for at once.
            return !command.waits_for_work || qa_app_is_settled(context) ? std::chrono::milliseconds(0)
                                                                         : kQaPollInterval;
        }
        case QaStep::Kind::ScreenshotRequested:
        case QaStep::Kind::Resize:
        case QaStep::Kind::AwaitFiles: break;
    }
    return kQaPollInterval;
}

void qa_collect_screenshots(NativeQaChannel& channel, const std::vector<InputEvent>& events) {
    for (const auto& e : events) {
        const auto* shot = std::get_if<ScreenshotEvent>(&e);
        if (!shot) continue;
        // The pointer form of the cast gives null for user data of another type, so screenshots
        // requested by other code are passed over without an exception.
        if (const auto* token = std::any_cast<QaScreenshotToken>(&shot->user_data))
            channel.received_screenshots.push_back({token->token, shot->image});
    }
}

void app_close_confirmed(NativeQaChannel& channel, UiContext& ui, AppState& app) {
    // A closing quit has already been answered and set this flag, and a second confirmation finds
    // it set too; neither may answer anything again.
    if (channel.quitting) return;
    channel.quitting = true;
    channel.input.queue.clear();
    channel.input.tracking = QaClickTracking{};
    qa_append_log(*channel.dir, "app closing: the window close was confirmed");
    if (!channel.active) return;
    // Taken out of the channel before it is answered, so the channel no longer holds an active
    // command when the answer is written.
    QaActiveCommand command = std::move(*channel.active);
    channel.active.reset();
    const QaStep& step = command.step;
    // Closing can be the very effect of a click or key, so a command that was waiting for its
    // input, or merely settling after it, counts as done. A command that still owed a report or a
    // screenshot does not.
    const bool after_input = step.kind == QaStep::Kind::AwaitInput ||
                             (step.kind == QaStep::Kind::Settle && step.then.kind == SettleThen::Kind::Finish);
    if (channel.input_delivered && after_input) {
        constexpr std::string_view kNote = "the app closed after this input";
        // A note the command already had is kept in front, separated by a semicolon.
        command.outcome.note =
            command.outcome.note ? *command.outcome.note + "; " + std::string(kNote) : std::string(kNote);
        if (!command.outcome.data || !command.outcome.data->is_object())
            command.outcome.data = json::JsonValue::object();
        (*command.outcome.data)["closing"] = true;
    } else if (!command.outcome.error) {
        // Reached only without an earlier error, which would say more about the command than the
        // closing does.
        command.outcome.error = fmt::format("the app closed before {} finished", command.verb);
    }
    qa_finish_command(channel, std::move(command), ui, app);
}

}  // namespace cad::ui
