// A helical wire interpolated through sample points of the ideal helix (16 per turn).

#include "geometry/occt/helix.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad {

// Makes a helical wire by sampling the ideal helix, passing a B-spline through the samples and
// wrapping it in an edge and a wire that goes into the store. The kernel method checks the input
// and settles direction, axis and sample count before it asks helix_points for the samples. Those
// are spread evenly with both ends included, one more than segments, which must not be zero
// because it is a divisor.
std::vector<Vec3> helix_points(const Plane& frame, double radius, double pitch, double revolutions, double sense,
                               const Vec3& axis, std::uint32_t segments) {
    std::vector<Vec3> points;
    points.reserve(segments + 1u);
    for (std::uint32_t i = 0; i <= segments; ++i) {
        // t counts turns: 2.5 revolutions in 40 segments reach t = 1 at i = 16, one full turn
        // round and one pitch up.
        const double t = static_cast<double>(i) * revolutions / static_cast<double>(segments);
        const double theta = sense * 2.0 * std::numbers::pi * t;
        points.push_back(frame.origin + frame.x_axis * (radius * std::cos(theta)) +
                         frame.y_axis * (radius * std::sin(theta)) + axis * (t * pitch));
    }
    return points;
}

KernelResult<ShapeHandle> OcctKernel::helix(const Plane& frame, double radius, double pitch, double revolutions,
                                            bool left_handed) {
    PoisonGuard occt(impl_->occt_lock);
    // NaN would slip through the comparison, so finiteness is tested separately.
    if (!std::isfinite(radius) || radius < 1e-6) {
        return std::unexpected(KernelError::invalid_input(
            fmt::format("helix radius {} is below the modelling resolution (must be >= 1e-6 mm)", num(radius))));
    }
    if (!std::isfinite(pitch) || pitch < 1e-6) {
        return std::unexpected(KernelError::invalid_input("helix pitch must be positive (>= 1e-6 mm)"));
    }
    if (!std::isfinite(revolutions) || !(revolutions > 0.0)) {
        return std::unexpected(KernelError::invalid_input("helix revolutions must be positive"));
    }
    if (revolutions > 1000.0) return std::unexpected(KernelError::invalid_input("helix revolutions must be <= 1000"));

    const double sense = left_handed ? -1.0 : 1.0;
    const Vec3 raw_axis = cross(frame.x_axis, frame.y_axis);
    // Scaled to unit length so that pitch is the true rise per turn; the frame's x and y axes must
    // not be parallel, or the norm is zero.
    const Vec3 axis = raw_axis * (1.0 / norm(raw_axis));
    // The lower bound matters for short arcs: 0.05 revolutions round up to 1 segment and are
    // raised to 2, which adds a middle point off the straight chord. The limit of 1000 revolutions
    // gives 16000, below the upper bound.
    const auto segments = static_cast<std::uint32_t>(std::clamp(std::ceil(16.0 * revolutions), 2.0, 20000.0));
    const std::vector<Vec3> points = helix_points(frame, radius, pitch, revolutions, sense, axis, segments);

    auto wire = occt_guarded("interpolate helix curve", [&]() -> KernelResult<TopoDS_Shape> {
        Handle(TColgp_HArray1OfPnt) array = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            array->SetValue(static_cast<int>(i) + 1, gp_Pnt(points[i][0], points[i][1], points[i][2]));
        }
        // Not periodic, as the ends lie at different heights. Neighbouring points must be farther
        // apart than the 1e-7 tolerance; at the smallest radius, a sixteenth of a turn still spans
        // about 3.9e-7.
        GeomAPI_Interpolate interpolate(array, Standard_False, 1e-7);
        interpolate.Perform();
        if (!interpolate.IsDone() || interpolate.Curve().IsNull()) {
            return std::unexpected(KernelError::step_failed("interpolate helix curve"));
        }
        BRepBuilderAPI_MakeEdge edge(interpolate.Curve());
        edge.Build();
        if (!edge.IsDone()) return std::unexpected(KernelError::step_failed("build helix edge"));
        BRepBuilderAPI_MakeWire wire_builder;
        wire_builder.Add(edge.Edge());
        wire_builder.Build();
        if (!wire_builder.IsDone()) return std::unexpected(KernelError::step_failed("build helix wire"));
        return TopoDS_Shape(wire_builder.Wire());
    });
    if (!wire) return std::unexpected(wire.error());
    return OcctKernelAccess::insert_shape(*this, std::move(*wire));
}

}  // namespace cad
