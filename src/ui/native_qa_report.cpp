/*
 * Answers the state report with an empty JSON object, whatever the arguments.
 */
#include "ui/native_qa_report.h"

#include "ui/app_state.h"

namespace cad::ui {

json::JsonValue qa_state_snapshot(const AppState&, std::span<const UiQaNode>, std::optional<UiQaBounds>) {
    return json::JsonValue::object();
}

}  // namespace cad::ui
