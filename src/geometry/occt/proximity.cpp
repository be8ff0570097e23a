// The cheap "may these two solids touch" test that runs before a Boolean: a bounding-volume
// hierarchy over the two meshes finds faces that come close, and when none do, a point of each
// solid is classified against the other, since one solid may lie wholly inside the other.

#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_ShapeProximity.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad {

namespace {

// True when some vertex of `inner` lies inside or on `outer`. With the two meshes apart, one
// vertex answers for the whole solid; all are tried so that a vertex the classifier cannot
// place does not decide.
bool has_vertex_inside(const TopoDS_Shape& inner, const TopoDS_Shape& outer, double tolerance) {
    BRepClass3d_SolidClassifier classifier(outer);
    for (TopExp_Explorer it(inner, TopAbs_VERTEX); it.More(); it.Next()) {
        classifier.Perform(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())), tolerance);
        const TopAbs_State state = classifier.State();
        if (state == TopAbs_IN || state == TopAbs_ON) return true;
        if (state == TopAbs_OUT) return false;
    }
    // No vertex (a sphere) or none classified: assume contact and let the Boolean decide.
    return true;
}

}  // namespace

KernelResult<bool> OcctKernel::shapes_may_touch(ShapeHandle first, ShapeHandle second, double deflection) {
    if (!(std::isfinite(deflection) && deflection > 0)) {
        return std::unexpected(KernelError::invalid_input("proximity deflection must be positive"));
    }
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto a = store.get(first);
    if (!a) return std::unexpected(a.error());
    auto b = store.get(second);
    if (!b) return std::unexpected(b.error());
    // Meshing writes triangulations into the shape, so it works on deep copies: the stored
    // shapes never change.
    auto copy_a = apply_transform(**a, gp_Trsf());
    if (!copy_a) return std::unexpected(copy_a.error());
    auto copy_b = apply_transform(**b, gp_Trsf());
    if (!copy_b) return std::unexpected(copy_b.error());
    store.release();
    return occt_guarded("shape proximity", [&]() -> KernelResult<bool> {
        const double angle = 0.5;
        BRepMesh_IncrementalMesh mesh_a(*copy_a, deflection, Standard_False, angle, Standard_False);
        BRepMesh_IncrementalMesh mesh_b(*copy_b, deflection, Standard_False, angle, Standard_False);
        if (!mesh_a.IsDone() || !mesh_b.IsDone()) return true;
        // Each mesh strays from its surface by up to the deflection, so meshes further apart than
        // twice it belong to surfaces that do not meet.
        BRepExtrema_ShapeProximity proximity(*copy_a, *copy_b, 2.0 * deflection);
        proximity.Perform();
        if (!proximity.IsDone()) return true;
        if (!proximity.OverlapSubShapes1().IsEmpty() || !proximity.OverlapSubShapes2().IsEmpty()) return true;
        return has_vertex_inside(*copy_a, *copy_b, deflection) || has_vertex_inside(*copy_b, *copy_a, deflection);
    });
}

}  // namespace cad
