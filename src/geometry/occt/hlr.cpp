// Hidden-line projection. The library computes visibility; around it the result edges are
// sampled into view coordinates, sharp edges that only retrace the seam of a curved face are
// dropped, and the hidden parts of silhouettes (which the library does not report as such) are
// found face by face: a face's silhouette as if nothing hid it, less what the whole model shows.
// For faces on cylinders, cones and spheres that silhouette is read from the same computation
// with every edge shown; only other curved faces get a computation of their own.

#include "geometry/occt/hlr.h"

#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_Data.hxx>
#include <HLRBRep_FaceIterator.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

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

// One result edge sampled into view coordinates; fewer than two points when nothing is left of it.
HlrPolyline edge_polyline(const TopoDS_Edge& edge, const ProjectorFrame& frame, bool hidden) {
    auto map = [&](const gp_Pnt& p) {
        return Vec2{p.X() * frame.xu + p.Y() * frame.yu, p.X() * frame.xv + p.Y() * frame.yv};
    };
    BRepAdaptor_Curve curve(edge);
    const double t0 = curve.FirstParameter();
    const double t1 = curve.LastParameter();
    GCPnts_TangentialDeflection sampler(curve, t0, t1, 0.35, 0.05, 2, 1e-9, 1e-7);
    const int n = sampler.NbPoints();
    HlrPolyline line;
    line.hidden = hidden;
    if (n < 2) {
        line.points = {map(curve.Value(t0)), map(curve.Value(t1))};
        return line;
    }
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
    return line;
}

std::vector<HlrPolyline> compound_polylines(const TopoDS_Shape& compound, const ProjectorFrame& frame, bool hidden) {
    std::vector<HlrPolyline> out;
    if (compound.IsNull()) return out;
    for (TopExp_Explorer it(compound, TopAbs_EDGE); it.More(); it.Next()) {
        HlrPolyline line = edge_polyline(TopoDS::Edge(it.Current()), frame, hidden);
        if (line.points.size() >= 2) out.push_back(std::move(line));
    }
    return out;
}

// A polyline's bounding box, grown by a margin. A line lies within a seam only if its box lies in
// the seam's box grown by the tolerance, so the box test skips the distance test of every seam
// far from the line; the margin of twice the tolerance keeps rounding from skipping a close one.
struct Box2 {
    double lo_x = std::numeric_limits<double>::infinity();
    double lo_y = std::numeric_limits<double>::infinity();
    double hi_x = -std::numeric_limits<double>::infinity();
    double hi_y = -std::numeric_limits<double>::infinity();
    bool holds(const Box2& b) const { return b.lo_x >= lo_x && b.hi_x <= hi_x && b.lo_y >= lo_y && b.hi_y <= hi_y; }
};

Box2 box_of(std::span<const Vec2> points, double margin) {
    Box2 box;
    for (const Vec2& p : points) {
        box.lo_x = std::min(box.lo_x, p[0]);
        box.lo_y = std::min(box.lo_y, p[1]);
        box.hi_x = std::max(box.hi_x, p[0]);
        box.hi_y = std::max(box.hi_y, p[1]);
    }
    box.lo_x -= margin;
    box.lo_y -= margin;
    box.hi_x += margin;
    box.hi_y += margin;
    return box;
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

// A cylinder, a cone or a sphere projects inside its own silhouette, so no part of a face on one
// ever hides that face's silhouette: the face's silhouette alone is the whole of it.
bool cannot_hide_own_silhouette(SurfaceKind kind) {
    return kind == SurfaceKind::Cylinder || kind == SurfaceKind::Cone || kind == SurfaceKind::Sphere;
}

// The silhouettes of the curved faces of a finished computation as if nothing hid them, face by
// face in the computation's face order: each face's own outline edges, whole. The computation's
// visibility is spent afterwards (every edge is shown). Edges inside planar faces, which the
// library reports with the outlines, are left out.
TopoDS_Shape unhidden_curved_silhouettes(const Handle(HLRBRep_Algo) & algo) {
    algo->ShowAll();
    Handle(HLRBRep_Data) data = algo->DataStructure();
    if (data.IsNull()) return {};
    TopTools_IndexedMapOfShape& faces = data->FaceMap();
    for (int f = 1; f <= data->NbFaces(); ++f) {
        if (f > faces.Extent() || face_surface_kind(TopoDS::Face(faces(f))) != SurfaceKind::Plane) continue;
        HLRBRep_FaceIterator edges;
        for (edges.InitEdge(data->FDataArray().ChangeValue(f)); edges.MoreEdge(); edges.NextEdge()) {
            if (edges.Internal()) data->EDataArray().ChangeValue(edges.Edge()).Status().HideAll();
        }
    }
    return HLRBRep_HLRToShape(algo).OutLineVCompound();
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
    // The shapes are copied (sharing their topology) under the store lock and projected without
    // it: a projection takes tens of milliseconds, and a release or a described topology asked
    // for on another thread meanwhile waits only for the copies. A shape released meanwhile lives
    // on in its copy until the projection ends.
    std::vector<TopoDS_Shape> copies;
    std::vector<std::shared_ptr<const std::vector<SeamPolyline>>> seam_sets;
    copies.reserve(handles.size());
    seam_sets.reserve(handles.size());
    {
        StoreView store(*impl_);
        for (ShapeHandle handle : handles) {
            auto stored = store.get(handle);
            if (!stored) return std::unexpected(stored.error());
            copies.push_back(**stored);
            const auto kept = impl_->seam_lines.find(handle.raw());
            seam_sets.push_back(kept != impl_->seam_lines.end() ? kept->second : nullptr);
        }
    }
    return occt_guarded("hidden-line projection", [&]() -> KernelResult<std::vector<HlrPolyline>> {
        const ProjectorFrame frame = projector_frame(view, *basis);
        std::vector<const TopoDS_Shape*> shapes;
        shapes.reserve(copies.size());
        for (const TopoDS_Shape& copy : copies) shapes.push_back(&copy);
        auto algo = run_hlr(shapes, frame);
        if (!algo) return std::unexpected(algo.error());
        HLRBRep_HLRToShape results(*algo);
        const TopoDS_Shape visible = results.VCompound();
        const TopoDS_Shape hidden = results.HCompound();
        const TopoDS_Shape outline = results.OutLineVCompound();

        std::vector<TopoDS_Shape> curved;
        bool quadrics_only = true;
        for (const TopoDS_Shape* shape : shapes) {
            TopTools_IndexedMapOfShape faces;
            TopExp::MapShapes(*shape, TopAbs_FACE, faces);
            for (int i = 1; i <= faces.Extent(); ++i) {
                const SurfaceKind kind = face_surface_kind(TopoDS::Face(faces(i)));
                if (kind == SurfaceKind::Plane) continue;
                curved.push_back(faces(i));
                quadrics_only = quadrics_only && cannot_hide_own_silhouette(kind);
            }
        }
        const bool silhouettes = !curved.empty() && curved.size() <= kHlrMaxSilhouetteFaces;
        const bool shared_silhouettes = silhouettes && quadrics_only;
        // Taken last: it spends the computation's visibility.
        const TopoDS_Shape unhidden = shared_silhouettes ? unhidden_curved_silhouettes(*algo) : TopoDS_Shape();
        std::vector<HlrPolyline> sharp = compound_polylines(visible, frame, false);
        for (HlrPolyline& line : compound_polylines(hidden, frame, true)) sharp.push_back(std::move(line));

        // Sharp lines that only retrace the seam of a curved face are not edges of the part.
        std::vector<std::vector<Vec2>> seams;
        std::vector<Box2> seam_boxes;
        bool seams_found = false;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            auto& kept = seam_sets[i];
            if (!kept) {
                kept = std::make_shared<const std::vector<SeamPolyline>>(seam_polylines(*shapes[i]));
                seams_found = true;
            }
            for (const SeamPolyline& seam : *kept) {
                if (!(std::abs(dot(seam.normal, basis->normal)) > 0.001)) continue;
                std::vector<Vec2> projected;
                projected.reserve(seam.points.size());
                for (const Vec3& p : seam.points) {
                    const Vec3 d = p - view.origin;
                    projected.push_back({dot(d, basis->x_axis), dot(d, basis->y_axis)});
                }
                const auto lengths = polyline_lengths(projected);
                if (!lengths.empty() && lengths.back() > kTol) {
                    seam_boxes.push_back(box_of(projected, 2 * kTol));
                    seams.push_back(std::move(projected));
                }
            }
        }
        std::vector<HlrPolyline> result;
        result.reserve(sharp.size());
        for (HlrPolyline& line : sharp) {
            const Box2 box = box_of(line.points, 0.0);
            bool on_seam = false;
            for (std::size_t k = 0; k < seams.size() && !on_seam; ++k) {
                on_seam = seam_boxes[k].holds(box) && polyline_lies_within(line.points, seams[k], kTol);
            }
            if (!on_seam) result.push_back(std::move(line));
        }
        // Kept for the other views of the shapes that are still stored (a released one's seams
        // would never be asked for again).
        if (seams_found) {
            const PoisonGuard guard(impl_->store_lock);
            for (std::size_t i = 0; i < handles.size(); ++i) {
                if (impl_->shapes.contains(handles[i].raw()))
                    impl_->seam_lines.try_emplace(handles[i].raw(), seam_sets[i]);
            }
        }

        const std::vector<HlrPolyline> outlines = compound_polylines(outline, frame, false);
        result.insert(result.end(), outlines.begin(), outlines.end());
        if (!silhouettes) return result;
        auto add_hidden_pieces = [&](const std::vector<HlrPolyline>& own_silhouettes) {
            for (const HlrPolyline& own : own_silhouettes) {
                for (HlrPolyline& piece : hidden_silhouette_pieces(own.points, outlines))
                    result.push_back(std::move(piece));
            }
        };
        if (shared_silhouettes) {
            add_hidden_pieces(compound_polylines(unhidden, frame, false));
            return result;
        }
        for (const TopoDS_Shape& face : curved) {
            const TopoDS_Shape* one[] = {&face};
            auto alone = run_hlr(one, frame);
            if (!alone) return std::unexpected(alone.error());
            add_hidden_pieces(compound_polylines(HLRBRep_HLRToShape(*alone).OutLineVCompound(), frame, false));
        }
        return result;
    });
}

}  // namespace cad
