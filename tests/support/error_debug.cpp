/*
 * Spells an error as its kind's name followed by the fields that kind carries, with the message in
 * quotes. Text comparisons in tests depend on this exact spacing and punctuation.
 */
#include "support/error_debug.h"

namespace cad::test {

namespace {
std::string_view kind_name(CadError::Kind kind) {
    switch (kind) {
        case CadError::Kind::Kernel: return "Kernel";
        case CadError::Kind::Solver: return "Solver";
        case CadError::Kind::Feature: return "Feature";
        case CadError::Kind::DanglingReference: return "DanglingReference";
        case CadError::Kind::Io: return "Io";
        case CadError::Kind::Serialization: return "Serialization";
        case CadError::Kind::Other: return "Other";
    }
    // Reached only by a value outside the enumerators.
    return "Other";
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Escapes quotes and backslashes, so a"b is written "a\"b"; other characters, line breaks
        // included, pass unchanged.
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}
}  // namespace

std::string error_debug_string(const CadError& error) {
    std::string name(kind_name(error.kind()));
    // The feature id and the system code are read only for the kinds that print them.
    switch (error.kind()) {
        case CadError::Kind::Feature:
            return name + " { feature: " + error.feature_id().debug() + ", message: " + quoted(error.text()) + " }";
        case CadError::Kind::Io:
            return name + "(Os { code: " + std::to_string(error.io_code().value()) +
                   ", message: " + quoted(error.text()) + " })";
        default: return name + "(" + quoted(error.text()) + ")";
    }
}

}  // namespace cad::test
