#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <optional>

#include <fmt/format.h>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

struct ElementShapes {
    ShapeHandle face;
    ShapeHandle point;
};

// Stores the face and the point as shapes of their own; both belong to the caller.
KernelResult<ElementShapes> store_face_and_point(OcctKernel& kernel, ShapeHandle body, std::uint32_t face,
                                                 const Vec3& point) {
    auto& impl = OcctKernelAccess::impl(kernel);
    PoisonGuard occt(impl.occt_lock);
    StoreView store(impl);
    auto stored = store.get(body);
    if (!stored) return std::unexpected(stored.error());
    struct Made {
        TopoDS_Shape face;
        TopoDS_Shape point;
    };
    auto made = occt_guarded("point to face distance", [&]() -> KernelResult<Made> {
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(**stored, TopAbs_FACE, faces);
        if (face >= static_cast<std::uint32_t>(faces.Extent())) {
            return std::unexpected(KernelError::invalid_input(
                fmt::format("face index {} out of range (shape has {} faces)", face, faces.Extent())));
        }
        BRepBuilderAPI_MakeVertex vertex(gp_Pnt(point[0], point[1], point[2]));
        return Made{faces(static_cast<int>(face) + 1), vertex.Shape()};
    });
    if (!made) return std::unexpected(made.error());
    store.release();
    return ElementShapes{OcctKernelAccess::insert_shape(kernel, std::move(made->face)),
                         OcctKernelAccess::insert_shape(kernel, std::move(made->point))};
}

}  // namespace

// The face and the point are cut out as shapes of their own and measured with minimum_distance;
// the two helper shapes are released before this returns.
KernelResult<double> OcctKernel::point_face_distance(ShapeHandle body, std::uint32_t face, const Vec3& point) {
    auto shapes = store_face_and_point(*this, body, face, point);
    if (!shapes) return std::unexpected(shapes.error());
    const OwnedShape face_shape(*this, shapes->face);
    const OwnedShape point_shape(*this, shapes->point);
    auto distance = minimum_distance(face_shape.get(), point_shape.get());
    if (!distance) return std::unexpected(distance.error());
    return distance->distance;
}

}  // namespace cad
