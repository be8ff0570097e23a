#include "cad_core/error.h"

#include <cstring>

namespace cad {

IoError IoError::from_errno(int err) {
    return IoError{std::error_code(err, std::generic_category()), std::strerror(err)};
}

IoError IoError::from_code(std::error_code ec) { return IoError{ec, ec.message()}; }

std::string_view cad_error_kind_name(CadError::Kind kind) {
    switch (kind) {
        case CadError::Kind::Kernel: return "Kernel";
        case CadError::Kind::Solver: return "Solver";
        case CadError::Kind::Feature: return "Feature";
        case CadError::Kind::DanglingReference: return "DanglingReference";
        case CadError::Kind::Io: return "Io";
        case CadError::Kind::Serialization: return "Serialization";
        case CadError::Kind::Other: return "Other";
    }
    return "Other";
}

std::string CadError::to_string() const {
    switch (kind_) {
        case Kind::Kernel: return "geometry kernel: " + text_;
        case Kind::Solver: return "sketch solver: " + text_;
        case Kind::Feature: return "feature " + feature_.debug() + " failed: " + text_;
        case Kind::DanglingReference: return "reference could not be resolved: " + text_;
        case Kind::Io: return "io: " + text_;
        case Kind::Serialization: return "serialization: " + text_;
        case Kind::Other: return text_;
    }
    return text_;
}

namespace {
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}
}  // namespace

std::string CadError::debug_string() const {
    std::string name(cad_error_kind_name(kind_));
    switch (kind_) {
        case Kind::Feature: return name + " { feature: " + feature_.debug() + ", message: " + quoted(text_) + " }";
        case Kind::Io:
            return name + "(Os { code: " + std::to_string(io_.value()) + ", message: " + quoted(text_) + " })";
        default: return name + "(" + quoted(text_) + ")";
    }
}

}  // namespace cad
