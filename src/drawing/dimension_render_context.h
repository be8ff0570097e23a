#pragma once
// Shared by the dimension renderers of one page: the views, the paper scale and each view's
// extents, found once per view however many dimensions ask.

#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "drawing/dimension_render.h"

namespace cad {

struct RenderContext {
    RenderContext(std::span<const DrawingView> page_views, double scale) : views(page_views), paper_scale(scale) {}
    std::span<const DrawingView> views;
    double paper_scale = 1;
    mutable std::map<ViewId, std::optional<SheetBox>> cache;
    const std::optional<SheetBox>& extents(ViewId id) const;
};

std::expected<RenderedDimension, std::string> render_dimension_in(const RenderContext& ctx, const Dimension& dimension);
std::expected<RenderedDimensionValues, std::string> render_dimension_values_in(const RenderContext& ctx,
                                                                               const Dimension& dimension);

}  // namespace cad
