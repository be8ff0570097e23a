// Split lines: new edges imprinted on faces of a body (projected sketch wires, a plane section,
// or the silhouette for a view direction); faces are divided, no material changes.

#include <BRepAlgoAPI_Section.hxx>
#include <BRepFeat_SplitShape.hxx>
#include <BRepProj_Projection.hxx>
#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_SequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/profile_build.h"

namespace cad {

namespace {

using Imprint = std::expected<TopoDS_Shape, std::string>;

// Guards the directions handed to normalized and gp_Dir, neither of which can work with a zero
// vector. The limit is on the squared length, so 1e-18 means a length of 1e-9: (0, 0, 1e-8) passes
// with 1e-16, while (0, 0, 1e-10) fails with 1e-20. NaN and infinite components fail too.
bool finite_nonzero(const Vec3& d) {
    return std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]) && dot(d, d) >= 1e-18;
}

// The common end of the three imprints: it runs the splitter once their edges have been added, and
// turns an unusable outcome into a message.
Imprint finish_split(BRepFeat_SplitShape& splitter) {
    splitter.Build();
    if (!splitter.IsDone() || splitter.Shape().IsNull()) {
        return std::unexpected(std::string("Split Line: the imprint did not complete"));
    }
    // The map holds a shared solid once, so Extent counts distinct solids. An imprint divides
    // faces only and must leave the single solid whole; a result with none (loose shells or faces)
    // or with two or more is refused.
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(splitter.Shape(), TopAbs_SOLID, solids);
    if (solids.Extent() != 1)
        return std::unexpected(std::string("Split Line: the imprint did not leave exactly one solid"));
    return splitter.Shape();
}

// Runs an imprint so that a library exception, or a fault converted into one, comes back as an
// error text starting with `prefix`. Messages the work returns itself pass through without the
// prefix. The work must take no lock, because a converted fault jumps over the frames in between.
template <class F>
Imprint guarded_imprint(const char* prefix, F&& work) {
    try {
        OCC_CATCH_SIGNALS
        return work();
    } catch (const Standard_Failure& failure) {
        return std::unexpected(prefix + occt_failure_text(failure));
    }
}

// Projects every wire onto every selected face along `d` and hands the resulting wires to the
// splitter together with the face they lie on. `faces` holds zero-based positions in the body's
// face map.
Imprint split_line_projection(const TopoDS_Shape& body, const TopoDS_Shape& wires, const IndexList& faces,
                              const Vec3& d) {
    return guarded_imprint("Split Line projection: ", [&]() -> Imprint {
        if (faces.empty()) return std::unexpected(std::string("Split Line: no faces selected"));
        TopTools_IndexedMapOfShape face_map;
        TopExp::MapShapes(body, TopAbs_FACE, face_map);
        BRepFeat_SplitShape splitter(body);
        const gp_Dir direction(d[0], d[1], d[2]);
        int count = 0;
        for (std::uint32_t k : faces) {
            // The map counts from 1, so index k is entry k + 1: on a body with 6 faces, k = 5
            // gives entry 6, and k = 6 would need entry 7 and is refused. Values of 2^31 and above
            // turn negative in the first test, and the 64-bit sum cannot overflow.
            if (static_cast<std::int32_t>(k) < 0 || static_cast<std::int64_t>(k) + 1 > face_map.Extent()) {
                return std::unexpected(std::string("Split Line: a selected face no longer exists"));
            }
            const TopoDS_Face& face = TopoDS::Face(face_map(static_cast<int>(k) + 1));
            for (TopExp_Explorer w(wires, TopAbs_WIRE); w.More(); w.Next()) {
                BRepProj_Projection projection(w.Current(), face, direction);
                // One wire can meet a face in several separate pieces, and each is added as an
                // imprint of its own.
                for (; projection.More(); projection.Next()) {
                    splitter.Add(projection.Current(), face);
                    ++count;
                }
            }
        }
        if (count == 0)
            return std::unexpected(std::string("Split Line: the sketch does not project onto the selected faces"));
        return finish_split(splitter);
    });
}

Imprint split_line_plane(const TopoDS_Shape& body, const Vec3& point, const Vec3& normal) {
    return guarded_imprint("Split Line intersection: ", [&]() -> Imprint {
        const gp_Pln plane(to_pnt(point), gp_Dir(normal[0], normal[1], normal[2]));
        // Standard_False puts off the computation, so that the two options below are set before
        // Build runs.
        BRepAlgoAPI_Section section(body, plane, Standard_False);
        // The splitter needs the edges as curves in the parameters of the faces they divide. The
        // body is the first argument, hence the curves on 1.
        section.ComputePCurveOn1(Standard_True);
        section.Approximation(Standard_True);
        section.Build();
        if (!section.IsDone() || section.Shape().IsNull()) {
            return std::unexpected(std::string("Split Line: the plane does not cut the body"));
        }
        BRepFeat_SplitShape splitter(body);
        int count = 0;
        for (TopExp_Explorer ex(section.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) {
            TopoDS_Shape face;
            // Each section edge is paired with the body face it was cut from; an edge with no such
            // face has nothing to divide and is skipped.
            if (section.HasAncestorFaceOn1(ex.Current(), face) && face.ShapeType() == TopAbs_FACE) {
                splitter.Add(TopoDS::Edge(ex.Current()), TopoDS::Face(face));
                ++count;
            }
        }
        // A plane that passes beside the body can still give a finished section that merely holds
        // no edges, so the miss is caught by the count.
        if (count == 0)
            return std::unexpected(std::string("Split Line: the plane does not cross any face of the body"));
        return finish_split(splitter);
    });
}

// Finds the outline by hidden-line removal, looking along `d` with `x` as the horizontal axis of
// the view. `x` must not be parallel to `d`, or gp_Ax2 throws.
Imprint split_line_silhouette(const TopoDS_Shape& body, const Vec3& eye, const Vec3& d, const Vec3& x) {
    return guarded_imprint("Split Line silhouette: ", [&]() -> Imprint {
        Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
        // Zero isoparametric lines: only the outline is wanted.
        algo->Add(body, 0);
        const gp_Ax2 frame(to_pnt(eye), gp_Dir(d[0], d[1], d[2]), gp_Dir(x[0], x[1], x[2]));
        algo->Projector(HLRAlgo_Projector(frame));
        // Update computes the outlines for the projector set above, and Hide then sorts visible
        // from hidden; the extraction below relies on both.
        algo->Update();
        algo->Hide();
        HLRBRep_HLRToShape extract(algo);
        // The visible outline edges as curves in space rather than flattened into the view, since
        // they must lie on the body to divide its faces.
        const TopoDS_Shape outline = extract.OutLineVCompound3d();
        TopTools_SequenceOfShape edges;
        if (!outline.IsNull()) {
            for (TopExp_Explorer ex(outline, TopAbs_EDGE); ex.More(); ex.Next()) edges.Append(ex.Current());
        }
        if (edges.IsEmpty())
            return std::unexpected(std::string("Split Line: the body has no silhouette in this direction"));
        BRepFeat_SplitShape splitter(body);
        // No faces are named here: the splitter looks for the face under each edge itself and
        // returns false when it cannot place them.
        if (!splitter.Add(edges)) {
            return std::unexpected(std::string("Split Line: the silhouette does not lie on the body's faces"));
        }
        return finish_split(splitter);
    });
}

// The imprint is already computed when this is entered, so the stored body is no longer needed and
// the store can be released before the insert. The result gets a handle of its own.
KernelResult<ShapeHandle> store_imprint(OcctKernel& kernel, StoreView& store, Imprint imprint, const char* no_shape) {
    store.release();
    if (!imprint) return std::unexpected(KernelError::operation_failed(imprint.error()));
    if (imprint->IsNull()) return std::unexpected(KernelError::operation_failed(no_shape));
    return OcctKernelAccess::insert_shape(kernel, std::move(*imprint));
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::split_line_by_projection(ShapeHandle body, const IndexList& faces,
                                                               const Profile& profile, const Vec3& direction) {
    if (!finite_nonzero(direction)) {
        return std::unexpected(
            KernelError::invalid_input("split-line projection direction must be finite and non-zero"));
    }
    if (faces.empty()) {
        return std::unexpected(KernelError::invalid_input("split-line projection requires at least one selected face"));
    }
    if (profile.contours.empty()) {
        return std::unexpected(KernelError::invalid_input("split-line projection requires a closed sketch profile"));
    }
    const Vec3 d = normalized(direction);
    // For a unit normal this allows a tilt of about 0.08 degrees, and abs accepts either side of
    // the sketch plane. Written as a negated >=, so that a NaN is refused as well.
    if (!(std::abs(dot(d, profile.plane.normal())) >= 0.999999)) {
        return std::unexpected(KernelError::invalid_input(
            "split-line projection currently requires a direction normal to the sketch plane"));
    }
    PoisonGuard occt(impl_->occt_lock);
    // The wires are built before the store is opened, and a contour that fails ends the operation
    // with its own error.
    auto wires = occt_guarded("build wire", [&]() -> KernelResult<TopoDS_Shape> {
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        for (const Contour& contour : profile.contours) {
            auto wire = build_contour_wire(profile.plane, contour);
            if (!wire) return std::unexpected(wire.error());
            builder.Add(compound, *wire);
        }
        return TopoDS_Shape(compound);
    });
    if (!wires) return std::unexpected(wires.error());
    StoreView store(*impl_);
    auto stored = store.get(body);
    if (!stored) return std::unexpected(stored.error());
    return store_imprint(*this, store, split_line_projection(**stored, *wires, faces, d),
                         "could not project the sketch onto the selected faces");
}

KernelResult<ShapeHandle> OcctKernel::split_line_by_plane(ShapeHandle body, const Plane& plane) {
    const Vec3 raw = cross(plane.x_axis, plane.y_axis);
    // Parallel or zero axes make `raw` zero; the division then yields NaN components, which the
    // check below refuses. Checking after the division therefore covers degenerate axes as well as
    // non-finite ones.
    const Vec3 n = raw * (1.0 / norm(raw));
    if (!finite_nonzero(n)) {
        return std::unexpected(KernelError::invalid_input("split-line intersection plane must be finite"));
    }
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto stored = store.get(body);
    if (!stored) return std::unexpected(stored.error());
    return store_imprint(*this, store, split_line_plane(**stored, plane.origin, n),
                         "could not imprint the plane/body intersection");
}

KernelResult<ShapeHandle> OcctKernel::split_line_by_silhouette(ShapeHandle body, const Vec3& view_direction) {
    if (!finite_nonzero(view_direction)) {
        return std::unexpected(
            KernelError::invalid_input("split-line silhouette direction must be finite and non-zero"));
    }
    // Asked for before this function takes its locks. The body is looked up again under them
    // below, so one removed in between is reported as an error.
    auto bounds = conservative_bounds(body);
    if (!bounds) return std::unexpected(bounds.error());
    const Vec3 eye = (bounds->min + bounds->max) * 0.5;
    const Vec3 d = normalized(view_direction);
    // Any axis not parallel to `d` will do as reference. Z serves until `d` comes within about 18
    // degrees of it, then Y: for d = (0, 0, 1) the cross product with Z would be zero, while Y
    // gives x = (-1, 0, 0).
    const Vec3 reference = std::abs(d[2]) < 0.95 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 x = normalized(cross(d, reference));
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto stored = store.get(body);
    if (!stored) return std::unexpected(stored.error());
    return store_imprint(*this, store, split_line_silhouette(**stored, eye, d, x),
                         "could not imprint silhouette seams for this direction");
}

}  // namespace cad
