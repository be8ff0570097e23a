/*
 * Checks that cutting a body with short plugs gives the same result as cutting it with the
 * full-length bores the plugs stand for. Each layout builds a body and its bores in a kernel, and
 * the stored shapes of both go to through_bore_plugs, which answers for the whole set: plugs or
 * nothing. A direct library cut with the long bores is the reference. The cut with the plugs,
 * where there are some, and the kernel's own cut are both held against it by volume, topology
 * numbering and body history. A second test measures a single plug on a plain plate.
 */
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopTools_ListOfShape.hxx>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures.h"
#include "geometry/occt/booleans.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/through_bores.h"
#include "geometry/occt/topology.h"
#include "kernel_shapes.h"
#include "support/same_topology.h"

namespace cad {
namespace {

using test::ok;
using test::profile_of;
using test::rect_contour;

constexpr double kDepth = 400;  // a through-all depth, reaching far past every body below

// The handle must name a shape held by this kernel, since the pointer is dereferenced unchecked.
// The copy shares its geometry with the stored shape.
TopoDS_Shape stored(OcctKernel& kernel, ShapeHandle handle) { return *OcctKernelAccess::stored_shape(kernel, handle); }

// Mass() equals the volume because the properties are gathered at the default density of 1. It is
// signed: a solid turned inside out gives a negative figure.
double volume_of(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// A through bore as the Hole makes one: the circle laid half the depth along the sketch plane's
// normal and swept back against it.
ShapeHandle bore(OcctKernel& kernel, const Plane& plane, Vec2 centre, double radius) {
    // For a plane at z = 10 the circle sits at z = 210 and the sweep of 400 ends at z = -190, so
    // the bore passes through bodies on both sides of the sketch plane.
    Plane above = plane;
    above.origin = plane.origin + plane.normal() * (kDepth / 2);
    return ok(kernel.extrude(circle_profile(above, centre, radius), test::distance(kDepth, true)));
}

// The plate fills z to z + thickness, with one corner on the z axis.
ShapeHandle plate(OcctKernel& kernel, double length, double width, double thickness, double z = 0) {
    Plane base = Plane::xy();
    base.origin = {0, 0, z};
    return ok(kernel.extrude(profile_of({rect_contour(0, 0, length, width)}, base), test::distance(thickness)));
}

// The plate with its four edges along z rounded.
ShapeHandle rounded(OcctKernel& kernel, ShapeHandle body, double radius) {
    // The indices in this description are the ones fillet takes, so it must come from the same
    // body. Pass a plain plate: the seam line of an upright hole would also pass the tests below
    // and be picked for rounding.
    const TopologyDescription topology = ok(kernel.topology(body));
    IndexList upright;
    for (std::uint32_t e = 0; e < topology.edges.size(); ++e) {
        const EdgeInfo& edge = topology.edges[e];
        // This must come before the vertices are read: a full circle has a single vertex, so
        // vertices[1] would be out of range.
        if (edge.curve != CurveKind::Line) continue;
        const Vec3 d = topology.vertices[edge.vertices[1]] - topology.vertices[edge.vertices[0]];
        if (std::abs(d[0]) < 1e-9 && std::abs(d[1]) < 1e-9) upright.push_back(e);
    }
    return ok(kernel.fillet(body, upright, std::vector<double>(upright.size(), radius)));
}

struct LibraryCut {
    TopoDS_Shape shape;
    ShapeHistory history;
};

// Goes straight to the library, around the kernel's own Boolean, so that the kernel can be
// compared with it. The history covers the body alone and is taken while the cut that holds it is
// still alive.
LibraryCut library_cut(const TopoDS_Shape& body, const std::vector<TopoDS_Shape>& tools) {
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments, tool_list;
    arguments.Append(body);
    for (const TopoDS_Shape& tool : tools) tool_list.Append(tool);
    cut.SetArguments(arguments);
    cut.SetTools(tool_list);
    cut.Build();
    // A fatal ASSERT needs a void function, so a failed cut is only recorded here and the run goes
    // on.
    EXPECT_TRUE(cut.IsDone());
    return {cut.Shape(), operand_history(body, ResultIndex(cut.Shape()), cut.History())};
}

struct Layout {
    std::string name;
    // The body and its bores, made in the kernel.
    std::function<std::pair<ShapeHandle, std::vector<ShapeHandle>>(OcctKernel&)> make;
    // False as soon as one bore fails to qualify, even if the others would on their own.
    bool plugged;  // whether every bore qualifies
};

std::vector<ShapeHandle> bores(OcctKernel& kernel, const Plane& plane, const std::vector<Vec2>& centres,
                               double radius) {
    std::vector<ShapeHandle> out;
    for (const Vec2& c : centres) out.push_back(bore(kernel, plane, c, radius));
    return out;
}

// A level plane at height z, whether or not a face lies there: the layouts also use it inside a
// plate.
Plane top_of(double z) {
    Plane plane = Plane::xy();
    plane.origin = {0, 0, z};
    return plane;
}

// The dense plate's grid: ten a row 16/3 mm apart from (10, 10).
std::vector<Vec2> grid(int holes) {
    // The column is i % 10 and the row i / 10 in whole numbers. Hole 13 lands at (26, 15.33), and
    // hole 19, the last of grid(20), at (58, 15.33), which leaves 10 mm to the far sides of the 68
    // by 25.33 plate.
    std::vector<Vec2> centres;
    for (int i = 0; i < holes; ++i) centres.push_back({10 + 16.0 / 3 * (i % 10), 10 + 16.0 / 3 * (i / 10)});
    return centres;
}

// The plate 10 thick with a step 10 high over its first 20 mm.
ShapeHandle stepped(OcctKernel& kernel) {
    const ShapeHandle step =
        ok(kernel.extrude(profile_of({rect_contour(0, 0, 20, 30)}, top_of(10)), test::distance(10)));
    return ok(kernel.boolean(plate(kernel, 60, 30, 10), step, BooleanOp::Union));
}

// The plate with a hole of radius `first` at (20, 15), and bores of `radius` there and at (40, 15).
std::pair<ShapeHandle, std::vector<ShapeHandle>> at_a_hole(OcctKernel& kernel, double first, double radius) {
    const ShapeHandle holed =
        ok(kernel.boolean(plate(kernel, 60, 30, 10), bore(kernel, top_of(10), {20, 15}, first), BooleanOp::Cut));
    return {holed, bores(kernel, top_of(10), {{20, 15}, {40, 15}}, radius)};
}

// The closest pair, (50, 15) and (45.5, 9), is 7.5 apart, so the holes stay clear of each other
// even at radius 2.5. Neither x nor y is sorted, so numbering that relied on sorted centres would
// show up.
const std::vector<Vec2> kScattered{{40, 20}, {10, 10}, {50, 15}, {20, 22}, {30, 8}, {45.5, 9}};

std::vector<Layout> layouts() {
    return {
        {"dense rounded plate",
         [](OcctKernel& k) {
             const ShapeHandle body = rounded(k, plate(k, 20 + 48, 20 + 16.0 / 3, 10), 5);
             return std::pair{body, bores(k, top_of(10), grid(20), 2)};
         },
         true},
        {"square plate, scattered holes in no order",
         [](OcctKernel& k) {
             return std::pair{plate(k, 60, 30, 10), bores(k, top_of(10), kScattered, 2)};
         },
         true},
        {"rounded plate, scattered holes",
         [](OcctKernel& k) {
             return std::pair{rounded(k, plate(k, 60, 30, 10), 5), bores(k, top_of(10), kScattered, 2.5)};
         },
         true},
        {"drilled from the bottom face",
         [](OcctKernel& k) {
             // The second axis runs along -y, so each centre's y is negated to land on the same
             // spot: (40, 20) is passed as (40, -20).
             const Plane bottom{{0, 0, 0}, {1, 0, 0}, {0, -1, 0}};
             std::vector<Vec2> flipped;
             for (const Vec2& c : kScattered) flipped.push_back({c[0], -c[1]});
             return std::pair{rounded(k, plate(k, 60, 30, 10), 5), bores(k, bottom, flipped, 2)};
         },
         true},
        {"sketch plane inside the plate",
         [](OcctKernel& k) {
             // The plate spans z = -4 to 6, with the sketch plane at z = 0 between its faces.
             return std::pair{plate(k, 60, 30, 10, -4), bores(k, top_of(0), kScattered, 2)};
         },
         true},
        {"between holes cut before",
         [](OcctKernel& k) {
             const ShapeHandle base = rounded(k, plate(k, 60, 30, 10), 5);
             const ShapeHandle first =
                 ok(k.boolean_many_with_report(base, bores(k, top_of(10), {{15, 15}, {25, 15}, {35, 15}}, 3),
                                               BooleanOp::Cut))
                     .result;
             return std::pair{first, bores(k, top_of(10), {{20, 8}, {30, 22}, {45, 15}}, 1.5)};
         },
         true},
        {"counterbored: through the recesses' floors",
         [](OcctKernel& k) {
             const std::vector<Vec2> centres{{15, 15}, {30, 10}, {45, 18}};
             std::vector<ShapeHandle> recesses;
             for (const Vec2& c : centres) {
                 // Each recess runs from z = 10 down to z = 6. The bore of radius 2 fits inside
                 // its radius of 3.5, so it first meets material at the recess floor.
                 recesses.push_back(ok(k.extrude(circle_profile(top_of(10), c, 3.5), test::distance(4, true))));
             }
             const ShapeHandle base = rounded(k, plate(k, 60, 30, 10), 5);
             const ShapeHandle body = ok(k.boolean_many_with_report(base, recesses, BooleanOp::Cut)).result;
             return std::pair{body, bores(k, top_of(10), centres, 2)};
         },
         true},
        {"inside a wider hole: nothing to cut", [](OcctKernel& k) { return at_a_hole(k, 4, 2); }, false},
        {"through both levels of a stepped plate",
         [](OcctKernel& k) {
             // The bores at x = 10 and x = 8 go through 20 mm of material, the other two through
             // 10 mm.
             return std::pair{stepped(k), bores(k, top_of(10), {{10, 10}, {30, 10}, {45, 20}, {8, 22}}, 2)};
         },
         true},
        {"a tilted plate",
         [](OcctKernel& k) {
             const double c = std::cos(0.2);
             const double s = std::sin(0.2);
             // The plate turned about x, its bores along its own normal.
             const Plane base{{0, 0, 0}, {1, 0, 0}, {0, c, s}};
             const ShapeHandle body = ok(k.extrude(profile_of({rect_contour(0, 0, 60, 60)}, base), test::distance(10)));
             Plane top = base;
             // The offset follows the tilted normal, not z, so the plane lies on the plate's upper
             // face.
             top.origin = base.normal() * 10.0;
             return std::pair{body, bores(k, top, {{30, 30}, {25, 34}, {36, 27}}, 2)};
         },
         true},
        {"a rim across the plate's side",
         [](OcctKernel& k) {
             // The bore at x = 59 reaches x = 61, past the side at x = 60.
             return std::pair{plate(k, 60, 30, 10), bores(k, top_of(10), {{20, 10}, {59, 15}}, 2)};
         },
         false},
        {"a bore through a rounded corner",
         [](OcctKernel& k) {
             // The corner arc has its centre at (5, 5) and radius 5. The bore at (3, 3) reaches
             // only 2.83 + 1 = 3.83 from that centre, so it stays within the material, yet no
             // plugs are expected.
             return std::pair{rounded(k, plate(k, 60, 30, 10), 5), bores(k, top_of(10), {{3, 3}, {30, 15}}, 1)};
         },
         false},
        {"a bore in the step's wall",
         [](OcctKernel& k) {
             // The step's wall stands at x = 20, so it splits the first bore down the middle.
             return std::pair{stepped(k), bores(k, top_of(10), {{20, 15}, {40, 15}}, 2)};
         },
         false},
        {"bores that overlap",
         [](OcctKernel& k) {
             // The centres are 3 apart and the radii add up to 4.
             return std::pair{plate(k, 60, 30, 10), bores(k, top_of(10), {{20, 15}, {23, 15}}, 2)};
         },
         false},
        {"a bore round a smaller hole", [](OcctKernel& k) { return at_a_hole(k, 1, 3); }, false},
        {"a cylinder primitive, its seam running along its axis",
         [](OcctKernel& k) {
             std::vector<ShapeHandle> tools = bores(k, top_of(10), {{20, 15}}, 2);
             // This tool spans z = -100 to 200, so it does pass right through the plate. It
             // differs from a bore in how it is built, not in what it removes.
             tools.push_back(test::store_shape(
                 k, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(40, 15, -100), gp::DZ()), 2, 300).Shape()));
             return std::pair{plate(k, 60, 30, 10), tools};
         },
         false},
        {"a blind bore",
         [](OcctKernel& k) {
             std::vector<ShapeHandle> tools = bores(k, top_of(10), {{20, 15}}, 2);
             // The sweep stops at z = 5, halfway through the plate.
             tools.push_back(ok(k.extrude(circle_profile(top_of(10), {40, 15}, 2), test::distance(5, true))));
             return std::pair{plate(k, 60, 30, 10), tools};
         },
         false},
    };
}

// The plugs cut what the long bores cut, with the same faces, edges and vertices in the same
// order, the same figures and the same history of the body; where a bore does not qualify, none
// is plugged. The kernel's own cut of the long bores takes the plugs and gives the same too.
TEST(ThroughBorePlugs, CutWhatTheLongBoresCutWithTheSameNumbering) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        // A new kernel for each layout, so handles and shapes from one never reach the next.
        OcctKernel kernel;
        const auto [body_handle, tool_handles] = layout.make(kernel);
        const TopoDS_Shape body = stored(kernel, body_handle);
        std::vector<TopoDS_Shape> tools;
        std::vector<const TopoDS_Shape*> tool_refs;
        for (ShapeHandle h : tool_handles) tools.push_back(stored(kernel, h));
        // The pointers are taken only once tools is full, because a push_back that reallocates
        // would leave earlier ones dangling.
        for (const TopoDS_Shape& tool : tools) tool_refs.push_back(&tool);

        const auto plugs = through_bore_plugs(body, tool_refs);
        // A mismatch ends the whole test, so the layouts after it do not run.
        ASSERT_EQ(plugs.has_value(), layout.plugged);
        const LibraryCut long_cut = library_cut(body, tools);
        ASSERT_TRUE(BRepCheck_Analyzer(long_cut.shape).IsValid());
        if (plugs) {
            ASSERT_EQ(plugs->size(), tools.size());
            for (const TopoDS_Shape& plug : *plugs) {
                EXPECT_TRUE(BRepCheck_Analyzer(plug).IsValid());
                // Catches a plug that is inside out, whose volume would be negative.
                EXPECT_GT(volume_of(plug), 0);
            }
            const LibraryCut short_cut = library_cut(body, *plugs);
            EXPECT_TRUE(BRepCheck_Analyzer(short_cut.shape).IsValid());
            EXPECT_NEAR(volume_of(short_cut.shape), volume_of(long_cut.shape), 1e-6);
            test::expect_same_topology(describe_topology(short_cut.shape), describe_topology(long_cut.shape));
            EXPECT_EQ(short_cut.history, long_cut.history);
        }

        // Runs for every layout with the handles of the long bores, so the result must match the
        // reference whether or not plugs can be made.
        const BooleanOutcome outcome = ok(kernel.boolean_many_with_report(body_handle, tool_handles, BooleanOp::Cut));
        test::expect_same_topology(ok(kernel.topology(outcome.result)), describe_topology(long_cut.shape));
        EXPECT_EQ(outcome.body, long_cut.history);
        EXPECT_NEAR(test::volume(kernel, outcome.result), volume_of(long_cut.shape), 1e-6);
    }
}

// A plug is the bore between the planes it crosses, on the bore's own cylinder.
TEST(ThroughBorePlugs, APlugSpansTheBodyOnTheBoresCylinder) {
    OcctKernel kernel;
    const ShapeHandle body = plate(kernel, 60, 30, 10);
    const TopoDS_Shape tool = stored(kernel, bore(kernel, top_of(10), {20, 15}, 2));
    const auto plugs = through_bore_plugs(stored(kernel, body), {&tool});
    ASSERT_TRUE(plugs);
    // Radius 2 through 10 mm gives 4 * 10 * pi, about 125.66; the full bore would give forty times
    // that.
    EXPECT_NEAR(volume_of(plugs->front()), std::numbers::pi * 4 * 10, 1e-9);
    const TopologyDescription plug = describe_topology(plugs->front());
    ASSERT_EQ(plug.faces.size(), 3u);
    EXPECT_EQ(plug.faces[0].surface, SurfaceKind::Cylinder);
    // The cap order is part of the check: face 1 is the top at z = 10, face 2 the bottom at z = 0.
    EXPECT_NEAR(plug.faces[1].centroid[2], 10, 1e-12);
    EXPECT_NEAR(plug.faces[2].centroid[2], 0, 1e-12);
}

}  // namespace
}  // namespace cad
