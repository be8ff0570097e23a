// Panel faces and walls of a thin-walled solid. Covers: panels and walls of a real shelled box
// and block (every outline counter-clockwise with its edges paired to its points, the rim with a
// hole refused, each outer wall finding its inner face 1 mm behind); curved faces and curved edges
// from a real cylinder; each defect of a hand-made face, including the rule order; a face the
// kernel lists clockwise; which of several opposed faces is the wall behind (ties within 1e-6 keep
// the lower id, no overlap or not behind means no wall); frames on planes; inward directions and
// corner angles; the bend-setback inset and its two refusals; the simple-outline test; corner
// reliefs.
#include "sheet_metal/convert_sheet_panels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "support/special_values.h"
#include "support/thin_walled.h"

namespace cad {
namespace {

using cad::test::kNaN;

// The check is on the length of the difference, not on each coordinate, and a NaN coordinate fails
// it because no comparison with NaN holds.
void expect_near3(const Vec3& a, const Vec3& b, double tolerance = 1e-9) {
    EXPECT_LT(norm(a - b), tolerance) << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") vs (" << b[0] << ", " << b[1]
                                      << ", " << b[2] << ")";
}

// Edge k of a panel joins outline points k and k + 1, and the loop turns counter-clockwise about
// the normal.
void expect_well_formed(const TopologyDescription& topology, const PanelFace& panel) {
    const std::size_t n = panel.outline.size();
    // These two assertions guard the indexing below. In a void helper an ASSERT leaves the helper
    // alone, so the calling test goes on after a failure here.
    ASSERT_GE(n, 3u);
    ASSERT_EQ(panel.outline_edges.size(), n);
    double area = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Two faces can share an edge and walk it in opposite directions, so either order of its
        // end points is accepted. The comparison is exact, which requires outline points to be
        // unchanged copies of the topology's vertices.
        const EdgeInfo& edge = topology.edges[panel.outline_edges[k]];
        const Vec3 a = topology.vertices[edge.vertices[0]];
        const Vec3 b = topology.vertices[edge.vertices[1]];
        const Vec3 p = panel.outline[k];
        const Vec3 q = panel.outline[(k + 1) % n];
        EXPECT_TRUE((a == p && b == q) || (a == q && b == p)) << "edge " << k;
        // Fan of triangles from the first point, summing to twice the signed area about the
        // normal. For the unit square the four terms are 0, 1, 1, 0, so the sum is 2. Triangles at
        // reflex corners may count negative without spoiling the sign of the total.
        area += dot(panel.normal, cross(p - panel.outline[0], q - panel.outline[0]));
    }
    EXPECT_GT(area, 0);
}

TEST(ConvertSheetPanels, ShelledBoxPanelsAndWalls) {
    const test::ThinWalledBody box = test::shelled_open_box();
    PanelFaceCache cache(box.topology);
    // The direction alone would not single out the rim, since the inner floor faces up as well.
    // The point at z = 40 tells the two apart.
    const std::uint32_t rim = test::face_with_normal(box.topology, {0, 0, 1}, {0, 0, 40});
    for (std::uint32_t f = 0; f < box.topology.faces.size(); ++f) {
        const auto panel = panel_face(cache, f);
        if (f == rim) {
            // The rim is a flat ring, so its edges form two loops: the outside of the walls and
            // the opening.
            ASSERT_FALSE(panel.has_value());
            EXPECT_EQ(panel.error(), PanelFaceDefect::Hole);
            continue;
        }
        ASSERT_TRUE(panel.has_value()) << "face " << f;
        expect_well_formed(box.topology, panel->get());
        // The cached panel is handed out again, not analysed afresh.
        EXPECT_EQ(&panel_face(cache, f)->get(), &panel->get());
    }
    // Face ids count from 0 but messages number faces from 1, hence the + 1.
    EXPECT_EQ(owned_panel_face(cache, rim).error(),
              "face " + std::to_string(rim + 1) + " has a hole; version 1 converts faces without holes");

    // Each case names an outer face by its normal and the matching inner face by a point on it.
    // The bottom faces -z at z = 0 and its inner face passes through (50, 30, 1), which makes the
    // wall 1 mm thick.
    struct Case {
        Vec3 normal;
        Vec3 wall_point;  // a point of the inner face behind the outer one
    };
    const std::vector<Case> cases{
        {{0, 0, -1}, {50, 30, 1}}, {{1, 0, 0}, {99, 30, 20}}, {{-1, 0, 0}, {1, 30, 20}},
        {{0, 1, 0}, {50, 59, 20}}, {{0, -1, 0}, {50, 1, 20}},
    };
    for (const Case& c : cases) {
        const std::uint32_t outer = test::outer_face(box.topology, c.normal);
        // An inner face looks into the cavity, so its normal is the reverse of the outer one's.
        // Opposed normals are what make the two faces sides of one wall.
        const std::uint32_t inner = test::face_with_normal(box.topology, -c.normal, c.wall_point);
        const auto wall = wall_behind(cache, outer);
        ASSERT_TRUE(wall.has_value()) << "outer face " << outer;
        EXPECT_EQ(wall->face, inner);
        EXPECT_NEAR(wall->distance_mm, 1.0, 1e-9);
        // And back again from the inside.
        const auto back = find_wall_behind(box.topology, inner);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->face, outer);
    }
    // A face that is not a valid panel has no wall, and neither has an id past the last face. Both
    // give an empty result rather than an error or an out-of-range read.
    EXPECT_FALSE(wall_behind(cache, rim).has_value());
    EXPECT_FALSE(wall_behind(cache, 99).has_value());
}

// With no cavity in between, the face behind the top is the bottom, 40 mm away. The search itself
// does not reject such a thickness, so a caller that wants thin walls must judge the distance.
TEST(ConvertSheetPanels, BlockTopSeesItsBottom) {
    const test::ThinWalledBody block = test::solid_block();
    const std::uint32_t top = test::outer_face(block.topology, {0, 0, 1});
    const std::uint32_t bottom = test::outer_face(block.topology, {0, 0, -1});
    const auto wall = find_wall_behind(block.topology, top);
    ASSERT_TRUE(wall.has_value());
    EXPECT_EQ(wall->face, bottom);
    EXPECT_NEAR(wall->distance_mm, 40.0, 1e-9);
}

TEST(ConvertSheetPanels, CylinderFacesAreRefused) {
    // A circle of radius 5 extruded by 10 gives one cylindrical side and two flat caps, each cap
    // bounded by a circle.
    const auto kernel = new_occt_kernel();
    Profile profile;
    profile.contours.push_back(Contour{{CurveSeg::Circle{{0, 0}, 5}}});
    const auto shape = kernel->extrude(profile, ExtrudeParams{.distance = 10});
    ASSERT_TRUE(shape.has_value());
    const auto topology = kernel->topology(*shape);
    ASSERT_TRUE(topology.has_value());
    PanelFaceCache cache(*topology);
    int curved = 0, curved_edge = 0;
    for (std::uint32_t f = 0; f < topology->faces.size(); ++f) {
        const auto panel = panel_face(cache, f);
        ASSERT_FALSE(panel.has_value());
        // The side face has circular edges too, yet it must report Curved: the surface is judged
        // before the edges.
        if (topology->faces[f].surface == SurfaceKind::Cylinder) {
            ++curved;
            EXPECT_EQ(panel.error(), PanelFaceDefect::Curved);
            EXPECT_EQ(owned_panel_face(cache, f).error(),
                      "face " + std::to_string(f + 1) + " is curved; sheet-metal panels must be planar faces");
        } else {
            ++curved_edge;
            EXPECT_EQ(panel.error(), PanelFaceDefect::CurvedEdge);
        }
    }
    // The counts prove that both branches above were reached. Without them a kernel that returned
    // no faces would pass the loop.
    EXPECT_EQ(curved, 1);
    EXPECT_EQ(curved_edge, 2);
}

// Hand-made descriptions: faces as loops of vertex ids, one straight edge per consecutive pair,
// edges shared between faces that name the same pair.
struct PanelTopology {
    TopologyDescription topology;
    // Keyed by the smaller vertex id first, with the edge's index in topology.edges as the value.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> edge_ids;

    // Points are not merged: adding the same position twice gives two ids. Connectivity in these
    // descriptions therefore rests on ids, not on coordinates.
    std::uint32_t vertex(const Vec3& p) {
        topology.vertices.push_back(p);
        return static_cast<std::uint32_t>(topology.vertices.size() - 1);
    }
    std::uint32_t edge(std::uint32_t a, std::uint32_t b) {
        // Ordering the pair makes a-b and b-a the same edge. The stored edge keeps the direction
        // in which it was first named, so a neighbouring face may run against it.
        const auto key = std::minmax(a, b);
        if (const auto it = edge_ids.find(key); it != edge_ids.end()) return it->second;
        EdgeInfo e;
        e.vertices = {a, b};
        e.curve = CurveKind::Line;
        topology.edges.push_back(e);
        return edge_ids[key] = static_cast<std::uint32_t>(topology.edges.size() - 1);
    }
    // A face over one or more loops of vertex ids.
    std::uint32_t face(const std::vector<std::vector<std::uint32_t>>& loops, const Vec3& normal) {
        // The normal is stored exactly as passed, which lets cases supply a long, zero or NaN
        // normal.
        FaceInfo f;
        f.normal = normal;
        f.surface = SurfaceKind::Plane;
        for (const auto& loop : loops) {
            // The modulo joins the last vertex back to the first. Loops are appended one after
            // another with no marker between them, so the code under test must find the loops
            // again from the shared vertices.
            for (std::size_t i = 0; i < loop.size(); ++i) f.edges.push_back(edge(loop[i], loop[(i + 1) % loop.size()]));
        }
        topology.faces.push_back(f);
        return static_cast<std::uint32_t>(topology.faces.size() - 1);
    }
    // A rectangle in the plane z, listed counter-clockwise about `normal_z` (+1 or -1).
    std::uint32_t rectangle(double x0, double y0, double x1, double y1, double z, double normal_z) {
        // Four new vertices per call, so two rectangles share no edges even where they touch.
        std::vector<std::uint32_t> ids{vertex({x0, y0, z}), vertex({x1, y0, z}), vertex({x1, y1, z}),
                                       vertex({x0, y1, z})};
        if (normal_z < 0) std::reverse(ids.begin(), ids.end());
        return face({ids}, {0, 0, normal_z});
    }
};

TEST(ConvertSheetPanels, DefectsOfHandMadeFaces) {
    struct Case {
        std::string name;
        // The builder may alter the topology after adding the face, which is how most defects are
        // made. One that adds nothing leaves id 0 out of range, the Missing case.
        std::function<void(PanelTopology&)> build;  // the face under test is face 0
        std::optional<PanelFaceDefect> defect;      // none: a panel
    };
    // A second call makes four new vertices at the same places, so the two-loops case gets two
    // separate rings and not one ring with repeated edges.
    auto square = [](PanelTopology& t, double z = 0) {
        return std::vector<std::uint32_t>{t.vertex({0, 0, z}), t.vertex({1, 0, z}), t.vertex({1, 1, z}),
                                          t.vertex({0, 1, z})};
    };
    const std::vector<Case> cases{
        {"triangle",
         [](PanelTopology& t) {
             t.face({{t.vertex({0, 0, 0}), t.vertex({1, 0, 0}), t.vertex({0, 1, 0})}}, {0, 0, 1});
         },
         std::nullopt},
        {"unnormalised normal",
         [&](PanelTopology& t) {
             // The given length of 7 must not survive: the shared check below expects the panel's
             // normal to be (0, 0, 1).
             t.face({square(t)}, {0, 0, 7});
         },
         std::nullopt},
        {"missing", [](PanelTopology&) {}, PanelFaceDefect::Missing},
        {"cylinder",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             t.topology.faces[0].surface = SurfaceKind::Cylinder;
         },
         PanelFaceDefect::Curved},
        {"arc edge",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             t.topology.edges[2].curve = CurveKind::Circle;
         },
         PanelFaceDefect::CurvedEdge},
        {"bad edge listed before the arc",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             t.topology.edges[2].curve = CurveKind::Circle;
             // Edge id 99 does not exist and now precedes the arc. The result is NotSimpleLoop and
             // not CurvedEdge, so the first bad edge in listed order decides.
             t.topology.faces[0].edges.insert(t.topology.faces[0].edges.begin(), 99);
         },
         PanelFaceDefect::NotSimpleLoop},
        {"two loops",
         [&](PanelTopology& t) {
             t.face({square(t), square(t)}, {0, 0, 1});
         },
         PanelFaceDefect::Hole},
        {"loop touching itself",
         [](PanelTopology& t) {
             // Four of the six edges meet at this vertex, so a walk from it can close after three
             // edges with three left over. That is reported as a hole, just like two separate
             // loops.
             const auto c = t.vertex({0, 0, 0});
             t.face({{c, t.vertex({1, 0, 0}), t.vertex({1, 1, 0}), c, t.vertex({-1, 0, 0}), t.vertex({-1, -1, 0})}},
                    {0, 0, 1});
         },
         PanelFaceDefect::Hole},
        {"dangling edge",
         [&](PanelTopology& t) {
             const auto ids = square(t);
             t.face({ids}, {0, 0, 1});
             // The extra edge starts at a corner of the closed square and ends at a vertex no
             // other edge uses. It cannot form a second loop, so the defect is NotSimpleLoop and
             // not Hole.
             t.topology.faces[0].edges.push_back(t.edge(ids[0], t.vertex({-1, -1, 0})));
         },
         PanelFaceDefect::NotSimpleLoop},
        {"no edges",
         [](PanelTopology& t) {
             t.face({}, {0, 0, 1});
         },
         PanelFaceDefect::NotSimpleLoop},
        {"edge twice",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             // The ring still closes by its vertices, but a repeated edge would give its end
             // points three edge entries each instead of two.
             t.topology.faces[0].edges.push_back(t.topology.faces[0].edges[0]);
         },
         PanelFaceDefect::NotSimpleLoop},
        {"edge with one vertex",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             t.topology.edges[1].vertices = {t.topology.edges[1].vertices[0]};
         },
         PanelFaceDefect::NotSimpleLoop},
        {"vertex out of range",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             // Vertices 2 and 3 are dropped while edges still name them, so ids must be checked
             // before they are used as indices.
             t.topology.vertices.resize(2);
         },
         PanelFaceDefect::NotSimpleLoop},
        {"zero normal",
         [&](PanelTopology& t) {
             // A zero normal has no direction, so neither the plane nor the turning sense of the
             // loop can be settled.
             t.face({square(t)}, {0, 0, 0});
         },
         PanelFaceDefect::NotSimpleLoop},
        {"NaN normal",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, kNaN, 1});
         },
         PanelFaceDefect::NotSimpleLoop},
        {"NaN point",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             t.topology.vertices[2][0] = kNaN;
         },
         PanelFaceDefect::NotSimpleLoop},
        {"point off the plane",
         [&](PanelTopology& t) {
             t.face({square(t)}, {0, 0, 1});
             // One corner is lifted 0.001 off the plane of the other three, which is already more
             // than the flatness check allows.
             t.topology.vertices[2][2] = 1e-3;
         },
         PanelFaceDefect::NotSimpleLoop},
        {"points on one line",
         [](PanelTopology& t) {
             // The ids form a proper closed ring of three edges, but it encloses no area and so
             // has no turning sense.
             t.face({{t.vertex({0, 0, 0}), t.vertex({1, 0, 0}), t.vertex({2, 0, 0})}}, {0, 0, 1});
         },
         PanelFaceDefect::NotSimpleLoop},
    };
    for (const Case& c : cases) {
        PanelTopology t;
        c.build(t);
        // Built after the case's builder has run, so the cache sees the finished topology. A new
        // cache per case keeps results from carrying over.
        PanelFaceCache cache(t.topology);
        const auto panel = panel_face(cache, 0);
        if (c.defect) {
            ASSERT_FALSE(panel.has_value()) << c.name;
            EXPECT_EQ(panel.error(), *c.defect) << c.name;
        } else {
            ASSERT_TRUE(panel.has_value()) << c.name;
            expect_well_formed(t.topology, panel->get());
            expect_near3(panel->get().normal, {0, 0, 1});
        }
    }
}

TEST(ConvertSheetPanels, ClockwiseFaceComesOutCounterClockwise) {
    PanelTopology t;
    const std::vector<std::uint32_t> v{t.vertex({0, 0, 0}), t.vertex({0, 1, 0}), t.vertex({1, 1, 0}),
                                       t.vertex({1, 0, 0})};
    // The normal says +z while the loop runs the other way, so the panel has to follow the normal
    // and turn the loop round.
    t.face({v}, {0, 0, 1});  // edges 0..3 run 0-1, 1-2, 2-3, 3-0: clockwise about +z
    PanelFaceCache cache(t.topology);
    const auto panel = owned_panel_face(cache, 0);
    ASSERT_TRUE(panel.has_value());
    // Walked 0, 1, 2, 3 then reversed: it starts where the walk ended.
    EXPECT_EQ(panel->outline, (std::vector<Vec3>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
    // Reversing the points shifts the edges by one. The outline now visits vertices 3, 2, 1, 0, so
    // its sides are 3-2, 2-1, 1-0 and 0-3, which are edges 2, 1, 0 and 3. Simply reversing the
    // edge list to 3, 2, 1, 0 would pair edges with the wrong points.
    EXPECT_EQ(panel->outline_edges, (std::vector<std::uint32_t>{2, 1, 0, 3}));
    expect_well_formed(t.topology, *panel);
}

TEST(ConvertSheetPanels, WallBehindChoosesTheNearestOverlappingOpposedFace) {
    struct Candidate {
        double x0, x1;  // the candidate rectangle spans x0..x1 by 0..10
        // Positive depth lies behind the panel, which faces +z, so the rectangle is placed at z =
        // -depth. A negative depth puts it in front.
        double depth;   // how far behind the panel at z = 0
        double normal_z;
    };
    struct Case {
        std::string name;
        std::vector<Candidate> candidates;  // faces 1, 2, ...
        // The panel is face 0, so candidate i in the list is face i + 1.
        std::optional<WallBehind> wall;
    };
    // A later face replaces the held one when it is nearer by more than 1e-6. With depths
    // 2.0000018, 2.0000009, 2.0 the second is nearer by 9e-7 and loses, while the third is nearer
    // than the held first by 1.8e-6 and wins. With 2.0000009 held first, 2.0 is nearer by 9e-7 and
    // the first stays. The order of the faces therefore matters.
    const std::vector<Case> cases{
        {"ties keep the lower id", {{0, 10, 2.0, -1}, {0, 10, 2.0000005, -1}}, WallBehind{1, 2.0}},
        {"ties keep the lower id, nearer second", {{0, 10, 2.0000005, -1}, {0, 10, 2.0, -1}}, WallBehind{1, 2.0000005}},
        {"nearer by more than the tie", {{0, 10, 2.0, -1}, {0, 10, 1.5, -1}}, WallBehind{2, 1.5}},
        // The nearest face is within the tie of the face held first, so the first stays; in the
        // next case the face held first is farther out, and the nearest replaces it.
        {"ties are judged against the face held",
         {{0, 10, 2.0000009, -1}, {0, 10, 2.0000018, -1}, {0, 10, 2.0, -1}},
         WallBehind{1, 2.0000009}},
        {"a tie chain ends at the nearest",
         {{0, 10, 2.0000018, -1}, {0, 10, 2.0000009, -1}, {0, 10, 2.0, -1}},
         WallBehind{3, 2.0}},
        {"partial overlap counts", {{5, 15, 1.0, -1}}, WallBehind{1, 1.0}},
        {"beside it, touching only along an edge", {{10, 20, 1.0, -1}}, std::nullopt},
        {"far beside it", {{30, 40, 1.0, -1}}, std::nullopt},
        {"facing the same way", {{0, 10, 1.0, 1}}, std::nullopt},
        {"in front of it", {{0, 10, -1.0, -1}}, std::nullopt},
        {"in its own plane", {{0, 10, 0.0, -1}}, std::nullopt},
        {"non-overlapping nearer face does not hide the wall",
         {{30, 40, 0.5, -1}, {0, 10, 1.0, -1}},
         WallBehind{2, 1.0}},
    };
    for (const Case& c : cases) {
        PanelTopology t;
        t.rectangle(0, 0, 10, 10, 0, 1);
        for (const Candidate& k : c.candidates) t.rectangle(k.x0, 0, k.x1, 10, -k.depth, k.normal_z);
        PanelFaceCache cache(t.topology);
        const auto wall = wall_behind(cache, 0);
        // Agreement on whether a wall exists comes first, so that both optionals hold a value when
        // they are read below.
        ASSERT_EQ(wall.has_value(), c.wall.has_value()) << c.name;
        if (wall) {
            EXPECT_EQ(wall->face, c.wall->face) << c.name;
            // The tolerance is far below the tie width, so a result of 2.0 where 2.0000005 is
            // expected would fail.
            EXPECT_NEAR(wall->distance_mm, c.wall->distance_mm, 1e-12) << c.name;
        }
    }
}

TEST(ConvertSheetPanels, FramesOnPlanes) {
    struct Case {
        // The hint gives the x axis once its part along the normal is removed: (3, 0, 5) on a
        // plane facing z becomes (3, 0, 0), then (1, 0, 0). A hint parallel to the normal, either
        // way round, leaves nothing and calls for a fallback axis.
        Vec3 normal, origin, hint;
        Vec3 x;
    };
    const std::vector<Case> cases{
        {{0, 0, 2}, {1, 2, 3}, {3, 0, 5}, {1, 0, 0}},
        {{0, 0, 1}, {0, 0, 0}, {0, 0, 4}, {1, 0, 0}},   // hint along the normal: world x
        {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}},  // and world y when the normal is near x
        {{0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {std::sqrt(0.5), 0, std::sqrt(0.5)}},
    };
    for (const Case& c : cases) {
        const PlaneFrame f = plane_frame(c.normal, c.origin, c.hint);
        EXPECT_EQ(f.origin, c.origin);
        expect_near3(f.x_axis, c.x);
        // The y axis is normal cross x, which keeps the frame right-handed and its normal on the
        // side of the given one.
        expect_near3(f.y_axis, cross(normalized(c.normal), f.x_axis));
        expect_near3(f.normal(), normalized(c.normal));
    }
    // A face frame depends only on the plane: any two of its points give the same frame.
    const Vec3 n = normalized(Vec3{1, 2, 2});
    // Both offsets are perpendicular to (1, 2, 2), so the points (4, 3, 4) and (2, 6, 2) lie on
    // one plane, 6 from the world origin. The frame's origin is the foot of the perpendicular, n *
    // 6 = (2, 4, 4). The normal is passed once at length 3 and once at length 1, since its length
    // must not matter.
    const PlaneFrame a = fixed_face_frame(n * 3.0, n * 6.0 + Vec3{2, -1, 0});
    const PlaneFrame b = fixed_face_frame(n, n * 6.0 + Vec3{0, 2, -2});
    expect_near3(a.origin, n * 6.0);
    expect_near3(a.origin, b.origin);
    expect_near3(a.x_axis, b.x_axis);
    const Vec2 uv = frame_coordinates(a, a.origin + a.x_axis * 2.0 - a.y_axis * 3.0);
    EXPECT_NEAR(uv[0], 2, 1e-12);
    EXPECT_NEAR(uv[1], -3, 1e-12);
}

TEST(ConvertSheetPanels, InwardDirectionsAndCornerAngles) {
    // An L in the plane z = 5 seen from +z, with one reflex corner at (1, 1).
    PanelFace panel;
    panel.outline = {{0, 0, 5}, {2, 0, 5}, {2, 1, 5}, {1, 1, 5}, {1, 2, 5}, {0, 2, 5}};
    panel.outline_edges = {0, 1, 2, 3, 4, 5};
    panel.normal = {0, 0, 1};
    // Entry k is the interior angle at outline point k. The six add up to 720 degrees, as they
    // must for a hexagon, and the reflex corner has to read 270 and not 90.
    const std::vector<double> angles{90, 90, 90, 270, 90, 90};
    // Entry k belongs to the edge from point k to k + 1 and equals normal cross edge direction.
    // Edge 3 runs along +y from (1, 1), so its inward side is z cross y = -x. This relies on the
    // loop being counter-clockwise about the normal.
    const std::vector<Vec3> inward{{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(outline_corner_angle(panel, k), angles[k], 1e-9) << k;
        expect_near3(edge_inward_direction(panel, k), inward[k]);
    }
    panel.outline = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_NEAR(outline_corner_angle(panel, 1), 45, 1e-9);
}

TEST(ConvertSheetPanels, BendSetbackInset) {
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        std::string name;
        std::vector<Vec2> loop;
        // Setback k moves the edge from point k to k + 1 inwards, and new corner k is where moved
        // edges k - 1 and k meet. For {1, 2, 3, 4} on the square the sides become y = 1, x = 8, y
        // = 7 and x = 4, so corner 0 is (4, 1).
        std::vector<double> setbacks;
        std::vector<Vec2> inset;  // empty with a message
        std::string message;
    };
    const std::string straight = "a bend ends where its edge continues straight on";
    const std::string no_flat = "a bend's setback leaves no flat material";
    // The first two edges lie on one line, so their moved lines are parallel and have no crossing
    // point. Setbacks 5e-7 apart are taken as equal, while 1.0 against 1.1 would need a step and
    // is refused.
    const std::vector<Vec2> collinear{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    // In the strip of height 2, setbacks of 1.5 from both sides make the edges pass each other,
    // and 1 from both leaves zero height. Both are refused, so a remaining width of exactly
    // nothing does not count as flat material.
    const std::vector<Case> cases{
        {"no setbacks", square, {0, 0, 0, 0}, square, ""},
        {"bottom edge moved up", square, {1, 0, 0, 0}, {{0, 1}, {10, 1}, {10, 10}, {0, 10}}, ""},
        {"every edge moved in", square, {1, 2, 3, 4}, {{4, 1}, {8, 1}, {8, 7}, {4, 7}}, ""},
        {"collinear edges within tolerance",
         collinear,
         {1.0, 1.0000005, 0, 0, 0},
         {{0, 1}, {5, 1.0000005}, {10, 1.0000005}, {10, 10}, {0, 10}},
         ""},
        {"collinear edges set back apart", collinear, {1.0, 1.1, 0, 0, 0}, {}, straight},
        {"setback past half a strip", {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, {1.5, 0, 1.5, 0}, {}, no_flat},
        {"setback exactly closing a strip", {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, {1, 0, 1, 0}, {}, no_flat},
        {"empty loop", {}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        const auto inset = check_bend_setback(c.loop, c.setbacks);
        if (!c.message.empty()) {
            ASSERT_FALSE(inset.has_value()) << c.name;
            EXPECT_EQ(inset.error(), c.message) << c.name;
            continue;
        }
        // The streamed error() is evaluated just when the assertion fails, so it is not read from
        // a result that holds a value.
        ASSERT_TRUE(inset.has_value()) << c.name << ": " << inset.error();
        ASSERT_EQ(inset->size(), c.inset.size()) << c.name;
        for (std::size_t k = 0; k < c.inset.size(); ++k) {
            EXPECT_NEAR((*inset)[k][0], c.inset[k][0], 1e-9) << c.name << " " << k;
            // Looser in y than in x because the collinear case allows the shared corner to sit at
            // either of two setbacks 5e-7 apart.
            EXPECT_NEAR((*inset)[k][1], c.inset[k][1], 1e-6) << c.name << " " << k;
        }
    }
}

TEST(ConvertSheetPanels, SimpleOutlines) {
    struct Case {
        std::string name;
        std::vector<Vec2> loop;
        bool simple;
    };
    // Simple here also demands a counter-clockwise loop with positive area. The bow tie's fifth
    // point (-1, 1) gives it a signed area of +1, where the four-point figure would have 0. The
    // area test therefore cannot reject it, and the crossing at (1, 1) has to be found.
    const std::vector<Case> cases{
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"clockwise", {{0, 0}, {0, 1}, {1, 0}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"points on a line", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"not finite", {{0, 0}, {1, 0}, {kNaN, 1}}, false},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}, false},
        // A notch whose tip touches the opposite edge: touching is not crossing.
        {"vertex touching an edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, true},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_simple_outline(c.loop), c.simple) << c.name;
}

TEST(ConvertSheetPanels, CornerReliefOutlines) {
    const Vec2 c{1, 1};
    // From c, go 2 along the first direction, then 3 along the second: (3, 1), (3, 4), and back to
    // (1, 4). The corner c itself is not returned, as these points take its place in the outline.
    EXPECT_EQ(corner_relief_outline(c, {1, 0}, {0, 1}, 2, 3, false), (std::vector<Vec2>{{3, 1}, {3, 4}, {1, 4}}));
    // Rounded, but the directions are 80 degrees apart: still the rectangle's three points.
    const double r80 = 80 * std::numbers::pi / 180;
    EXPECT_EQ(corner_relief_outline(c, {1, 0}, {std::cos(r80), std::sin(r80)}, 2, 3, true).size(), 3u);

    // Rounded with the sides along -x and +y: the far corner becomes a quarter circle of radius 2
    // about m = u - r a - r b, from u - r b to u - r a.
    const Vec2 a{-1, 0}, b{0, 1};
    const std::vector<Vec2> rounded = corner_relief_outline(c, a, b, 2, 3, true);
    // One point on the first side, nine for the quarter circle drawn as eight chords, and one on
    // the second side. The radius equals the width of 2, so the arc ends at (1, 4), where the last
    // point lies too.
    ASSERT_EQ(rounded.size(), 11u);
    const Vec2 u{-1, 4};
    // Here u is (-1, 4), so m is (1, 2). The arc runs from (-1, 2) to (1, 4).
    const Vec2 m = u - a * 2.0 - b * 2.0;
    EXPECT_EQ(rounded.front(), (Vec2{-1, 1}));
    EXPECT_EQ(rounded.back(), (Vec2{1, 4}));
    EXPECT_NEAR(norm(rounded[1] - (u - b * 2.0)), 0, 1e-12);
    EXPECT_NEAR(norm(rounded[9] - (u - a * 2.0)), 0, 1e-12);
    for (std::size_t j = 1; j <= 9; ++j) EXPECT_NEAR(norm(rounded[j] - m), 2, 1e-12) << j;
    // The arc bulges towards the far corner u.
    EXPECT_LT(norm(rounded[5] - u), 2);
}

TEST(ConvertSheetPanelsDeathTest, CallerErrorsStop) {
    PanelFace triangle;
    triangle.outline = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.outline_edges = {0, 1, 2};
    // EXPECT_DEATH runs the call in a child process and searches its error output for the text, so
    // the checks after it still run. Index 3 of 3 is the first one out of range: indices are not
    // wrapped round the loop.
    EXPECT_DEATH(edge_inward_direction(triangle, 3), "outline index 3 of 3");
    EXPECT_DEATH(outline_corner_angle(triangle, 7), "outline index 7 of 3");
    // A wrong number of setbacks stops the program, whereas geometry that cannot be inset comes
    // back as an error message. Callers must pass one setback per edge, with 0 for an edge without
    // a bend.
    EXPECT_DEATH((void)check_bend_setback({{0, 0}, {1, 0}, {0, 1}}, {1, 1}), "2 setbacks for 3 edges");
}

}  // namespace
}  // namespace cad
