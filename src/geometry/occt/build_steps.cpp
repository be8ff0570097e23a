/*
 * Runs the OpenCASCADE prism, cut, fuse and transform builders inside occt_guarded and turns a
 * builder that is not done into an error with the step's label. Both booleans then pass their
 * result through the edge sampling, so a shape left without edges comes back as an error too. The
 * sampling takes no guard of its own, and the axis and angle helpers only prepare arguments and
 * check nothing.
 */
#include "geometry/occt/build_steps.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/occt/occt_store.h"

namespace cad {

std::optional<SampledBox> edge_sampled_bounds(const TopoDS_Shape& shape) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Inverted infinite bounds let the first real coordinate replace both. An axis with no usable
    // coordinate keeps them, so its extent is -infinity, which callers must test for.
    Vec3 lo{inf, inf, inf};
    Vec3 hi{-inf, -inf, -inf};
    bool any = false;
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
        any = true;
        BRepAdaptor_Curve curve(TopoDS::Edge(ex.Current()));
        const double u0 = curve.FirstParameter();
        const double u1 = curve.LastParameter();
        for (int i = 0; i < 64; ++i) {
            // Dividing by 63 puts samples 0 and 63 on the two ends: for parameters 0 to 6.3 the
            // step is 0.1. A bulge between two samples can stick out of the box a little.
            const gp_Pnt p = curve.Value(u0 + i * (u1 - u0) / 63.0);
            const double c[3] = {p.X(), p.Y(), p.Z()};
            for (int k = 0; k < 3; ++k) {
                // A NaN coordinate compares false and leaves the bound as it was.
                if (c[k] < lo[k]) lo[k] = c[k];
                if (c[k] > hi[k]) hi[k] = c[k];
            }
        }
    }
    if (!any) return std::nullopt;
    return SampledBox{lo, hi};
}

double sampled_diagonal(const std::optional<SampledBox>& box) {
    return box ? box->diagonal() : std::numeric_limits<double>::infinity();
}

KernelResult<TopoDS_Shape> make_prism(const TopoDS_Shape& shape, const Vec3& vector) {
    return occt_guarded("extrude", [&]() -> KernelResult<TopoDS_Shape> {
        BRepPrimAPI_MakePrism prism(shape, gp_Vec(vector[0], vector[1], vector[2]), Standard_False, Standard_True);
        prism.Build();
        if (!prism.IsDone()) return std::unexpected(KernelError::step_failed("extrude"));
        return prism.Shape();
    });
}

gp_Ax1 make_axis(const Vec3& origin, const Vec3& direction) {
    const double len = norm(direction);
    return gp_Ax1(gp_Pnt(origin[0], origin[1], origin[2]),
                  gp_Dir(direction[0] / len, direction[1] / len, direction[2] / len));
}

double revolution_angle(double angle) {
    constexpr double kFullTurn = 2.0 * std::numbers::pi;
    // The sign survives, so the turn keeps its direction: 7.0 becomes about 6.283 and -7.0 about
    // -6.283. NaN would pass through, so callers reject it first.
    return std::clamp(angle, -kFullTurn, kFullTurn);
}

namespace {

template <class Algo>
KernelResult<TopoDS_Shape> boolean_step(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* failed_label,
                                        const char* empty_label) {
    auto result = occt_guarded(failed_label, [&]() -> KernelResult<TopoDS_Shape> {
        Algo algo(a, b);
        // The two-shape constructor already runs the operation, so there is no Build call.
        if (!algo.IsDone()) return std::unexpected(KernelError::step_failed(failed_label));
        return algo.Shape();
    });
    if (!result) return result;
    auto box = occt_guarded(empty_label,
                            [&]() -> KernelResult<std::optional<SampledBox>> { return edge_sampled_bounds(*result); });
    if (!box) return std::unexpected(box.error());
    // Cutting a box with a larger one around it leaves a shape without edges, and ends here.
    if (!box->has_value()) return std::unexpected(KernelError::empty_result(empty_label));
    return result;
}

}  // namespace

KernelResult<TopoDS_Shape> cut_shapes(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return boolean_step<BRepAlgoAPI_Cut>(a, b, "boolean cut (hole)", "boolean cut");
}

KernelResult<TopoDS_Shape> fuse_shapes(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return boolean_step<BRepAlgoAPI_Fuse>(a, b, "sweep: union of per-segment legs", "boolean union");
}

KernelResult<TopoDS_Shape> apply_transform(const TopoDS_Shape& shape, const gp_Trsf& transformation) {
    return occt_guarded("transform", [&]() -> KernelResult<TopoDS_Shape> {
        BRepBuilderAPI_Transform transform(shape, transformation, Standard_True);
        transform.Build();
        if (!transform.IsDone()) return std::unexpected(KernelError::step_failed("transform"));
        return transform.Shape();
    });
}

}  // namespace cad
