#pragma once
// The Edge Flange: a bent wall on one straight edge of a sheet body. The strip between the edge
// and the bend line is cut away so the flange's outside lands where its position asks, a bend
// (the sheet's section revolved at the bend radius) and a straight wall are fused on, and bend
// reliefs are cut at the edge's free corners.

#include <expected>
#include <optional>
#include <string>

#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"

namespace cad {

// Where an edge flange stands on its straight edge: the edge's ends and length, its unit
// direction, the broad sheet face's normal made square to it, and the direction out of the sheet
// across the edge (the thickness side).
struct EdgeFlangeFrame {
    Vec3 p0{};
    Vec3 p1{};
    double length = 0;
    Vec3 along{};
    Vec3 sheet_normal{};
    Vec3 outward{};
};

// The frame of an edge of the sheet body, or the reason the edge cannot carry a flange
// ("edge flange linear edge has no two endpoint vertices", ...).
std::expected<EdgeFlangeFrame, std::string> edge_flange_frame(const TopologyDescription& topology,
                                                              const EdgeInfo& edge);

// The middle of the flange's free end (mid-thickness) and the direction its wall grows in, as
// the build would make it on this edge of the body before the flange; none when the edge or
// the values cannot make a flange.
struct EdgeFlangeTip {
    Vec3 point{};
    Vec3 direction{};
};
std::optional<EdgeFlangeTip> edge_flange_tip(const TopologyDescription& topology, const EdgeInfo& edge,
                                             const EdgeFlange& flange, double radius, double thickness);

// The flanged body, which replaces the target; the target itself is never released. Every
// intermediate shape is released, on success and on failure.
FeatureBuildResult edge_flange_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                       const EdgeFlange& flange);

}  // namespace cad
