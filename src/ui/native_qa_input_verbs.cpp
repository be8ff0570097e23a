/*
 * Returns nothing for each request, which sends qa_execute_command on to its error text.
 */
#include "ui/native_qa_verbs.h"

namespace cad::ui {

std::optional<std::expected<QaStep, std::string>> qa_run_input_or_model_verb(QaVerbContext&) { return std::nullopt; }

}  // namespace cad::ui
