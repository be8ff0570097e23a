/*
 * Manages the lifetime of the kernel shapes a model holds. The destructor, move assignment and
 * explicit release share one path, which hands the shapes back through the stored kernel and then
 * resets both holdings, so a repeated release finds nothing left. Moves empty the source for the
 * same reason.
 */
#include "assembly/component_models.h"

#include <unordered_set>

#include "document/rebuild_release.h"

namespace cad {

// ---- shape ownership ---------------------------------------------------------------------------

ModelShapes::ModelShapes() : rebuild(new_rebuild_state()) {}

ModelShapes::ModelShapes(std::shared_ptr<GeometryKernel> kernel)
    : rebuild(new_rebuild_state()), kernel_(std::move(kernel)) {}

ModelShapes::~ModelShapes() { release(); }

// The source is left with a fresh rebuild state, no placed shapes and a null kernel pointer, so
// its destructor gives nothing back.
ModelShapes::ModelShapes(ModelShapes&& other) noexcept
    : rebuild(std::exchange(other.rebuild, new_rebuild_state())),
      placed_shapes(std::exchange(other.placed_shapes, {})),
      kernel_(std::move(other.kernel_)) {}

ModelShapes& ModelShapes::operator=(ModelShapes&& other) noexcept {
    if (this != &other) {
        // The old shapes must go back before kernel_ is overwritten, because they belong to the
        // kernel held until now. Without the self-assignment test this call would drop the very
        // shapes being kept.
        release();
        rebuild = std::exchange(other.rebuild, new_rebuild_state());
        placed_shapes = std::exchange(other.placed_shapes, {});
        kernel_ = std::move(other.kernel_);
    }
    return *this;
}

void ModelShapes::release() {
    if (kernel_) {
        release_rebuild_shapes(*kernel_, rebuild);
        release_placed_shapes(*kernel_, placed_shapes);
    }
    rebuild = new_rebuild_state();
    placed_shapes.clear();
}

void release_rebuild_shapes(GeometryKernel& kernel, const RebuildState& rebuild) {
    release_rebuild_state(kernel, rebuild);
}

void release_placed_shapes(GeometryKernel& kernel, const std::vector<PlacedExactShape>& shapes) {
    // Instances of one body share a handle: four placements of one bolt are four entries but a
    // single release.
    std::unordered_set<ShapeHandle> distinct;
    for (const PlacedExactShape& placed : shapes) distinct.insert(placed.shape);
    for (ShapeHandle shape : distinct) kernel.release_shape(shape);
}

}  // namespace cad
