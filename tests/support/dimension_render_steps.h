#pragma once
// A dimension rendered in the steps the tests check alone: after the dimensions drawn before it,
// and with its lines cut at its texts.

#include "drawing/dimension_render.h"

namespace cad {

// One dimension as the page would draw it after the given ones.
std::expected<RenderedDimension, std::string> render_dimension_after(std::span<const Dimension> before,
                                                                     const Dimension& dimension,
                                                                     std::span<const DrawingView> views,
                                                                     double paper_scale = 1);

std::expected<RenderedDimension, std::string> render_dimension_cut(std::span<const DrawingView> views,
                                                                   const Dimension& dimension, double paper_scale = 1);

}  // namespace cad
