// The classification of a converted solid into panels, bends and rips, on hand-made topologies:
// - every refusal text, as a table of faulty inputs, including faults a real body can hardly show;
// - the bends of an open box (side, radius, setback, axis, turning sense) with the outer or inner
//   faces selected and with the thickness reversed;
// - the rips of Convert to Sheet Metal (one per corner, sorted by faces) and their clearances;
// - the panel frames and flat regions: orientation about the material, bend and rip offsets,
//   corner reliefs of each kind.
// The open-box fixtures are surfaces of planar quads; Insert Bends fixtures add a back face behind
// each wall so the wall search finds its thickness.

#include "document/convert_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/polygon.h"

namespace cad {
namespace {

// A topology built from planar faces given as vertex loops, counter-clockwise about their
// outward normal. Vertices at equal positions are one vertex, so faces that share two corners
// share the edge between them.
class HandTopology {
public:
    std::uint32_t face(const std::vector<Vec3>& loop) { return add_face(loop, false); }

    // A loose face `distance` behind `face`, facing the other way: the other side of its wall.
    std::uint32_t back(std::uint32_t face_id, double distance) {
        const Vec3 shift = topo.faces[face_id].normal * -distance;
        std::vector<Vec3> moved;
        for (auto it = loops_[face_id].rbegin(); it != loops_[face_id].rend(); ++it) moved.push_back(*it + shift);
        return add_face(moved, true);
    }

    std::uint32_t edge(const Vec3& a, const Vec3& b) const {
        for (std::uint32_t e = 0; e < topo.edges.size(); ++e) {
            const auto& v = topo.edges[e].vertices;
            const Vec3& p = topo.vertices[v[0]];
            const Vec3& q = topo.vertices[v[1]];
            if ((norm(p - a) < 1e-9 && norm(q - b) < 1e-9) || (norm(p - b) < 1e-9 && norm(q - a) < 1e-9)) return e;
        }
        ADD_FAILURE() << "no edge";
        return 0;
    }

    TopologyDescription topo;

private:
    std::uint32_t add_face(const std::vector<Vec3>& loop, bool loose) {
        auto id = static_cast<std::uint32_t>(topo.faces.size());
        std::vector<std::uint32_t> ids;
        for (const Vec3& p : loop) ids.push_back(vertex(p, loose));
        FaceInfo info;
        Vec3 newell{0, 0, 0};
        for (std::size_t k = 0; k < loop.size(); ++k) {
            newell = newell + cross(loop[k], loop[(k + 1) % loop.size()]);
            info.edges.push_back(edge_of(ids[k], ids[(k + 1) % ids.size()], id, loose));
            info.centroid = info.centroid + loop[k] * (1.0 / static_cast<double>(loop.size()));
        }
        info.area = norm(newell) / 2;
        info.normal = normalized(newell);
        info.surface = SurfaceKind::Plane;
        topo.faces.push_back(info);
        loops_.push_back(loop);
        return id;
    }

    std::uint32_t vertex(const Vec3& p, bool loose) {
        if (!loose) {
            for (std::uint32_t v = 0; v < topo.vertices.size(); ++v)
                if (norm(topo.vertices[v] - p) < 1e-9) return v;
        }
        topo.vertices.push_back(p);
        return static_cast<std::uint32_t>(topo.vertices.size() - 1);
    }

    std::uint32_t edge_of(std::uint32_t a, std::uint32_t b, std::uint32_t face_id, bool loose) {
        if (!loose) {
            for (std::uint32_t e = 0; e < topo.edges.size(); ++e) {
                auto& info = topo.edges[e];
                if ((info.vertices[0] == a && info.vertices[1] == b) ||
                    (info.vertices[0] == b && info.vertices[1] == a)) {
                    info.faces.push_back(face_id);
                    return e;
                }
            }
        }
        EdgeInfo info;
        info.vertices = {a, b};
        info.faces = {face_id};
        info.midpoint = (topo.vertices[a] + topo.vertices[b]) * 0.5;
        info.length = norm(topo.vertices[b] - topo.vertices[a]);
        info.curve = CurveKind::Line;
        topo.edges.push_back(info);
        return static_cast<std::uint32_t>(topo.edges.size() - 1);
    }

    std::vector<std::vector<Vec3>> loops_;
};

// The outside of an open box from (0, 0, 0) to (w, d, h): bottom (face 0), then the walls at
// y = 0, x = w, y = d and x = 0 (faces 1 to 4).
struct OpenBox {
    HandTopology hand;
    double w, d, h;
    std::uint32_t bottom_edge(int wall) const {
        switch (wall) {
            case 1: return hand.edge({0, 0, 0}, {w, 0, 0});
            case 2: return hand.edge({w, 0, 0}, {w, d, 0});
            case 3: return hand.edge({w, d, 0}, {0, d, 0});
            default: return hand.edge({0, d, 0}, {0, 0, 0});
        }
    }
    std::vector<std::uint32_t> bottom_edges() const {
        return {bottom_edge(1), bottom_edge(2), bottom_edge(3), bottom_edge(4)};
    }
};

OpenBox open_box(double w, double d, double h) {
    OpenBox box{{}, w, d, h};
    auto& t = box.hand;
    t.face({{0, 0, 0}, {0, d, 0}, {w, d, 0}, {w, 0, 0}});
    t.face({{0, 0, 0}, {w, 0, 0}, {w, 0, h}, {0, 0, h}});
    t.face({{w, 0, 0}, {w, d, 0}, {w, d, h}, {w, 0, h}});
    t.face({{w, d, 0}, {0, d, 0}, {0, d, h}, {w, d, h}});
    t.face({{0, d, 0}, {0, 0, 0}, {0, 0, h}, {0, d, h}});
    return box;
}

ConvertSheetSpec convert_spec(std::vector<std::uint32_t> bend_edges, double t = 2, double r = 1) {
    return ConvertSheetSpec{.thickness_mm = t,
                            .relief_width_mm = 2,
                            .relief = std::nullopt,
                            .relief_depth_mm = 3,
                            .rip_edges = {},
                            .bend_edges = std::move(bend_edges),
                            .rip_gap_mm = 0.5,
                            .bend_radius_mm = r,
                            .fixed_face = 0,
                            .reverse_thickness = false};
}

ConvertSheetSpec insert_spec(std::vector<RipEdgeGap> rips = {}, double r = 1) {
    ConvertSheetSpec spec = convert_spec({}, 0, r);
    spec.thickness_mm.reset();
    spec.bend_edges.reset();
    spec.rip_edges = std::move(rips);
    return spec;
}

double signed_area(const std::vector<Vec2>& loop) {
    double a = 0;
    for (std::size_t k = 0; k < loop.size(); ++k) a += cross(loop[k], loop[(k + 1) % loop.size()]);
    return a / 2;
}

// Bounding box of a 2D loop: {min x, min y, max x, max y}.
std::array<double, 4> bounds(const std::vector<Vec2>& loop) {
    std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
    for (const Vec2& p : loop)
        b = {std::min(b[0], p[0]), std::min(b[1], p[1]), std::max(b[2], p[0]), std::max(b[3], p[1])};
    return b;
}

Vec3 rotate(const Vec3& v, const Vec3& axis, double angle) {
    return v * std::cos(angle) + cross(axis, v) * std::sin(angle) + axis * (dot(axis, v) * (1 - std::cos(angle)));
}

void expect_near(const Vec3& a, const Vec3& b, double tol = 1e-9) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

// ---- refusals -----------------------------------------------------------------------------

struct RefusalCase {
    std::string name;
    TopologyDescription topology;
    ConvertSheetSpec spec;
    std::string message;
};

std::vector<RefusalCase> input_refusals() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TopologyDescription empty;
    std::vector<RefusalCase> cases;
    auto add = [&](std::string name, ConvertSheetSpec spec, std::string message) {
        cases.push_back({std::move(name), empty, std::move(spec), std::move(message)});
    };
    auto with = [](auto change) {
        ConvertSheetSpec spec = convert_spec({});
        change(spec);
        return spec;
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
    ConvertSheetSpec insert = insert_spec({{0, 0.0005}});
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
        cases.push_back({"curved fixed face", curved, convert_spec({}),
                         "the fixed face is curved; sheet-metal panels must be planar faces"});
        cases.push_back({"Insert Bends on a single face", box.hand.topo, insert_spec(),
                         "the part is not thin-walled: there is no wall face behind the fixed face"});

        auto edges = box.bottom_edges();
        TopologyDescription arc = box.hand.topo;
        const std::uint32_t corner = box.hand.edge({100, 0, 0}, {100, 0, 40});
        arc.edges[corner].curve = CurveKind::Circle;
        cases.push_back(
            {"listed edge out of range", box.hand.topo, convert_spec({edges[0], 999}), "bend edge 2 no longer exists"});
        cases.push_back({"listed curved edge", arc, convert_spec({edges[0], corner}),
                         "bend edge 2 is curved; bends need straight edges"});
        cases.push_back({"listed rim edge", box.hand.topo, convert_spec({box.hand.edge({0, 0, 40}, {100, 0, 40})}),
                         "bend edge 1 is not between two faces"});
        cases.push_back({"listed edges checked before the search", box.hand.topo,
                         convert_spec({edges[0], edges[0], 999}), "bend edge 3 no longer exists"});

        auto loop = edges;
        loop.push_back(box.hand.edge({100, 0, 0}, {100, 0, 40}));
        cases.push_back({"fifth edge closes a loop", box.hand.topo, convert_spec(loop),
                         "bend edge 5 closes a loop: its faces are already joined through other bends; leave it out "
                         "of Bend Edges and it becomes a rip"});

        TopologyDescription curved_wall = box.hand.topo;
        curved_wall.faces[1].surface = SurfaceKind::Cylinder;
        cases.push_back({"bend leads to a curved face", curved_wall, convert_spec({edges[3], edges[0]}),
                         "bend edge 2 leads to face 2 is curved; sheet-metal panels must be planar faces"});

        cases.push_back({"listed edge off the sheet", box.hand.topo,
                         convert_spec({edges[0], box.hand.edge({100, 60, 0}, {100, 60, 40})}),
                         "bend edge 2 does not reach the fixed face through the other bend edges"});
    }
    {
        // A wall facing into the box puts its material on the other side of the bend.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {0, 0, 40}, {100, 0, 40}, {100, 0, 0}});
        cases.push_back({"wall facing the other way", t.topo, convert_spec({t.edge({0, 0, 0}, {100, 0, 0})}),
                         "the sheet would change sides at bend edge 1"});
    }
    {
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, -30, 0}, {0, -30, 0}});
        cases.push_back({"coplanar faces", t.topo, convert_spec({t.edge({0, 0, 0}, {100, 0, 0})}),
                         "the faces at bend edge 1 are flat (they meet at 180 degrees); there is nothing to bend"});
    }
    {
        // The second face lies flat on the first, facing the other way.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 30, 0}, {0, 30, 0}});
        cases.push_back({"folded back flat", t.topo, convert_spec({t.edge({0, 0, 0}, {100, 0, 0})}),
                         "the faces at bend edge 1 fold back onto each other"});
    }
    {
        // The wall leans out at both ends: interior angles of about 100 degrees at the bend.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        const double lean = 40 * std::tan(10 * std::numbers::pi / 180);
        t.face({{0, 0, 0}, {100, 0, 0}, {100 + lean, 0, 40}, {-lean, 0, 40}});
        cases.push_back({"wall widening past the bend", t.topo, convert_spec({t.edge({0, 0, 0}, {100, 0, 0})}),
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
        cases.push_back({"one loop edge", t.topo, insert_spec(),
                         "1 edge between walls would have to bend in a closed loop, which cannot unfold; select it "
                         "under Edges to Rip (or add a Rip first)"});

        TopologyDescription thick = t.topo;
        // The right wall's back face moved 0.1 mm further back.
        for (std::uint32_t e : thick.faces[5].edges)
            for (std::uint32_t v : thick.edges[e].vertices) thick.vertices[v][0] = 100 - 2.1;
        cases.push_back(
            {"walls of two thicknesses", thick, insert_spec(),
             "the walls are not of one thickness: face 3 is 2.100 mm thick, the fixed face's wall 2.000 mm"});

        const std::uint32_t corner = t.edge({100, 0, 0}, {100, 0, 40});
        const std::uint32_t rim = t.edge({0, 0, 40}, {100, 0, 40});
        cases.push_back(
            {"rip edge out of range", t.topo, insert_spec({{corner, 1}, {999, 1}}), "rip edge 2 no longer exists"});
        cases.push_back({"rip edge on the rim", t.topo, insert_spec({{corner, 1}, {rim, 1}}),
                         "rip edge 2 is not between two faces"});
        cases.push_back({"rip along the fixed face", t.topo, insert_spec({{t.edge({0, 0, 0}, {100, 0, 0}), 1}}),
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
        cases.push_back({"wall split in two", t.topo, insert_spec(),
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
        ConvertSheetSpec spec = convert_spec({t.edge({0, 0, 0}, {w, 0, 0}), t.edge({w, 0, 0}, {w, 0, h}),
                                              t.edge({w, d, 0}, {0, d, 0}), t.edge({0, d, 0}, {0, 0, 0})});
        spec.fixed_face = 4;
        cases.push_back({"rip between flanges of different faces", t.topo, spec,
                         "the rip between faces 2 and 3 separates flanges of different faces; version 1 rips only "
                         "corners where two flanges of one face meet"});
    }
    {
        // An L-shaped front wall: its reflex corner sits away from the bend.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 20}, {50, 0, 20}, {50, 0, 40}, {0, 0, 40}});
        t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 20}, {100, 0, 20}});
        ConvertSheetSpec spec = convert_spec({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({100, 0, 0}, {100, 60, 0})});
        cases.push_back(
            {"rip beside a reflex corner", t.topo, spec, "face 2 is not convex; version 1 rips only convex faces"});
    }
    {
        // A triangle fills the corner between two walls, so they share no edge and no rip parts
        // them, yet their bends meet at the bottom corner.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
        t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 40}, {100, 10, 40}});
        t.face({{100, 0, 0}, {100, 10, 40}, {100, 0, 40}});
        ConvertSheetSpec spec = convert_spec({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({100, 0, 0}, {100, 60, 0})});
        cases.push_back({"bends meeting without a rip", t.topo, spec,
                         "bend edge 1 and bend edge 2 meet at a corner without a rip between their flanges; version "
                         "1 needs the faces of two bends that meet to share a ripped edge"});
    }
    {
        // The right wall is taller: its side edge goes on past the ripped part in line with it.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
        t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 60}, {100, 0, 60}, {100, 0, 40}});
        ConvertSheetSpec spec = convert_spec({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({100, 0, 0}, {100, 60, 0})});
        cases.push_back({"taller wall beside a rip", t.topo, spec,
                         "face 3 is too small for its bends: a bend ends where its edge continues straight on"});
    }
    {
        // A 2 mm strip with a bend on each long side.
        HandTopology t;
        t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
        t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 2}, {0, 0, 2}});
        t.face({{0, 0, 2}, {100, 0, 2}, {100, -30, 2}, {0, -30, 2}});
        ConvertSheetSpec spec = convert_spec({t.edge({0, 0, 0}, {100, 0, 0}), t.edge({0, 0, 2}, {100, 0, 2})});
        cases.push_back({"strip narrower than its setbacks", t.topo, spec,
                         "face 2 is too small for its bends: a bend's setback leaves no flat material"});
    }
    {
        OpenBox box = open_box(30, 60, 40);
        ConvertSheetSpec spec = convert_spec(box.bottom_edges());
        spec.relief = Relief::Rect;
        spec.relief_width_mm = 40;
        cases.push_back({"relief wider than the bottom", box.hand.topo, spec,
                         "the corner relief (40.000 x 3.000 mm) does not fit in face 1; make the relief smaller"});
    }
    {
        // Each relief fits its edge, but on the 10 mm back edge one runs 8 mm along it and the
        // next 3 mm, so their notches cross.
        OpenBox box = open_box(16, 60, 40);
        ConvertSheetSpec spec = convert_spec(box.bottom_edges());
        spec.relief = Relief::Rect;
        spec.relief_width_mm = 8;
        cases.push_back({"reliefs overlapping", box.hand.topo, spec, "face 1 is too small for its bends and reliefs"});
    }
    return cases;
}

TEST(ConvertSheetRefusals, EveryMessage) {
    for (auto list : {input_refusals(), search_refusals(), wall_refusals(), rip_and_outline_refusals()}) {
        for (const RefusalCase& c : list) {
            SCOPED_TRACE(c.name);
            auto sheet = find_bend_and_rip_edges(c.topology, c.spec);
            ASSERT_FALSE(sheet.has_value());
            EXPECT_EQ(sheet.error().kind(), CadError::Kind::Other);
            EXPECT_EQ(sheet.error().to_string(), c.message);
        }
    }
}

// ---- bends and rips of an open box --------------------------------------------------------

TEST(ConvertSheetBends, OuterFacesOfABoxBendOutside) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_spec(box.bottom_edges()));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->panels.size(), 5u);
    ASSERT_EQ(sheet->bends.size(), 4u);
    EXPECT_EQ(sheet->thickness_mm, 2);
    EXPECT_EQ(sheet->bend_radius_mm, 1);

    // Listed order: walls at y = 0, x = 100, y = 60, x = 0.
    const std::vector<std::uint32_t> child_faces{1, 2, 3, 4};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ConvertedBend& bend = sheet->bends[k];
        EXPECT_EQ(bend.parent, 0u);
        EXPECT_EQ(bend.child, k + 1);
        EXPECT_EQ(sheet->panels[k + 1].face, child_faces[k]);
        EXPECT_EQ(sheet->panels[k + 1].parent_bend, k);
        EXPECT_EQ(bend.edge, box.bottom_edges()[k]);
        EXPECT_TRUE(bend.outside);
        EXPECT_NEAR(bend.angle, std::numbers::pi / 2, 1e-12);
        EXPECT_NEAR(bend.setback, 3, 1e-12);  // R = r + t
        // The axis lies R inside both outer faces: its distance from the sharp edge is R / sin 45.
        EXPECT_NEAR(norm(bend.axis_point - bend.start), 3 / std::sin(std::numbers::pi / 4), 1e-12);
        EXPECT_NEAR(dot(bend.axis_point - bend.start, bend.parent_inward), 3, 1e-12);
        EXPECT_NEAR(dot(bend.axis_point - bend.start, bend.child_inward), 3, 1e-12);
        expect_near(bend.child_inward, {0, 0, 1});
        expect_near(bend.parent_radial, {0, 0, -1});
        // Turning parent_radial by signed_angle about start -> end gives the child's radial.
        const Vec3 u = normalized(bend.end - bend.start);
        const Vec3 child_radial = normalized(bend.start + bend.child_inward * bend.setback - bend.axis_point);
        expect_near(rotate(bend.parent_radial, u, bend.signed_angle), child_radial);
        EXPECT_NEAR(std::abs(bend.signed_angle), bend.angle, 1e-15);
    }
    expect_near(sheet->bends[0].axis_point, {sheet->bends[0].start[0], 3, 3});
}

TEST(ConvertSheetBends, InnerOrReversedFacesBendInside) {
    // The inner faces of the box: bottom z = 0 facing up, walls facing in, material behind them.
    HandTopology inner;
    inner.face({{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}});
    inner.face({{0, 0, 0}, {0, 0, 40}, {100, 0, 40}, {100, 0, 0}});
    const std::uint32_t edge = inner.edge({0, 0, 0}, {100, 0, 0});

    OpenBox box = open_box(100, 60, 40);
    ConvertSheetSpec reversed = convert_spec({box.bottom_edge(1)});
    reversed.reverse_thickness = true;

    for (auto [topology, spec] : {std::pair{inner.topo, convert_spec({edge})}, std::pair{box.hand.topo, reversed}}) {
        auto sheet = find_bend_and_rip_edges(topology, spec);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
        ASSERT_EQ(sheet->bends.size(), 1u);
        const ConvertedBend& bend = sheet->bends[0];
        EXPECT_FALSE(bend.outside);
        EXPECT_NEAR(bend.setback, 1, 1e-12);  // R = r
        EXPECT_NEAR(dot(bend.axis_point - bend.start, bend.parent_inward), 1, 1e-12);
        const Vec3 u = normalized(bend.end - bend.start);
        const Vec3 child_radial = normalized(bend.start + bend.child_inward * bend.setback - bend.axis_point);
        expect_near(rotate(bend.parent_radial, u, bend.signed_angle), child_radial);
    }
}

TEST(ConvertSheetRips, EveryUnlistedCornerOfABoxIsRipped) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_spec(box.bottom_edges()));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->rips.size(), 4u);

    // Sorted by faces: (2, 3), (2, 5), (3, 4), (4, 5) in face numbers; bend k grows face k + 2.
    struct Expected {
        std::size_t first, second;
        Vec3 corner;
        Vec3 direction;
    };
    const double s = 1 / std::sqrt(2.0);
    const std::vector<Expected> expected{
        {0, 1, {100, 0, 0}, {-s, -s, 0}},
        {0, 3, {0, 0, 0}, {s, -s, 0}},
        {1, 2, {100, 60, 0}, {s, -s, 0}},
        {2, 3, {0, 60, 0}, {s, s, 0}},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ConvertedRip& rip = sheet->rips[k];
        EXPECT_EQ(rip.first_bend, expected[k].first);
        EXPECT_EQ(rip.second_bend, expected[k].second);
        expect_near(rip.corner, expected[k].corner);
        expect_near(rip.direction, expected[k].direction);
        EXPECT_EQ(rip.gap_mm, 0.5);
        // The ripped edge is the vertical corner edge.
        const auto& v = box.hand.topo.edges[rip.edge].vertices;
        expect_near(box.hand.topo.vertices[v[0]] + box.hand.topo.vertices[v[1]],
                    expected[k].corner * 2 + Vec3{0, 0, 40});
    }
    // c = 2t + r + gap + 1 at both ends of every bend.
    for (const ConvertedBend& bend : sheet->bends) {
        EXPECT_DOUBLE_EQ(bend.start_clearance, 6.5);
        EXPECT_DOUBLE_EQ(bend.end_clearance, 6.5);
    }
}

TEST(ConvertSheetRips, FixedFaceAloneWithoutBendEdges) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_spec({}));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    EXPECT_EQ(sheet->panels.size(), 1u);
    EXPECT_TRUE(sheet->bends.empty());
    EXPECT_TRUE(sheet->rips.empty());
    EXPECT_EQ(sheet->panels[0].flat_outline, sheet->panels[0].outline);
}

TEST(ConvertSheetRips, InsertBendsMapsInnerRipEdgesOntoTheWallsInFront) {
    // Bottom and two walls, each with its back face; the rip is picked on the back faces' side,
    // where the two back walls meet.
    HandTopology t;
    t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
    t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
    t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 40}, {100, 0, 40}});
    t.back(0, 2);
    // Inner faces of the two walls, meeting along one inner corner edge.
    t.face({{0, 2, 2}, {0, 2, 40}, {98, 2, 40}, {98, 2, 2}});
    t.face({{98, 2, 2}, {98, 2, 40}, {98, 60, 40}, {98, 60, 2}});
    const std::uint32_t inner_corner = t.edge({98, 2, 2}, {98, 2, 40});

    auto sheet = find_bend_and_rip_edges(t.topo, insert_spec({{inner_corner, 0.25}, {inner_corner, 0.75}}));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    EXPECT_NEAR(sheet->thickness_mm, 2, 1e-12);
    ASSERT_EQ(sheet->bends.size(), 2u);
    ASSERT_EQ(sheet->rips.size(), 1u);
    EXPECT_EQ(sheet->rips[0].edge, t.edge({100, 0, 0}, {100, 0, 40}));
    EXPECT_EQ(sheet->rips[0].gap_mm, 0.25);  // the first gap of a repeated pair stays
    expect_near(sheet->bends[0].child_inward, {0, 0, 1});
}

// ---- panel outlines -----------------------------------------------------------------------

TEST(ConvertSheetOutlines, SingleBendMovesTheBendEdgeInBySetback) {
    HandTopology t;
    t.face({{0, 0, 0}, {0, 50, 0}, {50, 50, 0}, {50, 0, 0}});
    t.face({{0, 0, 0}, {50, 0, 0}, {50, 0, 30}, {0, 0, 30}});
    auto sheet = find_bend_and_rip_edges(t.topo, convert_spec({t.edge({0, 0, 0}, {50, 0, 0})}));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    const ConvertedPanel& flange = sheet->panels[1];
    EXPECT_NEAR(signed_area(flange.outline), 50 * 30, 1e-9);
    EXPECT_NEAR(signed_area(flange.flat_outline), 50 * 27, 1e-9);
    // The frame starts at the bend's start with x along the bend edge; y runs up the flange.
    expect_near(flange.origin, sheet->bends[0].start);
    expect_near(flange.x_axis, normalized(sheet->bends[0].end - sheet->bends[0].start));
    auto b = bounds(flange.flat_outline);
    EXPECT_NEAR(b[1], 3, 1e-9);
    EXPECT_NEAR(b[3], 30, 1e-9);
    EXPECT_NEAR(b[2] - b[0], 50, 1e-9);
}

TEST(ConvertSheetOutlines, FramesPointIntoTheMaterial) {
    OpenBox box = open_box(100, 60, 40);
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        ConvertSheetSpec spec = convert_spec(box.bottom_edges());
        spec.reverse_thickness = reverse;
        auto sheet = find_bend_and_rip_edges(box.hand.topo, spec);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
        for (const ConvertedPanel& panel : sheet->panels) {
            const Vec3 normal = box.hand.topo.faces[panel.face].normal;
            expect_near(cross(panel.x_axis, panel.y_axis), reverse ? normal : -normal);
            EXPECT_GT(signed_area(panel.outline), 0);
            EXPECT_GT(signed_area(panel.flat_outline), 0);
            // The outline maps back onto the face's corners.
            for (const Vec2& p : panel.outline) {
                const Vec3 q = panel.origin + panel.x_axis * p[0] + panel.y_axis * p[1];
                EXPECT_NEAR(dot(q - box.hand.topo.faces[panel.face].centroid, normal), 0, 1e-9);
            }
        }
        // The fixed face's frame depends on its plane alone: origin nearest the world origin.
        expect_near(sheet->panels[0].origin, {0, 0, 0});
    }
}

TEST(ConvertSheetOutlines, RippedWallsGrowPastTheCorner) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_spec(box.bottom_edges()));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    // Bottom: every edge carries a bend, so it shrinks by the setback all round.
    auto bottom = bounds(sheet->panels[0].flat_outline);
    EXPECT_NEAR(bottom[2] - bottom[0], 94, 1e-9);
    EXPECT_NEAR(bottom[3] - bottom[1], 54, 1e-9);
    // Front wall: both ripped sides move out by c = 6.5, the bend edge in by 3.
    auto front = bounds(sheet->panels[1].flat_outline);
    EXPECT_NEAR(front[2] - front[0], 100 + 2 * 6.5, 1e-9);
    EXPECT_NEAR(front[3] - front[1], 37, 1e-9);
}

TEST(ConvertSheetOutlines, CornerReliefsByKind) {
    OpenBox box = open_box(100, 60, 40);
    // An obround notch is the 2 x 3 rectangle with its inner corner rounded at radius 2 (the
    // quarter circle drawn as 8 chords).
    const double rounded_notch = 2 * 3 - 2 * 2 + 8 * (0.5 * 2 * 2 * std::sin(std::numbers::pi / 16));
    struct Case {
        std::optional<Relief> relief;
        std::size_t points;
        double area;
    };
    const std::vector<Case> cases{
        {std::nullopt, 4, 94 * 54},
        {Relief::Rect, 4 * 3, 94 * 54 - 4 * 2 * 3},
        {Relief::Obround, 4 * 11, 94 * 54 - 4 * rounded_notch},
    };
    for (const Case& c : cases) {
        ConvertSheetSpec spec = convert_spec(box.bottom_edges());
        spec.relief = c.relief;
        auto sheet = find_bend_and_rip_edges(box.hand.topo, spec);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
        const auto& flat = sheet->panels[0].flat_outline;
        EXPECT_EQ(flat.size(), c.points);
        auto area = ring_signed_area(flat);
        ASSERT_TRUE(area.has_value());
        EXPECT_NEAR(*area, c.area, 1e-6);
        // The walls are not notched: no rip's bends grow from them.
        EXPECT_EQ(sheet->panels[1].flat_outline.size(), 4u);
    }
}

TEST(ConvertSheetOutlines, ReliefWidthRunsAlongTheBend) {
    OpenBox box = open_box(100, 60, 40);
    ConvertSheetSpec spec = convert_spec({box.bottom_edge(1), box.bottom_edge(2)});
    spec.relief = Relief::Rect;
    auto sheet = find_bend_and_rip_edges(box.hand.topo, spec);
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->rips.size(), 1u);
    // The first bend of the rip runs along y = 0 (x in the bottom's frame); the notch is 2 wide
    // along it and 3 deep across it, cut at the moved corner (97, 3) in model coordinates.
    const ConvertedPanel& bottom = sheet->panels[0];
    std::vector<Vec3> notch;
    for (const Vec2& p : bottom.flat_outline)
        notch.push_back(bottom.origin + bottom.x_axis * p[0] + bottom.y_axis * p[1]);
    auto has = [&](const Vec3& q) {
        return std::ranges::any_of(notch, [&](const Vec3& p) { return norm(p - q) < 1e-9; });
    };
    EXPECT_TRUE(has({95, 3, 0}));
    EXPECT_TRUE(has({95, 6, 0}));
    EXPECT_TRUE(has({97, 6, 0}));
    EXPECT_FALSE(has({97, 3, 0}));
}

}  // namespace
}  // namespace cad
