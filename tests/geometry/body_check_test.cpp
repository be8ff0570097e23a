// The soundness check of a feature's result:
// - a solid, and a real cut of it checked against it, are sound;
// - a solid whose shell leaves a gap is not closed; a shell after a solid is not a solid, though a
//   shell checked as a surface body of its own is sound;
// - a free-form face whose edges do not lie on it is malformed; the same face taken over unchanged
//   from the body the feature started from is not checked again;
// - a stale handle is refused, a stale starting body checks every face;
// - a round on the outside of a thin shelled wall that cuts into the cavity runs into the cavity's
//   faces, where a round the wall holds is sound; a round whose end runs along an edge between two
//   faces of one plane, folding a face's boundary back on itself, runs into nothing;
// - a solid turned inside out, and a face whose bounds run the wrong way round, are faults.

#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <numbers>
#include <optional>

#include "fixtures.h"
#include "kernel_shapes.h"

namespace cad {
namespace {

using test::ok;

std::string failure(const KernelStatus& status) { return status ? "sound" : status.error().to_string(); }

const std::string kOpen = "operation failed: the result is not a closed solid: its faces leave a gap";
const std::string kNotSolid = "operation failed: the result is not a solid";
const std::string kBadFace = "operation failed: the result is not a valid solid: one of its faces is malformed";
const std::string kCrossing =
    "operation failed: the result is not a valid solid: its faces would run into one another; this size is infeasible "
    "here";
const std::string kInsideOut =
    "operation failed: the result is not a valid solid: it would turn inside out; this size is infeasible here";

TopoDS_Shape box() { return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape(); }

// The box's shell less its first face, as a shell and as a solid.
TopoDS_Shell open_shell() {
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    TopExp_Explorer face(box(), TopAbs_FACE);
    for (face.Next(); face.More(); face.Next()) builder.Add(shell, face.Current());
    return shell;
}

// A face on a B-spline surface (the plane z = 0) bounded by a square drawn at z = 5.
TopoDS_Face stray_face() {
    Handle(Geom_Surface) plane = new Geom_RectangularTrimmedSurface(new Geom_Plane(gp::XOY()), 0.0, 10.0, 0.0, 10.0);
    Handle(Geom_BSplineSurface) surface = GeomConvert::SurfaceToBSplineSurface(plane);
    BRep_Builder builder;
    TopoDS_Face face;
    builder.MakeFace(face, surface, 1e-7);
    builder.Add(face, BRepBuilderAPI_MakePolygon(gp_Pnt(1, 1, 5), gp_Pnt(9, 1, 5), gp_Pnt(9, 9, 5), gp_Pnt(1, 9, 5),
                                                 Standard_True)
                          .Wire());
    return face;
}

// An 80 x 60 x 8 box hollowed from its open top, the wall `wall` thick.
TopoDS_Shape shelled_box(double wall) {
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-40, -30, 0), 80, 60, 8).Shape();
    TopTools_ListOfShape open;
    for (TopExp_Explorer face(block, TopAbs_FACE); face.More(); face.Next()) {
        const TopoDS_Face& f = TopoDS::Face(face.Current());
        if (BRepAdaptor_Surface(f).Plane().Location().Z() > 7.9) open.Append(f);
    }
    BRepOffsetAPI_MakeThickSolid thick;
    thick.MakeThickSolidByJoin(block, open, -wall, 1e-6);
    return thick.Shape();
}

// The box's outer vertical edge at (40, -30), rounded r.
TopoDS_Shape corner_rounded(const TopoDS_Shape& body, double r) {
    BRepFilletAPI_MakeFillet fillet(body);
    for (TopExp_Explorer edge(body, TopAbs_EDGE); edge.More(); edge.Next()) {
        const TopoDS_Edge& e = TopoDS::Edge(edge.Current());
        BRepAdaptor_Curve curve(e);
        const gp_Pnt a = curve.Value(curve.FirstParameter()), b = curve.Value(curve.LastParameter());
        if (a.Distance(gp_Pnt(40, -30, a.Z())) < 1e-6 && b.Distance(gp_Pnt(40, -30, b.Z())) < 1e-6 &&
            std::abs(a.Z() - b.Z()) > 1)
            fillet.Add(r, e);
    }
    return fillet.Shape();
}

class BodyCheck : public ::testing::Test {
protected:
    OcctKernel kernel;
    ShapeHandle solid = test::store_shape(kernel, box());
};

TEST_F(BodyCheck, SolidsAndCutsOfThemAreSound) {
    EXPECT_EQ(failure(kernel.check_body(solid, std::nullopt)), "sound");
    const ShapeHandle rod =
        test::store_shape(kernel, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -1), gp::DZ()), 2, 12).Shape());
    const ShapeHandle bored = ok(kernel.boolean(solid, rod, BooleanOp::Cut));
    EXPECT_EQ(failure(kernel.check_body(bored, solid)), "sound");
}

TEST_F(BodyCheck, GapsAndMissingSolidsAreFaults) {
    BRep_Builder builder;
    TopoDS_Solid leaky;
    builder.MakeSolid(leaky);
    builder.Add(leaky, open_shell());
    EXPECT_EQ(failure(kernel.check_body(test::store_shape(kernel, leaky), solid)), kOpen);
    const ShapeHandle shell = test::store_shape(kernel, open_shell());
    EXPECT_EQ(failure(kernel.check_body(shell, solid)), kNotSolid);
    EXPECT_EQ(failure(kernel.check_body(shell, std::nullopt)), "sound");
}

TEST_F(BodyCheck, MalformedNewFacesAreFaultsAndKeptFacesAreNotCheckedAgain) {
    BRep_Builder builder;
    TopoDS_Compound with_stray;
    builder.MakeCompound(with_stray);
    builder.Add(with_stray, box());
    builder.Add(with_stray, stray_face());
    const ShapeHandle before = test::store_shape(kernel, with_stray);
    EXPECT_EQ(failure(kernel.check_body(before, std::nullopt)), kBadFace);
    EXPECT_EQ(failure(kernel.check_body(before, before)), "sound");
    EXPECT_EQ(failure(kernel.check_body(before, ShapeHandle(9999))), kBadFace);
    EXPECT_EQ(failure(kernel.check_body(ShapeHandle(9999), solid)), "stale shape handle ShapeHandle(9999)");
}

TEST_F(BodyCheck, ARoundThatCutsIntoTheCavityRunsIntoItsFaces) {
    const ShapeHandle shelled = test::store_shape(kernel, shelled_box(1));
    ASSERT_EQ(failure(kernel.check_body(shelled, solid)), "sound");
    EXPECT_EQ(failure(kernel.check_body(test::store_shape(kernel, corner_rounded(shelled_box(1), 5)), shelled)),
              kCrossing);
    EXPECT_EQ(failure(kernel.check_body(test::store_shape(kernel, corner_rounded(shelled_box(1), 0.5)), shelled)),
              "sound");
    const ShapeHandle thick = test::store_shape(kernel, shelled_box(3));
    EXPECT_EQ(failure(kernel.check_body(test::store_shape(kernel, corner_rounded(shelled_box(3), 2)), thick)), "sound");
}

// A plate 100 x 60 x 10 and a ring (radii 10 and 20, 10 high) turned about the line where its end
// face meets y = 0, united: the ring's top lies in the plate's top plane, the half inside the
// plate left a face of its own. A round R1 on the ring's outer top rim ends on the end face at
// the edge between those two top faces, which it does not split: the ring's top face then runs
// out along that edge and back along the round's end. The body is the ring rounded all the same.
TEST_F(BodyCheck, ARoundEndingAtAnEdgeBetweenFacesOfOnePlaneIsSound) {
    const ShapeHandle plate = test::store_box(kernel, {0, -30, 0}, {100, 60, 10});
    const Profile profile =
        test::profile_of({test::rect_contour(10, 0, 20, 10)}, Plane{{100, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    const ShapeHandle ring = ok(kernel.revolve(profile, {100, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi));
    const ShapeHandle ringed = ok(kernel.boolean(plate, ring, BooleanOp::Union));
    const TopologyDescription topology = ok(kernel.topology(ringed));
    std::optional<std::uint32_t> rim;
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        const EdgeInfo& e = topology.edges[i];
        if (e.circle && std::abs(e.circle->radius - 20) < 1e-6 && e.midpoint[0] > 100 && e.midpoint[2] > 9.9) rim = i;
    }
    ASSERT_TRUE(rim);
    // The two quarters of the rim meet tangent at the ring's seam: the round takes both.
    const ShapeHandle rounded = ok(kernel.fillet(ringed, {*rim}, {1}));
    EXPECT_EQ(failure(kernel.check_body(rounded, ringed)), "sound");
    // The corner the round takes off, 1 - pi / 4, its centre 0.2234 in from the rim, over half a turn.
    const double corner = 1 - std::numbers::pi / 4;
    const double inset = (10 - 3 * std::numbers::pi) / (3 * (4 - std::numbers::pi));
    EXPECT_NEAR(test::volume(kernel, ringed) - test::volume(kernel, rounded), corner * std::numbers::pi * (20 - inset),
                1e-3);
}

TEST_F(BodyCheck, InsideOutSolidsAndFacesAreFaults) {
    EXPECT_EQ(failure(kernel.check_body(test::store_shape(kernel, box().Reversed()), solid)), kInsideOut);
    // The box with its bottom face bounded the wrong way round: closed, but of negative area there.
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (TopExp_Explorer face(box(), TopAbs_FACE); face.More(); face.Next()) {
        const TopoDS_Face& f = TopoDS::Face(face.Current());
        if (BRepAdaptor_Surface(f).GetType() == GeomAbs_Plane && BRepAdaptor_Surface(f).Plane().Location().Z() < 1e-9 &&
            std::abs(BRepAdaptor_Surface(f).Plane().Axis().Direction().Z()) > 0.5) {
            TopoDS_Face turned = TopoDS::Face(f.EmptyCopied());
            for (TopExp_Explorer wire(f, TopAbs_WIRE); wire.More(); wire.Next())
                builder.Add(turned, wire.Current().Reversed());
            builder.Add(shell, turned);
        } else {
            builder.Add(shell, f);
        }
    }
    TopoDS_Solid turned;
    builder.MakeSolid(turned);
    builder.Add(turned, shell);
    EXPECT_EQ(failure(kernel.check_body(test::store_shape(kernel, turned), solid)), kInsideOut);
}

}  // namespace
}  // namespace cad
