// Constant and variable fillets, equal-distance and distance-angle chamfers of indexed edges.

#include "geometry/occt/chamfer_edge.h"

#include <BRepFilletAPI_MakeFillet.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"

namespace cad {

// Rounds or bevels chosen edges of a stored shape and stores the outcome as a new shape, leaving
// the input handle as it was. The four kernel operations take the lock, check their arguments and
// hand blend_edges a largest size, an oversize message and a lambda that puts one edge into the
// builder. blend_edges does the look-up, building and storing for them. chamfer_edge_two_distances
// serves the distance-angle case: it measures the first distance on a reference face and returns 0
// for an edge without a face, 1 for a single face and 2 for two distinct ones.
std::int32_t chamfer_edge_two_distances(BRepFilletAPI_MakeChamfer& builder, double first_distance,
                                        double second_distance, const TopoDS_Edge& edge, const TopoDS_Shape& shape,
                                        bool prefer_other_face) {
    TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edge_faces);
    // FindFromKey throws on a missing key, so an edge that is not part of the shape has to be
    // turned away first.
    if (edge_faces.IsEmpty() || !edge_faces.Contains(edge)) return 0;
    const TopTools_ListOfShape& faces = edge_faces.FindFromKey(edge);
    if (faces.IsEmpty()) return 0;
    const TopoDS_Shape& first = faces.First();
    const TopoDS_Shape* other = nullptr;
    // A seam edge occurs twice in its one face, so that face can be listed twice; comparing with
    // IsSame, rather than taking the second entry, keeps it from passing as a second face.
    for (const TopoDS_Shape& f : faces) {
        if (!f.IsSame(first)) {
            other = &f;
            break;
        }
    }
    // The status counts distinct faces only; it does not tell whether the builder took the edge.
    const std::int32_t status = other ? 2 : 1;
    const TopoDS_Face reference = TopoDS::Face(other && prefer_other_face ? *other : first);
    // The builder may refuse the edge (a seam, for one) without adding a contour; setting the
    // distances on a contour that does not exist would touch freed memory in the library.
    const int contours = builder.NbContours();
    builder.Add(first_distance, second_distance, edge, reference);
    // An edge that an earlier contour already took in by tangency adds no contour either, and then
    // the last contour belongs to another edge, whose distances must stay as they are.
    if (builder.NbContours() > contours) {
        builder.SetDists(first_distance, second_distance, builder.NbContours(), reference);
    }
    return status;
}

namespace {

// The comparison alone already refuses NaN; the finite test is needed for infinity.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }

std::unexpected<KernelError> invalid(std::string text) {
    return std::unexpected(KernelError::invalid_input(std::move(text)));
}

std::unexpected<KernelError> index_out_of_range(std::uint32_t k, int n) {
    return invalid(fmt::format("edge index {} out of range (shape has {} edges)", k, n));
}

// The shared part of the four operations after their argument checks: look-up, size check,
// edge map, builder and insertion.
template <class Builder, class Oversize, class AddEdge>
KernelResult<ShapeHandle> blend_edges(OcctKernel& kernel, OcctKernel::Impl& impl, ShapeHandle body_handle,
                                      const IndexList& edges, double size, const Oversize& oversize_text,
                                      const AddEdge& add_edge, const char* failure_text) {
    // The view has to last until the build is over, because body below is a reference to the
    // stored shape and not a copy.
    StoreView store(impl);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;
    auto result = occt_guarded_text(failure_text, [&]() -> KernelResult<TopoDS_Shape> {
        const double d = sampled_diagonal(edge_sampled_bounds(body));
        // A size equal to the diagonal still goes to the builder: with a diagonal of 50, 50 passes
        // and 50.1 is refused. When the diagonal is not finite there is nothing to compare with
        // and the check is skipped.
        if (std::isfinite(d) && size > d) return std::unexpected(KernelError::operation_failed(oversize_text(d)));
        TopTools_IndexedMapOfShape edge_map;
        // The map holds an edge shared by several faces once, numbered from 1 in the order of
        // first visit; the callers' indices are positions in this order, counted from 0.
        TopExp::MapShapes(body, TopAbs_EDGE, edge_map);
        const int n = edge_map.Extent();
        std::unique_ptr<Builder> builder;
        // The choice must be made at compile time, since the chamfer builder has no constructor
        // taking a fillet shape and the first branch would not compile for it.
        if constexpr (std::is_same_v<Builder, BRepFilletAPI_MakeFillet>) {
            builder = std::make_unique<Builder>(body, ChFi3d_Rational);
        } else {
            builder = std::make_unique<Builder>(body);
        }
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const std::uint32_t k = edges[i];
            // Compared as unsigned before the cast to int, so a huge index cannot turn negative.
            // With 12 edges, index 11 reads entry 12 and index 12 is refused; a shape without
            // edges refuses every index.
            if (k >= static_cast<std::uint32_t>(n)) return index_out_of_range(k, n);
            const TopoDS_Edge& edge = TopoDS::Edge(edge_map(static_cast<int>(k) + 1));
            // i is the place in the caller's list and picks that edge's radii; k is the edge's
            // index on the shape and serves for messages. The first refusal ends the operation
            // with nothing stored.
            if (auto added = add_edge(*builder, i, k, edge, body); !added) return std::unexpected(added.error());
        }
        JobRange job;
        builder->Build(job.range());
        // Asked before IsDone, so that a build cut short by a stop is reported as stopped and not
        // as an infeasible size.
        if (job.stopped()) return std::unexpected(KernelError::stopped());
        if (!builder->IsDone()) return std::unexpected(KernelError::operation_failed(failure_text));
        return builder->Shape();
    });
    if (!result) return std::unexpected(result.error());
    // body is not read past this point, so the view is given up before insert_shape writes to the
    // same store.
    store.release();
    return OcctKernelAccess::insert_shape(kernel, std::move(*result));
}

// Lets the lambdas below deduce KernelStatus as their return type, which a bare pair of braces
// would not allow.
KernelStatus ok_status() { return {}; }

}  // namespace

KernelResult<ShapeHandle> OcctKernel::fillet(ShapeHandle body, const IndexList& edges,
                                             const std::vector<double>& radii) {
    PoisonGuard occt(impl_->occt_lock);
    if (edges.empty()) return invalid("fillet requires at least one edge");
    // radii[i] is read later by the edge's place in the list, without a bounds check, so the
    // counts must agree here.
    if (radii.size() != edges.size()) {
        return invalid(fmt::format("fillet radii count ({}) must match edge count ({})", radii.size(), edges.size()));
    }
    if (!std::all_of(radii.begin(), radii.end(), positive)) return invalid("fillet radius must be positive");
    // The list cannot be empty here, as it is as long as the non-empty edge list. Radii 2, 5 and 3
    // give 5, the one value held against the diagonal.
    const double size = *std::max_element(radii.begin(), radii.end());
    return blend_edges<BRepFilletAPI_MakeFillet>(
        *this, *impl_, body, edges, size,
        [&](double d) {
            return fmt::format("fillet radius {} exceeds the shape's bounding diagonal ({:.3}); infeasible", num(size),
                               num(d));
        },
        [&](BRepFilletAPI_MakeFillet& b, std::size_t i, std::uint32_t, const TopoDS_Edge& edge, const TopoDS_Shape&) {
            b.Add(radii[i], edge);
            return ok_status();
        },
        "fillet failed: radius infeasible for the selected edges");
}

KernelResult<ShapeHandle> OcctKernel::variable_fillet(ShapeHandle body, const IndexList& edges,
                                                      const std::vector<double>& start_radii,
                                                      const std::vector<double>& end_radii) {
    PoisonGuard occt(impl_->occt_lock);
    if (edges.empty()) return invalid("fillet requires at least one edge");
    if (start_radii.size() != edges.size() || end_radii.size() != edges.size()) {
        return invalid(fmt::format("fillet radii counts ({} start, {} end) must match edge count ({})",
                                   start_radii.size(), end_radii.size(), edges.size()));
    }
    if (!std::all_of(start_radii.begin(), start_radii.end(), positive) ||
        !std::all_of(end_radii.begin(), end_radii.end(), positive)) {
        return invalid("fillet radius must be positive");
    }
    // The largest radius at either end decides: starts 1 and 2 with ends 4 and 3 give 4.
    const double size = std::max(*std::max_element(start_radii.begin(), start_radii.end()),
                                 *std::max_element(end_radii.begin(), end_radii.end()));
    return blend_edges<BRepFilletAPI_MakeFillet>(
        *this, *impl_, body, edges, size,
        [&](double d) {
            return fmt::format("fillet radius {} exceeds the shape's bounding diagonal ({:.3}); infeasible", num(size),
                               num(d));
        },
        [&](BRepFilletAPI_MakeFillet& b, std::size_t i, std::uint32_t, const TopoDS_Edge& edge, const TopoDS_Shape&) {
            // Exact equality is enough, as it only chooses between a constant radius and a law.
            if (start_radii[i] == end_radii[i]) {
                b.Add(start_radii[i], edge);
            } else {
                // The law pairs a relative position, 0 to 1, with a radius: a start of 2 and an
                // end of 4 become (0, 2) and (1, 4). The array's bounds are 1 and 2, hence the
                // indices.
                TColgp_Array1OfPnt2d law(1, 2);
                law.SetValue(1, gp_Pnt2d(0.0, start_radii[i]));
                law.SetValue(2, gp_Pnt2d(1.0, end_radii[i]));
                b.Add(law, edge);
            }
            return ok_status();
        },
        "variable fillet failed: radius law infeasible for the selected edges");
}

KernelResult<ShapeHandle> OcctKernel::chamfer(ShapeHandle body, const IndexList& edges, double distance) {
    PoisonGuard occt(impl_->occt_lock);
    if (!positive(distance)) return invalid("chamfer distance must be positive");
    if (edges.empty()) return invalid("chamfer requires at least one edge");
    return blend_edges<BRepFilletAPI_MakeChamfer>(
        *this, *impl_, body, edges, distance,
        [&](double d) {
            return fmt::format("chamfer distance {} exceeds the shape's bounding diagonal ({:.3}); infeasible",
                               num(distance), num(d));
        },
        [&](BRepFilletAPI_MakeChamfer& b, std::size_t, std::uint32_t, const TopoDS_Edge& edge, const TopoDS_Shape&) {
            // Both faces are cut back by the same distance, so no reference face has to be chosen.
            b.Add(distance, edge);
            return ok_status();
        },
        "chamfer failed: distance infeasible for the selected edges");
}

KernelResult<ShapeHandle> OcctKernel::chamfer_distance_angle(ShapeHandle body, const IndexList& edges, double distance,
                                                             double angle) {
    PoisonGuard occt(impl_->occt_lock);
    if (!positive(distance)) return invalid("chamfer distance must be positive");
    // At 0 the second leg would vanish, and towards a right angle its tangent grows without bound,
    // so both ends are excluded.
    if (!std::isfinite(angle) || !(angle > 0.0) || !(angle < std::numbers::pi / 2.0)) {
        return invalid("chamfer angle must be strictly between 0 and 90 degrees");
    }
    if (edges.empty()) return invalid("chamfer requires at least one edge");
    // The two distances are the legs of a right triangle with the angle next to the first.
    // Distance 2 at 60 degrees gives a second leg of about 3.46, which is the size checked; at 30
    // degrees it is about 1.15 and the distance itself is checked.
    const double second = distance * std::tan(angle);
    const double leg = std::max(distance, second);
    return blend_edges<BRepFilletAPI_MakeChamfer>(
        *this, *impl_, body, edges, leg,
        [&](double d) {
            return fmt::format("chamfer leg {:.3} exceeds the shape's bounding diagonal ({:.3}); infeasible", num(leg),
                               num(d));
        },
        [&](BRepFilletAPI_MakeChamfer& b, std::size_t, std::uint32_t k, const TopoDS_Edge& edge,
            const TopoDS_Shape& shape) -> KernelStatus {
            // Passing false keeps the first face listed for the edge as the reference, so that
            // face carries distance and the other one second.
            if (chamfer_edge_two_distances(b, distance, second, edge, shape, false) == 0) {
                return invalid(fmt::format("chamfer edge {} has no adjacent face on this shape", k));
            }
            return {};
        },
        "chamfer failed: distance/angle infeasible for the selected edges");
}

}  // namespace cad
