#pragma once
// Dimensions added without picking: the overall width and height of every view and a diameter
// for every circle; and for a standard drawing, overall dimensions such that each model axis is
// dimensioned once, plus a step height. Existing dimensions are never changed, and what they
// already cover is skipped.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// False for exploded views and for views named "isometric" or "iso" in any letter case.
bool view_accepts_auto_dimensions(const DrawingView& view);

std::expected<std::vector<Dimension>, std::string> auto_dimension_view(const DrawingView& view,
                                                                       std::span<const Dimension> existing,
                                                                       std::span<const DrawingView> views,
                                                                       double paper_scale = 1);
std::expected<std::vector<Dimension>, std::string> auto_dimension_views(std::span<const DrawingView> views,
                                                                        std::span<const Dimension> existing,
                                                                        double paper_scale = 1);
// Appends the new dimensions to the page's list; how many were added.
std::expected<std::size_t, std::string> append_auto_dimensions(std::span<const DrawingView> views,
                                                               std::vector<Dimension>& dimensions,
                                                               double paper_scale = 1);

std::vector<Dimension> standard_drawing_dimensions(std::span<const DrawingView> views, const StandardViews& standard,
                                                   std::span<const Dimension> existing, double paper_scale = 1);

}  // namespace cad
