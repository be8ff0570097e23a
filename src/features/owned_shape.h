#pragma once
// An intermediate shape of one evaluation: released when it goes out of scope, on success and
// on every failure path, unless the evaluation takes it for its answer.

#include <optional>
#include <utility>

#include "geometry/kernel.h"

namespace cad {

class OwnedShape {
public:
    OwnedShape(GeometryKernel& kernel, ShapeHandle shape) : kernel_(&kernel), shape_(shape) {}
    OwnedShape(const OwnedShape&) = delete;
    OwnedShape& operator=(const OwnedShape&) = delete;
    ~OwnedShape() {
        if (shape_) kernel_->release_shape(*shape_);
    }
    ShapeHandle get() const { return *shape_; }
    ShapeHandle take() { return *std::exchange(shape_, std::nullopt); }
    // Releases the held shape now and holds `next` instead (nothing when none).
    void reset(std::optional<ShapeHandle> next = std::nullopt) {
        if (shape_) kernel_->release_shape(*shape_);
        shape_ = next;
    }

private:
    GeometryKernel* kernel_;
    std::optional<ShapeHandle> shape_;
};

}  // namespace cad
