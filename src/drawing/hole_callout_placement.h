#pragma once
// Where a hole callout goes on a sheet: the leader from the hole's outline and the text beside
// it. Two placements are here: the diagonal one, which walks out along 45 degrees until the text
// clears the hole's own view, and the free one, which searches a ring of distances and three
// directions around each hole for a spot clear of its view, of the other views and of every
// callout and leader placed before it, falling back to the diagonal one when nothing is free.
// The hole-callout generator builds the candidates from the model's holes and calls these; the
// drawing's hole-callout command keeps the result when it fits the paper.
//
// Every length is in sheet units: n millimetres on paper measure n / s at sheet scale s, and s
// is expected finite and positive (the generator substitutes 1 for an unusable scale). Pure
// functions over their arguments; any thread.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/annotations.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "drawing/view_edge_lists.h"

namespace cad {

// The generator's record of one hole: what the callout says and which feature made the hole.
struct HoleCalloutSource {
    std::string callout_text;
    FeatureId feature;
    friend bool operator==(const HoleCalloutSource&, const HoleCalloutSource&) = default;
};

// One hole seen end-on in one view, as the placement reads it.
struct HoleCalloutCandidate {
    bool is_slot = false;
    Point2 slot_axis{};           // unit direction of a slot's axis on the sheet
    double slot_half_length = 0;  // half the slot's length times the view scale
    HoleCalloutSource source;
    std::size_t view_index = 0;  // into the generator's list of views
    Point2 center;               // the hole centre on the sheet
    double radius = 0;           // on the sheet
    Point2 text_size;            // x: the callout text's width, y: its height
    friend bool operator==(const HoleCalloutCandidate&, const HoleCalloutCandidate&) = default;
};

// A callout's leader runs from `anchor`, on the hole's outline, to `position`, the lower-left
// corner of its text.
struct CalloutLeader {
    Point2 anchor;
    Point2 position;
    friend bool operator==(const CalloutLeader&, const CalloutLeader&) = default;
};

// Whether the segment from p0 to p1 meets the closed box (touching counts). A segment that is
// (nearly) parallel to an axis is tested by its coordinate across that axis alone.
bool segment_meets_box(Point2 p0, Point2 p1, const SheetBox& box);

// Whether the boxes share interior: boxes that merely touch do not overlap.
bool boxes_overlap(const SheetBox& a, const SheetBox& b);

// How far the ray from the hole's centre along the unit direction `u` runs inside the hole: the
// radius for a round hole; for a slot, where the ray leaves the points within `radius` of the
// axis segment centre ± slot_half_length · slot_axis, found by 48 halvings of
// [0, radius + slot_half_length]. A slot whose half length is negative or not finite has no
// outline of its own and is taken as round.
double hole_exit_distance(const HoleCalloutCandidate& hole, Point2 u);

// The leader at 45 degrees up and to the right: the anchor is centre + t · (√½, √½) for the exit
// distance t; the text's lower-left corner sits on the same line, from 6/s beyond the anchor in
// steps of 1/s, at the first distance where the text box (estimated width for 2.5 mm characters,
// 2.5/s high, grown by 0.5/s) meets no edge of the view, but never more than 5/s beyond the
// view's upper-right extent along that line. A view without finite points puts the text 6/s
// beyond the anchor.
CalloutLeader place_hole_callout_on_diagonal(std::span<const ViewEdge> edges, Point2 center, double t,
                                             std::string_view text, double sheet_scale);

// Places every candidate, in order, and appends one HoleCallout per candidate to `out`. Each is
// put at the first of the distances 6/s to 90/s (steps of 1/s), trying up-right, right and
// down-right at each distance, whose text box (grown by 0.5/s) touches no edge of its view, no box
// of another sheet view, no placed text box grown by 3/s and no placed leader, and whose leader
// touches no placed text box and no box of another sheet view; when none is free it goes on the
// diagonal, further along it (in steps of 1/s) while it would meet a placed callout or leader
// there. Each placed text box
// (without its margin) and leader is appended to the obstacle lists, so later candidates keep
// clear of it; `placed_leaders` may start with segments already taken on the sheet.
// `candidate_views[c.view_index]` is the candidate's view and must exist; the other views are
// the sheet views whose id differs from it.
void place_callouts_clear_of_geometry(std::span<const HoleCalloutCandidate> candidates,
                                      std::span<const DrawingView* const> candidate_views,
                                      std::span<const DrawingView> sheet_views,
                                      std::vector<SheetBox>& placed_text_boxes,
                                      std::vector<SheetSegment>& placed_leaders, double sheet_scale,
                                      std::vector<DrawingAnnotation>& out);

}  // namespace cad
