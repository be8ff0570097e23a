#pragma once
// Bend reliefs: the notches cut through the sheet at the ends of a flanged edge so that the bend
// does not tear the corner. The plan is made on the outline of the part's Base Flange sketch:
// the flanged edge is found on one side of it, each free end corner of that side gets a relief,
// and at a corner that another relieved flange already bends, the new wall is lengthened toward
// the corner instead. Planning creates no shape; the flange handlers cut the tools.

#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/profile.h"
#include "sheet_metal/flat_pattern_geometry.h"  // polygon_signed_area

namespace cad {

// One relief's cutting profile with a copy of its frame: origin at the edge end, x along the
// outline side toward the other corner, y into the panel.
struct ReliefTool {
    Profile profile;
    Plane plane;
    friend bool operator==(const ReliefTool&, const ReliefTool&) = default;
};

// The profiles a relief is cut with, one per contour. A relief's contours all stand for material
// to remove: extruded together, a contour inside another (the tear relief's circle inside its
// rectangle) would read as a hole in the tool and leave a disc of sheet standing in the notch.
std::vector<Profile> relief_cut_profiles(const ReliefTool& tool);

struct ReliefPlan {
    std::vector<ReliefTool> tools;  // at most two, the near corner's first
    double near_extension = 0;      // how far the wall grows beyond the edge's start
    double far_extension = 0;       // ... beyond its end
    friend bool operator==(const ReliefPlan&, const ReliefPlan&) = default;
};

// The relief of the given kind at `corner`, w along `along` and e along `inward` (both in the
// plane's X/Y), or "relief width and depth must be finite and positive".
std::expected<ReliefTool, CadError> relief_profile(const Plane& plane, const Vec3& corner, const Vec2& along,
                                                   const Vec2& inward, double width, double depth, Relief kind);

// The side i (from point i to point i + 1, wrapping) within 1e-6 of the point and nearest to
// it, the lower index on equal distances; none when no side is that near.
std::optional<std::size_t> nearest_outline_segment(std::span<const Vec2> points, const Vec2& point);

// The reliefs for a flange on the edge p0-p1 (its reference's hint point finds the outline
// side). Refusals: "edge flange relief requires sheet params; use Set Sheet Params first",
// "edge flange relief requires a base flange", "edge flange relief base sketch is missing",
// "edge flange relief needs a closed base outline", "edge flange relief base outline is
// degenerate", "total relief width must be less than bend edge length", "relief depth must be
// less than inward panel extent". A sheet without relief size, or an edge off the outline, gets
// the empty plan; so does a flange without reliefs on a sheet that has no Base Flange outline
// (a converted solid), which only loses the corner extensions.
std::expected<ReliefPlan, CadError> flange_reliefs(const FeatureBuildContext& context, const FeatureNode& node,
                                                   const GeometryRef& edge, const Vec3& p0, const Vec3& p1,
                                                   double edge_length, FlangeRelief relief, Relief kind);

}  // namespace cad
