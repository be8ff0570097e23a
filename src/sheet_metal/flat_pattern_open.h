#pragma once
// The flat pattern of an open-profile Base Flange: one strip of sheet, as long as the profile's
// straight runs plus one bend allowance per bend and as wide as the flange depth, with a bend
// line across the middle of each bend zone. The development calls it for a part whose Base
// Flange is an open chain; it reads the document only and calls no kernel operation.

#include <expected>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// The strip of `base` (a Base Flange node of `document`), x along the developed profile from 0
// to its length L, y across it: 0..d for Up, -d..0 for Down, -d/2..d/2 for Mid. Its one loop is
// (0, y_min), (L, y_min), (L, y_max), (0, y_max). `document` must hold only the active features
// (the flat-pattern entries hand in such a copy): any feature other than the base and reference
// axes and planes is refused, suppressed or not. Refusals, the first that applies:
//   "flat pattern not supported yet: '{}' after an open-profile Base Flange; only the base
//    flange's own bends unfold" (the first other feature),
//   "flat pattern requires sheet params",
//   "flat pattern: the open-profile Base Flange depth must be finite and positive",
//   "flat pattern: the open-profile Base Flange section cannot be built",
//   "flat pattern bend graph for '{}' does not match its profile; rebuild the part" (the base),
//   the refusal of resolve_bend_allowance, unchanged,
//   "flat pattern bend data or calculated allowance is invalid" (negative or not finite; an
//    allowance of exactly 0 is accepted, as everywhere else in the sheet-metal code),
//   "flat pattern: the open-profile Base Flange develops to no length".
std::expected<FlatPattern, CadError> develop_base_flange(const Document& document, const FeatureNode& base,
                                                         FlangeDirection direction,
                                                         const OpenProfileFlange& open_profile);

}  // namespace cad
