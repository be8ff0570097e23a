/*
 * Gives the request functions fixed results: no sequence number for a file name, an error for
 * reading or parsing a command, and empty text for the verb and the debug forms.
 */
#include "ui/native_qa_request.h"

namespace cad::ui {

std::optional<std::uint64_t> qa_command_file_sequence(std::string_view) { return std::nullopt; }

QaReadOutcome qa_read_command_file(std::string_view, std::uint64_t) {
    // The error fills the outcome's first member; the second is value-initialised.
    return {std::unexpected(std::string("command files are not read yet")), {}};
}

std::expected<QaRequest, std::string> qa_parse_command(std::string_view, const json::JsonValue&) {
    return std::unexpected(std::string("command files are not read yet"));
}

std::string qa_request_debug_text(const QaRequest&) { return {}; }
std::string_view qa_request_verb(const QaRequest&) { return {}; }
std::string qa_step_debug_text(const QaStep&) { return {}; }
std::string qa_settle_then_debug_text(const SettleThen&) { return {}; }

}  // namespace cad::ui
