#pragma once
// The verbs' own functions, one per request type, for the dispatcher in native_qa_verbs.cpp
// (an overload per request: a request without one is not built in this version). Each runs on
// the UI thread with the command that just began.

#include <expected>
#include <filesystem>
#include <string>

#include "platform/user_files.h"
#include "ui/qa/native_qa_verbs.h"

namespace cad::ui {

using QaVerbResult = std::expected<QaStep, std::string>;

// ---- files (native_qa_file_verbs.cpp)
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Open& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Save& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::SaveAs& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Export& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::ArmFileDialog& request);

// ---- window, view and camera (native_qa_view_verbs.cpp)
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Ping& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Settle& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Screenshot& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::State& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Resize& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::SetPixelsPerPoint& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::StandardView& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Orbit& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Pan& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Zoom& request);

// ---- sessions, autosave and quit (native_qa_session_verbs.cpp)
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Sessions& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::SwitchSession& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::CloseSession& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::AutosaveNow& request);
QaVerbResult qa_verb(QaVerbContext& cx, const qa::Quit& request);

// A path as the answers and refusals show it (bytes outside UTF-8 as U+FFFD).
inline std::string qa_path_text(const std::filesystem::path& path) { return lossy_path_text(path); }

// Settle, then the follow-up of that kind (one without a target or component).
inline QaStep qa_settle_then(SettleThen::Kind kind) {
    SettleThen then;
    then.kind = kind;
    return QaStep::settle(std::move(then));
}

// The deadline brought forward to `limit` from now when it lies later; never moved later.
void qa_shorten_deadline(QaActiveCommand& command, QaClock::duration limit);

}  // namespace cad::ui
