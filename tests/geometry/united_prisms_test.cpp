#include <gtest/gtest.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/occt/united_prisms.h"

namespace cad {
namespace {

// Bores of r 3 and 400 long, standing from z = -195, their axes on a circle of r 30 about the
// origin: from about 32 on each meets its neighbours.
std::vector<TopoDS_Shape> bore_ring(int count, double length = 400) {
    std::vector<TopoDS_Shape> out;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * std::numbers::pi * k / count;
        out.push_back(
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30 * std::cos(a), 30 * std::sin(a), -195), gp::DZ()), 3, length)
                .Shape());
    }
    return out;
}

TopoDS_Shape bore_plate() { return BRepPrimAPI_MakeBox(gp_Pnt(-50, -50, 0), 100, 100, 10).Shape(); }

Bnd_Box body_reach(const TopoDS_Shape& body) {
    Bnd_Box box;
    BRepBndLib::Add(body, box, Standard_False);
    box.Enlarge(1e-4);
    return box;
}

int count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}

TEST(UnitedPrisms, ARingOfMeetingBoresIsCutTheSameInRunsAsInOneUnion) {
    // The slot's area: n wedges of half-angle pi/n, each the part of one bore's circle inside it,
    // 2 (a sqrt(r^2 - a^2) + r^2 asin(a / r)) with a = R sin(pi / n).
    constexpr int kBores = 200;
    const double a = 30 * std::sin(std::numbers::pi / kBores);
    const double slot = kBores * 2 * (a * std::sqrt(9 - a * a) + 9 * std::asin(a / 3));
    const TopoDS_Shape body = bore_plate();
    const auto tools = prism_tools(bore_ring(kBores), body_reach(body));
    ASSERT_TRUE(tools);
    EXPECT_NEAR(tools->low, -195, 1e-9);
    EXPECT_NEAR(tools->high, 205, 1e-9);
    const auto target = prism_body(body, tools->direction);
    ASSERT_TRUE(target);
    bool stopped = true;
    const auto whole = united_ends(tools->ends, kBores, stopped);
    ASSERT_TRUE(whole && !stopped);
    ASSERT_EQ(whole->size(), 1u);
    const auto runs = united_ends(tools->ends, 8, stopped);
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->size(), 25u);
    const auto by_whole = swept_cut(*target, *tools, *whole);
    const auto by_runs = swept_cut(*target, *tools, *runs);
    ASSERT_TRUE(by_whole && by_runs);
    for (const TopoDS_Shape* cut : {&*by_whole, &*by_runs}) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(*cut, props);
        EXPECT_NEAR(props.Mass(), 100000 - 10 * slot, 1e-6 * 100000);
        EXPECT_TRUE(BRepCheck_Analyzer(*cut).IsValid());
        // The disc inside the slot and the plate around it.
        EXPECT_EQ(count(*cut, TopAbs_SOLID), 2);
    }
    // Every bore bounds the slot on both sides (an arc a side, one parted by its seam where the
    // seam lies on it), and the plate keeps its four sides and its top and bottom in two pieces.
    EXPECT_GE(count(*by_whole, TopAbs_FACE), 8 + 2 * kBores);
    EXPECT_LE(count(*by_whole, TopAbs_FACE), 8 + 3 * kBores);
    EXPECT_EQ(count(*by_runs, TopAbs_FACE), count(*by_whole, TopAbs_FACE));
    EXPECT_EQ(count(*by_runs, TopAbs_EDGE), count(*by_whole, TopAbs_EDGE));
    EXPECT_EQ(count(*by_runs, TopAbs_VERTEX), count(*by_whole, TopAbs_VERTEX));

    // The union swept as one tool: the ring of bores, 400 long.
    const auto tool = swept_union(*tools, whole->front());
    ASSERT_TRUE(tool);
    GProp_GProps props;
    BRepGProp::VolumeProperties(*tool, props);
    EXPECT_NEAR(props.Mass(), 400 * slot, 1e-6 * 400 * slot);
}

TEST(UnitedPrisms, WhatIsNotAPrismOfTheToolsIsLeftToTheSolids) {
    const TopoDS_Shape body = bore_plate();
    const Bnd_Box reach = body_reach(body);
    struct Case {
        const char* what;
        std::vector<TopoDS_Shape> tools;
    };
    std::vector<Case> refused{
        {"a bore shorter than the others", bore_ring(40)},
        {"blind pockets, their floors in the plate", {}},
        {"a cone", bore_ring(40)},
    };
    refused[0].tools.back() = bore_ring(40, 390).back();
    for (int k = 0; k < 4; ++k)
        refused[1].tools.push_back(BRepPrimAPI_MakeBox(gp_Pnt(10 * k, 0, 6), 5, 5, 200).Shape());
    refused[2].tools.back() = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30, 0, -195), gp::DZ()), 3, 2, 400).Shape();
    for (const Case& c : refused) EXPECT_FALSE(prism_tools(c.tools, reach)) << c.what;

    // A plate with a boss on it has a third height: no prism, its cut is the solids'.
    const auto tools = prism_tools(bore_ring(40), reach);
    ASSERT_TRUE(tools);
    EXPECT_TRUE(prism_body(body, tools->direction));
    const TopoDS_Shape boss = BRepPrimAPI_MakeBox(gp_Pnt(-45, -45, 10), 5, 5, 5).Shape();
    EXPECT_FALSE(prism_body(BRepAlgoAPI_Fuse(body, boss).Shape(), tools->direction));
    EXPECT_FALSE(prism_body(body, gp_Dir(1, 1, 0))) << "the plate across a slanted direction";
}

}  // namespace
}  // namespace cad
