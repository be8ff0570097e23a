#pragma once
// The rules of a part's standard drawing that come from the model alone: the ladder of sheet
// scales it tries from the largest down, a centre mark for every cylinder seen end-on and a
// centerline for every cylinder seen from the side in the top, front and right views, one callout
// per group of coaxial holes with its text, and how those annotations follow a refresh of the
// views. New Drawing and the refreshes of a drawing from its model call them. Pure functions over
// the page and the model's cylinders; any thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/model_cylinders.h"

namespace cad {

// The ladder tried from the largest scale down: 1:1, 1:2, 1:2.5, 1:5, 1:10, 1:20, 1:50, 1:100.
std::span<const double> standard_drawing_scales();

// The text of a hole group's callout: the representative's diameter, "THRU" or its depth, then
// each counterbore's diameter and depth.
std::string hole_group_callout_text(const ModelCylinder& representative, std::span<const ModelCylinder> counterbores);

// The centre marks and centerlines of the top, front and right views and the hole callouts of
// the page's standard views, from the model's cylinders at sheet scale `s`. The page must have
// standard views.
std::vector<DrawingAnnotation> standard_cylinder_annotations(const DrawingSheetPage& page,
                                                             std::span<const ModelCylinder> cylinders, double s);

// After a refresh re-projected the views of a standard drawing (`before` is the page as it was,
// `page` the refreshed one): the centre marks, centerlines and hole callouts are made again from
// the model's cylinders on the new views. A callout takes its hole's new text and anchor and keeps
// its offset from it; a centre mark or centerline whose edge the refresh lost takes the new edges
// of the cylinder it stood for, nearest first; a cylinder the old views did not show (a hole the
// edit added) gets the annotations New Drawing would give it, after the others, while one they
// showed that nothing stands for keeps the deletion of its annotations. Nothing changes on a page
// without standard views. Answers how many lost attachments it found again.
std::uint64_t refresh_cylinder_annotations(const DrawingSheetPage& before, DrawingSheetPage& page,
                                           std::span<const ModelCylinder> cylinders);

}  // namespace cad
