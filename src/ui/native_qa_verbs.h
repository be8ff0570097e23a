#pragma once
// The verbs of the test mode: each runs a typed request on the live application through the
// same functions its menus, dialogs and input reach, and returns the step the command then waits
// on, or an error text. Checks come before the first change; nothing is rolled back after it.

#include <expected>
#include <string>

#include "ui/native_qa_access.h"
#include "ui/native_qa_channel.h"

namespace cad::ui {

struct AppState;
class UiContext;

struct QaVerbContext {
    NativeQaChannel& channel;
    QaActiveCommand& command;
    UiContext& ui;
    AppState& state;
    const QaAccessSource& access;
};

// Runs the active command's request (the `Begin` step).
std::expected<QaStep, std::string> qa_execute_command(QaVerbContext& cx);

// The input verbs (click, set_value, click_viewport, pick_world, hover_world, drag_viewport,
// drawing_click) and the command and modelling verbs (command, mate_entities, project_circle,
// rollback_bar); nothing for any other request.
std::optional<std::expected<QaStep, std::string>> qa_run_input_or_model_verb(QaVerbContext& cx);

}  // namespace cad::ui
