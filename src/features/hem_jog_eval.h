#pragma once
// Hems and jogs: folds built on one straight edge of the sheet. A hem bends the sheet back over
// itself (closed, open, tear drop or rolled) and may cut the edge back so the fold stays inside
// the outline; a jog adds a Z-shaped offset of two opposite 90-degree bends joined by a web,
// ending in a leg parallel to the sheet. Both answer the new body; every intermediate shape is
// released on every path, and the body they start from is never released.

#include <expected>

#include "cad_core/error.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"
#include "geometry/reference.h"

namespace cad {

// The current body with the hem on `edge` united to it. Refusals: the sheet parameters, "hem:
// {}" around the hem type's and the leg's rules, "hem gap must be finite and non-negative",
// "Hem requires an existing body", the edge frame's refusals, "hem: this edge already has a
// flange". A failing topology description is a kernel error without the feature.
std::expected<ShapeHandle, CadError> hem_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                 const GeometryRef& edge, double length_mm, double gap_mm,
                                                 const HemType& hem_type, HemPosition position);

// The current body with a 90-degree jog on `edge` united to it: the last leg's top face lies
// `offset_mm` above the broad face and reaches `length_mm` beyond the web. Refusals: the sheet
// parameters, "jog v1 supports only 90-degree jogs", "jog offset must be finite and greater
// than zero", "jog offset must be greater than {:.3} mm for the current bend radius and
// thickness" (2R + T), "Jog length must be greater than zero", "Jog requires an existing body",
// the edge frame's refusals, "jog: this edge already has a flange".
std::expected<ShapeHandle, CadError> jog_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                 const GeometryRef& edge, double angle_deg, double offset_mm,
                                                 double length_mm);

}  // namespace cad
