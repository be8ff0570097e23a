/*
 * Collects the faults of a body as readable strings, so a test can expect an empty list and print
 * what it gets otherwise. The public function picks the checks by the kernel's dynamic type: an
 * OcctKernel hands over its stored shape for the OpenCASCADE checks, another kernel is asked for
 * its solid count. Volume and face areas are then read through the common interface in both cases,
 * and the faults pile up in one vector rather than stopping at the first.
 */
#include "support/shape_validity.h"

#include <BOPAlgo_ArgumentAnalyzer.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <fmt/format.h>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad::test {

namespace {

std::size_t count_of(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    std::size_t n = 0;
    for (TopExp_Explorer e(shape, kind); e.More(); e.Next()) ++n;
    return n;
}

void add_occt_faults(const TopoDS_Shape& shape, std::vector<std::string>& out) {
    try {
        if (!BRepCheck_Analyzer(shape, Standard_True).IsValid()) out.emplace_back("not a valid shape");
        // A compound of two solids gives "2 solids" and a bare shell gives "0 solids".
        if (const std::size_t solids = count_of(shape, TopAbs_SOLID); solids != 1)
            out.push_back(fmt::format("{} solids", solids));
        // Faces that cross or overlap one another: a coil whose turns run into each other, a cut
        // that leaves a face through the body.
        BOPAlgo_ArgumentAnalyzer analyzer;
        // Only the first argument is set, so the shape is tested against itself; the other modes
        // are switched off to leave self-interference as the one question asked.
        analyzer.SetShape1(shape);
        analyzer.SelfInterMode() = Standard_True;
        analyzer.ArgumentTypeMode() = Standard_False;
        analyzer.SmallEdgeMode() = Standard_False;
        analyzer.RebuildFaceMode() = Standard_False;
        analyzer.TangentMode() = Standard_False;
        analyzer.MergeVertexMode() = Standard_False;
        analyzer.MergeEdgeMode() = Standard_False;
        analyzer.ContinuityMode() = Standard_False;
        analyzer.CurveOnSurfaceMode() = Standard_False;
        analyzer.Perform();
        if (analyzer.HasFaulty()) out.emplace_back("faces that run into one another");
    } catch (const Standard_Failure& failure) {
        // An OpenCASCADE exception becomes a fault too, and those found before it stay in the
        // list.
        out.push_back(fmt::format("the check failed: {}", failure.GetMessageString()));
    }
}

}  // namespace

std::vector<std::string> solid_body_faults(GeometryKernel& kernel, ShapeHandle body) {
    std::vector<std::string> out;
    if (auto* occt = dynamic_cast<OcctKernel*>(&kernel)) {
        if (auto shape = OcctKernelAccess::stored_shape(*occt, body)) add_occt_faults(*shape, out);
        else out.emplace_back("no stored shape");
    } else if (auto solids = kernel.solid_count(body); solids && *solids != 1) {
        out.push_back(fmt::format("{} solids", *solids));
    }
    // Written as !(volume > 0) so that NaN is reported along with zero and negative volumes; the
    // face areas below use the same form.
    if (auto mass = kernel.mass_properties(body); !mass) out.emplace_back("no mass properties");
    else if (!(mass->volume > 0)) out.push_back(fmt::format("volume {:.4f} mm³", mass->volume));
    if (auto topology = kernel.topology(body)) {
        for (std::size_t i = 0; i < topology->faces.size(); ++i)
            if (!(topology->faces[i].area > 0))
                out.push_back(fmt::format("face {} of area {:.4f} mm²", i, topology->faces[i].area));
    }
    return out;
}

}  // namespace cad::test
