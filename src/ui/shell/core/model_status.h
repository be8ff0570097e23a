#pragma once
// What state a model is in, as the status bar names it, and the bar's other texts: the errors and
// warnings buttons and the units menu.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cad_core/units.h"

namespace cad {

namespace sketch {
struct Sketch;
}

enum class DocumentStatus : std::uint8_t {
    Rebuilding = 0,
    RebuildPending = 1,
    RebuildError = 2,
    FullyConstrained = 3,
    UnderConstrained = 4,
    EmptySketch = 5,
    OverConstrained = 6,
    Inconsistent = 7,
    SolverIdle = 8,
    Ready = 9,
};

struct DocumentStatusValue {
    DocumentStatus status = DocumentStatus::Ready;
    std::uint64_t dof = 0;  // for UnderConstrained
    friend bool operator==(const DocumentStatusValue&, const DocumentStatusValue&) = default;
};

// The sketch's last solve: an empty sketch reads as such, one never solved as idle.
DocumentStatusValue sketch_solve_status(const sketch::Sketch& sketch);

// "Rebuilding", "Under-constrained (3 DOF)", "Ready", …
std::string model_status_text(const DocumentStatusValue& value);

// "1 error: Boss-Extrude2", "3 errors"; "1 warning", "2 warnings".
std::string error_button_text(std::uint32_t count, const std::optional<std::string>& first_problem);
std::string warning_text(std::uint32_t count);

// "Units: Millimeters".
std::string units_label(UnitSystem units);
// The units menu's rows: "• " before the current unit, two blanks before the others.
std::array<std::string, 5> units_menu_rows(UnitSystem current);

}  // namespace cad
