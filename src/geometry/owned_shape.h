#pragma once
// Ownership of shapes in the kernel's store. A shape held past one statement lives in an
// OwnedShape (or an OwnedShapes list, or a RunningShape for a body worked on step by step):
// released exactly once when its holder drops it, replaces it or resets it, on success and on
// every failure path, unless someone takes it.
//
// Two ways to name the kernel. A feature evaluation borrows it (`GeometryKernel&`): the kernel
// outlives the evaluation, so the owner keeps a pointer. A result that travels to another thread
// (worker results handed to the user interface) shares it (`std::shared_ptr<GeometryKernel>`),
// so the kernel stays alive as long as any shape of it is held. Moving hands the duty on; an
// empty owner holds nothing. Not thread-safe: one owner belongs to one thread at a time.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/fatal.h"
#include "geometry/kernel.h"

namespace cad {

class OwnedShape {
public:
    OwnedShape() = default;
    // Borrows the kernel: it must outlive this owner.
    OwnedShape(GeometryKernel& kernel, ShapeHandle shape) : kernel_(&kernel), shape_(shape) {}
    // Shares the kernel: it lives as long as this owner holds the shape.
    OwnedShape(std::shared_ptr<GeometryKernel> kernel, ShapeHandle shape)
        : kernel_(kernel.get()), keep_alive_(std::move(kernel)), shape_(shape) {}
    OwnedShape(const OwnedShape&) = delete;
    OwnedShape& operator=(const OwnedShape&) = delete;
    OwnedShape(OwnedShape&& other) noexcept
        : kernel_(std::exchange(other.kernel_, nullptr)),
          keep_alive_(std::move(other.keep_alive_)),
          shape_(std::exchange(other.shape_, std::nullopt)) {}
    OwnedShape& operator=(OwnedShape&& other) noexcept {
        if (this != &other) {
            reset();
            kernel_ = std::exchange(other.kernel_, nullptr);
            keep_alive_ = std::move(other.keep_alive_);
            shape_ = std::exchange(other.shape_, std::nullopt);
        }
        return *this;
    }
    ~OwnedShape() { reset(); }

    [[nodiscard]] bool has_value() const { return shape_.has_value(); }
    explicit operator bool() const { return has_value(); }
    // The held handle; only while a shape is held.
    [[nodiscard]] ShapeHandle get() const {
        if (!shape_) fatal("OwnedShape::get on an empty owner");
        return *shape_;
    }
    // The held handle, or nothing.
    [[nodiscard]] std::optional<ShapeHandle> held() const { return shape_; }
    // Gives the shape up without releasing it; the caller owns it from then on.
    [[nodiscard]] ShapeHandle take() {
        if (!shape_) fatal("OwnedShape::take on an empty owner");
        keep_alive_.reset();
        return *std::exchange(shape_, std::nullopt);
    }
    // Releases the held shape now (nothing when empty) and holds `next` instead, in the same
    // kernel; an owner that never had a kernel cannot take a next shape.
    void reset(std::optional<ShapeHandle> next = std::nullopt) {
        if (shape_) kernel_->release_shape(*shape_);
        shape_ = next;
        if (shape_ && kernel_ == nullptr) fatal("OwnedShape::reset with a shape but no kernel");
        if (!shape_) keep_alive_.reset();
    }

private:
    GeometryKernel* kernel_ = nullptr;
    std::shared_ptr<GeometryKernel> keep_alive_;
    std::optional<ShapeHandle> shape_;
};

// A list of shapes of one borrowed kernel, all released together unless taken: the intermediate
// tools of one evaluation.
class OwnedShapes {
public:
    explicit OwnedShapes(GeometryKernel& kernel) : kernel_(&kernel) {}
    OwnedShapes(const OwnedShapes&) = delete;
    OwnedShapes& operator=(const OwnedShapes&) = delete;
    OwnedShapes(OwnedShapes&& other) noexcept : kernel_(other.kernel_), shapes_(std::exchange(other.shapes_, {})) {}
    OwnedShapes& operator=(OwnedShapes&& other) noexcept {
        if (this != &other) {
            clear();
            kernel_ = other.kernel_;
            shapes_ = std::exchange(other.shapes_, {});
        }
        return *this;
    }
    ~OwnedShapes() { clear(); }

    void add(ShapeHandle shape) { shapes_.push_back(shape); }
    void add(OwnedShape&& shape) {
        if (shape) shapes_.push_back(shape.take());
    }
    [[nodiscard]] std::span<const ShapeHandle> handles() const { return shapes_; }
    [[nodiscard]] std::size_t size() const { return shapes_.size(); }
    [[nodiscard]] bool empty() const { return shapes_.empty(); }
    [[nodiscard]] ShapeHandle operator[](std::size_t i) const { return shapes_[i]; }
    // Gives every shape up without releasing it; the list is empty afterwards.
    [[nodiscard]] std::vector<ShapeHandle> take_all() { return std::exchange(shapes_, {}); }
    // Releases every held shape now.
    void clear() {
        for (ShapeHandle shape : shapes_) kernel_->release_shape(shape);
        shapes_.clear();
    }

private:
    GeometryKernel* kernel_;
    std::vector<ShapeHandle> shapes_;
};

// A shape worked on step by step: it starts as one the caller keeps (never released here) and
// becomes each step's result. A result it holds is released when a later step replaces it or
// the owner drops it, unless taken; a step may answer the shape it was given.
class RunningShape {
public:
    // Borrows the kernel: it must outlive this owner.
    RunningShape(GeometryKernel& kernel, ShapeHandle start) : kernel_(&kernel), start_(start) {}

    // The current shape: the start, or the latest result.
    [[nodiscard]] ShapeHandle get() const { return made_ ? made_.get() : start_; }
    // True once a step's result other than the start is held.
    [[nodiscard]] bool changed() const { return made_.has_value(); }
    // The current shape becomes `next`; the one before is released unless it is the start or
    // `next` itself.
    void advance(ShapeHandle next) {
        if (made_ && made_.get() == next) return;
        if (next == start_) {
            made_.reset();
            return;
        }
        made_ = OwnedShape(*kernel_, next);
    }
    // Gives the current shape up: the start, or the latest result, which the caller owns from
    // then on.
    [[nodiscard]] ShapeHandle take() { return made_ ? made_.take() : start_; }

private:
    GeometryKernel* kernel_;
    ShapeHandle start_;
    OwnedShape made_;
};

}  // namespace cad
