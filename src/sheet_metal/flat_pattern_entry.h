#pragma once
// The two ways into the flat pattern of a part document. Both work on a prepared copy holding
// only the part's active features (the rollback bar and suppression applied, the active
// configuration's values written in) and their bend records, so no rule of the development ever
// sees a rolled-back or suppressed feature.
// - flat_pattern: from the document alone, as the flat-pattern file export does. Sketch planes
//   resolve from their plane references only, and a converted part is refused.
// - flatten_single_body: with the results of the part's last rebuild, as the flat-pattern
//   display and drawing views do. Sketch planes resolve through the rebuild, and a part made
//   sheet metal by Convert to Sheet Metal or Insert Bends unfolds from its converted body.
// Both run on the caller's thread, borrow their arguments and keep nothing between calls; the
// result of the unfold they pick is returned exactly as it came, success or refusal.

#include <expected>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_records.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// A copy of `document` whose `features` keep, in order, the unsuppressed nodes below the
// rollback bar (all of them without one), each with the active configuration's value
// replacements applied, and whose `bends` keep the records of those nodes, in order.
Document flat_pattern_source_document(const Document& document);

// The flat pattern from the document alone. A part with an active Convert to Sheet Metal or
// Insert Bends is refused with "flat pattern of '{}' needs the part's rebuild results" (the
// first such feature); otherwise the development's result.
std::expected<FlatPattern, CadError> flat_pattern(const Document& document);

// The flat pattern with the part's last rebuild: `outcomes` are its per-feature results and
// `planes` its plane resolution, which places every sketch the development meets. A part
// without a conversion goes to the development (even one with no sheet-metal feature at all);
// a part with one to the converted unfold, whose entry refuses a second conversion, a Base
// Flange beside it, a modelling feature after it and a conversion without a rebuilt sheet body.
std::expected<FlatPattern, CadError> flatten_single_body(const Document& document, const FeatureOutcomes& outcomes,
                                                         const PlaneResolution& planes);

}  // namespace cad
