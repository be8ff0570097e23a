// Surface operations of the OpenCASCADE kernel: profiles swept into faces, faces knitted into
// shells and solids, and surfaces thickened into solids; with their refusals.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::ok;
using test::profile_of;
using test::rect_contour;
using test::store_box;
using test::store_shape;
using test::volume;

using cad::test::kNaN;

// A swept sheet has no caps, so this sum should equal the outline length times the sweep distance.
double total_area(const TopologyDescription& t) {
    double area = 0;
    for (const FaceInfo& f : t.faces) area += f.area;
    return area;
}

// A planar rectangle from (x0, y0) to (x1, y1) at height z, its normal +z.
TopoDS_Shape rect_face(double x0, double y0, double x1, double y1, double z = 0) {
    // The corners run counter-clockwise seen from above, which gives the +z normal. The last
    // argument closes the outline from the fourth corner back to the first.
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(x0, y0, z), gp_Pnt(x1, y0, z), gp_Pnt(x1, y1, z), gp_Pnt(x0, y1, z),
                                       Standard_True);
    return BRepBuilderAPI_MakeFace(outline.Wire()).Shape();
}

// The faces of a 10 mm cube at the origin, each stored as a shape of its own; `lift` raises the
// top face by that much, leaving a gap.
std::vector<ShapeHandle> cube_faces(OcctKernel& kernel, double lift = 0, bool with_top = true) {
    std::vector<ShapeHandle> faces;
    const TopoDS_Shape cube = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    for (TopExp_Explorer ex(cube, TopAbs_FACE); ex.More(); ex.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(ex.Current(), props);
        // The centre of the top face lies at z = 10, those of the sides at 5 and that of the
        // bottom at 0, so this picks the top alone.
        const bool top = props.CentreOfMass().Z() > 9.999;
        if (top && !with_top) continue;
        // A copy of its own, as a face of another body would be: no edge shared with the others.
        gp_Trsf up;
        // For the other faces, and for a lift of 0, the transform stays the identity; the copy
        // flag below still gives each face its own edges, so knitting has real joining to do.
        if (top) up.SetTranslation(gp_Vec(0, 0, lift));
        const TopoDS_Shape face = BRepBuilderAPI_Transform(ex.Current(), up, Standard_True).Shape();
        faces.push_back(store_shape(kernel, face));
    }
    return faces;
}

// ---- extrude surface -----------------------------------------------------------------------

TEST(ExtrudeSurfaceTest, SweepsEachContourIntoFacesWithoutCapsOrVolume) {
    OcctKernel kernel;
    const Contour open{{CurveSeg::Line{{0, 0}, {10, 0}}, CurveSeg::Line{{10, 0}, {10, 10}}}};
    struct Case {
        const char* name;
        std::vector<Contour> contours;
        std::size_t faces;
        double area;  // outline length x 5 mm
    };
    // The outlines measure 10 + 20 + 10 + 20 = 60 for the rectangle, 10 + 10 = 20 for the open
    // chain and 60 + 40 = 100 for the pair. Each straight segment gives one face, and so does the
    // whole circle.
    const Case cases[] = {
        {"closed rectangle", {rect_contour(0, 0, 10, 20)}, 4, 60 * 5},
        {"open chain", {open}, 2, 20 * 5},
        {"circle", {test::circle_contour(0, 0, 2)}, 1, 2 * std::numbers::pi * 2 * 5},
        {"two contours", {rect_contour(0, 0, 10, 20), rect_contour(30, 0, 40, 10)}, 8, 100 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeHandle sheet = ok(kernel.extrude_surface(profile_of(c.contours), test::distance(5)));
        const TopologyDescription t = ok(kernel.topology(sheet));
        EXPECT_EQ(t.faces.size(), c.faces);
        EXPECT_NEAR(total_area(t), c.area, 1e-6);
        // A closed outline makes a tube with open ends, so even the rectangle and the circle must
        // not turn into solids.
        EXPECT_EQ(ok(kernel.solid_count(sheet)), 0u);
        EXPECT_EQ(volume(kernel, sheet), 0) << "faces alone hold no volume";
    }
}

TEST(ExtrudeSurfaceTest, ReverseAndSymmetricPlaceTheSweepAsExtrudeDoes) {
    OcctKernel kernel;
    // The plane sits at z = 3, so a sweep measured from the world origin instead of the sketch
    // plane would miss the expected heights.
    const Profile square = profile_of({rect_contour(0, 0, 10, 10)}, Plane{{0, 0, 3}, {1, 0, 0}, {0, 1, 0}});
    struct Case {
        const char* name;
        bool reverse, symmetric;
        double z0, z1;
    };
    // The distance is 6 from z = 3: forward ends at 9, reverse at -3. Symmetric puts half on each
    // side, 3 - 3 = 0 to 3 + 3 = 6, and reversing that changes nothing.
    const Case cases[] = {
        {"forward", false, false, 3, 9},
        {"reverse", true, false, -3, 3},
        {"symmetric", false, true, 0, 6},
        {"symmetric and reversed", true, true, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeHandle sheet = ok(kernel.extrude_surface(square, test::distance(6, c.reverse, c.symmetric)));
        const ShapeBounds b = ok(kernel.conservative_bounds(sheet));
        EXPECT_NEAR(b.min[2], c.z0, 1e-6);
        EXPECT_NEAR(b.max[2], c.z1, 1e-6);
    }
}

TEST(ExtrudeSurfaceTest, RefusesBadArguments) {
    OcctKernel kernel;
    const Profile square = profile_of({rect_contour(0, 0, 10, 10)});
    EXPECT_EQ(kernel.extrude_surface(profile_of({}), test::distance(1)).error().to_string(),
              "invalid input: profile has no contours");
    // NaN is tried because it compares false with everything: a check written only as d <= 0 would
    // let it through.
    for (double d : {0.0, -1.0, kNaN}) {
        EXPECT_EQ(kernel.extrude_surface(square, test::distance(d)).error().to_string(),
                  "invalid input: extrude surface distance must be positive");
    }
    // Both plane axes are +x, so they span no plane and give no normal to sweep along.
    EXPECT_EQ(kernel
                  .extrude_surface(profile_of({rect_contour(0, 0, 1, 1)}, Plane{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}),
                                   test::distance(1))
                  .error()
                  .to_string(),
              "invalid input: profile plane axes are parallel");
    // None of the refused calls may leave a shape in the store.
    EXPECT_EQ(kernel.stored_shape_count(), 0u);
}

// ---- knit ----------------------------------------------------------------------------------

TEST(KnitTest, TheSixFacesOfABoxKnitIntoASolid) {
    OcctKernel kernel;
    const std::vector<ShapeHandle> faces = cube_faces(kernel);
    // The six faces share no edges, only positions, so the solid exists only if knitting joins
    // every pair of coincident edges.
    const ShapeHandle knitted = ok(kernel.knit(faces, 0.001));
    EXPECT_EQ(ok(kernel.solid_count(knitted)), 1u);
    EXPECT_NEAR(volume(kernel, knitted), 1000, 1e-6);
    EXPECT_EQ(ok(kernel.topology(knitted)).faces.size(), 6u);
    for (const ShapeHandle face : faces) EXPECT_TRUE(kernel.topology(face)) << "the inputs stay in the store";
}

TEST(KnitTest, TheToleranceDecidesWhetherAGapCloses) {
    OcctKernel kernel;
    // The top face floats 0.05 above the walls. The two tolerances lie on either side of that gap:
    // 0.01 is too small to bridge it and 0.1 is enough.
    const std::vector<ShapeHandle> faces = cube_faces(kernel, 0.05);
    // This still succeeds, since the other five faces join each other; the open top only keeps the
    // result from being a solid.
    const ShapeHandle loose = ok(kernel.knit(faces, 0.01));
    EXPECT_EQ(ok(kernel.solid_count(loose)), 0u) << "a gap wider than the tolerance stays open";
    const ShapeHandle closed = ok(kernel.knit(faces, 0.1));
    EXPECT_EQ(ok(kernel.solid_count(closed)), 1u);
    // The margin covers wherever the joined top edge settles: a box 10.05 high would hold 1005,
    // one 10 high 1000.
    EXPECT_NEAR(volume(kernel, closed), 1000, 5);
}

TEST(KnitTest, AnOpenSetOfFacesStaysASurface) {
    OcctKernel kernel;
    // Without the top, the bottom and four walls join into an open box, which encloses nothing and
    // so must not be made a solid.
    const ShapeHandle knitted = ok(kernel.knit(cube_faces(kernel, 0, false), 0.001));
    EXPECT_EQ(ok(kernel.solid_count(knitted)), 0u);
    EXPECT_EQ(ok(kernel.topology(knitted)).faces.size(), 5u);
}

TEST(KnitTest, RefusesWhatCannotBeKnitted) {
    OcctKernel kernel;
    const ShapeHandle a = store_shape(kernel, rect_face(0, 0, 10, 10));
    // This lies in the same plane as the first face but 40 mm away, so both handles are valid and
    // only the joining itself can fail.
    const ShapeHandle far = store_shape(kernel, rect_face(50, 0, 60, 10));
    // Nothing was stored under this number; the error must name the handle that was not found.
    const ShapeHandle stale(999);
    EXPECT_EQ(kernel.knit({a}, 0.001).error().to_string(), "invalid input: knit needs at least two bodies");
    for (double tolerance : {0.0, -1.0, kNaN}) {
        EXPECT_EQ(kernel.knit({a, far}, tolerance).error().to_string(),
                  "invalid input: knit tolerance must be finite and positive");
    }
    EXPECT_EQ(kernel.knit({a, stale}, 0.001).error().to_string(), "stale shape handle ShapeHandle(999)");
    EXPECT_EQ(kernel.knit({a, far}, 0.001).error().to_string(),
              "operation failed: knit found no edges to join within 0.001 mm");
    // Only the two input faces remain, so a failed knit stores no partial result, not even when it
    // fails after trying to join.
    EXPECT_EQ(kernel.stored_shape_count(), 2u);
}

// ---- thicken -------------------------------------------------------------------------------

TEST(ThickenTest, APlanarFaceBecomesASlabOnTheSideTheThicknessNames) {
    OcctKernel kernel;
    const ShapeHandle face = store_shape(kernel, rect_face(0, 0, 10, 20));
    struct Case {
        const char* name;
        double thickness;
        bool symmetric;
        double z0, z1;
    };
    // The sign of the thickness chooses the side, and symmetric splits it into 1 on each side. The
    // volume is 10 x 20 x 2 = 400 in all three cases, so only the bounds tell them apart.
    const Case cases[] = {
        {"along the normal", 2, false, 0, 2},
        {"against the normal", -2, false, -2, 0},
        {"symmetric", 2, true, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeHandle slab = ok(kernel.thicken(face, c.thickness, c.symmetric));
        EXPECT_EQ(ok(kernel.solid_count(slab)), 1u);
        EXPECT_NEAR(volume(kernel, slab), 400, 1e-6);
        const ShapeBounds b = ok(kernel.conservative_bounds(slab));
        EXPECT_NEAR(b.min[2], c.z0, 1e-6);
        EXPECT_NEAR(b.max[2], c.z1, 1e-6);
    }
}

TEST(ThickenTest, ShellsAndLooseFacesThickenWithClosedCorners) {
    OcctKernel kernel;
    // An open box (outward normals): thickened outward its walls meet in square corners.
    const ShapeHandle open_box = ok(kernel.knit(cube_faces(kernel, 0, false), 0.001));
    // Outward, the walls grow by 1 on each side and the floor by 1 below, while the open top stays
    // at z = 10: 12 x 12 x 11 - 1000 = 584. Rounded or gaping corners would give less.
    EXPECT_NEAR(volume(kernel, ok(kernel.thicken(open_box, 1, false))), 12 * 12 * 11 - 1000, 1e-6);
    // Inward, the cavity shrinks to 8 x 8 and the floor takes 1 of the height: 1000 - 576 = 424.
    EXPECT_NEAR(volume(kernel, ok(kernel.thicken(open_box, -1, false))), 1000 - 8 * 8 * 9, 1e-6);

    // Two tiles of one plane, knitted: the edge between them has no crease to join along.
    const ShapeHandle tiles = ok(kernel.knit(
        {store_shape(kernel, rect_face(0, 0, 10, 10)), store_shape(kernel, rect_face(10, 0, 20, 10))}, 0.001));
    EXPECT_NEAR(volume(kernel, ok(kernel.thicken(tiles, 2, false))), 20 * 10 * 2, 1e-6);

    // A revolved surface comes as a compound of faces: a cylinder wall of radius 5, 10 high.
    const Contour line{{CurveSeg::Line{{5, 0}, {5, 10}}}};
    // The plane's second axis is world z, so the line stands upright at x = 5, and a full turn
    // about z makes the wall.
    const ShapeHandle wall = ok(kernel.revolve_surface(profile_of({line}, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}),
                                                       {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi));
    // Which way the revolved face's normal points is left open, so the wall may grow outward to
    // radius 6 (110π) or inward to radius 4 (90π). Either is accepted, but nothing between.
    const double thickened = volume(kernel, ok(kernel.thicken(wall, 1, false)));
    const double pi = std::numbers::pi;
    EXPECT_TRUE(std::abs(thickened - pi * (36 - 25) * 10) < 1e-3 || std::abs(thickened - pi * (25 - 16) * 10) < 1e-3)
        << thickened;
    // Symmetric thickening does not depend on the normal: 1 on each side gives radii 4 to 6, a
    // volume of 200π.
    EXPECT_NEAR(volume(kernel, ok(kernel.thicken(wall, 2, true))), pi * (36 - 16) * 10, 1e-3);
}

TEST(ThickenTest, RefusesSolidsAndBadThicknesses) {
    OcctKernel kernel;
    const ShapeHandle face = store_shape(kernel, rect_face(0, 0, 10, 10));
    const ShapeHandle cube = store_box(kernel, {0, 0, 0}, {10, 10, 10});
    // 1e-12 is not zero, yet it is refused with the same message, so the limit is a small
    // threshold and not an exact comparison with 0.
    for (double t : {0.0, 1e-12, kNaN, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(kernel.thicken(face, t, false).error().to_string(),
                  "invalid input: thicken thickness must be finite and non-zero");
    }
    EXPECT_EQ(kernel.thicken(cube, 1, false).error().to_string(),
              "invalid input: thicken requires a surface body, not a solid");
    EXPECT_EQ(kernel.thicken(ShapeHandle(77), 1, false).error().to_string(), "stale shape handle ShapeHandle(77)");
    // Only the face and the cube are stored; no refusal added a shape.
    EXPECT_EQ(kernel.stored_shape_count(), 2u);
}

}  // namespace
}  // namespace cad
