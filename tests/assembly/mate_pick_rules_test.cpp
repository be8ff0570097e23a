// The pick rules of the mate kinds: which entity of a pick each kind takes, the pairs it joins and
// the kind two picks suggest, the kinds two entities can take and the kinds' labels, the rows of
// the editor's form, the hint and mismatch texts, short labels, corner vertices and unlisted
// entities, as plain tables.
#include "assembly/mate_pick_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cad {
namespace {

using namespace mate_kind;
using E = MateEntityKind;
using C = MatePickClass;

// Makes an entity without any geometry, since the rules tested here go by kind, key and label. The
// label is copied from the stored key because the parameter has already been moved from.
MateEntityGeometry entity(E kind, std::string signature) {
    MateEntityGeometry e;
    e.kind = kind;
    e.signature = std::move(signature);
    e.label = e.signature;
    return e;
}

// One entity of each kind, shared by the tests. The text after the colon is only a name; the part
// before it matters where key families are counted.
const MateEntityGeometry kPlane = entity(E::Plane, "plane:p");
const MateEntityGeometry kAxis = entity(E::Axis, "axis:a");
const MateEntityGeometry kCylinder = entity(E::Cylinder, "cylinder:c");
const MateEntityGeometry kPoint = entity(E::Point, "point:v");

// A face pick leaves the fallback list empty and the flag false.
ComponentPick face_pick(std::vector<MateEntityGeometry> entities, C c) {
    return {"Block · Face", entities, {}, false, c};
}
// Also used for vertex picks, with the class Point. The fallback list is a second set of entities,
// which the Tangent rows below draw on.
ComponentPick edge_pick(std::vector<MateEntityGeometry> entities, std::vector<MateEntityGeometry> fallback, C c) {
    return {"Block · Edge", entities, fallback, true, c};
}

TEST(MatePickRules, DefaultEntityOfEachKind) {
    struct Case {
        const char* what;
        MateKind kind;
        ComponentPick pick;
        std::optional<std::string> signature;  // none: the kind takes nothing of the pick
    };
    // The kind decides, not the order in the pick: Coincident takes the plane of {axis, plane}
    // although the axis comes first. Tangent on an edge uses the fallback only when the pick has
    // no entities of its own, so {plane, cylinder} with a plane to fall back on still gives
    // nothing. Within the fallback, plane goes before cylinder.
    const Case cases[] = {
        {"coincident face", Coincident{}, face_pick({kAxis, kPlane}, C::FlatFace), "plane:p"},
        {"concentric flat face", Concentric{}, face_pick({kPlane}, C::FlatFace), std::nullopt},
        {"concentric cylinder face", Concentric{}, face_pick({kAxis, kCylinder}, C::CylindricalFace), "axis:a"},
        {"parallel axis only", Parallel{}, face_pick({kAxis}, C::CylindricalFace), "axis:a"},
        {"parallel plane first", Parallel{}, face_pick({kAxis, kPlane}, C::FlatFace), "plane:p"},
        {"tangent cylinder", Tangent{}, face_pick({kAxis, kCylinder}, C::CylindricalFace), "cylinder:c"},
        {"width face", Width{}, face_pick({kPlane}, C::FlatFace), std::nullopt},
        {"coincident vertex over plane", Coincident{}, edge_pick({kPlane, kPoint}, {}, C::Point), "point:v"},
        {"distance edge plane then axis", Distance{}, edge_pick({kAxis, kPlane}, {}, C::Circle), "plane:p"},
        {"gear edge axis only", Gear{}, edge_pick({kPlane}, {}, C::Circle), std::nullopt},
        {"angle edge", Angle{}, edge_pick({kAxis}, {}, C::StraightLine), "axis:a"},
        {"tangent edge with entities", Tangent{}, edge_pick({kPlane, kCylinder}, {kPlane}, C::Circle), std::nullopt},
        {"tangent edge falls back", Tangent{}, edge_pick({}, {kCylinder, kPlane}, C::Curve), "plane:p"},
        {"tangent edge falls back to cylinder", Tangent{}, edge_pick({}, {kCylinder}, C::Curve), "cylinder:c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto chosen = default_mate_entity(c.kind, c.pick);
        // Reduces the chosen entity to its key, so that a row expecting nothing and a row
        // expecting a key go through the same comparison.
        EXPECT_EQ(chosen ? std::optional(chosen->signature) : std::nullopt, c.signature);
    }
}

// What a picked face stands for when its highlight is asked: by the kind's own face order, and
// plane before axis before cylinder with no kind.
TEST(MatePickRules, WhatAFaceStandsForByKind) {
    // The lists run in the opposite order to the preference, cylinder first and plane last, so
    // taking simply the first entry would fail.
    const std::vector<MateEntityGeometry> cylinder_face{kCylinder, kAxis};
    const std::vector<MateEntityGeometry> flat_face{kPlane};
    const std::vector<MateEntityGeometry> all{kCylinder, kAxis, kPlane};
    struct Case {
        MateKind kind;
        // Points to one of the lists above, which live until the end of the test.
        const std::vector<MateEntityGeometry>* face;
        std::optional<E> taken;
    } cases[] = {
        {Coincident{}, &all, E::Plane},     {Coincident{}, &cylinder_face, std::nullopt},
        {Distance{}, &flat_face, E::Plane}, {Concentric{}, &all, E::Axis},
        {Gear{}, &flat_face, std::nullopt}, {Screw{}, &cylinder_face, E::Axis},
        {Angle{}, &all, E::Plane},          {Parallel{}, &cylinder_face, E::Axis},
        {Tangent{}, &all, E::Plane},        {Tangent{}, &cylinder_face, E::Cylinder},
        {Width{}, &all, std::nullopt},      {Hinge{}, &all, std::nullopt},
        {Lock{}, &all, std::nullopt},       {Slot{}, &all, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<MateEntityGeometry> got = face_entity_for_kind(c.kind, *c.face);
        // Comparing kinds is enough, because no list holds two entities of the same kind.
        EXPECT_EQ(got ? std::optional<E>(got->kind) : std::nullopt, c.taken) << mate_kind_name(c.kind);
    }
    EXPECT_EQ(preferred_face_entity(all)->kind, E::Plane);
    EXPECT_EQ(preferred_face_entity(cylinder_face)->kind, E::Axis);
    EXPECT_EQ(preferred_face_entity(std::vector{kCylinder})->kind, E::Cylinder);
    // A point is not something a face can stand for, so a list with nothing else gives no entity.
    EXPECT_FALSE(preferred_face_entity(std::vector{kPoint}));
}

TEST(MatePickRules, HintMismatchAndShortLabels) {
    // The hint says what was picked, what the kind needs and what to do instead. The kinds it
    // offers, Coincident and Parallel, both take the flat face that Concentric refuses.
    EXPECT_EQ(
        mate_pick_hint(Concentric{}, face_pick({kPlane}, C::FlatFace)),
        "Block · Face is a flat face; Concentric needs an axis (a cylindrical face, a circular edge or a straight "
        "edge) — pick another face or change the mate to Coincident/Parallel");
    // The pick has no entities and no fallback. The kind is named by its display label, so the
    // drafted value of 4 mm appears in the text.
    EXPECT_EQ(
        mate_pick_hint(Distance{4}, edge_pick({}, {}, C::Curve)),
        "Block · Edge is a curve with no mate reference; Distance (4 mm) needs a face, an edge or a vertex — pick a "
        "face or change the mate to Coincident");

    // The second pick is named first, as the one to change. The two kinds at the end are those a
    // plane and a point can be joined by.
    EXPECT_EQ(mate_pick_mismatch(Concentric{}, "A · Face", C::FlatFace, "B · Vertex 2", C::Point),
              "B · Vertex 2 can't be mated to A · Face with Concentric — pick a different entity or change the mate to "
              "Coincident/Distance");
    // No kind joins an axis and a point, so the text ends without proposing another mate.
    EXPECT_EQ(mate_pick_mismatch(Coincident{}, "A · Edge", C::StraightLine, "B · Vertex 1", C::Point),
              "B · Vertex 1 can't be mated to A · Edge with Coincident — pick a different entity");

    EXPECT_EQ(describe_mate_geometry("Plane 3"), "Plane 3");
    // Everything from the first bracket on is dropped, not just the last bracketed part.
    EXPECT_EQ(describe_mate_geometry("Plane 3 (+Z) (outer)"), "Plane 3");

    // The element of a vertex or edge pick: its name, the edge's short; a stand-in without one.
    MateEntityGeometry named = kPoint;
    named.label = "Vertex 2";
    MateEntityGeometry unnamed = kPoint;
    unnamed.label.clear();
    MateEntityGeometry edge = entity(E::Axis, "line:e");
    edge.label = "Unlisted edge 4 (line)";
    EXPECT_EQ(vertex_label(&named), "Vertex 2");
    EXPECT_EQ(vertex_label(&unnamed), "That vertex");
    EXPECT_EQ(vertex_label(nullptr), "That vertex");
    EXPECT_EQ(edge_label(&edge), "Unlisted edge 4");
    unnamed.kind = E::Axis;
    EXPECT_EQ(edge_label(&unnamed), "That edge");
    EXPECT_EQ(edge_label(nullptr), "That edge");
}

TEST(MatePickRules, OnlyVerticesOfTwoSharpEdgesAreCorners) {
    TopologyDescription topology;
    // The three edges form a triangle: vertex 1 lies between the two sharp ones, while vertices 0
    // and 2 each join a sharp edge and the smooth one.
    topology.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    EdgeInfo a, b, smooth;
    a.vertices = {0, 1};
    b.vertices = {1, 2};
    smooth.vertices = {2, 0};
    smooth.edge_class = EdgeClass::Smooth;
    topology.edges = {a, b, smooth};
    EXPECT_TRUE(is_corner_vertex(topology, 1));
    EXPECT_FALSE(is_corner_vertex(topology, 2));  // one sharp and one smooth edge
    // The result has one entry per vertex, so an index means the same vertex in both lists.
    // Vertices that are no corners hold NaN instead of being left out, which would shift the rest.
    const std::vector<Vec3f> points = corner_vertex_points(topology);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1], (Vec3f{1, 0, 0}));
    // Checked with isnan because NaN is unequal to everything, itself included, so comparing
    // points could not succeed.
    EXPECT_TRUE(std::isnan(points[0][0]) && std::isnan(points[2][2]));
}

TEST(MatePickRules, UnlistedEntitiesOnlyPastAFullFamily) {
    std::vector<MateEntityGeometry> listed;
    // Gives 1499 edge keys, 750 of circles and 749 of lines, one short of the 1500 that fill a
    // family.
    for (int i = 0; i < 1499; ++i)
        listed.push_back(entity(i % 2 ? E::Axis : E::Plane, (i % 2 ? "line:" : "circle-plane:") + std::to_string(i)));
    // This makes 1500 entries in the list, but a "plane:" key belongs to no family and does not
    // count, so the edges are still not full.
    listed.push_back(kPlane);
    EXPECT_FALSE(entity_family_full(listed, "line:new"));
    EXPECT_FALSE(is_unlisted_key(listed, "line:new"));
    // The 1500th edge key. Lines and circles share one family, so this line also makes it full for
    // a new circle.
    listed.push_back(entity(E::Axis, "line:1499"));
    EXPECT_TRUE(entity_family_full(listed, "circle-plane:new"));
    EXPECT_TRUE(is_unlisted_key(listed, "line:new"));
    EXPECT_FALSE(is_unlisted_key(listed, "line:1499"));  // listed
    EXPECT_FALSE(is_unlisted_key(listed, "point:new"));  // its own family is not full
    EXPECT_FALSE(entity_key_family("plane:x"));
    // Without the colon the text is not a key of any family, even though the word matches.
    EXPECT_FALSE(entity_key_family("line"));

    // The index counts from 0 and the label from 1, so 4 becomes 5.
    EXPECT_EQ(unlisted_entity_label(entity(E::Point, "point:1,2,3"), 4), "Unlisted vertex 5");
    // A circular edge has the kind Plane, yet it is named as an edge and not as a plane.
    EXPECT_EQ(unlisted_entity_label(entity(E::Plane, "circle-plane:0,0,0;0,0,1"), 0), "Unlisted edge 1 (circle)");
    EXPECT_EQ(unlisted_entity_label(entity(E::Axis, "line:0,0,0;1,0,0"), 9), "Unlisted edge 10 (line)");
}

TEST(MateKinds, CompatibleKindsOfEntityPairs) {
    using E = MateEntityKind;
    struct Case {
        E a, b;
        std::vector<MateKind> kinds;
    };
    // The lists are compared in order, so the rows also fix the sequence in which the kinds are
    // offered; for an axis and a plane, Coincident comes last. With no drafted kind, the 7 goes
    // into both Distance and Angle.
    const Case cases[] = {
        {E::Plane, E::Plane, {Coincident{}, Parallel{}, Perpendicular{}, Distance{7}, Angle{7}}},
        {E::Plane, E::Point, {Coincident{}, Distance{7}}},
        {E::Point, E::Plane, {Coincident{}, Distance{7}}},
        {E::Axis, E::Plane, {Parallel{}, Perpendicular{}, Angle{7}, Coincident{}}},
        {E::Axis, E::Axis, {Concentric{}, Parallel{}, Perpendicular{}, Distance{7}, Angle{7}}},
        {E::Cylinder, E::Plane, {Tangent{}}},
        {E::Cylinder, E::Cylinder, {Tangent{}}},
        {E::Point, E::Point, {Coincident{}}},
        {E::Axis, E::Point, {}},
        {E::Cylinder, E::Axis, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(compatible_mate_kinds(c.a, c.b, 7), c.kinds);
    // A drafted kind's value goes to that kind alone: a Distance of 7 mm is no Angle of 7°.
    EXPECT_EQ(compatible_mate_kinds(E::Plane, E::Plane, 10, Distance{7}),
              (std::vector<MateKind>{Coincident{}, Parallel{}, Perpendicular{}, Distance{7}, Angle{10}}));
    EXPECT_EQ(compatible_mate_kinds(E::Axis, E::Axis, 10, Angle{30}),
              (std::vector<MateKind>{Concentric{}, Parallel{}, Perpendicular{}, Distance{10}, Angle{30}}));
    // Angle is not offered for a plane and a point, so its drafted 30 is not used, and Distance
    // takes the general value of 10.
    EXPECT_EQ(compatible_mate_kinds(E::Plane, E::Point, 10, Angle{30}),
              (std::vector<MateKind>{Coincident{}, Distance{10}}));

    // Numbers are shown without needless decimals, 10 and not 10.0, and each kind adds its own
    // unit or form, such as the ratio to 1 for gears.
    EXPECT_EQ(mate_display_label(Distance{10}), "Distance (10 mm)");
    EXPECT_EQ(mate_display_label(Angle{0.5}), "Angle (0.5°)");
    EXPECT_EQ(mate_display_label(Gear{2, false}), "Gear (2:1)");
    EXPECT_EQ(mate_display_label(RackPinion{5, false}), "Rack and Pinion (r=5)");
    EXPECT_EQ(mate_display_label(Screw{1.5, false}), "Screw (pitch=1.5 mm)");
}

TEST(MatePickRules, PairsAKindJoinsAndTheKindTwoPicksSuggest) {
    struct Case {
        MateKind kind;
        E a, b;
        bool joined;
    };
    // The order of the sides can matter: RackPinion joins an axis on side A with a plane on side
    // B, but not the reverse. Width and Hinge join no pair here, not even two planes or two axes.
    const Case cases[] = {
        {Coincident{}, E::Plane, E::Point, true},
        {Coincident{}, E::Point, E::Axis, false},
        {Distance{1}, E::Point, E::Plane, true},
        {Distance{1}, E::Point, E::Point, false},
        {Concentric{}, E::Axis, E::Axis, true},
        {Concentric{}, E::Plane, E::Plane, false},
        {Angle{1}, E::Axis, E::Plane, true},
        {Tangent{}, E::Cylinder, E::Plane, true},
        {Tangent{}, E::Axis, E::Plane, false},
        {RackPinion{1, false}, E::Axis, E::Plane, true},
        {RackPinion{1, false}, E::Plane, E::Axis, false},
        {Width{}, E::Plane, E::Plane, false},
        {Hinge{}, E::Axis, E::Axis, false},
    };
    for (const Case& c : cases) EXPECT_EQ(admitted_mate_pair(c.kind, c.a, c.b), c.joined) << mate_kind_name(c.kind);

    EXPECT_EQ(inferred_mate_kind(C::FlatFace, C::Point), MateKind{Coincident{}});
    EXPECT_EQ(inferred_mate_kind(C::Circle, C::Circle), MateKind{Concentric{}});
    EXPECT_EQ(inferred_mate_kind(C::StraightLine, C::CylindricalFace), MateKind{Concentric{}});
    // Two flat faces can take several kinds, and none is suggested for them. A free curve gives no
    // suggestion either.
    EXPECT_FALSE(inferred_mate_kind(C::FlatFace, C::FlatFace));
    EXPECT_FALSE(inferred_mate_kind(C::Curve, C::Point));

    MateDef named;
    named.name = "Screw1";
    // Screw1 is taken, so the next number is used. The name is built from the kind's name without
    // its value, and with no mates at all the count starts at 1.
    EXPECT_EQ(unique_mate_name(std::span(&named, 1), Screw{1, false}), "Screw2");
    EXPECT_EQ(unique_mate_name({}, RackPinion{1, false}), "Rack and Pinion1");
}

TEST(MatePickRules, TheEditorsRowsOfEachSide) {
    // Side A, then side B: the labels the form shows and what each row lists.
    EXPECT_EQ(mate_kind_traits(Coincident{}).row_count, 1);
    // Cylinders are left out of the row, which agrees with the table of pairs, where a cylinder is
    // never offered Coincident.
    EXPECT_EQ(mate_kind_traits(Coincident{}).rows[0].filter_a, EntityFilter::except(E::Cylinder));
    const MateKindTraits& rack = mate_kind_traits(RackPinion{1, false});
    // The two sides of a row have filters of their own: side A lists axes alone, while side B
    // lists planes as well.
    EXPECT_EQ(rack.rows[0].filter_a, EntityFilter::only(E::Axis));
    EXPECT_EQ(rack.rows[0].filter_b, EntityFilter::either(E::Plane, E::Axis));
    const MateKindTraits& hinge = mate_kind_traits(Hinge{});
    // Stops the test if the second row is missing, because it is read next.
    ASSERT_EQ(hinge.row_count, 2);
    EXPECT_EQ(hinge.rows[1].label_b, "Hinge Face B");
    EXPECT_EQ(mate_kind_traits(Slot{}).rows[0].label_b, "");  // side B is the typed centerline
    EXPECT_EQ(mate_kind_traits(Lock{}).row_count, 0);
    // Whether a kind takes picks is a separate setting: Hinge takes them and fills two rows,
    // although it joins no single pair in the table of pairs.
    EXPECT_FALSE(mate_kind_traits(Width{}).takes_picks);
    EXPECT_TRUE(mate_kind_traits(Hinge{}).takes_picks);
    // A filter made with except lets through every kind but the named one, while either refuses
    // whatever is not one of its two.
    EXPECT_TRUE(EntityFilter::except(E::Cylinder).accepts(E::Point));
    EXPECT_FALSE(EntityFilter::either(E::Plane, E::Axis).accepts(E::Cylinder));
}

}  // namespace
}  // namespace cad
