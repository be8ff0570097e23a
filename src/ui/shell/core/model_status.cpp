/*
 * Turns model state into the words the status bar shows. A sketch's solve result is first reduced
 * to a DocumentStatusValue, which model_status_text then renders; the DOF count travels in that
 * value and is printed for the under-constrained case only. The other functions format counts and
 * units independently. No state is kept here, so the calls need no order.
 */
#include "ui/shell/core/model_status.h"

#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "document/rebuild_texts.h"
#include "sketch/sketch.h"

namespace cad {

DocumentStatusValue sketch_solve_status(const sketch::Sketch& sk) {
    using S = DocumentStatus;
    // Tested before the solver state, so an empty sketch reads as EmptySketch even when it holds a
    // solve result.
    if (sketch_is_empty(sk)) return {S::EmptySketch};
    if (!sk.solve_state.state) return {S::SolverIdle};
    return std::visit(
        [](const auto& solved) -> DocumentStatusValue {
            using T = std::decay_t<decltype(solved)>;
            if constexpr (std::is_same_v<T, sketch::UnderConstrained>) {
                return {S::UnderConstrained, solved.dof};
            } else if constexpr (std::is_same_v<T, sketch::FullyConstrained>) {
                return {S::FullyConstrained};
            } else if constexpr (std::is_same_v<T, sketch::OverConstrained>) {
                return {S::OverConstrained};
            } else {
                // An alternative added to the variant stops compilation here instead of silently
                // reading as Inconsistent.
                static_assert(std::is_same_v<T, sketch::Inconsistent>);
                return {S::Inconsistent};
            }
        },
        *sk.solve_state.state);
}

std::string model_status_text(const DocumentStatusValue& value) {
    switch (value.status) {
        case DocumentStatus::Rebuilding: return "Rebuilding";
        case DocumentStatus::RebuildPending: return "Rebuild pending";
        case DocumentStatus::RebuildError: return "Rebuild error";
        case DocumentStatus::FullyConstrained: return "Fully constrained";
        case DocumentStatus::UnderConstrained: return fmt::format("Under-constrained ({} DOF)", value.dof);
        case DocumentStatus::EmptySketch: return "Under-constrained (empty sketch)";
        case DocumentStatus::OverConstrained: return "Over-constrained";
        case DocumentStatus::Inconsistent: return "Inconsistent";
        case DocumentStatus::SolverIdle: return "Solver idle";
        case DocumentStatus::Ready: return "Ready";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about an enumerator that has no text.
    return "Ready";
}

std::string error_button_text(std::uint32_t count, const std::optional<std::string>& first_problem) {
    std::string text = count_phrase(count, "error", "errors");
    // Appended whatever the count: 3 with a name gives "3 errors: Boss-Extrude2".
    if (first_problem) text += ": " + *first_problem;
    return text;
}

std::string warning_text(std::uint32_t count) { return count_phrase(count, "warning", "warnings"); }

std::string units_label(UnitSystem units) { return fmt::format("Units: {}", unit_system_name(units)); }

std::array<std::string, 5> units_menu_rows(UnitSystem current) {
    std::array<std::string, 5> rows;
    for (std::size_t i = 0; i < kUnitSystems.size(); ++i) {
        // The index is unchecked, so kUnitSystems may hold at most the five entries that rows has
        // room for.
        rows[i] = (kUnitSystems[i] == current ? "\u2022 " : "  ") + std::string(unit_system_name(kUnitSystems[i]));
    }
    return rows;
}

}  // namespace cad
