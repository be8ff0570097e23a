/*
 * Turns JSON values into pretty-printed text for the test mode, and reports a value the printer
 * refuses as an error text.
 */
#include "ui/native_qa_json.h"

namespace cad::ui {

std::expected<std::string, std::string> qa_answer_text(const QaAnswer&) {
    return std::unexpected(std::string("answers are not written yet"));
}

std::expected<std::string, std::string> qa_value_text(const json::JsonValue& value) {
    auto text = json::to_pretty_text(value);
    if (!text) return std::unexpected(std::string("the value nests too deeply"));
    return *text;
}

}  // namespace cad::ui
