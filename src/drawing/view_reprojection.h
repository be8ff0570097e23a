#pragma once
// The views of the active sheet projected again from the model's current solids: every view
// that records how it was projected (a standard cell, a model view's basis, a projected view's
// parent chain, an auxiliary view's parent edge, a section's cutting plane, the flat pattern)
// gets new geometry, and the drawing side's view refresh puts it in place and re-attaches the
// dimensions and annotations to the regenerated edges. The refresh of a drawing from its live
// source and the refresh of a sheet from its saved part both end here.
//
// Any thread. The caller prepares the placed solids and owns them; nothing here changes the
// drawing it was given, so a failure leaves the drawing exactly as it was.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/rebuild_planes.h"
#include "drawing/view_refresh.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// What the views are projected from.
struct ReprojectionSource {
    std::span<const ShapeHandle> shapes;  // already in place; the caller's, never released here
    // The part's cosmetic threads, marked on the standard views; empty for an assembly.
    std::span<const CosmeticThreadRing> decorations;
    // The sheet's flat-pattern view is regenerated from this when given.
    std::optional<FlatPattern> flat_pattern;
    // Off: section views keep their geometry (a swept source is not cut again).
    bool sections = true;
};

// The refreshed copy of the active sheet with the refresh report (views left as they were, the
// number of items left without an edge, the views moved clear of what they grew over). Fails with "Drawing projection
// failed: {}", "{view} cannot be updated: {}", "no view on this sheet records how it was projected; refresh the part to
// a new sheet", or the view refresh's own text. Any thread: the caller says whether the views show an exploded
// assembly.
std::expected<ViewRefresh, std::string> reproject_drawing_views(GeometryKernel& kernel, const DrawingSheetPage& page,
                                                                const ReprojectionSource& source, bool any_exploded);

// The dimensions and annotations (note leaders, centre marks, centre lines) of the page that a
// refresh left unresolved: each draws nothing until it is reattached or deleted.
std::size_t unresolved_items(const DrawingSheetPage& page);

// "; {n} item{s} could not be reattached (see the drawing panel)", or nothing for none: what a
// refresh says of the items it lost, so that none goes from the sheet without a word.
std::string lost_items_text(std::uint64_t count);

// The status line after a successful refresh: "Views updated to match the model", then
// "; {n} item{s} could not be reattached (see the drawing panel)", "; kept as they were:
// {names}" and "; moved to make room: {names}" when there are any.
std::string views_updated_report(const ViewRefresh& refresh);

}  // namespace cad
