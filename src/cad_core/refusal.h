#pragma once
// The refusal of an operation as the unexpected value of a function returning std::expected.

#include <expected>
#include <string>
#include <utility>

#include "cad_core/error.h"

namespace cad {

inline std::unexpected<CadError> refuse(std::string text) { return std::unexpected(CadError::other(std::move(text))); }

}  // namespace cad
