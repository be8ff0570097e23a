#pragma once
// The hole callouts a drawing's active sheet takes from its model: from the model's Hole
// features alone on a sheet without standard views, else laid out around the standard views in
// passes until the sheet still fits its paper. The layout itself (the areas taken and where a
// pass puts the callouts) is the caller's, bound to the model's hole list.
//
// Pure functions over the values given, on any thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "document/annotations.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"
#include "drawing/hole_feature_callouts.h"

namespace cad {

// How the callouts of a standard drawing are laid out around its views, bound by the caller to
// the model's hole list. Both see the page as it is without hole callouts.
struct HoleCalloutLayout {
    // The areas the views, the annotations and the BOM already take on the composed sheet.
    std::function<std::vector<SheetRect>(const DrawingSheetPage& page, double sheet_scale)> occupied_areas;
    // The callouts of layout pass 0, 1 or 2 clear of `occupied`, or why the pass placed nothing.
    std::function<std::expected<std::vector<DrawingAnnotation>, std::string>(
        const DrawingSheetPage& page, double sheet_scale, std::uint8_t pass, std::span<const SheetRect> occupied)>
        place_pass;
};

// The layout bound to a part's Hole features: each pass places them clear of what the page's
// annotations already draw (and of no other area), in the pass's callout mode. A pass fails on a
// sheet without standard views, and when a callout runs into the sheet's content.
HoleCalloutLayout hole_feature_callout_layout(std::vector<HoleCalloutRequest> requests);

// Whether the annotation is a hole callout.
bool is_hole_callout(const DrawingAnnotation& annotation);

// The hole callouts that replace those of the drawing's active sheet (which must exist): from
// the model's Hole features alone when the sheet has no standard-view set, else by the first
// layout pass after which the sheet, the other annotations kept, still fits its paper (the last
// pass that placed anything when none does). Why the last pass placed nothing when every pass
// fails.
std::expected<std::vector<DrawingAnnotation>, std::string> sheet_hole_callouts(DrawingDocument drawing,
                                                                               const Document& model,
                                                                               const HoleCalloutLayout& layout);

}  // namespace cad
