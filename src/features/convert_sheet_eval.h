#pragma once
// The sheet body of Convert to Sheet Metal and Insert Bends, built from the classified sheet of
// the solid the feature works on: one extrusion per panel, one revolved sector per bend, the rip
// gaps cut as slabs, and the pieces united into one solid; and the bend records the rebuild keeps
// for such a feature. The evaluator's overloads for the two kinds are declared in
// sheet_metal_eval.h; the pieces below are exposed for their tests.
//
// Runs on the thread that evaluates the feature; the current body is read, never released or
// changed; every shape made here is released on every path but the returned body.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "sheet_metal/convert_sheet.h"

namespace cad {

// Both kinds: "{label} requires an existing body", then "{label}: {message}" for a part without
// (valid) sheet parameters, a feature missing from the part, a body that is already sheet metal,
// a refused classification, Insert Bends walls of another thickness than the part's, pieces
// that overlap or a sheet in several solids; kernel failures as the feature's kernel error.
FeatureBuildResult convert_to_sheet_metal_feature(const FeatureBuildContext& context, const FeatureNode& node);

// The evaluator's converted_sheet_bends: the bend records of the classified sheet of the
// feature at `position` (bend_records_for with the part's K-factor), none for a part without
// sheet parameters or a solid that does not classify.
std::vector<BendRecord> converted_sheet_bend_records(const Document& document, const FeatureOutcomes& outcomes,
                                                     std::size_t position, const FeatureNode& node,
                                                     std::optional<double> allowance_override_mm);

// The name of the earliest active feature before `position` that made `body` sheet metal: a
// Base Flange whose id is the body's, or a conversion whose rebuild result names the body.
std::optional<std::string> sheet_metal_origin(std::span<const FeatureNode> features, std::size_t position,
                                              const FeatureOutcomes& results, const BodyId& body);

// "the panel on face {}" for piece k below the panel count, "the bend between faces {} and {}"
// for the bends after them.
std::string sheet_piece_description(const ConvertedSheet& sheet, std::size_t piece);

// The pieces (panels in order, then bends in order) united one by one into the sheet body;
// refuses a piece whose union loses volume ("... collides with the sheet built before it ...")
// and a result of several solids. The pieces are released whatever the outcome; the answer is
// the caller's.
std::expected<ShapeHandle, CadError> fuse_sheet_pieces(GeometryKernel& kernel, const FeatureNode& node,
                                                       const ConvertedSheet& sheet, std::vector<OwnedShape>& pieces);

// The body of a classified sheet: the extruded panels, the revolved bends and the rip slab cuts,
// fused. Exposed apart from the guards so that hand-made sheets can be built.
std::expected<ShapeHandle, CadError> build_converted_sheet(GeometryKernel& kernel, const FeatureNode& node,
                                                           const ConvertedSheet& sheet);

}  // namespace cad
