/*
 * Renders one dimension with its lines broken at its texts, either on its own or after a run of
 * earlier dimensions whose texts were placed first.
 */
#include "support/dimension_render_steps.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include "drawing/dimension_measure.h"
#include "drawing/dimension_render_context.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_sheets.h"

namespace cad {

using namespace sheet2d;

std::expected<RenderedDimension, std::string> render_dimension_after(std::span<const Dimension> before,
                                                                     const Dimension& dimension,
                                                                     std::span<const DrawingView> views, double s) {
    const RenderContext ctx{views, s};
    std::vector<SheetBox> occupied;
    for (const auto& earlier : before) {
        auto rendered = render_dimension_in(ctx, earlier);
        if (!rendered) return std::unexpected(rendered.error());
        // The earlier rendering itself is dropped; `occupied` is what links one round to the next,
        // so the order of `before` matters. An earlier dimension that fails to render fails the
        // whole call.
        nudge_dimension_texts(rendered->second, occupied, s);
    }
    auto rendered = render_dimension_in(ctx, dimension);
    if (!rendered) return std::unexpected(rendered.error());
    nudge_dimension_texts(rendered->second, occupied, s);
    // Comes after the nudge, since the gaps must lie where the texts finally stand.
    break_lines_at_texts(rendered->second, s);
    return rendered;
}

std::expected<RenderedDimension, std::string> render_dimension_cut(std::span<const DrawingView> views,
                                                                   const Dimension& dimension, double s) {
    auto rendered = render_dimension(views, dimension, s);
    // No nudge here: the texts stay where render_dimension put them, and an error passes through
    // unchanged.
    if (rendered) break_lines_at_texts(rendered->second, s);
    return rendered;
}

}  // namespace cad
