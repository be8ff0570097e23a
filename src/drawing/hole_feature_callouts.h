#pragma once
// Hole callouts of a part's Hole features on the standard views of its drawing: one request per
// hole position, the segments the sheet's annotations already draw (new callouts keep clear of
// them), and the placement of the requests in one of three layouts. The drawing's hole-callout
// command tries the layouts in turn and keeps the first whose sheet still fits its paper.
//
// Sheet lengths are sheet units: n paper millimetres measure n / s at sheet scale s, s finite
// and positive. Pure functions over their arguments; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/annotations.h"
#include "document/document.h"
#include "document/rebuild_planes.h"
#include "drawing/drawing_ir.h"
#include "drawing/view_edge_lists.h"

namespace cad {

// One hole position of a Hole feature, in the model.
struct HoleCalloutRequest {
    bool slot = false;
    Vec3 slot_direction{0, 0, 0};  // unit direction of a slot's length; zero when not a slot
    double slot_half_length = 0;
    std::string text;
    FeatureId feature;
    Vec3 centre{0, 0, 0};
    Vec3 axis{0, 0, 0};  // unit, into the material: against the sketch plane's normal
    double radius = 0;   // the outer radius seen along the axis (a counterbore's, a recess's)
    friend bool operator==(const HoleCalloutRequest&, const HoleCalloutRequest&) = default;
};

// Every unsuppressed Hole feature in history order, each sketch point of it (by x, then y) one
// request. A feature whose sketch is gone or whose sketch plane does not resolve is passed over.
std::vector<HoleCalloutRequest> collect_hole_feature_callouts(const Document& part, const PlaneResolution& planes);

// The segments of the GD&T, note, balloon and hole-callout layers the sheet's annotations draw;
// closed polylines include their closing segment, and segments with a coordinate that is not
// finite are left out.
std::vector<SheetSegment> annotation_obstacle_segments(const std::vector<DrawingView>& views,
                                                       const DrawingAnnotations& annotations,
                                                       const std::optional<DrawingBom>& bom, double sheet_scale);

enum class HoleCalloutMode : std::uint8_t {
    RowsAbove = 0,  // one row per hole above its view, the leftmost hole highest
    RowsBelow = 1,  // the same below the view, the leftmost hole lowest
    Free = 2,       // each callout at the nearest clear spot around its hole
};

// The callouts of the requests that the Top, Front or Right view sees end-on (in that order of
// preference), each on that view. In the row layouts a callout whose text would meet another
// view, an earlier callout or one of `obstacles`, or a view without finite edge points, fails
// the whole pass (nothing); the free layout always places every callout.
std::optional<std::vector<DrawingAnnotation>> place_hole_feature_callouts(std::span<const DrawingView> views,
                                                                          const StandardViews& standard,
                                                                          std::span<const HoleCalloutRequest> requests,
                                                                          double sheet_scale, HoleCalloutMode mode,
                                                                          std::span<const SheetSegment> obstacles);

}  // namespace cad
