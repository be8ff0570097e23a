/*
 * Turns each borrowed preview primitive into one that owns its data by visiting the shape variant
 * and building the matching owning kind, with the style carried alongside.
 */
#include "ui/kit/point_conversions.h"

#include <type_traits>

namespace cad::ui {

std::vector<PreviewPaintPrimitive> preview_primitives_for_paint(std::span<const SketchPreviewPrimitive> primitives) {
    std::vector<PreviewPaintPrimitive> out;
    out.reserve(primitives.size());
    for (const SketchPreviewPrimitive& p : primitives) {
        // The empty EntityGeo only gives the variant a first value; each branch of the visitor
        // that compiles replaces it.
        PreviewPaintPrimitive painted{sketch::EntityGeo{}, p.style};
        std::visit(
            [&](const auto& shape) {
                using T = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<T, SketchPreviewPrimitive::Text>) {
                    painted.shape = PreviewPaintPrimitive::Text{shape.numbers, std::string(shape.text)};
                } else if constexpr (std::is_same_v<T, SketchPreviewPrimitive::Points>) {
                    painted.shape = PreviewPaintPrimitive::Points{{shape.points.begin(), shape.points.end()}};
                } else if constexpr (std::is_same_v<T, sketch::EntityGeo>) {
                    painted.shape = shape;
                } else {
                    // The condition depends on T, so it fails only when a new variant kind reaches
                    // this branch, which stops the build.
                    static_assert(sizeof(T) == 0, "every preview primitive kind is converted");
                }
            },
            p.shape);
        out.push_back(std::move(painted));
    }
    return out;
}

}  // namespace cad::ui
