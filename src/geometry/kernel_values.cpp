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

namespace {

constexpr std::array<std::string_view, 6> kSurfaceNames{"Plane", "Cylinder", "Cone", "Sphere", "Torus", "Other"};
constexpr std::array<std::string_view, 4> kCurveNames{"Line", "Circle", "Ellipse", "Other"};
constexpr std::array<std::string_view, 3> kEdgeClassNames{"Sharp", "Smooth", "Seam"};

template <class E, std::size_t N>
std::optional<E> parse_name(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string_view surface_kind_name(SurfaceKind kind) { return kSurfaceNames.at(static_cast<std::size_t>(kind)); }
std::string_view curve_kind_name(CurveKind kind) { return kCurveNames.at(static_cast<std::size_t>(kind)); }
std::string_view edge_class_name(EdgeClass kind) { return kEdgeClassNames.at(static_cast<std::size_t>(kind)); }
std::optional<SurfaceKind> parse_surface_kind(std::string_view name) {
    return parse_name<SurfaceKind>(kSurfaceNames, name);
}
std::optional<CurveKind> parse_curve_kind(std::string_view name) { return parse_name<CurveKind>(kCurveNames, name); }
std::optional<EdgeClass> parse_edge_class(std::string_view name) {
    return parse_name<EdgeClass>(kEdgeClassNames, name);
}

}  // namespace cad
