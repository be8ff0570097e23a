#pragma once
// The three grids of a sheet-metal part's tables. The gauge grid is also how a gauge is picked:
// its gauge numbers are selectable, the row whose thickness is the part's drawn selected. The
// bend allowance and bend deduction grids are read-only. An empty table shows its header row.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "document/members.h"

namespace cad::ui {

class UiContext;

// A row is active when the part has sheet parameters whose thickness is within 1e-9 mm of the
// row's; without sheet parameters no row is.
bool gauge_row_active(const GaugeRow& row, const std::optional<SheetParams>& params);

// Cell texts: "1.500000" in the gauge grid, "1.500000 mm" and "90.000 deg" in the bend grids.
std::string gauge_thickness_text(double thickness_mm);
std::string bend_length_text(double mm);
std::string bend_angle_text(double deg);
std::string bend_mode_text(bool per_degree);

// Columns "Gauge", "Thickness (mm)", "Active". Answers the gauge number clicked this frame.
std::optional<std::uint32_t> gauge_grid(UiContext& ctx, std::span<const GaugeRow> rows,
                                        const std::optional<SheetParams>& params);
// Columns "Thickness", "Radius", "Angle min", "Angle max", "Allowance" / "Deduction", "Mode".
void bend_allowance_grid(UiContext& ctx, std::span<const BendAllowanceRow> rows);
void bend_deduction_grid(UiContext& ctx, std::span<const BendDeductionRow> rows);

}  // namespace cad::ui
