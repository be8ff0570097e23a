// Drafts of selected faces and hollow shells with removed faces.

#include <BRepGProp.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/topology.h"

namespace cad {

namespace {

std::unexpected<KernelError> invalid(std::string text) {
    return std::unexpected(KernelError::invalid_input(std::move(text)));
}

std::unexpected<KernelError> face_out_of_range(std::uint32_t k, int n) {
    return invalid(fmt::format("face index {} out of range (shape has {} faces)", k, n));
}

// A NaN or overflowing length fails isfinite. The lower limit keeps the divisions by the length in
// draft away from zero.
bool usable_direction(const Vec3& v) {
    const double length = norm(v);
    return std::isfinite(length) && length >= 1e-9;
}

// Where each face and edge of the body went in the drafted result. The taper rebuilds every
// face and edge it touches: without this a reference to an edge it moved (the rim of a drafted
// wall) could only be looked for where the edge was. The builder answers edges through
// ModifiedShape alone (its Modified lists faces); an element it has no image for maps to itself
// when the result still holds it, or to nothing.
ShapeHistory draft_history(const TopoDS_Shape& body, const TopoDS_Shape& result, BRepOffsetAPI_DraftAngle& builder) {
    ShapeHistory out;
    const auto trace = [&](TopAbs_ShapeEnum kind, IndexListMap& into) {
        // Each map lists an element once, however many parents share it, and counts from 1. An
        // edge between two faces therefore gets one number, and the indices stored below are these
        // numbers less 1.
        TopTools_IndexedMapOfShape before, after;
        TopExp::MapShapes(body, kind, before);
        TopExp::MapShapes(result, kind, after);
        const auto count = static_cast<std::size_t>(before.Extent());
        into.reserve(count, count);
        std::vector<std::uint32_t> list;
        const auto add = [&](const TopoDS_Shape& s) {
            // FindIndex gives 0 for a shape the result does not hold, so null and foreign images
            // are dropped together. Repeated images are kept once.
            const int k = s.IsNull() ? 0 : after.FindIndex(s);
            if (k < 1) return;
            const auto index = static_cast<std::uint32_t>(k - 1);
            if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
        };
        for (int i = 1; i <= before.Extent(); ++i) {
            list.clear();
            const TopoDS_Shape& x = before(i);
            for (const TopoDS_Shape& s : builder.Modified(x)) add(s);
            if (list.empty()) {
                try {
                    OCC_CATCH_SIGNALS
                    add(builder.ModifiedShape(x));
                } catch (const Standard_Failure&) {
                    // No image recorded: the element is looked for as itself below.
                }
            }
            if (list.empty()) add(x);
            // An element that left no trace is still entered, with an empty list, so the history
            // has an entry for each face and edge of the body.
            into.emplace(static_cast<std::uint32_t>(i - 1), list);
        }
    };
    trace(TopAbs_FACE, out.faces);
    trace(TopAbs_EDGE, out.edges);
    return out;
}

// Serves both shell directions: thickness is a positive length, and outward alone decides the sign
// of the offset. The lock is taken first, and the store view is held until the build no longer
// reads the body.
KernelResult<ShapeHandle> occt_shell(OcctKernel& kernel, OcctKernel::Impl& impl, ShapeHandle body_handle,
                                     const IndexList& faces, double thickness, bool outward) {
    PoisonGuard occt(impl.occt_lock);
    if (!std::isfinite(thickness) || !(thickness > 0.0)) return invalid("shell thickness must be positive");
    if (faces.empty()) return invalid("shell requires at least one face to remove");
    StoreView store(impl);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;
    const std::string failure = "shell failed: thickness infeasible for the selected faces";
    auto result = occt_guarded_text(failure, [&]() -> KernelResult<TopoDS_Shape> {
        if (!outward) {
            if (auto box = edge_sampled_bounds(body)) {
                double smallest = std::numeric_limits<double>::infinity();
                for (int k = 0; k < 3; ++k) {
                    const double extent = box->max[k] - box->min[k];
                    if (!std::isnan(extent)) smallest = std::min(smallest, extent);
                }
                // The test counts a wall on both opposite sides, even where one of those faces is
                // to be removed. For a 10 x 20 x 4 box the limit is 2: a thickness of 2 is
                // refused, 1.9 goes on to the builder. An infinite extent, left by an axis without
                // usable samples, skips the test.
                if (std::isfinite(smallest) && thickness >= 0.5 * smallest) {
                    return std::unexpected(KernelError::operation_failed(fmt::format(
                        "shell thickness {} is infeasible for this body (smallest bounding-box extent {:.3})",
                        num(thickness), num(smallest))));
                }
            }
        }
        TopTools_IndexedMapOfShape face_map;
        TopExp::MapShapes(body, TopAbs_FACE, face_map);
        const int n = face_map.Extent();
        const std::set<std::uint32_t> distinct(faces.begin(), faces.end());
        // Repeats count once here: {0, 0} removes one face. This test comes before the range test,
        // so six distinct indices on a six-face body give this error even when one of them is out
        // of range. A body without faces ends here as well.
        if (static_cast<std::size_t>(n) <= distinct.size())
            return invalid("shell cannot remove every face of the body");
        TopTools_ListOfShape removed;
        for (std::uint32_t k : faces) {
            if (k >= static_cast<std::uint32_t>(n)) return face_out_of_range(k, n);
            removed.Append(TopoDS::Face(face_map(static_cast<int>(k) + 1)));
        }
        BRepOffsetAPI_MakeThickSolid maker;
        // A negative offset puts the wall inside the body, a positive one outside. Outward,
        // neighbouring offset faces are extended until they intersect, which keeps corners sharp;
        // inward, the arc join fills gaps at edges with rounded pieces. 1e-6 is the tolerance.
        maker.MakeThickSolidByJoin(body, removed, outward ? thickness : -thickness, 1e-6, BRepOffset_Skin,
                                   Standard_False, Standard_False, outward ? GeomAbs_Intersection : GeomAbs_Arc,
                                   Standard_False, Message_ProgressRange());
        maker.Build();
        if (!maker.IsDone()) return std::unexpected(KernelError::operation_failed(failure));
        return maker.Shape();
    });
    if (!result) return std::unexpected(result.error());
    store.release();
    return OcctKernelAccess::insert_shape(kernel, std::move(*result));
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::shell_inward(ShapeHandle body, const IndexList& faces_to_remove,
                                                   double thickness) {
    return occt_shell(*this, *impl_, body, faces_to_remove, thickness, false);
}

KernelResult<ShapeHandle> OcctKernel::shell_outward(ShapeHandle body, const IndexList& faces_to_remove,
                                                    double thickness) {
    return occt_shell(*this, *impl_, body, faces_to_remove, thickness, true);
}

// Tapers faces by tilting each about the line where it meets the neutral plane, which stays in
// place. The input is checked first, then the faces are added one by one to a single builder, and
// the shape is built once. The returned body history maps old face and edge indices to new ones.
KernelResult<BooleanOutcome> OcctKernel::draft(ShapeHandle body_handle, const IndexList& faces,
                                               const Vec3& pull_direction, double angle, const Vec3& neutral_point,
                                               const Vec3& neutral_normal) {
    PoisonGuard occt(impl_->occt_lock);
    if (faces.empty()) return invalid("draft requires at least one face");
    if (!usable_direction(pull_direction)) return invalid("draft pull direction must be a finite non-zero vector");
    if (!usable_direction(neutral_normal)) {
        return invalid("draft neutral plane normal must be a finite non-zero vector");
    }
    if (!std::isfinite(angle)) return invalid("draft angle must not be NaN");
    StoreView store(*impl_);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;
    const std::string failure = "draft failed: could not rebuild the tapered shape";
    ShapeHistory history;
    auto result = occt_guarded_text(failure, [&]() -> KernelResult<TopoDS_Shape> {
        TopTools_IndexedMapOfShape face_map;
        TopExp::MapShapes(body, TopAbs_FACE, face_map);
        const int n = face_map.Extent();
        // The set drops repeats, so no face is added to the builder twice, and it fixes the order:
        // {5, 2, 5} is handled as 2, then 5, and the lowest failing index is the one reported.
        const std::set<std::uint32_t> sorted(faces.begin(), faces.end());
        const Vec3 pull_unit = pull_direction * (1.0 / norm(pull_direction));
        const Vec3 normal_unit = neutral_normal * (1.0 / norm(neutral_normal));
        const gp_Pln neutral(to_pnt(neutral_point), gp_Dir(normal_unit[0], normal_unit[1], normal_unit[2]));
        const gp_Dir pull(pull_unit[0], pull_unit[1], pull_unit[2]);
        BRepOffsetAPI_DraftAngle builder(body);
        for (std::uint32_t k : sorted) {
            if (k >= static_cast<std::uint32_t>(n)) return face_out_of_range(k, n);
            const TopoDS_Face& face = TopoDS::Face(face_map(static_cast<int>(k) + 1));
            if (face_surface_kind(face) == SurfaceKind::Plane) {
                GProp_GProps props;
                BRepGProp::SurfaceProperties(face, props, Standard_False, Standard_False);
                const Vec3 p = face_sample_point(face, to_vec3(props.CentreOfMass()));
                const Vec3 m = face_normal_at(face, p);
                // With both vectors of length 1 the product is the sine of the wall's tilt from
                // the pull direction. A wall parallel to the pull gives 0 and passes; one tapered
                // by 1 degree gives about 0.017 and is refused, as is a cap square to the pull,
                // which gives 1. Curved faces skip this test.
                if (std::abs(dot(m, pull_unit)) > 1e-6) {
                    return invalid(fmt::format(
                        "draft: face {} is already inclined relative to the pull direction; re-drafting replaces the "
                        "previous taper instead of compounding \u2014 change the previous draft's angle or delete it "
                        "first",
                        k));
                }
            }
            builder.Add(face, pull, angle, neutral, Standard_True);
            // Asked after each Add so that the error can name the face; one refused face ends the
            // draft before Build.
            if (!builder.AddDone()) {
                return std::unexpected(KernelError::operation_failed(fmt::format(
                    "draft failed on face {}: not planar/cylindrical/conical, or the taper is infeasible", k)));
            }
        }
        builder.Build();
        if (!builder.IsDone()) return std::unexpected(KernelError::operation_failed(failure));
        TopoDS_Shape shape = builder.Shape();
        // Must run while the builder and the body are both at hand, since it asks the builder
        // about the body's own faces and edges.
        history = draft_history(body, shape, builder);
        return shape;
    });
    if (!result) return std::unexpected(result.error());
    store.release();
    return BooleanOutcome{
        .result = OcctKernelAccess::insert_shape(*this, std::move(*result)), .body = std::move(history), .tool = {}};
}

}  // namespace cad
