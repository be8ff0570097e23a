#pragma once
// Convert to Sheet Metal and Insert Bends as seen from the document: the rebuilt solid a
// converting feature works on, the classification input it builds from the feature's
// references, the classified sheet, the wall thickness an Insert Bends page shows, and the bend
// records the rebuild keeps for a converted feature.
//
// Callers: the feature evaluator (the sheet body), the rebuild (the bend records), the property
// pages (counts and thickness) and the flat pattern of a converted part. Every call is a pure
// function of its inputs on the caller's thread; nothing is kept between calls.

#include <cstddef>
#include <expected>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/reference.h"
#include "sheet_metal/convert_sheet.h"

namespace cad {

// The rebuilt solid a converting feature works on.
struct FixedFaceSolid {
    // Insert Bends only: the Rip features between the solid and the feature, in history order.
    std::vector<FeatureId> rip_features;
    // Borrowed from the rebuild results the search ran on; never null in a found solid.
    const TopologyDescription* topology = nullptr;
    // The feature whose rebuild result holds the solid.
    FeatureId source_feature;
};

// The solid behind `fixed_face` in the results of the features before `position`: the latest
// earlier result on the fixed face's body that carries a topology, walking over Rip features
// (collected into rip_features) when `collect_rips`. Fails with "the fixed face's body has not
// rebuilt" or "the fixed face's body has no rebuilt solid before this feature".
std::expected<FixedFaceSolid, CadError> fixed_face_solid(const Document& document, const FeatureOutcomes& results,
                                                         std::size_t position, const GeometryRef& fixed_face,
                                                         bool collect_rips);

// What the classification is handed for one converting feature: the filled request and the
// solid's topology it runs on.
struct ConvertSheetInput {
    ConvertSheetSpec request;
    FixedFaceSolid solid;
};

// The classification input of a ConvertToSheetMetal or InsertBends at `position` with the given
// sheet parameters: references resolved on the solid, Rip edges of Insert Bends first. Fails with
// "not a Convert to Sheet Metal or Insert Bends feature", the messages of fixed_face_solid, "the
// fixed face no longer matches the model", "bend edge {} no longer matches the model", "edge {}
// of {} no longer matches the model" or "rip edge {} no longer matches the model".
std::expected<ConvertSheetInput, CadError> convert_sheet_input(const Document& document, const FeatureOutcomes& results,
                                                               std::size_t position, const FeatureDef& def,
                                                               const SheetParams& params);

// The classified sheet of a ConvertToSheetMetal or InsertBends at `position`: the messages of
// convert_sheet_input, then those of the classification unchanged.
std::expected<ConvertedSheet, CadError> convert_to_sheet_metal(const Document& document, const FeatureOutcomes& results,
                                                               std::size_t position, const FeatureDef& def,
                                                               const SheetParams& params);

// convert_to_sheet_metal with the part's own sheet parameters, or "it needs the sheet-metal
// parameters (thickness and bend radius)" for a part without them.
std::expected<ConvertedSheet, CadError> require_sheet_params_for_convert(const Document& document,
                                                                         const FeatureOutcomes& results,
                                                                         std::size_t position, const FeatureDef& def);

// The wall thickness behind an Insert Bends' fixed face (mm): the messages of fixed_face_solid,
// "the fixed face no longer matches the model", or "face {} has no wall behind it: Insert Bends
// needs a thin-walled part (Shell it first)".
std::expected<double, CadError> insert_bends_thickness(const Document& document, const FeatureOutcomes& results,
                                                       std::size_t position, const GeometryRef& fixed_face);

// One record per bend of the sheet, in bend order: the bend edge as a reference owned by
// `feature` (hint index k for bend k), the bend's angle, the sheet's bend radius, `k_factor`,
// and the same `allowance_override_mm` on every record.
std::vector<BendRecord> bend_records_for(const ConvertedSheet& sheet, const FeatureId& feature, double k_factor,
                                         std::optional<double> allowance_override_mm);

}  // namespace cad
