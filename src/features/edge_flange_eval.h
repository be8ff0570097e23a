#pragma once
// The Edge Flange: a bent wall on one straight edge of a sheet body. The strip between the edge
// and the bend line is cut away so the flange's outside lands where its position asks, a bend
// (the sheet's section revolved at the bend radius) and a straight wall are fused on, and bend
// reliefs are cut at the edge's free corners.

#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"

namespace cad {

// The flanged body, which replaces the target; the target itself is never released. Every
// intermediate shape is released, on success and on failure.
FeatureBuildResult edge_flange_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                       const EdgeFlange& flange);

}  // namespace cad
