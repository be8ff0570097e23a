#pragma once
// A sketch's solve state in its debug form, "FullyConstrained", "UnderConstrained { dof: 3 }", ...,
// for the tests' messages and comparisons.
#include <string>
#include <variant>

#include <fmt/format.h>

#include "sketch/sketch.h"

namespace cad::test {

inline std::string solve_status_text(const sketch::ConstraintState& state) {
    if (const auto* under = std::get_if<sketch::UnderConstrained>(&state))
        return fmt::format("UnderConstrained {{ dof: {} }}", under->dof);
    if (std::holds_alternative<sketch::FullyConstrained>(state)) return "FullyConstrained";
    if (std::holds_alternative<sketch::OverConstrained>(state)) return "OverConstrained";
    return "Inconsistent";
}

}  // namespace cad::test
