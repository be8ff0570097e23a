/*
 * Builds system-error values from an errno number or an error code, and renders a CadError by
 * putting a prefix chosen by its kind before the stored text.
 */
#include "cad_core/error.h"

#include <cstring>

namespace cad {

IoError IoError::from_errno(int err) {
    return IoError{std::error_code(err, std::generic_category()), std::strerror(err)};
}

IoError IoError::from_code(std::error_code ec) { return IoError{ec, ec.message()}; }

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
    // Reached only if kind_ holds a value outside the enumerators.
    return text_;
}

}  // namespace cad
