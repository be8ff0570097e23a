#pragma once
// The stored face fills of shaded views on the composed sheet and on the canvas: the
// "FACE_SHADING" layer under every other layer, the fills of one view fitted to where its edges
// are now (so they follow a moved or rescaled view without new computation), the triangles the
// canvas paints a filled polyline with, and the hidden lines a shaded view does not show.
//
// Composer steps and canvas helpers: they never fail; missing or degenerate input draws nothing.
// Pure functions over the caller's data, any thread. Sheet millimetres, except the stored fills,
// which are in the frame coordinates of their view's hidden-line projection.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

inline constexpr std::string_view kFaceShadingLayer = "FACE_SHADING";

// Rebuilds the one "FACE_SHADING" layer of a composed sheet from the page's shadings and puts it
// first, under every other layer; a sheet whose shadings give nothing has no such layer.
void face_shading_layer(std::vector<Layer>& layers, std::span<const DrawingView> views,
                        std::span<const ViewShading> shadings);

// Removes every layer named exactly "FACE_SHADING", keeping the others in order.
void remove_face_shading_layers(std::vector<Layer>& layers);

// The fills of a shaded view placed on it: the stored projection bounds fitted onto the box of the
// view's edges now. Nothing for an unshaded, detail, section or broken view, for edges without a
// finite box, or when the edges no longer have the stored projection's proportions.
std::vector<DrawingEntity> shading_entities(const ViewShading& shading, const DrawingView& view);

using SheetTriangle = std::array<Point2, 3>;

// The triangles of a filled polyline's region, its largest loop the outline and the others holes
// (by ear clipping); none for a polyline without fill or without a loop of three points.
std::vector<SheetTriangle> fill_polyline_triangles(const drawing_entity::Polyline& polyline);

// A shaded view shows no hidden lines: removes from every layer named exactly "HIDDEN" the lines
// and polylines whose points equal, within 1e-9 in order, a hidden edge of a shaded view.
void drop_hidden_lines_of_shaded_views(std::vector<Layer>& layers, std::span<const DrawingView> views,
                                       std::span<const ViewShading> shadings);

// ---- list steps ----

// The lists of at least 3 points.
std::vector<std::vector<Point2>> fill_loops(std::span<const std::vector<Point2>> loops);

// Every loop but the outer one, in order.
std::vector<std::vector<Point2>> hole_loops(std::span<const std::vector<Point2>> loops, std::size_t outer);

// One filled, closed polyline per fill with at least one loop, its loops as given less their
// points that are not finite (a loop left empty is dropped, and a fill left without loops).
std::vector<DrawingEntity> face_shading_entities(std::span<const FaceFill> fills);

// The same with every point p placed at scale × p + offset.
std::vector<DrawingEntity> fill_polylines(std::span<const FaceFill> fills, double scale, Point2 offset);

}  // namespace cad
