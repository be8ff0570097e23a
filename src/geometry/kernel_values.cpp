#include "geometry/kernel_values.h"

#include <fmt/format.h>

#include <array>

namespace cad {

std::string ShapeHandle::debug() const { return fmt::format("ShapeHandle({})", raw_); }

KernelError KernelError::step_failed(std::string_view label) {
    return operation_failed(fmt::format("{} failed (occt backend)", label));
}

KernelError KernelError::empty_result(std::string_view label) {
    return operation_failed(fmt::format(
        "{} produced an empty result: the tool does not intersect the body, or removes it entirely", label));
}

std::string KernelError::to_string() const {
    switch (kind_) {
        case Kind::OperationFailed: return "operation failed: " + text_;
        case Kind::InvalidInput: return "invalid input: " + text_;
        case Kind::StaleShapeHandle: return "stale shape handle " + handle_.debug();
        case Kind::Unsupported: return "unsupported by this kernel: " + text_;
        case Kind::Io: return "io: " + text_;
    }
    return text_;
}

}  // namespace cad
