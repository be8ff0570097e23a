// Hidden-line projection. The library computes visibility; around it the result edges are
// sampled into view coordinates, sharp edges that only retrace the seam of a curved face are
// dropped, and the hidden parts of silhouettes (which the library does not report as such) are
// found face by face: a face's silhouette as if nothing hid it, less what the whole model shows.

#include "geometry/occt/hlr.h"

#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/topology.h"

namespace cad {

namespace {

constexpr double kTol = kHlrTolerance;

bool all_finite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The axes the library's 2D results are expressed in, mapped into the view basis.
struct ProjectorFrame {
    gp_Ax2 placement;
    double xu, yu, xv, yv;  // u = x*xu + y*yu, v = x*xv + y*yv
};

ProjectorFrame projector_frame(const HlrView& view, const ViewBasis& basis) {
    const gp_Ax2 placement(gp_Pnt(view.origin[0], view.origin[1], view.origin[2]),
                           gp_Dir(-basis.normal[0], -basis.normal[1], -basis.normal[2]));
    const gp_Dir xp = placement.XDirection();
    const gp_Dir yp = placement.YDirection();
    const Vec3 x{xp.X(), xp.Y(), xp.Z()};
    const Vec3 y{yp.X(), yp.Y(), yp.Z()};
    return {placement, dot(x, basis.x_axis), dot(y, basis.x_axis), dot(x, basis.y_axis), dot(y, basis.y_axis)};
}

std::vector<HlrPolyline> compound_polylines(const TopoDS_Shape& compound, const ProjectorFrame& frame, bool hidden) {
    std::vector<HlrPolyline> out;
    if (compound.IsNull()) return out;
    auto map = [&](const gp_Pnt& p) {
        return Vec2{p.X() * frame.xu + p.Y() * frame.yu, p.X() * frame.xv + p.Y() * frame.yv};
    };
    for (TopExp_Explorer it(compound, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        BRepAdaptor_Curve curve(edge);
        const double t0 = curve.FirstParameter();
        const double t1 = curve.LastParameter();
        GCPnts_TangentialDeflection sampler(curve, t0, t1, 0.35, 0.05, 2, 1e-9, 1e-7);
        const int n = sampler.NbPoints();
        HlrPolyline line;
        line.hidden = hidden;
        if (n < 2) {
            line.points = {map(curve.Value(t0)), map(curve.Value(t1))};
        } else {
            for (int k = 1; k <= n; ++k) {
                const Vec2 q = map(sampler.Value(k));
                if (!std::isfinite(q[0]) || !std::isfinite(q[1])) continue;
                if (!line.points.empty()) {
                    const Vec2& last = line.points.back();
                    const double dx = q[0] - last[0];
                    const double dy = q[1] - last[1];
                    if (dx * dx + dy * dy <= 1e-18) continue;
                }
                line.points.push_back(q);
            }
        }
        if (line.points.size() >= 2) out.push_back(std::move(line));
    }
    return out;
}

KernelError construction_failed() { return KernelError::step_failed("HLR algorithm construction"); }

// One hidden-line computation over the given shapes.
KernelResult<Handle(HLRBRep_Algo)> run_hlr(std::span<const TopoDS_Shape* const> shapes, const ProjectorFrame& frame) {
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    if (algo.IsNull()) return std::unexpected(construction_failed());
    for (const TopoDS_Shape* shape : shapes) algo->Add(*shape, 0);
    algo->Projector(HLRAlgo_Projector(frame.placement));
    algo->Update();
    algo->Hide();
    return algo;
}

}  // namespace

KernelResult<std::vector<HlrPolyline>> OcctKernel::hlr_project(ShapeHandle shape, const HlrView& view) {
    return hlr_project_many({shape}, view);
}

KernelResult<std::vector<HlrPolyline>> OcctKernel::hlr_project_many(const std::vector<ShapeHandle>& handles,
                                                                    const HlrView& view) {
    if (handles.empty()) return std::vector<HlrPolyline>{};
    PoisonGuard occt(impl_->occt_lock);
    if (!all_finite(view.origin) || !all_finite(view.x_direction) || !all_finite(view.view_direction) ||
        !(norm(view.view_direction) >= 1e-12)) {
        return std::unexpected(KernelError::invalid_input(
            "HLR view origin and directions must be finite, with a non-zero view direction"));
    }
    const auto basis = orthonormal_view_frame(view);
    if (!basis) {
        return std::unexpected(
            KernelError::invalid_input("HLR view x direction must not be parallel to view direction"));
    }
    StoreView store(*impl_);
    return occt_guarded("hidden-line projection", [&]() -> KernelResult<std::vector<HlrPolyline>> {
        const ProjectorFrame frame = projector_frame(view, *basis);
        std::vector<const TopoDS_Shape*> shapes;
        shapes.reserve(handles.size());
        for (ShapeHandle handle : handles) {
            auto stored = store.get(handle);
            if (!stored) return std::unexpected(stored.error());
            shapes.push_back(*stored);
        }
        auto algo = run_hlr(shapes, frame);
        if (!algo) return std::unexpected(algo.error());
        HLRBRep_HLRToShape results(*algo);
        std::vector<HlrPolyline> sharp = compound_polylines(results.VCompound(), frame, false);
        for (HlrPolyline& line : compound_polylines(results.HCompound(), frame, true)) sharp.push_back(std::move(line));

        // Sharp lines that only retrace the seam of a curved face are not edges of the part.
        std::vector<std::vector<Vec2>> seams;
        for (const TopoDS_Shape* shape : shapes) {
            for (const SeamPolyline& seam : seam_polylines(*shape)) {
                if (!(std::abs(dot(seam.normal, basis->normal)) > 0.001)) continue;
                std::vector<Vec2> projected;
                projected.reserve(seam.points.size());
                for (const Vec3& p : seam.points) {
                    const Vec3 d = p - view.origin;
                    projected.push_back({dot(d, basis->x_axis), dot(d, basis->y_axis)});
                }
                const auto lengths = polyline_lengths(projected);
                if (!lengths.empty() && lengths.back() > kTol) seams.push_back(std::move(projected));
            }
        }
        std::vector<HlrPolyline> result;
        result.reserve(sharp.size());
        for (HlrPolyline& line : sharp) {
            const bool on_seam = std::any_of(seams.begin(), seams.end(), [&](const std::vector<Vec2>& seam) {
                return polyline_lies_within(line.points, seam, kTol);
            });
            if (!on_seam) result.push_back(std::move(line));
        }

        const std::vector<HlrPolyline> outlines = compound_polylines(results.OutLineVCompound(), frame, false);
        result.insert(result.end(), outlines.begin(), outlines.end());

        std::vector<TopoDS_Shape> curved;
        for (const TopoDS_Shape* shape : shapes) {
            TopTools_IndexedMapOfShape faces;
            TopExp::MapShapes(*shape, TopAbs_FACE, faces);
            for (int i = 1; i <= faces.Extent(); ++i) {
                if (face_surface_kind(TopoDS::Face(faces(i))) != SurfaceKind::Plane) curved.push_back(faces(i));
            }
        }
        if (curved.size() > kHlrMaxSilhouetteFaces) return result;
        for (const TopoDS_Shape& face : curved) {
            const TopoDS_Shape* one[] = {&face};
            auto alone = run_hlr(one, frame);
            if (!alone) return std::unexpected(alone.error());
            HLRBRep_HLRToShape face_results(*alone);
            for (const HlrPolyline& own : compound_polylines(face_results.OutLineVCompound(), frame, false)) {
                for (HlrPolyline& piece : hidden_silhouette_pieces(own.points, outlines))
                    result.push_back(std::move(piece));
            }
        }
        return result;
    });
}

}  // namespace cad
