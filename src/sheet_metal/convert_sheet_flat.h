#pragma once
// The flat pattern of a part whose sheet metal comes from Convert to Sheet Metal or Insert Bends.
// Such a part has no base sketch to develop: its converting feature is analysed again into its
// converted sheet, each bend gets its allowance from the part's bend records, and the sheet is
// unfolded. Called by the results-aware flat-pattern entry on the prepared copy of the document
// (active features before the rollback, configuration applied, only the kept features' bend
// records); runs on the caller's thread and keeps nothing between calls.

#include <cstddef>
#include <expected>
#include <optional>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// The converted branch of the results-aware entry. Nothing when the part has no converting
// feature (the ordinary development applies); otherwise the pattern of its one converted body.
// Failures:
//   "flat pattern supports one converted sheet-metal body per part"
//   "flat pattern supports one sheet-metal body per part: '{}' and '{}' both start one"
//   "flat pattern not supported yet: '{}' changes the part after '{}'; version 1 flattens a
//    converted part as converted"
//   "flat pattern of '{}' needs a rebuilt sheet body"
// and those of converted_flat_pattern.
std::expected<std::optional<FlatPattern>, CadError> flatten_converted_part(const Document& document,
                                                                           const FeatureOutcomes& results);

// The flat pattern of the converting feature at `feature_index` of the document's features.
// Failures:
//   "flat pattern of '{}': {}" (no sheet-metal parameters, or the feature's analysis failed)
//   "flat pattern bend graph for '{}' is incomplete or duplicated ({}/{}); rebuild the part"
//   "flat pattern bend graph for '{}' is out of date; rebuild the part"
// and the errors of resolve_bend_allowance and unfold_converted_sheet, unchanged.
std::expected<FlatPattern, CadError> converted_flat_pattern(const Document& document, const FeatureOutcomes& results,
                                                            std::size_t feature_index);

}  // namespace cad
