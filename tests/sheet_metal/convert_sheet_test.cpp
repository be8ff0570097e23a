// Every refusal of the sheet classification, as a table of faulty inputs on hand-made
// topologies: the input checks, the panel search of both feature kinds, the bend geometry, the
// rips and the panel outlines, including faults a real body can hardly show. Insert Bends
// fixtures add a back face behind each wall so the wall search finds its thickness.

#include "sheet_metal/convert_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../support/convert_sheet_fixtures.h"

namespace cad {
namespace {

using test::convert_request;
using test::HandTopology;
using test::insert_request;
using test::open_box;
using test::OpenBox;

struct RefusalCase {
    std::string name;
    TopologyDescription topology;
    ConvertSheetSpec request;
    std::string message;
};

std::vector<RefusalCase> input_refusals() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TopologyDescription empty;
    std::vector<RefusalCase> cases;
    auto add = [&](std::string name, ConvertSheetSpec request, std::string message) {
        cases.push_back({std::move(name), empty, std::move(request), std::move(message)});
    };
    auto with = [](auto change) {
        ConvertSheetSpec request = convert_request({});
        change(request);
        return request;
    };
    const std::string radius = "the bend radius must be greater than zero";
    add("zero radius", with([](auto& s) { s.bend_radius_mm = 0; }), radius);
    add("negative radius", with([](auto& s) { s.bend_radius_mm = -1; }), radius);
    add("NaN radius", with([&](auto& s) { s.bend_radius_mm = nan; }), radius);
    add("radius before thickness", with([](auto& s) { s.bend_radius_mm = 0, s.thickness_mm = 0; }), radius);
    add("zero thickness", with([](auto& s) { s.thickness_mm = 0; }), "the sheet thickness must be greater than zero");
    add("infinite thickness", with([](auto& s) { s.thickness_mm = INFINITY; }),
        "the sheet thickness must be greater than zero");
    const std::string gap = "the rip gap must be at least 0.001 mm";
    add("small rip gap", with([](auto& s) { s.rip_gap_mm = 0.0005; }), gap);
    add("NaN rip gap", with([&](auto& s) { s.rip_gap_mm = nan; }), gap);
    add("small gap of a listed rip", with([](auto& s) { s.rip_edges = {{0, 1}, {1, 0.0005}}; }), gap);
    // Insert Bends does not check gaps: the next fault is the missing fixed face.
    ConvertSheetSpec insert = insert_request({{0, 0.0005}});
    insert.rip_gap_mm = 0;
    add("Insert Bends takes any gap", insert, "the fixed face no longer exists");
    add("missing fixed face", with([](auto& s) { s.fixed_face = 7; }), "the fixed face no longer exists");
    return cases;
}

std::vector<RefusalCase> search_refusals() {
    std::vector<RefusalCase> cases;
    {
        OpenBox box = open_box(100, 60, 40);
        TopologyDescription curved = box.hand.topo;
        curved.faces[0].surface = SurfaceKind::Cylinder;
        cases.push_back({"curved fixed face", curved, convert_request({}),
                         "the fixed face is curved; sheet-metal panels must be planar faces"});
        cases.push_back({"Insert Bends on a single face", box.hand.topo, insert_request(),
                         "the part is not thin-walled: there is no wall face behind the fixed face"});

        auto edges = box.bottom_edges();
        TopologyDescription arc = box.hand.topo;
        const std::uint32_t corner = box.hand.edge({100, 0, 0}, {100, 0, 40});
        arc.edges[corner].curve = CurveKind::Circle;
        cases.push_back({"listed edge out of range", box.hand.topo, convert_request({edges[0], 999}),
                         "bend edge 2 no longer exists"});
        cases.push_back({"listed curved edge", arc, convert_request({edges[0], corner}),
                         "bend edge 2 is curved; bends need straight edges"});
        cases.push_back({"listed rim edge", box.hand.topo, convert_request({box.hand.edge({0, 0, 40}, {100, 0, 40})}),
                         "bend edge 1 is not between two faces"});
        cases.push_back({"listed edges checked before the search", box.hand.topo,
                         convert_request({edges[0], edges[0], 999}), "bend edge 3 no longer exists"});

        auto loop = edges;
        loop.push_back(box.hand.edge({100, 0, 0}, {100, 0, 40}));
        cases.push_back({"fifth edge closes a loop", box.hand.topo, convert_request(loop),
                         "bend edge 5 closes a loop: its faces are already joined through other bends; leave it out "
                         "of Bend Edges and it becomes a rip"});

        TopologyDescription curved_wall = box.hand.topo;
        curved_wall.faces[1].surface = SurfaceKind::Cylinder;
        cases.push_back({"bend leads to a curved face", curved_wall, convert_request({edges[3], edges[0]}),
                         "bend edge 2 leads to face 2 is curved; sheet-metal panels must be planar faces"});

        cases.push_back({"listed edge off the sheet", box.hand.topo,
                         convert_request({edges[0], box.hand.edge({100, 60, 0}, {100, 60, 40})}),
                         "bend edge 2 does not reach the fixed face through the other bend edges"});
    }
    {
        // A wall facing into the box puts its material on the other side of the bend.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {0, 0, 40}, {100, 0, 40}, {100, 0, 0}});
        cases.push_back({"wall facing the other way", t.topo, convert_request({t.edge({0, 0, 0}, {100, 0, 0})}),
                         "the sheet would change sides at bend edge 1"});
    }
    {
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, -30, 0}, {0, -30, 0}});
        cases.push_back({"coplanar faces", t.topo, convert_request({t.edge({0, 0, 0}, {100, 0, 0})}),
                         "the faces at bend edge 1 are flat (they meet at 180 degrees); there is nothing to bend"});
    }
    {
        // The second face lies flat on the first, facing the other way.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 30, 0}, {0, 30, 0}});
        cases.push_back({"folded back flat", t.topo, convert_request({t.edge({0, 0, 0}, {100, 0, 0})}),
                         "the faces at bend edge 1 fold back onto each other"});
    }
    {
        // The wall leans out at both ends: interior angles of about 100 degrees at the bend.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        const double lean = 40 * std::tan(10 * std::numbers::pi / 180);
        t.face({{0, 0, 0}, {100, 0, 0}, {100 + lean, 0, 40}, {-lean, 0, 40}});
        cases.push_back({"wall widening past the bend", t.topo, convert_request({t.edge({0, 0, 0}, {100, 0, 0})}),
                         "face 2 widens past the end of bend edge 1; version 1 converts bends whose faces meet the "
                         "neighbouring edges at 90 degrees or less"});
    }
    return cases;
}

// Insert Bends on walls with a back face each.
std::vector<RefusalCase> wall_refusals() {
    std::vector<RefusalCase> cases;
    {
        // Bottom and two walls meeting at a corner: the corner edge closes the loop.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
        t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 40}, {100, 0, 40}});
        for (std::uint32_t f = 0; f < 3; ++f) t.back(f, 2);
        cases.push_back({"one loop edge", t.topo, insert_request(),
                         "1 edge between walls would have to bend in a closed loop, which cannot unfold; select it "
                         "under Edges to Rip (or add a Rip first)"});

        TopologyDescription thick = t.topo;
        // The right wall's back face moved 0.1 mm further back.
        for (std::uint32_t e : thick.faces[5].edges)
            for (std::uint32_t v : thick.edges[e].vertices) thick.vertices[v][0] = 100 - 2.1;
        cases.push_back(
            {"walls of two thicknesses", thick, insert_request(),
             "the walls are not of one thickness: face 3 is 2.100 mm thick, the fixed face's wall 2.000 mm"});

        const std::uint32_t corner = t.edge({100, 0, 0}, {100, 0, 40});
        const std::uint32_t rim = t.edge({0, 0, 40}, {100, 0, 40});
        cases.push_back(
            {"rip edge out of range", t.topo, insert_request({{corner, 1}, {999, 1}}), "rip edge 2 no longer exists"});
        cases.push_back({"rip edge on the rim", t.topo, insert_request({{corner, 1}, {rim, 1}}),
                         "rip edge 2 is not between two faces"});
        cases.push_back({"rip along the fixed face", t.topo, insert_request({{t.edge({0, 0, 0}, {100, 0, 0}), 1}}),
                         "the rip between faces 1 and 2 runs along the fixed face; version 1 rips only corners where "
                         "two flanges of one face meet"});
    }
    {
        // The front wall is two coplanar faces side by side.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}, {50, 0, 0}});
        t.face({{0, 0, 0}, {50, 0, 0}, {50, 0, 40}, {0, 0, 40}});
        t.face({{50, 0, 0}, {100, 0, 0}, {100, 0, 40}, {50, 0, 40}});
        for (std::uint32_t f = 0; f < 3; ++f) t.back(f, 2);
        cases.push_back({"wall split in two", t.topo, insert_request(),
                         "faces 3 and 2 are one wall split in two; version 1 needs each wall to be one face"});
    }
    return cases;
}

// Rip and outline faults, on the open box and variants of it.
std::vector<RefusalCase> rip_and_outline_refusals() {
    std::vector<RefusalCase> cases;
    {
        // Walls first, bottom last, so the rip between a flange and a flange of a flange sorts
        // before the rip along the fixed face. Front 0, right 1, back 2, left 3, bottom 4.
        HandTopology t;
        const double w = 100, d = 60, h = 40;
        t.face({{0, 0, 0}, {w, 0, 0}, {w, 0, h}, {0, 0, h}});
        t.face({{w, 0, 0}, {w, d, 0}, {w, d, h}, {w, 0, h}});
        t.face({{w, d, 0}, {0, d, 0}, {0, d, h}, {w, d, h}});
        t.face({{0, d, 0}, {0, 0, 0}, {0, 0, h}, {0, d, h}});
        t.face({{0, 0, 0}, {0, d, 0}, {w, d, 0}, {w, 0, 0}});
        ConvertSheetSpec request = convert_request({t.edge({0, 0, 0}, {w, 0, 0}), t.edge({w, 0, 0}, {w, 0, h}),
                                                    t.edge({w, d, 0}, {0, d, 0}), t.edge({0, d, 0}, {0, 0, 0})});
        request.fixed_face = 4;
        cases.push_back({"rip between flanges of different faces", t.topo, request,
                         "the rip between faces 2 and 3 separates flanges of different faces; version 1 rips only "
                         "corners where two flanges of one face meet"});
    }
    {
        // A tent: the front and back walls lean in and meet at a ridge, far from where their bends
        // lie.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 30, 40}, {0, 30, 40}});
        t.face({{100, 60, 0}, {0, 60, 0}, {0, 30, 40}, {100, 30, 40}});
        ConvertSheetSpec request = convert_request({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({0, 60, 0}, {100, 60, 0})});
        cases.push_back({"rip along a ridge", t.topo, request,
                         "the rip between faces 2 and 3 is not at a corner where its two bends meet; version 1 rips "
                         "only such corners"});
    }
    {
        // An L-shaped front wall: its reflex corner sits away from the bend.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 20}, {50, 0, 20}, {50, 0, 40}, {0, 0, 40}});
        t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 20}, {100, 0, 20}});
        ConvertSheetSpec request = convert_request({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({100, 0, 0}, {100, 60, 0})});
        cases.push_back(
            {"rip beside a reflex corner", t.topo, request, "face 2 is not convex; version 1 rips only convex faces"});
    }
    {
        // A triangle fills the corner between two walls, so they share no edge and no rip parts
        // them, yet their bends meet at the bottom corner.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
        t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 40}, {100, 10, 40}});
        t.face({{100, 0, 0}, {100, 10, 40}, {100, 0, 40}});
        ConvertSheetSpec request = convert_request({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({100, 0, 0}, {100, 60, 0})});
        cases.push_back({"bends meeting without a rip", t.topo, request,
                         "bend edge 1 and bend edge 2 meet at a corner without a rip between their flanges; version "
                         "1 needs the faces of two bends that meet to share a ripped edge"});
    }
    {
        // The right wall is taller: its side edge goes on past the ripped part in line with it.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
        t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 60}, {100, 0, 60}, {100, 0, 40}});
        ConvertSheetSpec request = convert_request({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({100, 0, 0}, {100, 60, 0})});
        cases.push_back({"taller wall beside a rip", t.topo, request,
                         "face 3 is too small for its bends: a bend ends where its edge continues straight on"});
    }
    {
        // A 2 mm strip with a bend on each long side.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 2}, {0, 0, 2}});
        t.face({{0, 0, 2}, {100, 0, 2}, {100, -30, 2}, {0, -30, 2}});
        ConvertSheetSpec request = convert_request({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({0, 0, 2}, {100, 0, 2})});
        cases.push_back({"strip narrower than its setbacks", t.topo, request,
                         "face 2 is too small for its bends: a bend's setback leaves no flat material"});
    }
    {
        OpenBox box = open_box(30, 60, 40);
        ConvertSheetSpec request = convert_request(box.bottom_edges());
        request.relief = Relief::Rect;
        request.relief_width_mm = 40;
        cases.push_back({"relief wider than the bottom", box.hand.topo, request,
                         "the corner relief (40.000 x 3.000 mm) does not fit in face 1; make the relief smaller"});
    }
    {
        // Each relief fits its edge, but on the 10 mm back edge one runs 8 mm along it and the
        // next 3 mm, so their notches cross.
        OpenBox box = open_box(16, 60, 40);
        ConvertSheetSpec request = convert_request(box.bottom_edges());
        request.relief = Relief::Rect;
        request.relief_width_mm = 8;
        cases.push_back(
            {"reliefs overlapping", box.hand.topo, request, "face 1 is too small for its bends and reliefs"});
    }
    return cases;
}

TEST(ConvertSheetRefusals, EveryMessage) {
    for (auto list : {input_refusals(), search_refusals(), wall_refusals(), rip_and_outline_refusals()}) {
        for (const RefusalCase& c : list) {
            SCOPED_TRACE(c.name);
            auto sheet = find_bend_and_rip_edges(c.topology, c.request);
            ASSERT_FALSE(sheet.has_value());
            EXPECT_EQ(sheet.error().kind(), CadError::Kind::Other);
            EXPECT_EQ(sheet.error().to_string(), c.message);
        }
    }
}
}  // namespace
}  // namespace cad
