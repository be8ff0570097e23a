// Mate resolution: the relation kinds each mate kind gives for each pair of entity kinds and
// alignment (a table, unresolved combinations included), the values handed to the solver
// (degrees to radians, limits, normalised quaternions, coupled references stored or captured
// from the poses, the hinge reference), the records (names and group of every relation, limited
// relations, unresolved names and ids in order, suppressed mates skipped), the entries symmetric
// and slot mates add to components, and the contact sense of a new tangent mate.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assembly/assembly_solver.h"
#include "assembly/mate_resolution.h"
#include "solver_test_support.h"
#include "support/fixed_ids.h"
#include "support/seeded_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using solver::MateSideKind;
using solver::SolverMate;
using K = solver::SolverMateKind;
using E = MateEntityKind;
namespace sm = solver::mates;

using cad::test::kInf;
using cad::test::kNaN;

// Every component carries one entity of each kind, a second plane, and a second axis.
std::string key(E kind, int which = 0) {
    // The kind's numeric value is the index, so this list must keep the enumerator order Plane,
    // Axis, Cylinder, Point. A kind put anywhere but last in the enum would shift every name after
    // it, and one added at the end would read past the array.
    static const char* names[] = {"plane", "axis", "cylinder", "point"};
    // The number tells apart entities of one kind on one component: key(E::Plane) is "plane:0" and
    // key(E::Axis, 1) is "axis:1". These texts carry no coordinates, so a side finds its entity
    // here only by an equal key.
    return std::string(names[static_cast<int>(kind)]) + ":" + std::to_string(which);
}

// The order within each kind matters. The solver-side expectations below address an entity by its
// position among those of its kind, so the entity with key number 1 has to come second. Plane 1
// lies 5 above plane 0 with the same normal, and axis 1 runs along x where axis 0 runs along z, so
// picking the wrong one changes the result.
std::vector<MateEntityGeometry> entities() {
    return {
        {.plane = MatePlane{{0, 0, 0}, {0, 0, 1}}, .signature = key(E::Plane), .kind = E::Plane},
        {.plane = MatePlane{{0, 0, 5}, {0, 0, 1}}, .signature = key(E::Plane, 1), .kind = E::Plane},
        {.axis = MateAxis{{1, 0, 0}, {0, 0, 1}}, .signature = key(E::Axis), .kind = E::Axis},
        {.axis = MateAxis{{0, 1, 0}, {1, 0, 0}}, .signature = key(E::Axis, 1), .kind = E::Axis},
        {.cylinder = MateCylinder{{0, 0, 0}, {0, 0, 1}, 5}, .signature = key(E::Cylinder), .kind = E::Cylinder},
        {.point = Vec3{1, 2, 3}, .signature = key(E::Point), .kind = E::Point},
    };
}

// Holds one solver with two components that carry identical entities, plus the lookup tables that
// resolve_mates needs to get from a document component to its solver counterpart. Nothing is reset
// between calls to resolve within a test: relations stay in the solver and records pile up in
// `out`, so a test that resolves more than once compares with the counts from before.
class Resolution : public ::testing::Test {
protected:
    // Runs after all members are initialised, so `seeded` is already in force and the fixed ids
    // `a` and `b` exist when the parts are added.
    Resolution() {
        add_part(a);
        add_part(b);
    }

    // Registers a component on both sides: the document part goes into `parts`, the solver
    // component built from the same entities goes into the solver. Both maps have to be filled
    // before a mate can name the component; an id without entries, like the table's `stranger`,
    // leaves its mate unresolved.
    void add_part(const ComponentId& id) {
        // Each part starts at the default placement. The tests that need another pose change the
        // solver component and leave this entry as it is.
        SolverPart part{id, entities(), Transform{}, false};
        BuiltSolverComponent built = build_solver_component(part.entities);
        const ids::ComponentId solver_id = solver::add_solver_component(solver, built.component);
        component_ids[id] = solver_id;
        // Keyed by the solver's id, not the document's, so a lookup goes through `component_ids`
        // first.
        handles[solver_id] = built.handles;
        parts.push_back(part);
    }

    // Returns a reference into the solver, so a pose set through it is what the next resolve sees.
    // An id that was not added makes `at` throw.
    solver::SolverComponent& component(const ComponentId& id) { return solver.components.at(component_ids.at(id)); }

    // The relations the mates add, in the order added (ids count up while `seeded` lives).
    std::vector<SolverMate> resolve(const std::vector<MateDef>& mates) {
        // The solver keeps the relations of earlier calls, so their ids are noted first and
        // whatever is new afterwards is the result.
        std::set<MateId> before;
        for (const auto& [id, mate] : solver.mates) before.insert(id);
        resolve_mates(solver, mates, parts, component_ids, handles, out);
        // The map is walked in ascending id order. That equals the order of adding only because
        // the seeded ids count up; with random ids the checks on added[0], added[1] and so on
        // would compare the wrong relations.
        std::vector<SolverMate> added;
        for (const auto& [id, mate] : solver.mates)
            if (!before.contains(id)) added.push_back(mate);
        return added;
    }
    // Takes the mate by value to give an unnamed one a name; the caller's id is left as it is, so
    // a test that checks ids or groups sets its own.
    std::vector<SolverMate> resolve(MateDef mate) {
        if (mate.name.empty()) mate.name = "Mate";
        // The vector type is spelled out to select the overload above instead of this one.
        return resolve(std::vector<MateDef>{mate});
    }

    // Declared first, so it is made before the solver and destroyed after it: every id drawn in
    // the constructor or in a test body comes from the counting sequence.
    test::SeededIds seeded{7};
    // Fixed ids, so the document side of the fixture does not depend on how many ids were drawn
    // before.
    ComponentId a = test::fixed_id<ComponentId>(0xa), b = test::fixed_id<ComponentId>(0xb);
    solver::AssemblySolver solver;
    std::vector<SolverPart> parts;
    // From the document's component id to the id the solver gave it.
    std::map<ComponentId, ids::ComponentId> component_ids;
    std::map<ids::ComponentId, std::vector<EntityHandle>> handles;
    // Grows over all resolve calls of one test.
    MateResolutionOutput out;
};

// Builds the key with the same function as entities(), so the side names an entity that each
// fixture component has. Tests of unresolved sides write a key by hand, or pair a key with another
// kind.
MateSide side(const ComponentId& component, E kind, int which = 0) { return {component, {kind, key(kind, which)}}; }

// Reduces relations to their kinds in the order added, leaving the values to the tests further
// down.
std::vector<K> kinds(const std::vector<SolverMate>& relations) {
    std::vector<K> out;
    for (const SolverMate& r : relations) out.push_back(solver::solver_mate_kind(r));
    return out;
}

// Writes the enumerator numbers for a failure message: two kinds numbered 3 and 5 give "3 5 ".
std::string kind_list(const std::vector<K>& ks) {
    std::string text;
    for (K k : ks) text += std::to_string(static_cast<int>(k)) + " ";
    return text;
}

// Runs each row through the same solver. The relations of the rows contradict one another, which
// does no harm because nothing is solved here. The rows pin down which entity kinds a mate accepts
// as well as which values: a distance of 0 resolves between planes but not between axes, and a
// gear needs a finite, nonzero ratio and two different components.
TEST_F(Resolution, RelationKindsByMateKindEntityKindsAndAlignment) {
    using A = MateAlignment;
    // The first letter gives the entity kind (p plane, x axis, c cylinder, q point) and the second
    // the component it sits on.
    const auto pa = side(a, E::Plane), pb = side(b, E::Plane);
    // `xa1` is the second axis of `a`. Paired with `xa` it gives a gear or screw both sides on one
    // component, which must stay unresolved although the two axes differ.
    const auto xa = side(a, E::Axis), xb = side(b, E::Axis), xa1 = side(a, E::Axis, 1);
    const auto ca = side(a, E::Cylinder), cb = side(b, E::Cylinder);
    const auto qa = side(a, E::Point), qb = side(b, E::Point);
    // Quaternions are written x, y, z, w, so this is no rotation and a shift by (1, 2, 3).
    const Transform lock_at{{0, 0, 0, 1}, {1, 2, 3}};
    const SlotDef slot{{0, 0, 0}, {1, 0, 0}, 20, {0, 0, 1}};
    // Never passed to add_part, so neither the solver nor the lookup tables know it.
    const ComponentId stranger = test::fixed_id<ComponentId>(0xc);

    // One row: the mate to resolve and the relation kinds it must add.
    struct Case {
        // Also becomes the mate's name, so the name recorded for an unresolved mate can be checked
        // against the row.
        std::string label;
        MateDef mate;
        // Compared in order, not as a set. An aligned coincident mate of planes gives its angle
        // before its distance, while a distance mate with an alignment gives the distance first
        // and the angle after it.
        std::vector<K> expected;  // empty: unresolved
    };
    // An alignment left out gives the unsigned relation (Parallel, Coaxial, Tangent), and a chosen
    // one gives a signed relation instead (Angle, CoaxialOriented, TangentSided). A limit on a
    // distance between planes or an angle between axes turns the relation into its limits form,
    // but between two axes a distance takes no limits at all. Cylinder entities resolve in the
    // tangent rows alone: even a concentric mate wants axes, not cylinders. A distance between a
    // plane and a point ignores the alignment, since a point has no direction to align.
    const std::vector<Case> cases{
        {"coincident planes", {.kind = mate_kind::Coincident{}, .a = pa, .b = pb}, {K::Parallel, K::Distance}},
        {"coincident planes aligned",
         {.kind = mate_kind::Coincident{}, .a = pa, .b = pb, .alignment = A::Aligned},
         {K::Angle, K::Distance}},
        {"coincident plane axis", {.kind = mate_kind::Coincident{}, .a = pa, .b = xb}, {K::AxisInPlane}},
        {"coincident axis plane", {.kind = mate_kind::Coincident{}, .a = xa, .b = pb}, {K::AxisInPlane}},
        {"coincident axes", {.kind = mate_kind::Coincident{}, .a = xa, .b = xb}, {K::Coaxial}},
        {"coincident axes anti",
         {.kind = mate_kind::Coincident{}, .a = xa, .b = xb, .alignment = A::AntiAligned},
         {K::CoaxialOriented}},
        {"coincident plane point", {.kind = mate_kind::Coincident{}, .a = pa, .b = qb}, {K::Distance}},
        {"coincident point plane", {.kind = mate_kind::Coincident{}, .a = qa, .b = pb}, {K::Distance}},
        {"coincident points", {.kind = mate_kind::Coincident{}, .a = qa, .b = qb}, {K::PointCoincident}},
        {"coincident axis point", {.kind = mate_kind::Coincident{}, .a = xa, .b = qb}, {}},
        {"coincident cylinder plane", {.kind = mate_kind::Coincident{}, .a = ca, .b = pb}, {}},
        {"coincident plane cylinder", {.kind = mate_kind::Coincident{}, .a = pa, .b = cb}, {}},

        {"concentric axes", {.kind = mate_kind::Concentric{}, .a = xa, .b = xb}, {K::Coaxial}},
        {"concentric axes aligned",
         {.kind = mate_kind::Concentric{}, .a = xa, .b = xb, .alignment = A::Aligned},
         {K::CoaxialOriented}},
        {"concentric locked",
         {.kind = mate_kind::Concentric{}, .a = xa, .b = xb, .lock_rotation = RotationLock{}},
         {K::Coaxial, K::AxisRotationLock}},
        {"concentric cylinders", {.kind = mate_kind::Concentric{}, .a = ca, .b = cb}, {}},

        {"distance axes", {.kind = mate_kind::Distance{10}, .a = xa, .b = xb}, {K::AxisDistance}},
        {"distance axes with min", {.kind = mate_kind::Distance{10}, .a = xa, .b = xb, .min = 5.0}, {}},
        {"distance axes with max", {.kind = mate_kind::Distance{10}, .a = xa, .b = xb, .max = 50.0}, {}},
        {"distance axes zero", {.kind = mate_kind::Distance{0}, .a = xa, .b = xb}, {}},
        {"distance axes negative", {.kind = mate_kind::Distance{-3}, .a = xa, .b = xb}, {}},
        {"distance axes NaN", {.kind = mate_kind::Distance{kNaN}, .a = xa, .b = xb}, {}},
        {"distance axes infinite", {.kind = mate_kind::Distance{kInf}, .a = xa, .b = xb}, {}},
        {"distance planes", {.kind = mate_kind::Distance{20}, .a = pa, .b = pb}, {K::Distance}},
        {"distance planes zero", {.kind = mate_kind::Distance{0}, .a = pa, .b = pb}, {K::Distance}},
        {"distance planes limited",
         {.kind = mate_kind::Distance{20}, .a = pa, .b = pb, .min = 5.0},
         {K::DistanceLimits}},
        {"distance planes anti",
         {.kind = mate_kind::Distance{20}, .a = pa, .b = pb, .alignment = A::AntiAligned},
         {K::Distance, K::Angle}},
        {"distance planes limited aligned",
         {.kind = mate_kind::Distance{20}, .a = pa, .b = pb, .max = 30.0, .alignment = A::Aligned},
         {K::DistanceLimits, K::Angle}},
        {"distance plane point aligned",
         {.kind = mate_kind::Distance{2}, .a = pa, .b = qb, .alignment = A::Aligned},
         {K::Distance}},
        {"distance point plane", {.kind = mate_kind::Distance{2}, .a = qa, .b = pb}, {K::Distance}},
        {"distance points", {.kind = mate_kind::Distance{2}, .a = qa, .b = qb}, {}},
        {"distance plane axis", {.kind = mate_kind::Distance{2}, .a = pa, .b = xb}, {}},

        {"angle plane axis", {.kind = mate_kind::Angle{30}, .a = pa, .b = xb}, {K::Angle}},
        {"angle axes limited", {.kind = mate_kind::Angle{30}, .a = xa, .b = xb, .max = 45.0}, {K::AngleLimits}},
        {"angle point plane", {.kind = mate_kind::Angle{30}, .a = qa, .b = pb}, {}},
        {"angle cylinders", {.kind = mate_kind::Angle{30}, .a = ca, .b = cb}, {}},

        {"parallel axis plane", {.kind = mate_kind::Parallel{}, .a = xa, .b = pb}, {K::Parallel}},
        {"parallel anti", {.kind = mate_kind::Parallel{}, .a = xa, .b = pb, .alignment = A::AntiAligned}, {K::Angle}},
        {"parallel cylinder plane", {.kind = mate_kind::Parallel{}, .a = ca, .b = pb}, {}},
        {"perpendicular planes", {.kind = mate_kind::Perpendicular{}, .a = pa, .b = pb}, {K::Angle}},
        {"perpendicular points", {.kind = mate_kind::Perpendicular{}, .a = qa, .b = qb}, {}},

        {"tangent cylinder plane", {.kind = mate_kind::Tangent{}, .a = ca, .b = pb}, {K::Tangent}},
        {"tangent plane cylinder sided",
         {.kind = mate_kind::Tangent{}, .a = pa, .b = cb, .alignment = A::Aligned},
         {K::TangentSided}},
        {"tangent cylinders", {.kind = mate_kind::Tangent{}, .a = ca, .b = cb}, {K::Tangent}},
        {"tangent planes", {.kind = mate_kind::Tangent{}, .a = pa, .b = pb}, {}},
        {"tangent cylinder axis", {.kind = mate_kind::Tangent{}, .a = ca, .b = xb}, {}},

        {"gear", {.kind = mate_kind::Gear{2, false}, .a = xa, .b = xb}, {K::Gear}},
        {"gear ratio zero", {.kind = mate_kind::Gear{0, false}, .a = xa, .b = xb}, {}},
        {"gear ratio NaN", {.kind = mate_kind::Gear{kNaN, false}, .a = xa, .b = xb}, {}},
        {"gear on one component", {.kind = mate_kind::Gear{2, false}, .a = xa, .b = xa1}, {}},
        {"gear planes", {.kind = mate_kind::Gear{2, false}, .a = pa, .b = pb}, {}},
        {"rack plane", {.kind = mate_kind::RackPinion{5, false}, .a = xa, .b = pb}, {K::RackPinion}},
        {"rack axis", {.kind = mate_kind::RackPinion{5, true}, .a = xa, .b = xb}, {K::RackPinion}},
        {"rack with plane pinion", {.kind = mate_kind::RackPinion{5, false}, .a = pa, .b = xb}, {}},
        {"rack pitch zero", {.kind = mate_kind::RackPinion{0, false}, .a = xa, .b = pb}, {}},
        {"rack on one component", {.kind = mate_kind::RackPinion{5, false}, .a = xa, .b = pa}, {}},
        {"screw", {.kind = mate_kind::Screw{1.5, true}, .a = xa, .b = xb}, {K::Screw}},
        {"screw pitch negative", {.kind = mate_kind::Screw{-1.5, false}, .a = xa, .b = xb}, {}},
        {"screw on one component", {.kind = mate_kind::Screw{1.5, false}, .a = xa, .b = xa1}, {}},

        {"width",
         {.kind = mate_kind::Width{},
          .a = pa,
          .b = pb,
          .a2 = EntityRef{E::Plane, key(E::Plane, 1)},
          .b2 = EntityRef{E::Plane, key(E::Plane, 1)}},
         {K::Width}},
        {"width without b2",
         {.kind = mate_kind::Width{}, .a = pa, .b = pb, .a2 = EntityRef{E::Plane, key(E::Plane, 1)}},
         {}},
        {"width with an axis",
         {.kind = mate_kind::Width{},
          .a = pa,
          .b = pb,
          .a2 = EntityRef{E::Axis, key(E::Axis)},
          .b2 = EntityRef{E::Plane, key(E::Plane, 1)}},
         {}},
        {"symmetric",
         {.kind = mate_kind::Symmetric{}, .a = pa, .b = pb, .mirror_plane = side(a, E::Plane, 1)},
         {K::Symmetric}},
        {"symmetric without plane", {.kind = mate_kind::Symmetric{}, .a = pa, .b = pb}, {}},
        {"symmetric points",
         {.kind = mate_kind::Symmetric{}, .a = qa, .b = qb, .mirror_plane = side(a, E::Plane, 1)},
         {}},
        {"lock", {.kind = mate_kind::Lock{}, .a = qa, .b = qb, .lock_transform = lock_at}, {K::Lock}},
        {"lock without transform", {.kind = mate_kind::Lock{}, .a = qa, .b = qb}, {}},
        {"lock to a stranger",
         {.kind = mate_kind::Lock{}, .a = qa, .b = side(stranger, E::Point), .lock_transform = lock_at},
         {}},
        {"hinge",
         {.kind = mate_kind::Hinge{},
          .a = xa,
          .b = xb,
          .a2 = EntityRef{E::Plane, key(E::Plane)},
          .b2 = EntityRef{E::Plane, key(E::Plane)}},
         {K::Hinge}},
        {"hinge without a2",
         {.kind = mate_kind::Hinge{}, .a = xa, .b = xb, .b2 = EntityRef{E::Plane, key(E::Plane)}},
         {}},
        {"hinge on planes",
         {.kind = mate_kind::Hinge{},
          .a = pa,
          .b = pb,
          .a2 = EntityRef{E::Plane, key(E::Plane)},
          .b2 = EntityRef{E::Plane, key(E::Plane)}},
         {}},
        {"slot", {.kind = mate_kind::Slot{slot_mode::Center{}}, .a = xa, .b = pb, .slot = slot}, {K::Slot}},
        {"slot without slot", {.kind = mate_kind::Slot{slot_mode::Center{}}, .a = xa, .b = pb}, {}},
        {"slot on a plane", {.kind = mate_kind::Slot{slot_mode::Free{}}, .a = pa, .b = pb, .slot = slot}, {}},

        {"side on an unknown component", {.kind = mate_kind::Coincident{}, .a = pa, .b = side(stranger, E::Plane)}, {}},
        {"side with a key not on the part",
         {.kind = mate_kind::Coincident{}, .a = pa, .b = {b, {E::Plane, "plane:moved"}}},
         {}},
        {"side of the wrong kind for its key",
         {.kind = mate_kind::Coincident{}, .a = pa, .b = {b, {E::Axis, key(E::Plane)}}},
         {}},
    };
    for (const Case& c : cases) {
        // The row is const, so the id and name are set on a copy.
        MateDef mate = c.mate;
        // A fresh id for each row, so the last unresolved id can be traced to this very row and
        // not to an earlier one.
        mate.id = new_mate_id();
        mate.name = c.label;
        // Earlier rows have already left entries in `out`, so only the growth counts.
        const std::size_t unresolved_before = out.unresolved_ids.size();
        const std::vector<K> got = kinds(resolve(mate));
        EXPECT_EQ(got, c.expected) << c.label << ": got " << kind_list(got);
        if (c.expected.empty()) {
            // Exactly one entry for a mate that fails, whatever the reason. The assertion stops
            // the test before back() could read an empty list.
            ASSERT_EQ(out.unresolved_ids.size(), unresolved_before + 1) << c.label;
            EXPECT_EQ(out.unresolved_ids.back(), mate.id) << c.label;
            EXPECT_EQ(out.unresolved_names.back(), c.label);
        } else {
            // A mate that gave relations must not be listed as unresolved as well.
            EXPECT_EQ(out.unresolved_ids.size(), unresolved_before) << c.label;
        }
    }
}

// Two mates give three relations here, so the test can tell a record kept for each relation from
// one kept for each mate.
TEST_F(Resolution, EveryRelationIsNamedAndGroupedUnderItsMate) {
    // Anti-aligned planes give two relations: an angle of pi between the normals and a distance of
    // 0.
    const MateDef coincident{.id = new_mate_id(),
                             .name = "Faces",
                             .kind = mate_kind::Coincident{},
                             .a = side(a, E::Plane),
                             .b = side(b, E::Plane),
                             .alignment = MateAlignment::AntiAligned};
    // Aims at plane 1 of `b`, so its relation differs from the coincident mate's in the side as
    // well as the kind.
    const MateDef limited{.id = new_mate_id(),
                          .name = "Gap",
                          .kind = mate_kind::Distance{20},
                          .a = side(a, E::Plane),
                          .b = side(b, E::Plane, 1),
                          .min = 5.0};
    const std::vector<SolverMate> added = resolve({coincident, limited});
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(added.size(), 3u);
    // The solver names an entity by component id and by index within its kind, not by its place in
    // entities(): the first axis has index 0 although two planes come before it.
    const solver::MateSide plane_a{MateSideKind::Plane, {component_ids.at(a), 0}};
    const solver::MateSide plane_b{MateSideKind::Plane, {component_ids.at(b), 0}};
    const solver::MateSide plane_b1{MateSideKind::Plane, {component_ids.at(b), 1}};
    // The angle is compared exactly, so anti-alignment has to give the constant itself and not a
    // value close to it.
    EXPECT_EQ(added[0], SolverMate(sm::Angle{plane_a, plane_b, solver::kPi}));
    EXPECT_EQ(added[1], SolverMate(sm::Distance{plane_a, plane_b, 0.0}));
    // With limits the value 20 plays no part.
    EXPECT_EQ(added[2], SolverMate(sm::DistanceLimits{plane_a, plane_b1, 5.0, std::nullopt}));

    std::vector<std::string> names;
    std::vector<MateId> groups;
    // `at` throws if a relation has no name or no group, so the loop also checks that none was
    // left out. Walking the map in id order gives the relations in the order they were added.
    for (const auto& [id, relation] : solver.mates) {
        names.push_back(out.relation_names.at(id));
        groups.push_back(solver.groups.at(id));
    }
    // Both relations of the coincident mate carry its name, and both carry its id as group below,
    // so either one leads back to the mate.
    EXPECT_EQ(names, (std::vector<std::string>{"Faces", "Faces", "Gap"}));
    EXPECT_EQ(groups, (std::vector<MateId>{coincident.id, coincident.id, limited.id}));
    // One entry for the one relation with limits; the coincident mate adds none. Each entry pairs
    // the relation's id with the mate's name.
    ASSERT_EQ(out.limited_relations.size(), 1u);
    EXPECT_EQ(out.limited_relations[0].second, "Gap");
    // The recorded id must lead to the limits relation itself, not to another relation.
    EXPECT_EQ(solver.mates.at(out.limited_relations[0].first), added[2]);
    EXPECT_TRUE(out.unresolved_names.empty());
}

// Mates hold angles in degrees and may store quaternions of any nonzero length; the solver gets
// radians and unit quaternions. The inputs are chosen so that results can be compared exactly.
TEST_F(Resolution, AnglesBecomeRadiansAndQuaternionsUnit) {
    const auto pa = side(a, E::Plane), xb = side(b, E::Axis);
    const solver::MateSide plane_a{MateSideKind::Plane, {component_ids.at(a), 0}};
    const solver::MateSide axis_b{MateSideKind::Axis, {component_ids.at(b), 0}};
    // 90 degrees become pi / 2.
    EXPECT_EQ(resolve({.kind = mate_kind::Angle{90}, .a = pa, .b = xb}),
              (std::vector<SolverMate>{sm::Angle{plane_a, axis_b, 1.5707963267948966}}));
    // With a maximum given, the angle of 90 drops out: the relation holds no lower limit and an
    // upper one of 45 degrees, which is pi / 4.
    EXPECT_EQ(resolve({.kind = mate_kind::Angle{90}, .a = pa, .b = xb, .max = 45.0}),
              (std::vector<SolverMate>{sm::AngleLimits{plane_a, axis_b, std::nullopt, 0.7853981633974483}}));
    // Perpendicular is an angle of pi / 2, and asking for an alignment does not change it.
    EXPECT_EQ(resolve({.kind = mate_kind::Perpendicular{}, .a = pa, .b = xb, .alignment = MateAlignment::Aligned}),
              (std::vector<SolverMate>{sm::Angle{plane_a, axis_b, 1.5707963267948966}}));
    // Of the three mates so far only the one with a maximum counts as limited.
    EXPECT_EQ(out.limited_relations.size(), 1u);

    // One mate exercises three conversions: limits of -90 and 180 degrees, a second plane on `b`,
    // and a stored reference of length 2.
    const auto hinge = resolve({.kind = mate_kind::Hinge{},
                                .a = side(a, E::Axis),
                                .b = side(b, E::Axis),
                                .min = -90.0,
                                .max = 180.0,
                                .a2 = EntityRef{E::Plane, key(E::Plane)},
                                .b2 = EntityRef{E::Plane, key(E::Plane, 1)},
                                .hinge_reference = HingeReference{{0, 0, 0, -2}}});
    ASSERT_EQ(hinge.size(), 1u);
    // std::get throws if the relation is of another kind, which fails the test.
    const auto& h = std::get<sm::Hinge>(hinge[0]);
    EXPECT_EQ(h.min, -0.5 * solver::kPi);
    EXPECT_EQ(h.max, solver::kPi);
    // `b2` names plane 1, so the index must follow the key and not default to the first plane.
    EXPECT_EQ(h.plane_b.index, 1u);
    // (0, 0, 0, -2) divided by its length 2 gives (0, 0, 0, -1). The sign stays: it is not turned
    // into +1, although both stand for the same rotation.
    EXPECT_EQ(h.reference.relative_rotation, (Quat{0, 0, 0, -1}));
    // Hinge limits are not reported as limited relations.
    EXPECT_EQ(out.limited_relations.size(), 1u);

    // The quaternion (0, 0, 3, 4) has length 5, so it becomes (0, 0, 0.6, 0.8).
    const auto locked = resolve({.kind = mate_kind::Concentric{},
                                 .a = side(a, E::Axis),
                                 .b = side(b, E::Axis),
                                 .lock_rotation = RotationLock{{0, 0, 3, 4}}});
    ASSERT_EQ(locked.size(), 2u);
    // The rotation lock comes second, after the coaxial relation.
    EXPECT_EQ(std::get<sm::AxisRotationLock>(locked[1]).relative_rotation, (Quat{0, 0, 0.6, 0.8}));

    // A lock ties whole components, so a plane on one side and an axis on the other serve only to
    // name them. The rotation is made unit, and the translation passes through unscaled.
    const auto lock =
        resolve({.kind = mate_kind::Lock{}, .a = pa, .b = xb, .lock_transform = Transform{{0, 2, 0, 0}, {1, 2, 3}}});
    ASSERT_EQ(lock.size(), 1u);
    EXPECT_EQ(lock[0], SolverMate(sm::Lock{component_ids.at(a), component_ids.at(b), {0, 1, 0, 0}, {1, 2, 3}}));
}

// Gear, rack, screw and hinge relations measure motion from a reference state. Without a stored
// one it is read from the current poses. The poses are set on the solver's components while
// `parts` keeps the default placements, so the expected values show that the solver's poses are
// the source.
TEST_F(Resolution, CoupledReferencesAreStoredOrTakenFromThePoses) {
    // The two components get different rotations, so a reference that swaps the sides or falls
    // back to no rotation fails.
    const Quat turned = solver::test::quat_about({0, 0, 1}, solver::test::deg(90));
    const Quat tilted = solver::test::quat_about({1, 0, 0}, solver::test::deg(30));
    solver::test::set_pose(component(a), tilted, {0, 0, 0});
    solver::test::set_pose(component(b), turned, {10, 0, 0});
    // Compares component by component, so q and -q count as different. The tolerance takes up the
    // rounding of the sines and cosines in the poses.
    const auto near = [](const Quat& x, const Quat& y) {
        for (int i = 0; i < 4; ++i)
            if (std::abs(x[i] - y[i]) > 1e-12) return false;
        return true;
    };
    // For positions, the length of the difference is compared instead.
    const auto near3 = [](const Vec3& x, const Vec3& y) { return norm(x - y) < 1e-12; };

    const auto gear = resolve({.kind = mate_kind::Gear{3, true}, .a = side(a, E::Axis), .b = side(b, E::Axis)});
    ASSERT_EQ(gear.size(), 1u);
    const auto& g = std::get<sm::Gear>(gear[0]);
    EXPECT_EQ(g.ratio, 3);
    EXPECT_TRUE(g.reverse);
    EXPECT_TRUE(near(g.reference.rotation_a, tilted));
    EXPECT_TRUE(near(g.reference.rotation_b, turned));
    // A captured reference starts at phase zero, exactly.
    EXPECT_EQ(g.reference.phase, 0);

    // The rack origin is the world origin of the rack entity: B's plane 1 at (0, 0, 5), turned
    // about z and moved to x = 10.
    const auto rack =
        resolve({.kind = mate_kind::RackPinion{4, false}, .a = side(a, E::Axis), .b = side(b, E::Plane, 1)});
    ASSERT_EQ(rack.size(), 1u);
    const auto& r = std::get<sm::RackPinion>(rack[0]);
    // A rack may be a plane or an axis, so the relation has to carry the kind along with the
    // index.
    EXPECT_EQ(r.rack.kind, MateSideKind::Plane);
    EXPECT_TRUE(near(r.reference.rotation_pinion, tilted));
    EXPECT_TRUE(near3(r.reference.rack_origin, {10, 0, 5}));

    // B's axis origin (1, 0, 0) turned about z is (0, 1, 0), then moved to x = 10.
    const auto screw = resolve({.kind = mate_kind::Screw{2, false}, .a = side(a, E::Axis), .b = side(b, E::Axis)});
    ASSERT_EQ(screw.size(), 1u);
    const auto& s = std::get<sm::Screw>(screw[0]);
    EXPECT_TRUE(near(s.reference.rotation_b, turned));
    EXPECT_TRUE(near3(s.reference.axis_origin_b, {10, 1, 0}));

    // No hinge reference is given, so the rotation of `b` relative to `a` has to come from the
    // poses.
    const auto hinge = resolve({.kind = mate_kind::Hinge{},
                                .a = side(a, E::Axis),
                                .b = side(b, E::Axis),
                                .a2 = EntityRef{E::Plane, key(E::Plane)},
                                .b2 = EntityRef{E::Plane, key(E::Plane)}});
    ASSERT_EQ(hinge.size(), 1u);
    // The inverse of A's rotation times B's, which is B's rotation seen in A's frame. For a unit
    // quaternion the conjugate is the inverse. The order of the factors matters because the turns
    // are about different axes.
    const Quat relative = quaternion_multiply(quaternion_conjugate(tilted), turned);
    EXPECT_TRUE(near(std::get<sm::Hinge>(hinge[0]).reference.relative_rotation, relative));

    // Stored references win, with their quaternions made unit.
    const auto stored = resolve({.kind = mate_kind::Gear{3, false},
                                 .a = side(a, E::Axis),
                                 .b = side(b, E::Axis),
                                 .gear_reference = GearReference{{0, 0, 0, 2}, {0, 0, 3, 4}, 0.25}});
    // The components still stand tilted and turned, so the equality below can hold only if the
    // stored reference is used and the poses are left out.
    ASSERT_EQ(stored.size(), 1u);
    // Only the rotations are rescaled: (0, 0, 0, 2) becomes (0, 0, 0, 1) and (0, 0, 3, 4) becomes
    // (0, 0, 0.6, 0.8), while the phase 0.25 stays.
    EXPECT_EQ(std::get<sm::Gear>(stored[0]).reference, (GearReference{{0, 0, 0, 1}, {0, 0, 0.6, 0.8}, 0.25}));
    // The stored origin (7, 8, 9) is a position and must come through unscaled, unlike the
    // quaternion of length 5 beside it.
    const auto stored_rack = resolve({.kind = mate_kind::RackPinion{4, false},
                                      .a = side(a, E::Axis),
                                      .b = side(b, E::Axis),
                                      .rack_pinion_reference = RackPinionReference{{0, 0, 0, 5}, {7, 8, 9}, 1}});
    // `at` throws on an empty result, so no size check is needed before it.
    EXPECT_EQ(std::get<sm::RackPinion>(stored_rack.at(0)).reference, (RackPinionReference{{0, 0, 0, 1}, {7, 8, 9}, 1}));
    const auto stored_screw = resolve({.kind = mate_kind::Screw{2, false},
                                       .a = side(a, E::Axis),
                                       .b = side(b, E::Axis),
                                       .screw_reference = ScrewReference{{0, 3, 0, 4}, {1, 1, 1}, -0.5}});
    EXPECT_EQ(std::get<sm::Screw>(stored_screw.at(0)).reference, (ScrewReference{{0, 0.6, 0, 0.8}, {1, 1, 1}, -0.5}));
}

// Looks at what resolving does to the components themselves: a symmetric mate must not add points
// to them, while a slot mate adds its slot to the component on its second side.
TEST_F(Resolution, SymmetricTiesPlanesAndSlotAddsItsSlot) {
    // Both mirrored planes sit on `a` and the mirror plane on `b`. Unlike a gear or a screw, a
    // symmetric mate accepts two sides on one component.
    const auto sym = resolve({.kind = mate_kind::Symmetric{},
                              .a = side(a, E::Plane),
                              .b = side(a, E::Plane, 1),
                              .mirror_plane = side(b, E::Plane)});
    ASSERT_EQ(sym.size(), 1u);
    // The mirror plane comes first in the relation, then side a, then side b.
    EXPECT_EQ(sym[0],
              SolverMate(sm::Symmetric{{component_ids.at(b), 0}, {component_ids.at(a), 0}, {component_ids.at(a), 1}}));
    EXPECT_EQ(component(a).points.size(), 1u);  // only the point entity it was built with
    EXPECT_EQ(component(b).points.size(), 1u);

    // The second vector has length 2 on purpose, to show that it is made unit on the way to the
    // solver.
    const SlotDef def{{1, 2, 3}, {0, 2, 0}, 40, {0, 0, 1}};
    const auto slot = resolve(
        {.kind = mate_kind::Slot{slot_mode::Percent{25}}, .a = side(a, E::Axis), .b = side(b, E::Plane), .slot = def});
    ASSERT_EQ(slot.size(), 1u);
    // Asserted before slots[0] is read.
    ASSERT_EQ(component(b).slots.size(), 1u);
    // (0, 2, 0) becomes (0, 1, 0); the position and the length of 40 are unchanged.
    EXPECT_EQ(component(b).slots[0], (solver::SolverSlot{{1, 2, 3}, {0, 1, 0}, 40, {0, 0, 1}}));
    EXPECT_EQ(slot[0],
              SolverMate(sm::Slot{{component_ids.at(a), 0}, {component_ids.at(b), 0}, slot_mode::Percent{25}}));
    // A slot mate that does not resolve leaves the component alone.
    EXPECT_TRUE(
        resolve(
            {.kind = mate_kind::Slot{slot_mode::Free{}}, .a = side(a, E::Plane), .b = side(b, E::Plane), .slot = def})
            .empty());
    // The failed mate brought a complete slot definition, so the count stays at one only if the
    // sides are checked before the slot is added.
    EXPECT_EQ(component(b).slots.size(), 1u);
}

// Records have to follow the order of the mates given, with repeated names kept apart by id, and a
// suppressed mate must leave no trace in either the relations or the unresolved lists.
TEST_F(Resolution, RecordsFollowTheMateOrderAndSkipSuppressedMates) {
    // The type is written out because a bare {} would fit both overloads of resolve.
    EXPECT_TRUE(resolve(std::vector<MateDef>{}).empty());
    // Would resolve if it were not suppressed, so any relation it added would show.
    const MateDef hidden{.id = new_mate_id(),
                         .name = "Hidden",
                         .kind = mate_kind::Coincident{},
                         .a = side(a, E::Plane),
                         .b = side(b, E::Plane),
                         .suppressed = true};
    // Two planes cannot be tangent, so this mate fails for its entity kinds although both sides
    // exist.
    const MateDef broken{.id = new_mate_id(),
                         .name = "Twin",
                         .kind = mate_kind::Tangent{},
                         .a = side(a, E::Plane),
                         .b = side(b, E::Plane)};
    // Same name, new id: two mates may share a name, and then only the id tells which of them
    // failed.
    MateDef broken_again = broken;
    broken_again.id = new_mate_id();
    const MateDef good{.id = new_mate_id(),
                       .name = "Good",
                       .kind = mate_kind::Parallel{},
                       .a = side(a, E::Plane),
                       .b = side(b, E::Plane)};
    // Would be reported as unresolved if suppression were checked only after trying to resolve.
    MateDef hidden_broken = broken;
    hidden_broken.suppressed = true;
    EXPECT_EQ(resolve({hidden, hidden_broken}).size(), 0u);
    // Both suppressed mates, the one that would work and the one that would not, leave the records
    // empty.
    EXPECT_TRUE(out.relation_names.empty() && out.unresolved_ids.empty());

    // Of the four mates only `good` adds a relation. The two broken ones stand at either end, so
    // their order in the records can be checked.
    EXPECT_EQ(resolve({broken, good, hidden, broken_again}).size(), 1u);
    // The name appears twice, once for each failed mate: entries are not merged by name.
    EXPECT_EQ(out.unresolved_names, (std::vector<std::string>{"Twin", "Twin"}));
    EXPECT_EQ(out.unresolved_ids, (std::vector<MateId>{broken.id, broken_again.id}));
    EXPECT_EQ(out.relation_names.size(), 1u);
}

// ---- contact sense of a new tangent mate ----------------------------------------------------------

MateEntityGeometry cylinder(const Vec3& origin, const Vec3& axis, double radius) {
    // All cylinders share one signature, so the different results in the table can come only from
    // geometry and placement.
    return {.cylinder = MateCylinder{origin, axis, radius}, .signature = "c", .kind = E::Cylinder};
}
MateEntityGeometry plane(const Vec3& origin, const Vec3& normal) {
    return {.plane = MatePlane{origin, normal}, .signature = "p", .kind = E::Plane};
}

// For two cylinders at axis distance D the contact is outside when D is at least as close to the
// sum of the radii as to their difference. With radii 5 and 5 at D = 10 the errors are 0 and 10,
// so it is outside (Aligned); with 5 and 2 at D = 3 they are 4 and 0, so it is inside
// (AntiAligned). For a cylinder and a plane the side of the plane on which the cylinder's origin
// lies decides: along the normal or in the plane is Aligned, against the normal is AntiAligned.
TEST(TangentContactSense, ReadsOutsideOrInsideContactAndTheSideOfAPlane) {
    const Transform here{};
    // A placement that only shifts.
    const auto at = [](const Vec3& t) { return Transform{kIdentityRotation, t}; };
    const Transform flipped{solver::test::quat_about({1, 0, 0}, solver::kPi), {}};  // z -> -z
    const Vec3 z{0, 0, 1}, down{0, 0, -1};
    // Has an axis but no surface, so no contact sense can be read from it on either side.
    const MateEntityGeometry axis_only = axis_entity({0, 0, 0}, z);
    using A = MateAlignment;
    // Each entity is given in its own component's frame, followed by the placement that takes it
    // to the world.
    struct Case {
        const char* label;
        MateEntityGeometry a;
        Transform pa;
        MateEntityGeometry b;
        Transform pb;
        // Empty when the pair is neither two cylinders nor a cylinder and a plane. Numbers that
        // are NaN do not make it empty: those rows expect AntiAligned.
        std::optional<A> expected;
    };
    // The placement rows move just one entity. Turned by half a turn, the plane's normal points
    // down, so a cylinder at z = 5 lies against it. Shifted by -20, the same cylinder lies at z =
    // -15, below the plane. The quaternion (2, 0, 0, 0) is that half turn about x at twice unit
    // length and must give the same answer as the unit one.
    const std::vector<Case> cases{
        {"equal cylinders touching outside", cylinder({0, 0, 0}, z, 5), here, cylinder({0, 0, 0}, z, 5), at({10, 0, 0}),
         A::Aligned},
        {"small cylinder inside a large one", cylinder({0, 0, 0}, z, 5), here, cylinder({3, 0, 0}, z, 2), here,
         A::AntiAligned},
        // D = 5: outside |5 - 6| = 1, inside |5 - 4| = 1; a tie reads as outside contact.
        {"tie", cylinder({0, 0, 0}, z, 5), here, cylinder({5, 0, 0}, z, 1), here, A::Aligned},
        // The offset along A's axis does not count.
        {"offset along the axis", cylinder({0, 0, 0}, z, 5), here, cylinder({0, 0, 0}, z, 5), at({10, 0, 99}),
         A::Aligned},
        {"cylinder above a plane", cylinder({0, 0, 5}, {1, 0, 0}, 5), here, plane({0, 0, 0}, z), here, A::Aligned},
        {"cylinder below a plane", cylinder({0, 0, 5}, {1, 0, 0}, 5), here, plane({0, 0, 0}, down), here,
         A::AntiAligned},
        {"cylinder in the plane", cylinder({0, 0, 0}, {1, 0, 0}, 5), here, plane({0, 0, 0}, down), here, A::Aligned},
        {"plane under a cylinder", plane({0, 0, 0}, z), here, cylinder({0, 0, 5}, {1, 0, 0}, 5), here, A::Aligned},
        {"plane turned by its placement", plane({0, 0, 0}, z), flipped, cylinder({0, 0, 5}, {1, 0, 0}, 5), here,
         A::AntiAligned},
        {"cylinder moved by its placement", plane({0, 0, 0}, z), here, cylinder({0, 0, 5}, {1, 0, 0}, 5),
         at({0, 0, -20}), A::AntiAligned},
        {"unnormalised placement quaternion", plane({0, 0, 0}, z), Transform{{2, 0, 0, 0}, {}},
         cylinder({0, 0, 5}, {1, 0, 0}, 5), here, A::AntiAligned},
        {"NaN radius", cylinder({0, 0, 0}, z, kNaN), here, cylinder({0, 0, 0}, z, 5), at({10, 0, 0}), A::AntiAligned},
        {"NaN position", cylinder({0, 0, 0}, z, 5), here, plane({0, 0, 0}, z), at({kNaN, 0, 0}), A::AntiAligned},
        {"two planes", plane({0, 0, 0}, z), here, plane({0, 0, 1}, z), here, std::nullopt},
        {"axis and cylinder", axis_only, here, cylinder({0, 0, 0}, z, 5), here, std::nullopt},
        {"cylinder and axis", cylinder({0, 0, 0}, z, 5), here, axis_only, here, std::nullopt},
    };
    // Expected rather than asserted, so one failing row does not stop the rest; the label tells
    // which row it was.
    for (const Case& c : cases) EXPECT_EQ(tangent_contact_sense(c.a, c.pa, c.b, c.pb), c.expected) << c.label;
}

}  // namespace
}  // namespace cad
