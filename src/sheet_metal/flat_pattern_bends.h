#pragma once
// The second half of the flat-pattern development of a Base Flange part: every bend record
// becomes a bend line and, for a flange, hem or jog, the flat panel of its leg; then the miter
// corner reliefs, the reliefs at the ends of flange bends, the stretch of a sketched jog, the check
// that no chained tab covers the base panel, and the finished pattern. Called only by
// develop_sheet_metal, on its thread, with the working state its first half built.

#include <expected>

#include "cad_core/error.h"
#include "sheet_metal/flat_pattern.h"

namespace cad::flat_develop {

struct DevelopState;

// The finished pattern, or the first refusal. Messages raised here:
// "flat pattern bend feature is missing", "flat pattern bend graph contains a non-flange feature",
// "flat pattern hem '{}': {}", "flat pattern jog '{}' bend radius must be finite and positive",
// "flat pattern jog '{}' supports only 90-degree jogs",
// "flat pattern jog '{}' offset must be greater than {:.3f} mm for the current bend radius and
// thickness", "flat pattern bend angle is invalid", "flat pattern bend radius must be finite and
// positive", "flat pattern bend K-factor is invalid", "flat pattern bend allowance override is
// invalid", "flat pattern: flange '{}' develops shorter than its Material Inside / Outside
// setback; lengthen it or use Bend Outside", "flat pattern bend edge no longer matches the base
// outline", "total relief width must be less than bend edge length", "relief depth must be less
// than inward panel extent". Errors of the operations called pass through unchanged.
std::expected<FlatPattern, CadError> develop_bends_and_finish(DevelopState& state);

}  // namespace cad::flat_develop
