// The test mode's session, autosave and quit verbs: sessions, switch_session, close_session,
// autosave_now and quit, each through the function behind the tab strip, the autosave timer or
// the window's close button; and the title of the prompt that holds the window. UI thread,
// inside the command loop.

#include <chrono>

#include "ui/qa/native_qa_access.h"
#include "ui/qa/native_qa_verb_families.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/autosave.h"
#include "ui/state/document_tabs.h"
#include "ui/state/open_prompt.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace fs = std::filesystem;

namespace {

// The longest an autosave_now command waits for its files, applied as a cap on the deadline it
// already has.
constexpr auto kAutosaveWait = std::chrono::seconds(10);

// "index 2" or "path /tmp/a.cadpart".
std::string session_target_text(const SessionTarget& target) {
    // A target is either an index or a path; whatever is not an index is read as a path, and
    // std::get would throw for a third alternative.
    if (const auto* index = std::get_if<std::uint64_t>(&target.target)) return "index " + std::to_string(*index);
    return "path " + qa_path_text(std::get<fs::path>(target.target));
}

// The tab a target names; the failure lists the open tabs.
std::expected<std::size_t, std::string> select_session(AppState& app, const SessionTarget& target) {
    // The type of the second argument picks the lookup, by position or by file.
    if (const auto* index = std::get_if<std::uint64_t>(&target.target)) return qa_select_session(app, *index);
    return qa_select_session(app, std::get<fs::path>(target.target));
}

// Keeps the order given; an empty list becomes an empty array, not null.
json::JsonValue text_array(const std::vector<std::string>& texts) {
    json::JsonValue array = json::JsonValue::array();
    for (const auto& t : texts) array.push_back(t);
    return array;
}

// The view is copied into a string of its own, so the answer does not depend on the prompt's text
// staying alive.
json::JsonValue title_or_null(std::optional<std::string_view> title) {
    return title ? json::JsonValue(std::string(*title)) : json::JsonValue(nullptr);
}

}  // namespace

// Changes nothing itself: the list is made by the follow-up once the window has settled.
QaVerbResult qa_verb(QaVerbContext&, const qa::Sessions&) { return qa_settle_then(SettleThen::Kind::Sessions); }

QaVerbResult qa_verb(QaVerbContext& cx, const qa::SwitchSession& request) {
    AppState& state = cx.state;
    const auto index = select_session(state, request.target);
    if (!index) return std::unexpected(index.error());
    // Read before the switch, which replaces it; the answer reports both indices.
    const std::size_t previous = state.active_tab;
    const bool switched = *index != previous;
    // Naming the active tab is a success that skips the switch and leaves the status text alone. A
    // refused switch returns before any outcome is filled in.
    if (switched && !switch_to_tab(state, *index)) {
        return std::unexpected("switch to session " + session_target_text(request.target) + " was refused");
    }
    if (switched) state.status_text = "Ready";  // as the tab strip's switch: the message was the other tab's
    json::JsonValue data = json::JsonValue::object();
    data["index"] = *index;
    data["previous_index"] = previous;
    data["switched"] = switched;
    cx.command.outcome.data = std::move(data);
    cx.command.outcome.note = switched ? std::string("AppState::switch_session, the tab-strip switch seam")
                                       : "session " + std::to_string(*index) + " was already active";
    return qa_settle_then(SettleThen::Kind::Sessions);
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::CloseSession& request) {
    AppState& state = cx.state;
    // Without an index the active tab is meant.
    const std::size_t index = request.index ? static_cast<std::size_t>(*request.index) : state.active_tab;
    const auto sessions = collect_session_summaries(state);
    // Indices start at 0, so with 3 tabs open index 3 is refused as "no session at index 3: 3
    // open". The message uses the number as it was requested, before the conversion to size_t.
    if (index >= sessions.size()) {
        const std::uint64_t asked = request.index.value_or(index);
        return std::unexpected("no session at index " + std::to_string(asked) + ": " + std::to_string(sessions.size()) +
                               " open");
    }
    // Name and dirty flag are taken before the close, since the answer describes the tab as it
    // was.
    const std::string name = sessions[index].document_name;
    const bool dirty = sessions[index].dirty;
    // Must come before the close request: the code below reads an open prompt as the result of
    // this very request, and with `discard` it would otherwise answer somebody else's prompt.
    if (state.close_prompt_open) {
        return std::unexpected("a close prompt (" + std::string(open_prompt_title(state).value_or("unknown")) +
                               ") is already open; answer it first");
    }
    // Counted before the close, for `reset_to_empty` below.
    const bool only_tab = sessions.size() == 1;
    request_close_tab(state, index);
    // `discard` only answers a prompt that came up; it does not bypass the normal close path. A
    // prompt still open after this means the tab was held.
    if (state.close_prompt_open && request.discard) resolve_close_prompt(state, CloseChoice::DontSave);
    const bool held = state.close_prompt_open;

    json::JsonValue data = json::JsonValue::object();
    data["closed"] = !held;
    data["index"] = index;
    data["closed_name"] = name;
    data["dirty"] = dirty;
    // True only when changes were really dropped: a clean tab closed with `discard` reports false,
    // and so does a dirty one still held by its prompt.
    data["discarded"] = !held && dirty;
    data["reset_to_empty"] = !held && only_tab;
    data["dialog"] = title_or_null(open_prompt_title(state));
    data["blocked_by"] = held ? json::JsonValue("unsaved changes") : json::JsonValue(nullptr);
    cx.command.outcome.data = std::move(data);
    cx.command.outcome.note =
        held ? "close held by unsaved changes in " + name +
                   "; the prompt is on screen \u2014 click Save / Don't Save / Cancel, or pass \"discard\": true"
             : std::string("AppState::request_close_session, the tab's own close path");
    return qa_settle_then(SettleThen::Kind::Sessions);
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::AutosaveNow&) {
    // May write several files or none; on an error the command ends here, with its deadline
    // untouched.
    auto written = autosave_now(cx.state);
    if (!written) return std::unexpected(written.error());
    json::JsonValue paths = json::JsonValue::array();
    for (const auto& p : *written) paths.push_back(qa_path_text(p));
    json::JsonValue data = json::JsonValue::object();
    // The first path alone, or null when nothing was written; `autosave_paths` carries the full
    // list.
    data["autosave_path"] =
        written->empty() ? json::JsonValue(nullptr) : json::JsonValue(qa_path_text(written->front()));
    data["autosave_paths"] = std::move(paths);
    cx.command.outcome.data = std::move(data);
    cx.command.outcome.note = "AppState::autosave_now, the autosave timer's path";
    // With 30 seconds left the deadline becomes 10 seconds from now; with 4 left it stays.
    qa_shorten_deadline(cx.command, kAutosaveWait);
    // The list is moved into the step, so the JSON above must be built from it first.
    return QaStep::await_files(std::move(*written));
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Quit& request) {
    AppState& state = cx.state;
    // Collected before a prompt is answered, so the answer can still name the tabs whose changes
    // were dropped.
    const auto unsaved = collect_unsaved_tabs(state);
    json::JsonValue data = json::JsonValue::object();
    // Both branches after this one take a false result to mean that the close prompt is up: one
    // answers it, the other reports it.
    if (can_close_window(state)) {
        data["closing"] = true;
        cx.command.outcome.data = std::move(data);
        cx.command.outcome.note = "closing; nothing unsaved";
        return QaStep::finish();
    }
    if (request.discard) {
        // Reports what answering the prompt returned rather than assuming that the window closes.
        data["closing"] = resolve_close_prompt(state, CloseChoice::DontSave);
        data["discarded"] = text_array(unsaved);
        cx.command.outcome.data = std::move(data);
        cx.command.outcome.note = "close prompt answered Don't Save (discard)";
        return QaStep::finish();
    }
    data["closing"] = false;
    data["unsaved"] = text_array(unsaved);
    cx.command.outcome.data = std::move(data);
    cx.command.outcome.note = "close prompt shown; the window stays open";
    // The window lives on here, so the command settles over further frames, while the branches
    // above finish without that wait.
    return QaStep::settle();
}

}  // namespace cad::ui
