#pragma once
// The Dimension tool's clicks (one or two picked items, then the label click), the hit tests that
// find the dimension or the annotation under a sheet point, and the start of a reattach of a
// dimension or annotation whose attachment was lost, with its status prompt. The tool click
// dispatcher, the canvas and the drawing tree call them with the active tab's drawing-mode state.
//
// UI thread; points in sheet millimetres. A success or a failure is the text the caller shows in
// the status line; a failure leaves the working copy and the picks as they were.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

#include "ui/drawing/core/sheet_edit_state.h"

namespace cad {

// One click of the Dimension tool. The first click picks an edge end, a straight edge or a
// circle; the second either picks a second item in the same view or places a one-item dimension
// (length, radius or diameter); with two items picked the next click places the label.
// Success is the prompt or "Placed ... dimension ..." text, the error a refusal such as
// "Dimension: click an edge, a vertex or a circle on the drawing".
std::expected<std::string, std::string> dimension_tool_click(SheetEditState& state, double x, double y);

// Builds the dimension from the pick(s) with its label at (x, y), measures it against the views
// and appends it; every pending pick, a reattach and the selected note are cleared and the tool
// stays Dimension. "Placed linear dimension 12.500" and its radial ("R"), diameter ("Ø") and
// angular ("°") forms.
std::expected<std::string, std::string> commit_dimension_from_picks(SheetEditState& state, const DrawingPick& first,
                                                                    const std::optional<DrawingPick>& second, double x,
                                                                    double y);

// The dimension whose label lies within 4 / sheet scale of the point: the nearest, the lower
// index among labels equally near (within 0.01 mm).
std::optional<std::size_t> dimension_at_point(const SheetEditState& state, double x, double y);
// The centre mark or centerline whose anchor lies within 4 mm of the point, chosen the same way.
std::optional<std::size_t> annotation_at_point(const SheetEditState& state, double x, double y);

// Start re-picking the attachments of a dimension (those listed as unresolved, or all of them)
// or of an annotation (two edges for a centerline, else one). Pending picks are cleared and the
// tool becomes Select.
void begin_dimension_reattach(SheetEditState& state, std::size_t index);
void begin_annotation_reattach(SheetEditState& state, std::size_t index);

// "Reattach: pick edge for endpoint 1 of 2", "Reattach: pick centerline edge 2 of 2", or
// "Reattach: click an edge on the drawing" when one pick is needed; none without a reattach.
std::optional<std::string> reattach_prompt(const SheetEditState& state);

}  // namespace cad
