// Answering commands: the frame timing, the summary of the application every answer carries,
// finishing an active command (with the quit verb's close), refusing one that never ran, and
// writing the answer file. UI thread only.

#include <algorithm>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "document/undo.h"
#include "platform/user_files.h"
#include "ui/kit/context.h"
#include "ui/qa/native_qa_channel.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

// The samples stay in recording order in the result, because only a copy of them is sorted for the
// ranks. Without samples the count is 0 and the other fields keep their defaults.
QaFrameTiming qa_frame_timing(std::span<const std::chrono::nanoseconds> samples) {
    QaFrameTiming t;
    t.count = samples.size();
    for (const auto s : samples) {
        // Whole seconds and the remaining nanoseconds are turned into doubles separately, so a
        // long interval keeps its fine digits. 16,666,667 ns is 0 s and 16,666,667 ns, which gives
        // 16.666667 ms.
        const auto secs = std::chrono::duration_cast<std::chrono::seconds>(s);
        const auto nanos = (s - secs).count();
        t.samples_ms.push_back((static_cast<double>(secs.count()) + static_cast<double>(nanos) / 1e9) * 1000.0);
    }
    // An empty list has to leave here, since the ranks and the maximum below read elements of the
    // sorted copy.
    if (t.samples_ms.empty()) return t;
    std::vector<double> sorted = t.samples_ms;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const auto rank = [&](std::size_t p) {
        // The rank n * p / 100 is rounded up in whole numbers and then made a zero-based index.
        // Ten samples give rank 5 and index 4 for p50, and rank 10 and index 9 for p95. The clamps
        // hold the index between 0 and n - 1.
        const std::size_t ceil = (n * p + 99) / 100;
        return sorted[std::min(std::max<std::size_t>(ceil, 1) - 1, n - 1)];
    };
    t.p50_ms = rank(50);
    t.p95_ms = rank(95);
    t.max_ms = sorted.back();
    return t;
}

// Parts of a millisecond are cut off, not rounded: 1,234,567,890 ns is 1 s and 234 ms, so 1234.
std::uint64_t qa_elapsed_ms(std::chrono::nanoseconds elapsed) {
    if (elapsed.count() <= 0) return 0;
    const auto ns = static_cast<std::uint64_t>(elapsed.count());
    const std::uint64_t secs = ns / 1'000'000'000u;
    const std::uint64_t rest_ms = (ns % 1'000'000'000u) / 1'000'000u;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Tested before the multiplication, because an unsigned product or sum that is too large would
    // wrap to a small number instead of failing.
    if (secs > (max - rest_ms) / 1000u) return max;
    return secs * 1000u + rest_ms;
}

bool qa_closing_decision(const QaActiveCommand& command) {
    if (!std::holds_alternative<qa::Quit>(command.request) || command.outcome.error) return false;
    const auto& data = command.outcome.data;
    if (data && data->is_object()) {
        // Only a boolean "closing" can hold the window open. A missing key, a value of another
        // type or data that is not an object leaves the quit closing.
        const auto it = data->find("closing");
        if (it != data->end() && it->is_boolean()) return it->get<bool>();
    }
    return true;
}

std::string_view qa_mode_name(EditorMode mode) {
    // The sketch modes are reported under names that differ from their enumerators. A value that
    // no case names falls out of the switch and is reported as "Part".
    switch (mode) {
        case EditorMode::Part: return "Part";
        case EditorMode::Sketch: return "SketchEdit";
        case EditorMode::Sketch3d: return "Sketch3dEdit";
        case EditorMode::Assembly: return "Assembly";
        case EditorMode::Drawing: return "Drawing";
    }
    return "Part";
}

// Fills only what the application itself knows. Finishing and refusing both start from this record
// and then set the sequence, verb, outcome and frame themselves.
QaAnswer qa_answer_summary(const AppState& app) {
    QaAnswer a;
    a.status = app.status_text;
    a.mode = std::string(qa_mode_name(app.active_session().editor_mode));
    a.document = active_document_title(app.active_session());
    // In drawing mode the drawing's own file, otherwise the part's or the assembly's.
    if (const auto path = tab_primary_path(app.active_session())) a.file_path = lossy_path_text(*path);
    a.dirty = session_has_unsaved_changes(app.active_session());
    // The counter of the document the editor shows: the assembly's history in assembly mode.
    a.edit_counter = app.active_session().editor_mode == EditorMode::Assembly
                         ? app.active_session().assembly_history().change_counter
                         : app.active_session().part_history().change_counter;
    a.feature_count = app.active_session().part.features.size();
    // Counts features, not messages: errors on features 4, 4 and 7 give 2.
    std::set<FeatureId> failed;
    for (const auto& m : app.active_session().rebuild_errors) failed.insert(m.feature);
    a.rebuild_errors = failed.size();
    a.session_index = app.active_tab;
    a.session_count = tab_count(app);
    const Camera& c = app.active_session().camera;
    a.camera = QaCameraState{c.yaw, c.pitch, c.distance, c.target,
                             c.projection == Projection::Orthographic ? "Orthographic" : "Perspective"};
    return a;
}

// Two failures are handled apart. A text that cannot be made is replaced by a smaller one, and a
// file that cannot be written keeps its text for a later frame.
void qa_write_response(NativeQaChannel& channel, const QaAnswer& answer) {
    const std::string name = qa_answer_file_name(answer.sequence);
    auto text = qa_answer_text(answer);
    if (!text) {
        QaAnswer bare = answer;
        bare.ok = false;
        bare.error = "the answer could not be written: " + text.error();
        bare.data.reset();
        text = qa_answer_text(bare);
        // The last resort is formatted by hand and needs nothing from the serializer, so there is
        // a text to write from here on. For sequence 12 it is {"sequence":12,"ok":false}.
        if (!text) text = fmt::format(R"({{"sequence":{},"ok":false}})", answer.sequence);
    }
    std::expected<void, std::string> written = channel.commands->write_replacing(name, *text);
    if (written) {
        // Drops a text kept from an earlier failed write of the same number, which would otherwise
        // be written over this newer answer.
        channel.unwritten_answers.erase(answer.sequence);
        return;
    }
    qa_write_failure(*channel.dir, fmt::format("write receipt {}: {}", lossy_path_text(channel.commands_dir / name),
                                               written.error()));
    // The finished text is kept rather than the answer, so the late file still describes the
    // application as it was when the command ended.
    channel.unwritten_answers.insert_or_assign(answer.sequence, std::move(*text));
}

bool qa_write_unwritten_answers(NativeQaChannel& channel) {
    // One failed write does not stop the others. Erasing gives back the next entry, which keeps
    // the iteration valid while entries are removed.
    for (auto it = channel.unwritten_answers.begin(); it != channel.unwritten_answers.end();) {
        if (channel.commands->write_replacing(qa_answer_file_name(it->first), it->second)) {
            qa_append_log(*channel.dir, fmt::format("command {:06} answer written on a later frame", it->first));
            it = channel.unwritten_answers.erase(it);
        } else {
            ++it;
        }
    }
    return !channel.unwritten_answers.empty();
}

void qa_finish_command(NativeQaChannel& channel, QaActiveCommand command, const UiContext& ui, AppState& app) {
    // Decided first, because the outcome's data, where "closing" may stand, is moved into the
    // answer further down.
    const bool closing = qa_closing_decision(command);
    QaAnswer answer = qa_answer_summary(app);
    answer.sequence = command.sequence;
    answer.verb = command.verb;
    answer.ok = !command.outcome.error;
    answer.error = command.outcome.error;
    answer.note = command.outcome.note;
    answer.elapsed_ms = qa_elapsed_ms(QaClock::now() - command.started);
    answer.frame = channel.frame;
    answer.frame_timing = qa_frame_timing(command.samples);
    const Pos2 screen = ui.input().screen_size();
    answer.window = QaWindowState{screen.x, screen.y, ui.input().pixels_per_point()};
    answer.png = command.outcome.png;
    answer.data = std::move(command.outcome.data);
    qa_append_log(*channel.dir,
                  fmt::format("command {:06} end: ok={} elapsed_ms={}{}", answer.sequence, answer.ok, answer.elapsed_ms,
                              answer.error ? " error=" + *answer.error : std::string()));
    qa_write_response(channel, answer);
    // Counts as executed even when its file could not be written; the text then waits in
    // `unwritten_answers` and the command itself does not run again for it.
    channel.executed.insert(answer.sequence);
    if (closing) {
        channel.quitting = true;
        qa_append_log(*channel.dir, "quit: closing the window");
        // The Exit command's road: the next frame's close gating asks about unsaved documents and
        // closes the window, or holds it with the prompt as it would for a user.
        app.exit_requested = true;
    }
}

void qa_refuse_command(NativeQaChannel& channel, std::uint64_t sequence, std::string verb, std::string message,
                       const AppState& app) {
    // The log line has to come before the message is moved into the answer.
    qa_append_log(*channel.dir, fmt::format("command {:06} rejected: {}", sequence, message));
    QaAnswer answer = qa_answer_summary(app);
    answer.sequence = sequence;
    answer.verb = std::move(verb);
    answer.ok = false;
    answer.error = std::move(message);
    answer.frame = channel.frame;
    qa_write_response(channel, answer);
    channel.executed.insert(sequence);
}

}  // namespace cad::ui
