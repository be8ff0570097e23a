#pragma once
// The rules on a part's sheet parameters and the bend allowance every bend of the part uses.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/members.h"

namespace cad {

// What a page starts from when it has no sheet parameters of its own.
SheetParams default_sheet_params();
// The radius a flange or bend with "Use default radius" cleared starts from: the part's sheet
// bend radius, or 1 mm while the part has no sheet parameters.
double part_sheet_bend_radius(const Document& part);
// The thinnest sheet the part's parameters take (the thickness boxes' lower end); a gauge row of a
// thinner sheet would set a thickness those boxes refuse.
inline constexpr double kThinnestSheetMm = 0.1;

// The K-factor as the field shows it: at least 2 and at most 4 decimals.
std::string k_factor_text(double k_factor);

// The hard rule every sheet-metal build applies: thickness and bend radius finite and positive,
// K-factor strictly between 0 and 1. The first failing rule's message, or none.
std::optional<std::string> validate_sheet_params(const SheetParams& params);

// The stricter rule of the property pages: the hard rule, then (when some active feature makes
// bends) a radius of at least half the thickness, a K-factor of at most 0.5, a thickness that a
// gauge row has, and relief sizes of at least the thickness. The first failing rule's message.
std::optional<std::string> validate_sheet_params_ui(const SheetParams& params, std::span<const GaugeRow> gauges,
                                                    bool minimum_radius);

// What the rebuild attaches to a sheet-metal feature whose parameters pass the hard rule: the
// radius and K-factor warnings and, when the gauge table has no row of this thickness, the
// nearest gauges. All that apply, in that order.
std::vector<std::string> sheet_param_warnings(const SheetParams& params, std::span<const GaugeRow> gauges,
                                              bool minimum_radius);

// After the user changed the thickness (already stored in `params`) from `previous_thickness`:
// a radius or relief size that was the old thickness follows the new one, a radius below half
// the new thickness is raised to half of it, positive relief sizes below it are raised to it.
void sheet_params_follow_thickness(SheetParams& params, double previous_thickness);

// The bend allowance of one bend at this sheet thickness: the bend's own override, else the
// first matching allowance row, else the first matching deduction row converted, else
// angle × (radius + K × thickness). Fails for an override that is negative or not finite, and
// for a deduction row that cannot be converted.
std::expected<double, CadError> resolve_bend_allowance(const Document& document, double thickness_mm,
                                                       const BendRecord& bend);

// The first allowance row matching thickness, radius and angle (radians), as an allowance (a
// per-degree row times the angle in degrees); none without a match or for non-finite input.
std::optional<double> lookup_bend_allowance(const Document& document, double thickness_mm, double radius_mm,
                                            double angle_rad);
// The same for the deduction table: the effective deduction of the first row with a finite value.
std::optional<double> lookup_bend_deduction(const Document& document, double thickness_mm, double radius_mm,
                                            double angle_rad);

}  // namespace cad
