/*
 * Gathers the shapes a drawing is projected from and copies them into place in the kernel.
 * drawing_source_shape_list picks the source by mode, and its list has the form place_shapes
 * takes. Collecting reads the state without changing it; the kernel copies are made in
 * place_shapes and belong to the owner the caller passes in.
 */
#include "ui/drawing_source_shapes.h"

#include "document/bodies.h"
#include "ui/app_state.h"

namespace cad::ui {

std::vector<PlacedShape> visible_part_shapes(const AppState& state) {
    std::vector<PlacedShape> shapes;
    for (const BodyEntry& body : state.rebuild_result.bodies) {
        // Hidden bodies are skipped, so a part with none visible gives an empty list, not an
        // error.
        if (is_body_visible(state.part, body.body)) shapes.push_back({body.shape, Matrix4::identity()});
    }
    return shapes;
}

// TODO(assembly sources): the components' world placements.
std::expected<std::vector<PlacedShape>, std::string> collect_drawing_source_shapes(const AppState&) {
    return std::unexpected(std::string("assembly drawings are not available in this version"));
}

std::expected<std::vector<PlacedShape>, std::string> drawing_source_shape_list(const AppState& state) {
    // Mode 3 takes the assembly route and may fail; any other value falls through to the part's
    // bodies, which cannot refuse.
    if (state.drawing_mode.source_mode == std::optional<std::uint8_t>(3)) return collect_drawing_source_shapes(state);
    return visible_part_shapes(state);
}

KernelResult<std::vector<ShapeHandle>> place_shapes(GeometryKernel& kernel, std::span<const PlacedShape> shapes,
                                                    OwnedShapes& created) {
    std::vector<ShapeHandle> placed;
    placed.reserve(shapes.size());
    for (const PlacedShape& shape : shapes) {
        KernelResult<ShapeHandle> copy = kernel.transform_shape(shape.shape, shape.transform);
        if (!copy) return std::unexpected(copy.error());
        // Registered before the next transform is tried: if the third of four fails, the first two
        // are already in `created`, although the list of handles is dropped with the error.
        created.add(*copy);
        placed.push_back(*copy);
    }
    return placed;
}

// TODO(assembly sources): assign each edge to its component.
void project_assembly_view_edges(AppState&, std::span<const ViewId>) {}

}  // namespace cad::ui
