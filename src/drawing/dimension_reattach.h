#pragma once
// A dimension or annotation attached again to edges the user picked, one pick for each of its
// attachment slots: the picks become its attachments (a radius or diameter on the circle itself,
// a length on the point or the centre picked, an angle measured away from its vertex), it is
// checked (a dimension must measure, with every end in one view; a centerline's pair must be
// one), and what it lost is forgotten. Pure functions of the page, any thread; a refusal leaves
// the page as it was.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "drawing/drawing_ir.h"

namespace cad {

// A pick paired with the attachment slot it fills.
struct SlotPick {
    std::uint32_t slot = 0;
    EdgePoint pick;
};

// The edge `edge` of the view `view`; none when either is gone.
const ViewEdge* find_view_edge(std::span<const DrawingView> views, ViewId view, std::uint64_t edge);

// A dimension of this kind attaches to a picked circle itself (radius, diameter, angle) rather
// than to its centre.
bool keeps_circle_point(const DimensionKind& kind);

// The note's leader, the center mark's edge or the centerline's edges on the picks: "Reattach is
// not available for this annotation" for another kind or a missing pick, "Reattach: {why}" for a
// centerline pair that is not one.
std::expected<DrawingAnnotation, std::string> reattached_annotation(std::span<const DrawingView> views,
                                                                    DrawingAnnotation annotation,
                                                                    std::span<const SlotPick> picks);
// The dimension on the picks: "Reattach: pick every endpoint in the same view", or "Reattach:
// {why}" when it no longer measures.
std::expected<Dimension, std::string> reattached_dimension(std::span<const DrawingView> views, Dimension dimension,
                                                           std::span<const SlotPick> picks);

// The same put in place of the page's annotation or dimension `target`: "Reattach: that
// annotation no longer exists", "Reattach: that dimension no longer exists".
std::expected<void, std::string> reattach_annotation_on_page(DrawingSheetPage& page, std::size_t target,
                                                             std::span<const SlotPick> picks);
std::expected<void, std::string> reattach_dimension_on_page(DrawingSheetPage& page, std::size_t target,
                                                            std::span<const SlotPick> picks);

}  // namespace cad
