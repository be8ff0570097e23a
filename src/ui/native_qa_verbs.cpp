/*
 * Runs a command by offering it to the input and modelling verbs; a step or an error from them is
 * final.
 */
#include "ui/native_qa_verbs.h"

namespace cad::ui {

std::expected<QaStep, std::string> qa_execute_command(QaVerbContext& cx) {
    if (auto r = qa_run_input_or_model_verb(cx)) return *r;
    return std::unexpected(std::string(qa_request_verb(cx.command.request)) + " is not available in this version");
}

}  // namespace cad::ui
