#pragma once
// The standard drawing of a part on the sheet being edited: the four standard views at the
// largest scale of a fixed ladder at which the sheet still fits its paper, their default
// dimensions, a centre mark for every cylinder seen end-on, a centerline for every cylinder seen
// from the side and one callout per group of coaxial holes. Either the sheet holds all of it or
// nothing the command touched has changed.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_view_utilities.h"
#include "drawing/model_cylinders.h"
#include "drawing/standard_views.h"
#include "ui/state/drawing_mode_state.h"

namespace cad::ui {

// What the drawing is made from: the part's hidden-line projection for every standard
// orientation (in model millimetres), whether they are of an exploded assembly (off for a
// part), and the part's cosmetic threads. The caller projects them with the kernel.
struct StandardViewSource {
    std::vector<TypedView> projections;
    std::uint8_t flags = 0;
    std::vector<CylinderMark> threads;
    friend bool operator==(const StandardViewSource&, const StandardViewSource&) = default;
};

// The ladder tried from the largest scale down: 1:1, 1:2, 1:2.5, 1:5, 1:10, 1:20, 1:50, 1:100.
std::span<const double> standard_drawing_scales();

// The text of a hole group's callout: the representative's diameter, "THRU" or its depth, then
// each counterbore's diameter and depth.
std::string hole_group_callout_text(const ModelCylinder& representative, std::span<const ModelCylinder> counterbores);

// After a refresh re-projected the views of a standard drawing (`before` is the page as it was,
// `page` the refreshed one): the centre marks, centerlines and hole callouts are made again from
// the model's cylinders on the new views. A callout takes its hole's new text and anchor and keeps
// its offset from it; a centre mark or centerline whose edge the refresh lost takes the new edges
// of the cylinder it stood for, nearest first. Nothing changes on a page without standard views.
// Answers how many lost attachments it found again.
std::uint64_t refresh_cylinder_annotations(const DrawingSheetPage& before, DrawingSheetPage& page,
                                           std::span<const ModelCylinder> cylinders);

// Fills the working sheet and answers the chosen ladder scale, or "The new drawing does not fit
// any supported sheet scale with its defaults" with the sheet as it was.
std::expected<double, std::string> create_standard_drawing(DrawingModeState& state, const StandardViewSource& source,
                                                           std::span<const ModelCylinder> cylinders);

}  // namespace cad::ui
