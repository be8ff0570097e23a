// Mate entities: the keys and labels of real kernel bodies (a unit cube and a cylinder), the key
// text rules on hand-made descriptions (canonical edge directions, negative zeros, repeated keys,
// the per-group limit, nearly equal circle centres), the standard origin entities and their
// labels, the lookup of a mate side by exact key, and a seed entity carried to a pattern instance.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/mate_entities.h"
#include "assembly/placement.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

using test::fixed_id;
using test::ok;

// Keeps the list's order, so one comparison of the result checks both the keys and how the
// entities are sorted.
std::vector<std::string> signatures(const std::vector<MateEntityGeometry>& entities) {
    std::vector<std::string> out;
    for (const MateEntityGeometry& e : entities) out.push_back(e.signature);
    return out;
}

std::vector<std::string> labels(const std::vector<MateEntityGeometry>& entities) {
    std::vector<std::string> out;
    for (const MateEntityGeometry& e : entities) out.push_back(e.label);
    return out;
}

// The geometry matching the kind is present and nothing else.
bool keeps_one_geometry(const MateEntityGeometry& e) {
    // Each has_value() counts as 0 or 1 in the sum, so 1 means exactly one of the four optionals
    // is filled.
    const int present = e.plane.has_value() + e.axis.has_value() + e.point.has_value() + e.cylinder.has_value();
    // The count alone would accept an entity of kind Plane that carries only an axis; this ties
    // the filled optional to the kind.
    const bool matching = (e.kind == MateEntityKind::Plane && e.plane) || (e.kind == MateEntityKind::Axis && e.axis) ||
                          (e.kind == MateEntityKind::Point && e.point) ||
                          (e.kind == MateEntityKind::Cylinder && e.cylinder);
    return present == 1 && matching;
}

// GoogleTest builds a new fixture object for each test, so every test has its own kernel and no
// body passes from one test to the next.
class KernelBodies : public ::testing::Test {
protected:
    // Extrudes the profile to the height and returns the topology of that body. Each call builds a
    // new body, which lets a test call it twice with the same input and compare the keys.
    TopologyDescription describe(const Profile& profile, double height) {
        return ok(kernel.topology(ok(kernel.extrude(profile, test::distance(height)))));
    }
    OcctKernel kernel;
};

// The list comes in groups: planes at 0 to 5, edges at 6 to 17, vertices at 18 to 25. The fixed
// offsets in this test rest on that order, and the numbers in the labels start again at 1 in each
// group.
TEST_F(KernelBodies, UnitCubeGivesSixPlanesTwelveLinesEightVertices) {
    const std::vector<MateEntityGeometry> entities =
        list_mate_entities(describe(test::profile_of({test::rect_contour(0, 0, 1, 1)}), 1));
    // An assertion that stops the test, because the slices and indexes below would run past the
    // end of a shorter list.
    ASSERT_EQ(entities.size(), 6u + 12u + 8u);
    EXPECT_TRUE(std::all_of(entities.begin(), entities.end(), keeps_one_geometry));

    const std::vector<MateEntityGeometry> planes(entities.begin(), entities.begin() + 6);
    std::set<std::string> sides;
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(planes[k].kind, MateEntityKind::Plane);
        const std::string prefix = "Plane " + std::to_string(k + 1) + " (";
        // Stops the test on a mismatch, since the next line cuts the label by the prefix length.
        // For "Plane 1 (top)" the prefix has 9 of the 13 characters, and 13 - 9 - 1 leaves the 3
        // of "top", without the closing bracket.
        ASSERT_TRUE(planes[k].label.starts_with(prefix)) << planes[k].label;
        sides.insert(planes[k].label.substr(prefix.size(), planes[k].label.size() - prefix.size() - 1));
    }
    // Six planes filling a set of six names means that no side is named twice. Which number a side
    // gets follows from the key order and is not fixed here.
    EXPECT_EQ(sides, (std::set<std::string>{"-x", "+x", "-y", "+y", "bottom", "top"}));
    EXPECT_TRUE(std::is_sorted(planes.begin(), planes.end(),
                               [](const auto& a, const auto& b) { return a.signature < b.signature; }));
    const std::vector<std::string> plane_keys = signatures(planes);
    // The top face of the cube: its centre at (0.5, 0.5, 1) and its outward normal. It is searched
    // for rather than indexed because its place depends on the sorting of the keys.
    EXPECT_NE(std::find(plane_keys.begin(), plane_keys.end(), "plane:0.5,0.5,1;0,0,1"), plane_keys.end());

    for (std::size_t k = 0; k < 12; ++k) {
        const MateEntityGeometry& edge = entities[6 + k];
        EXPECT_EQ(edge.kind, MateEntityKind::Axis);
        EXPECT_EQ(edge.label, "Edge " + std::to_string(k + 1) + " (line)");
        // Canonical directions of axis-parallel edges carry no minus sign at all.
        EXPECT_TRUE(edge.signature.starts_with("line:")) << edge.signature;
        // All coordinates of this cube lie between 0 and 1, so a minus could only come from a
        // direction. An edge running from (1,0,0) to (0,0,0) must therefore give 1,0,0, with
        // neither -1 nor -0 in the text.
        EXPECT_EQ(edge.signature.find('-'), std::string::npos) << edge.signature;
    }
    const std::vector<MateEntityGeometry> vertices(entities.begin() + 18, entities.end());
    EXPECT_EQ(labels(vertices), (std::vector<std::string>{"Vertex 1", "Vertex 2", "Vertex 3", "Vertex 4", "Vertex 5",
                                                          "Vertex 6", "Vertex 7", "Vertex 8"}));
    // Vertices are numbered in the order of their keys, so the corner at the origin comes first
    // and the one at (1,1,1) last.
    EXPECT_EQ(vertices.front().signature, "point:0,0,0");
    EXPECT_EQ(vertices.back().signature, "point:1,1,1");

    // The same body described again gives the same keys: stored sides keep resolving.
    EXPECT_EQ(list_mate_entities(describe(test::profile_of({test::rect_contour(0, 0, 1, 1)}), 1)), entities);
}

// A cylinder of radius 5 and height 10, standing on the origin along z.
TEST_F(KernelBodies, CylinderGivesItsAxisCylinderAndCirclePlanes) {
    const std::vector<MateEntityGeometry> entities =
        list_mate_entities(describe(test::profile_of({test::circle_contour(0, 0, 5)}), 10));
    EXPECT_TRUE(std::all_of(entities.begin(), entities.end(), keeps_one_geometry));
    std::vector<std::string> cylinders, axes;
    for (const MateEntityGeometry& e : entities) {
        if (e.kind == MateEntityKind::Cylinder) cylinders.push_back(e.signature + " " + e.label);
        if (e.kind == MateEntityKind::Axis) axes.push_back(e.signature);
    }
    ASSERT_EQ(cylinders.size(), 1u);
    // The key starts at the centre of one end circle and points to the other, so the sense depends
    // on which circle is met first. Both texts describe the same cylinder, and the label names the
    // axis without a sign.
    const bool upward = cylinders[0] == "cylinder:0,0,0;0,0,1;5 Cylinder 1 (z)";
    const bool downward = cylinders[0] == "cylinder:0,0,10;0,0,-1;5 Cylinder 1 (z)";
    EXPECT_TRUE(upward || downward) << cylinders[0];
    // The face's own axis and one per boundary circle, along its cap's outward normal. The kernel
    // gives the bottom cap's normal with negative zeros, and keys are never canonicalised but for
    // straight edges, so they stay in the text.
    EXPECT_EQ(axes.size(), 3u);
    // With either sense, the face's own axis differs in text from both circle axes: upward it is
    // axis:0,0,0;0,0,1, downward axis:0,0,10;0,0,-1. That is why three axes stay in the list and
    // none collapses.
    EXPECT_NE(std::find(axes.begin(), axes.end(), "axis:0,0,0;-0,-0,-1"), axes.end());
    EXPECT_NE(std::find(axes.begin(), axes.end(), "axis:0,0,10;0,0,1"), axes.end());

    std::vector<std::string> edges;
    for (const MateEntityGeometry& e : entities) {
        // Selected by label and not by kind, because a circular edge is listed as a Plane entity,
        // just like a flat face.
        if (e.label.starts_with("Edge ")) edges.push_back(e.signature + " " + e.label);
    }
    // The seam is no straight sharp edge, so only the two circles key, as planes.
    EXPECT_EQ(edges, (std::vector<std::string>{"circle-plane:0,0,0;-0,-0,-1 Edge 1 (circle)",
                                               "circle-plane:0,0,10;0,0,1 Edge 2 (circle)"}));
}

// ---- hand-made descriptions for the key rules ----------------------------------------------------

TopologyDescription straight_edges(const std::vector<std::pair<Vec3, Vec3>>& segments) {
    // Gives every segment two vertices of its own, even where segments touch, so segment k uses
    // vertices 2k and 2k + 1.
    TopologyDescription td;
    for (const auto& [from, to] : segments) {
        // Must be read before the two pushes: for the second segment the size is 2, and the edge
        // gets vertices 2 and 3.
        const auto first = static_cast<std::uint32_t>(td.vertices.size());
        td.vertices.push_back(from);
        td.vertices.push_back(to);
        EdgeInfo edge;
        edge.vertices = {first, first + 1};
        // The midpoint is stored in the edge, so it stays as it is when a test later replaces the
        // vertices.
        edge.midpoint = (from + to) * 0.5;
        edge.curve = CurveKind::Line;
        td.edges.push_back(edge);
    }
    return td;
}

// The direction is scaled to length 1 and then turned so that its first component that is not
// nearly zero becomes positive. The position in the key is the edge's midpoint.
TEST(MateEntityKeys, StraightEdgeDirectionsAreCanonical) {
    struct Case {
        Vec3 from, to;
        const char* key;
    };
    // In the last row the direction is (5e-14, 0, -1). Its x is treated as zero, so z decides and
    // the whole vector is turned, which leaves the tiny x negative. Deciding by x would let
    // rounding noise choose the sign.
    const Case cases[] = {
        {{5, 0, 0}, {0, 0, 0}, "line:2.5,0,0;1,0,0"},
        {{0, 0, 4}, {0, 0, 0}, "line:0,0,2;0,0,1"},
        {{0, 0, 0}, {0, -2, 0}, "line:0,-1,0;0,1,0"},                                     // sign taken from y
        {{0, 0, 0}, {1e-13, 0, -2}, "line:0.00000000000005,0,-1;-0.00000000000005,0,1"},  // x too small to decide
    };
    for (const Case& c : cases) {
        const auto key = line_entity_key(straight_edges({{c.from, c.to}}), 0);
        ASSERT_TRUE(key) << c.key;
        EXPECT_EQ(key->signature, c.key);
        EXPECT_EQ(key->kind, MateEntityKind::Axis);
        EXPECT_TRUE(key->label.empty());
    }
    // The topology has one edge, so index 1 is just past the end and gives no key.
    EXPECT_FALSE(line_entity_key(straight_edges({{{0, 0, 0}, {1, 0, 0}}}), 1));
}

TEST(MateEntityKeys, NegativeZeroOfAFaceNormalIsKept) {
    TopologyDescription td;
    FaceInfo face;
    face.centroid = {1, 2, 3};
    // The length of 2 also shows that normals are scaled: dividing by 2 gives (-0, 0, 1), and the
    // negative zero survives the division.
    face.normal = {-0.0, 0, 2};
    face.surface = SurfaceKind::Plane;
    td.faces.push_back(face);
    FaceInfo degenerate = face;
    // A normal of length zero has no direction, so this face gives no entity and the list below
    // holds one plane, not two.
    degenerate.normal = {0, 0, 0};
    td.faces.push_back(degenerate);
    const std::vector<MateEntityGeometry> entities = list_mate_entities(td);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].signature, "plane:1,2,3;-0,0,1");
    EXPECT_EQ(entities[0].label, "Plane 1 (top)");
}

TEST(MateEntityKeys, RepeatedEdgeKeysCollapseAndVerticesStopAt1500) {
    // The same segment in both directions. The canonical direction makes the two keys equal, and
    // the list keeps one of them.
    TopologyDescription td = straight_edges({{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {0, 0, 0}}});
    // The edges keep their vertex indices 0 to 3 while the points under them change. Their stored
    // midpoints remain (1,0,0), as the key below shows; midpoints worked out from the new vertices
    // would be 0.5 and 2.5.
    td.vertices.clear();
    for (int i = 0; i < 2000; ++i) td.vertices.push_back({static_cast<double>(i), 0, 0});
    // The two edges now run along +x from the same midpoint, so they key alike.
    const std::vector<MateEntityGeometry> entities = list_mate_entities(td);
    // The limit counts the vertices alone: 2000 are cut to 1500, and the one edge left comes on
    // top, 1501 in all.
    ASSERT_EQ(entities.size(), 1u + 1500u);
    EXPECT_EQ(entities[0].signature, "line:1,0,0;1,0,0");
    EXPECT_EQ(entities[0].label, "Edge 1 (line)");
    // Byte order, not numeric order: "point:1000,..." sorts before "point:2,...".
    EXPECT_EQ(entities[1].signature, "point:0,0,0");
    // The vertices begin at index 1, so this is the third one. The order is 0, 1, 10, because the
    // comma after the 1 sorts before the digit 0.
    EXPECT_EQ(entities[3].signature, "point:10,0,0");
    EXPECT_EQ(entities[1500].label, "Vertex 1500");
    std::vector<std::string> all;
    for (int i = 0; i < 2000; ++i) all.push_back("point:" + std::to_string(i) + ",0,0");
    std::sort(all.begin(), all.end());
    // The keys are sorted before the cut: the last one kept is the 1500th of all 2000 in byte
    // order, not the vertex with x = 1499.
    EXPECT_EQ(entities.back().signature, all[1499]);
}

TEST(MateEntityKeys, CylinderNeedsTwoDistinctCircleCentres) {
    // Builds a single cylindrical face bounded by circles of radius 3, two with the same centre
    // and a third at the given one, so only the third can give the axis a direction.
    const auto cylinder_face = [](Vec3 second_centre) {
        TopologyDescription td;
        for (const Vec3& c : {Vec3{0, 0, 0}, Vec3{0, 0, 0}, second_centre}) {
            EdgeInfo edge;
            edge.curve = CurveKind::Circle;
            edge.circle = CircleInfo{c, 3, {0, 0, 1}, true};
            edge.faces = {0};
            td.edges.push_back(edge);
        }
        FaceInfo face;
        face.surface = SurfaceKind::Cylinder;
        face.edges = {0, 1, 2, 7};  // a repeated centre and an index past the edge list
        td.faces.push_back(face);
        return list_mate_entities(td);
    };
    // Centres 1e-10 apart count as one point. Without a second centre the face has no axis
    // direction, so it gives neither an axis nor a cylinder.
    const std::vector<MateEntityGeometry> close = cylinder_face({0, 0, 1e-10});
    EXPECT_TRUE(close.empty()) << close.size();

    const std::vector<MateEntityGeometry> apart = cylinder_face({0, 0, -4});
    ASSERT_EQ(apart.size(), 2u);
    // The axis runs from the first centre to the distinct one: (0,0,-4) scaled to length 1 is
    // (0,0,-1). Unlike a straight edge it is not turned to the positive side, though the label
    // still says z.
    EXPECT_EQ(apart[0].signature, "axis:0,0,0;0,0,-1");
    EXPECT_EQ(apart[0].label, "Axis 1 (z)");
    EXPECT_EQ(apart[1].signature, "cylinder:0,0,0;0,0,-1;3");
    EXPECT_EQ(apart[1].cylinder, (MateCylinder{{0, 0, 0}, {0, 0, -1}, 3}));
}

TEST(MateEntityKeys, NumbersArePositionalAndShortest) {
    // Small and large numbers are written out without an exponent, with no more digits than are
    // needed to read back the same double. This is why 0.1 + 0.2 shows all its digits while 0.5
    // stays short.
    EXPECT_EQ(mate_key_vector({1.0, 0.5, 1e-7}), "1,0.5,0.0000001");
    EXPECT_EQ(mate_key_vector({-0.0, 123456789012.0, 0.1 + 0.2}), "-0,123456789012,0.30000000000000004");
    // An axis keeps the sense it was found in.
    EXPECT_EQ(axis_entity({0, 0, 0}, {0, 0, -7}).signature, "axis:0,0,0;0,0,-1");
    EXPECT_FALSE(point_entity_key(straight_edges({}), 0));
    // One coordinate that is not a number is enough to leave the vertex without a key.
    TopologyDescription nan_vertex;
    nan_vertex.vertices = {{0, std::nan(""), 0}};
    EXPECT_FALSE(point_entity_key(nan_vertex, 0));
}

// ---- standard entities and lookup -----------------------------------------------------------------

TEST(OriginEntities, SixStandardEntitiesAndTheirLabels) {
    // The order is fixed, planes at 0 to 2 and axes at 3 to 5; other tests here pick entities from
    // this list by index.
    const std::vector<MateEntityGeometry> own = component_origin_entities();
    EXPECT_EQ(signatures(own), (std::vector<std::string>{"origin:front", "origin:top", "origin:right", "origin:x",
                                                         "origin:y", "origin:z"}));
    EXPECT_EQ(labels(own), (std::vector<std::string>{"Front Plane (XZ)", "Top Plane (XY)", "Right Plane (YZ)", "X Axis",
                                                     "Y Axis", "Z Axis"}));
    // The front plane is spanned by x and z, so its normal is the y axis.
    EXPECT_EQ(own[0].plane, (MatePlane{{0, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(own[5].axis, (MateAxis{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(std::all_of(own.begin(), own.end(), keeps_one_geometry));
    EXPECT_EQ(assembly_origin_entities()[1].signature, "asm-origin:top");

    struct Case {
        EntityRef ref;
        std::optional<std::string> label;
    };
    // A label is found only if both the kind and the whole key match. The last two rows fail on
    // one letter too many and on a missing prefix.
    const Case cases[] = {
        {{MateEntityKind::Plane, "asm-origin:top"}, "Top Plane (XY)"}, {{MateEntityKind::Axis, "origin:y"}, "Y Axis"},
        {{MateEntityKind::Axis, "origin:front"}, std::nullopt},  // kind differs
        {{MateEntityKind::Plane, "origin:fronts"}, std::nullopt},      {{MateEntityKind::Plane, "front"}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(origin_entity_label(c.ref), c.label) << c.ref.signature;
}

TEST(FindEntityIndex, ExactKindAndKeyOnTheFirstPartWithTheId) {
    const ComponentId bracket = fixed_id<ComponentId>(1), plate = fixed_id<ComponentId>(2),
                      loose = fixed_id<ComponentId>(3);
    const ids::ComponentId bracket_solver = ids::new_component_id(), plate_solver = ids::new_component_id();
    // The six origin entities take indices 0 to 5, so the axis added next is at index 6, the
    // number expected for it below.
    std::vector<MateEntityGeometry> entities = component_origin_entities();
    entities.push_back(axis_entity({0, 0, 0}, {0, 0, 1}));
    const std::vector<SolverPart> parts{
        {bracket, entities, {}, false},
        {plate, {}, {}, false},
        {bracket, component_origin_entities(), {}, true},  // a later part with the same id is never read
        {loose, entities, {}, false},
    };
    // The loose part has entities but no entry here, and the plate has an entry but no entities. A
    // side needs both, so neither part gives a result.
    const std::map<ComponentId, ids::ComponentId> component_ids{{bracket, bracket_solver}, {plate, plate_solver}};
    using Found = std::optional<std::pair<ids::ComponentId, std::size_t>>;
    struct Case {
        MateSide side;
        Found found;
    };
    const Case cases[] = {
        {{bracket, {MateEntityKind::Plane, "origin:right"}}, Found{{bracket_solver, 2}}},
        {{bracket, {MateEntityKind::Axis, "axis:0,0,0;0,0,1"}}, Found{{bracket_solver, 6}}},
        {{bracket, {MateEntityKind::Plane, "origin:z"}}, std::nullopt},      // kind differs
        {{bracket, {MateEntityKind::Plane, "origin:Right"}}, std::nullopt},  // bytes differ
        {{plate, {MateEntityKind::Plane, "origin:top"}}, std::nullopt},      // no entities
        {{loose, {MateEntityKind::Plane, "origin:top"}}, std::nullopt},      // no solver id
        {{ASSEMBLY_ORIGIN_ID, {MateEntityKind::Plane, "asm-origin:top"}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_entity_index(parts, component_ids, c.side), c.found) << c.side.second.signature;
}

// ---- pattern instances ----------------------------------------------------------------------------

TEST(PatternInstanceEntity, PlanesAndAxesCarriedToTheInstance) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId seed = new_component_instance(doc, "Pin", RelativePath{"pin.cadpart"});
    // The direction has length 2 on purpose: it sets only the way, and the spacing of 10 sets the
    // distance. Instance 2 therefore lies 20 along z, not 40.
    const PatternId id = add_component_pattern(doc, "Row", seed, LinearPatternDef{{0, 0, 2}, 10, 3});
    const ComponentPattern& pattern = doc.patterns.front();
    Transform placed;
    placed.translation = {1, 0, 0};
    const Matrix4 seed_placement = transform_matrix(placed);

    MateEntityGeometry plane = component_origin_entities()[0];
    plane.plane->normal = {0, 2, 0};  // not unit: the carried one is
    const auto carried = pattern_instance_entity(doc, id, 2, seed_placement, plane);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->kind, MateEntityKind::Plane);
    // The plane's origin first moves with the seed to (1,0,0), then by 2 x 10 along z. Neither
    // step rotates, so the normal changes only in length.
    EXPECT_EQ(carried->plane, (MatePlane{{1, 0, 20}, {0, 1, 0}}));
    EXPECT_FALSE(carried->axis || carried->point || carried->cylinder);
    EXPECT_EQ(carried->label, "Row / Instance 2 / Front Plane (XZ)");
    // The key is made of the pattern's id, the instance number and the seed's own key, and holds
    // no coordinates of the carried plane.
    EXPECT_EQ(carried->signature, "pattern-occ-v1:pattern=" + pattern.id.to_string() + ";instance=2;seed=origin:front");

    const auto axis = pattern_instance_entity(doc, id, 1, seed_placement, axis_entity({0, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->axis, (MateAxis{{1, 0, 10}, {1, 0, 0}}));

    MateEntityGeometry point;
    point.point = Vec3{0, 0, 0};
    point.kind = MateEntityKind::Point;
    point.signature = "point:0,0,0";
    // Points and cylinders are not carried to an instance, although this pattern and instance
    // number are valid, as the axis above shows.
    EXPECT_FALSE(pattern_instance_entity(doc, id, 1, seed_placement, point));
    MateEntityGeometry cylinder;
    cylinder.cylinder = MateCylinder{{0, 0, 0}, {0, 0, 1}, 2};
    cylinder.kind = MateEntityKind::Cylinder;
    EXPECT_FALSE(pattern_instance_entity(doc, id, 1, seed_placement, cylinder));
    // With a count of 3, instances 1 and 2 can be asked for. Number 0 and number 3, just past the
    // end, give nothing, and neither does an unknown pattern id.
    EXPECT_FALSE(pattern_instance_entity(doc, id, 0, seed_placement, plane));
    EXPECT_FALSE(pattern_instance_entity(doc, id, 3, seed_placement, plane));
    EXPECT_FALSE(pattern_instance_entity(doc, fixed_id<PatternId>(9), 1, seed_placement, plane));
}

}  // namespace
}  // namespace cad
