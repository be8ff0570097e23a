// Mate rules: which kinds flip and what a flip changes (angles reflected with their limits, the
// coupled mates' toggles, alignments against the current sense), the value, limit and parameter
// checks in their order, clamping into swapped limits, world directions and measured values of
// posed entities, the origin mates of a component and the test for a mate to the origin.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assembly/mate_rules.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;

using cad::test::kInf;
using cad::test::kNaN;

// Every mate built here has the same id and name, and its sides and limits stay at their defaults,
// so a test sets just the fields it is about. The default alignment, Closest, is the one whose
// flip depends on the current sense.
MateDef mate_of(MateKind kind, MateAlignment alignment = MateAlignment::Closest) {
    MateDef mate;
    mate.id = fixed_id<MateId>(7);
    mate.name = "M";
    mate.kind = std::move(kind);
    mate.alignment = alignment;
    return mate;
}

// The reason lookup and the flip itself must give the same text, so a disabled command and a
// refused call explain themselves alike.
TEST(FlipMate, RefusedKindsKeepTheMateAndSayWhy) {
    struct Case {
        MateKind kind;
        const char* reason;
    };
    const Case cases[] = {
        {mate_kind::Perpendicular{}, "Perpendicular has no direction to flip — both senses are 90°"},
        {mate_kind::Width{}, "Width centers a pair of faces; it has no direction to flip"},
        {mate_kind::Symmetric{}, "Symmetric mirrors about a plane; it has no direction to flip"},
        {mate_kind::Lock{}, "Lock welds the captured pose; re-create it to change it"},
        {mate_kind::Hinge{}, "Hinge has no direction to flip — swap its pin faces instead"},
        {mate_kind::Slot{slot_mode::Center{}}, "Slot has no direction to flip — edit its centerline instead"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mate_flip_disabled_reason(c.kind), c.reason);
        // With an explicit alignment and a known sense, nothing but the kind can cause the
        // refusal.
        MateDef mate = mate_of(c.kind, MateAlignment::Aligned);
        const MateDef before = mate;
        const auto flipped = flip_mate(mate, MateSense::Aligned);
        ASSERT_FALSE(flipped);
        EXPECT_EQ(flipped.error(), c.reason);
        EXPECT_EQ(mate, before);
    }
    // The lookup judges the kind alone. A kind that passes here can still be refused by flip_mate
    // when its alignment is Closest and the sense is undetermined.
    for (const MateKind& kind : {MateKind{mate_kind::Coincident{}}, MateKind{mate_kind::Angle{}},
                                 MateKind{mate_kind::Tangent{}}, MateKind{mate_kind::Screw{}}}) {
        EXPECT_FALSE(mate_flip_disabled_reason(kind)) << kind.index();
    }
}

// A flip maps the angle v to 180 - v, and each limit likewise. Because that reverses their order,
// the old maximum supplies the new minimum: limits 10 and 50 become 180 - 50 = 130 and 180 - 10 =
// 170. No sense is needed, so Undetermined is accepted.
TEST(FlipMate, AngleBecomesItsSupplementWithLimitsReflected) {
    MateDef mate = mate_of(mate_kind::Angle{30});
    mate.min = 10;
    mate.max = 50;
    ASSERT_TRUE(flip_mate(mate, MateSense::Undetermined));
    EXPECT_EQ(mate.kind, MateKind{mate_kind::Angle{150}});
    EXPECT_EQ(mate.min, 130);
    EXPECT_EQ(mate.max, 170);
    EXPECT_EQ(mate.alignment, MateAlignment::Closest) << "an angle flip leaves the alignment";

    // With one limit set, the limit has to change sides: a minimum of 20 turns into a maximum of
    // 160 and the minimum becomes empty. The value 0 lay outside its limit and 180 still does, so
    // the flip reflects without clamping.
    MateDef zero = mate_of(mate_kind::Angle{0});
    zero.min = 20;
    ASSERT_TRUE(flip_mate(zero, MateSense::Aligned));
    EXPECT_EQ(zero.kind, MateKind{mate_kind::Angle{180}});
    EXPECT_EQ(zero.min, std::nullopt);
    EXPECT_EQ(zero.max, 160);
}

// These kinds carry their direction as a flag, so a flip inverts it and leaves the ratio, radius
// or pitch and the alignment alone. That works without knowing the current sense.
TEST(FlipMate, CoupledMatesToggleTheirSense) {
    MateDef gear = mate_of(mate_kind::Gear{2.5, false});
    MateDef rack = mate_of(mate_kind::RackPinion{4, true});
    MateDef screw = mate_of(mate_kind::Screw{1.5, false});
    // Iterating over pointers makes the flips act on the three locals checked below, not on
    // copies.
    for (MateDef* m : {&gear, &rack, &screw}) ASSERT_TRUE(flip_mate(*m, MateSense::Undetermined));
    EXPECT_EQ(gear.kind, MateKind{(mate_kind::Gear{2.5, true})});
    EXPECT_EQ(rack.kind, MateKind{(mate_kind::RackPinion{4, false})});
    EXPECT_EQ(screw.kind, MateKind{(mate_kind::Screw{1.5, true})});
    EXPECT_EQ(gear.alignment, MateAlignment::Closest);
}

// An explicit alignment is simply reversed, even when the sense is undetermined. Closest names no
// direction of its own, so the flip picks the opposite of the sense the entities have now and the
// mate ends up with an explicit alignment.
TEST(FlipMate, AlignmentTurnsAgainstTheCurrentSense) {
    struct Case {
        MateAlignment from;
        MateSense sense;
        MateAlignment to;
    };
    const Case cases[] = {
        {MateAlignment::Aligned, MateSense::Aligned, MateAlignment::AntiAligned},
        {MateAlignment::Aligned, MateSense::Undetermined, MateAlignment::AntiAligned},
        {MateAlignment::AntiAligned, MateSense::AntiAligned, MateAlignment::Aligned},
        {MateAlignment::Closest, MateSense::Aligned, MateAlignment::AntiAligned},
        {MateAlignment::Closest, MateSense::AntiAligned, MateAlignment::Aligned},
    };
    // Distance{-5} is included because negating the value would be another way to flip it; the
    // kind must come back unchanged, with only the alignment turned.
    for (const MateKind& kind :
         {MateKind{mate_kind::Coincident{}}, MateKind{mate_kind::Concentric{}}, MateKind{mate_kind::Distance{-5}},
          MateKind{mate_kind::Parallel{}}, MateKind{mate_kind::Tangent{}}}) {
        for (const Case& c : cases) {
            MateDef mate = mate_of(kind, c.from);
            ASSERT_TRUE(flip_mate(mate, c.sense));
            EXPECT_EQ(mate.alignment, c.to) << kind.index();
            EXPECT_EQ(mate.kind, kind) << "a distance keeps its sign";
        }
    }
    // Closest together with an undetermined sense leaves nothing to reverse, so the flip must fail
    // and leave the mate as it was.
    MateDef unknown = mate_of(mate_kind::Distance{3});
    const MateDef before = unknown;
    const auto refused = flip_mate(unknown, MateSense::Undetermined);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Cannot flip: the mate's entities do not resolve, so its current sense is unknown");
    EXPECT_EQ(unknown, before);
}

// Finiteness is checked first, in the order value, minimum, maximum, and only then the rules of
// the kind. For example, a Distance with minimum -1 and maximum NaN reports the non-finite
// maximum, not the negative minimum. Within the kind's rules the value comes before the minimum
// and the minimum before the maximum.
TEST(ValidateMateLimits, FirstFailureInOrder) {
    using Opt = std::optional<double>;
    struct Case {
        MateKind kind;
        // The value is passed apart from the kind, and its meaning depends on the kind: for Angle
        // it is the angle in degrees, for Slot the slot length. Hinge puts no range on it, so 1e9
        // passes.
        double value;
        Opt min, max;
        std::optional<std::string> error;
    };
    // Range ends are inclusive: an angle of 180, a hinge limit of 360, a slot distance of 40 on a
    // length of 40 and 100 percent all pass. A slot with length 0 is refused before its mode
    // matters, and a Distance may have a negative value but not a negative limit.
    const Case cases[] = {
        {mate_kind::Coincident{}, kNaN, {}, {}, "Mate value must be finite"},
        {mate_kind::Gear{0}, kNaN, {}, {}, "Mate value must be finite"},  // before any kind check
        {mate_kind::Coincident{}, 1e300, {}, {}, std::nullopt},
        {mate_kind::Distance{}, 0, kInf, kNaN, "Mate minimum limit must be finite"},
        {mate_kind::Distance{}, 0, -1, kNaN, "Mate maximum limit must be finite"},
        {mate_kind::Distance{}, -5, {}, {}, std::nullopt},
        {mate_kind::Distance{}, 0, -0.1, {}, "Distance mate minimum limit cannot be negative"},
        {mate_kind::Distance{}, 0, 0, -2, "Distance mate maximum limit cannot be negative"},
        {mate_kind::Distance{}, 0, 9, 2, std::nullopt},  // min above max is not an error here
        {mate_kind::Angle{}, 180, {}, 180, std::nullopt},
        {mate_kind::Angle{}, 180.0001, {}, {}, "Angle mate value must be between 0 and 180 degrees"},
        {mate_kind::Angle{}, -1, -5, {}, "Angle mate value must be between 0 and 180 degrees"},
        {mate_kind::Angle{}, 90, -5, 200, "Angle mate minimum limit must be between 0 and 180 degrees"},
        {mate_kind::Angle{}, 90, 0, 200, "Angle mate maximum limit must be between 0 and 180 degrees"},
        {mate_kind::Hinge{}, 1e9, 0, 360, std::nullopt},
        {mate_kind::Hinge{}, 0, -1, {}, "Hinge mate minimum limit must be between 0 and 360 degrees"},
        {mate_kind::Hinge{}, 0, {}, 360.5, "Hinge mate maximum limit must be between 0 and 360 degrees"},
        {mate_kind::Gear{0}, 0, {}, {}, "Gear mate ratio must be a positive number"},
        {mate_kind::Gear{-2}, 0, {}, {}, "Gear mate ratio must be a positive number"},
        {mate_kind::Gear{kInf}, 0, {}, {}, "Gear mate ratio must be a positive number"},
        {mate_kind::Gear{kNaN}, 0, {}, {}, "Gear mate ratio must be a positive number"},
        {mate_kind::Gear{0.5}, 0, {}, {}, std::nullopt},
        {mate_kind::RackPinion{0}, 0, {}, {}, "Rack and pinion pitch radius must be a positive number"},
        {mate_kind::Screw{-1}, 0, {}, {}, "Screw mate pitch must be a positive number"},
        {mate_kind::Slot{slot_mode::Free{}}, 0, {}, {}, "Slot mate length must be positive"},
        {mate_kind::Slot{slot_mode::AlongDistance{40}}, 40, {}, {}, std::nullopt},
        {mate_kind::Slot{slot_mode::AlongDistance{40.5}},
         40,
         {},
         {},
         "Slot mate distance must be within the slot length"},
        {mate_kind::Slot{slot_mode::AlongDistance{-1}},
         40,
         {},
         {},
         "Slot mate distance must be within the slot length"},
        {mate_kind::Slot{slot_mode::Percent{100}}, 40, {}, {}, std::nullopt},
        {mate_kind::Slot{slot_mode::Percent{100.5}}, 40, {}, {}, "Slot mate percent must be between 0 and 100"},
        {mate_kind::Slot{slot_mode::Center{}}, 0.001, {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = validate_mate_limits(c.kind, c.value, c.min, c.max);
        // Success is turned into an empty optional, so accepted and refused cases go through one
        // comparison.
        const std::optional<std::string> got = result ? std::nullopt : std::optional(result.error());
        EXPECT_EQ(got, c.error) << "kind " << c.kind.index() << " value " << c.value;
    }
}

// The limits are put in ascending order before clamping, since validation lets a minimum above the
// maximum through. A missing limit leaves its side open.
TEST(ClampMateValue, IntoTheLimitsEitherWayRound) {
    using Opt = std::optional<double>;
    struct Case {
        MateKind kind;
        Opt min, max;
        // Empty means there was nothing to clamp: either no limit is set, or the kind, like Hinge,
        // holds no value of its own. A value already inside its limits is still returned,
        // unchanged.
        std::optional<MateKind> clamped;
    };
    // With limits 20 and 5 the range is 5 to 20, so 2 rises to 5. Negative limits are honoured as
    // they stand: -3 under a maximum of -4 becomes -4, although validation would refuse that limit
    // for a Distance.
    const Case cases[] = {
        {mate_kind::Distance{12}, 20, 5, mate_kind::Distance{12}},  // the bounds swap: 12 is within [5, 20]
        {mate_kind::Distance{2}, 20, 5, mate_kind::Distance{5}},
        {mate_kind::Distance{3}, 5, {}, mate_kind::Distance{5}},
        {mate_kind::Distance{-3}, {}, -4, mate_kind::Distance{-4}},
        {mate_kind::Angle{100}, {}, 90, mate_kind::Angle{90}},
        {mate_kind::Angle{100}, 10, 120, mate_kind::Angle{100}},
        {mate_kind::Distance{3}, {}, {}, std::nullopt},
        {mate_kind::Hinge{}, 0, 90, std::nullopt},
    };
    for (const Case& c : cases) {
        MateDef mate = mate_of(c.kind);
        mate.min = c.min;
        mate.max = c.max;
        EXPECT_EQ(clamp_mate_value(mate), c.clamped) << c.kind.index();
    }
}

// ---- posed entities ------------------------------------------------------------------------------

MateEntityGeometry plane(Vec3 origin, Vec3 normal) {
    MateEntityGeometry e;
    // The geometry and the kind tag are separate fields, so both have to be set to describe the
    // same entity.
    e.plane = MatePlane{origin, normal};
    e.kind = MateEntityKind::Plane;
    return e;
}

// A point has no direction, which makes it the entity for cases where a direction or an angle must
// be absent.
MateEntityGeometry point(Vec3 p) {
    MateEntityGeometry e;
    e.point = p;
    e.kind = MateEntityKind::Point;
    return e;
}

void expect_near(const std::optional<Vec3>& got, const Vec3& want) {
    // A fatal assertion leaves only this helper, not the calling test, but that is enough to keep
    // the loop from reading an empty optional.
    ASSERT_TRUE(got);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*got)[i], want[i], 1e-12) << i;
}

// The square root of one half is both the sine and the cosine of 45 degrees, the half angle a
// quaternion needs for a quarter turn. The scalar part comes last, and the factor 3 below gives
// the quaternion length 3.
const double kHalf = std::sqrt(0.5);
// 90 degrees about x, stored unnormalised: every consumer normalises.
const Transform kTurnedX{{3 * kHalf, 0, 0, 3 * kHalf}, {0, 0, 0}};

// The quarter turn about x carries +z to -y and +y to +z. Only the rotation applies to a
// direction: neither the axis origin at (5, 5, 5) nor the cylinder's translation of (9, 9, 9) may
// show up in the result.
TEST(EntityWorldDirection, RotatedAndUnit) {
    expect_near(entity_world_direction(plane({0, 0, 0}, {0, 0, 1}), kTurnedX), {0, -1, 0});
    expect_near(entity_world_direction(axis_entity({5, 5, 5}, {0, 1, 0}), kTurnedX), {0, 0, 1});
    MateEntityGeometry cylinder;
    // The axis has length 2 and the rotation used with it is an identity of length 2, so a missed
    // normalisation of either would show as a result longer than 1.
    cylinder.cylinder = MateCylinder{{0, 0, 0}, {2, 0, 0}, 1};
    cylinder.kind = MateEntityKind::Cylinder;
    expect_near(entity_world_direction(cylinder, Transform{{0, 0, 0, 2}, {9, 9, 9}}), {1, 0, 0});
    EXPECT_FALSE(entity_world_direction(point({1, 2, 3}), kTurnedX));
}

// Angles come from the posed directions, and distances are signed along the plane's normal, from
// the first entity to the second. Pairs that offer no such measure, and kinds without a value,
// give an empty result.
TEST(MeasureMateValue, AnglesAndPlaneDistances) {
    const MateKind angle = mate_kind::Angle{}, distance = mate_kind::Distance{};
    const Transform identity{};
    Transform lifted;
    lifted.translation = {0, 0, 7};

    const auto right =
        measure_mate_value(angle, plane({0, 0, 0}, {0, 0, 1}), identity, plane({0, 0, 0}, {0, 0, 1}), kTurnedX);
    ASSERT_TRUE(right);
    EXPECT_NEAR(*right, 90, 1e-9);
    // Opposite normals measure 180 and are not folded to 0. The differing origins play no part in
    // an angle.
    EXPECT_EQ(measure_mate_value(angle, plane({0, 0, 0}, {0, 0, 1}), identity, plane({1, 1, 1}, {0, 0, -1}), identity),
              180);
    EXPECT_FALSE(measure_mate_value(angle, plane({0, 0, 0}, {0, 0, 1}), identity, point({0, 0, 0}), identity));

    const MateEntityGeometry floor = plane({0, 0, 0}, {0, 0, 1});
    // The second plane stands at 2 + 7 = 9 along the floor's normal; its offsets of 3 in x and y
    // lie within the plane and do not count.
    EXPECT_EQ(measure_mate_value(distance, floor, identity, plane({3, 3, 2}, {0, 0, 1}), lifted), 9);
    // The lifted floor is at height 7 and the point at 1, so going from floor to point gives 1 - 7
    // = -6. The next line swaps the two and gets +6, which pins the sign to the argument order.
    EXPECT_EQ(measure_mate_value(distance, floor, lifted, point({1, 1, 1}), identity), -6);
    EXPECT_EQ(measure_mate_value(distance, point({1, 1, 1}), identity, floor, lifted), 6);
    // Two points give no normal to measure along, and an axis is refused against a plane even
    // though this one lies in it.
    EXPECT_FALSE(measure_mate_value(distance, point({0, 0, 0}), identity, point({0, 0, 5}), identity));
    EXPECT_FALSE(measure_mate_value(distance, floor, identity, axis_entity({0, 0, 0}, {1, 0, 0}), identity));
    EXPECT_FALSE(measure_mate_value(mate_kind::Coincident{}, floor, identity, floor, lifted));
}

// ---- the assembly origin -------------------------------------------------------------------------

TEST(MatesToOrigin, OneAlignedCoincidentMatePerStandardPlane) {
    const ComponentId bracket = fixed_id<ComponentId>(0x2b);
    const std::vector<MateDef> mates = mates_to_origin(bracket, "Bracket<1>");
    ASSERT_EQ(mates.size(), 3u);
    const char* const names[] = {"Bracket<1>: Origin Front", "Bracket<1>: Origin Top", "Bracket<1>: Origin Right"};
    const char* const words[] = {"front", "top", "right"};
    for (std::size_t i = 0; i < 3; ++i) {
        const MateDef& m = mates[i];
        EXPECT_EQ(m.name, names[i]);
        EXPECT_TRUE(std::holds_alternative<mate_kind::Coincident>(m.kind));
        EXPECT_EQ(m.a.first, ASSEMBLY_ORIGIN_ID);
        // The assembly's planes and the component's use different prefixes but the same word, so
        // front is mated to front, top to top and right to right.
        EXPECT_EQ(m.a.second, (EntityRef{MateEntityKind::Plane, std::string("asm-origin:") + words[i]}));
        EXPECT_EQ(m.b.first, bracket);
        EXPECT_EQ(m.b.second, (EntityRef{MateEntityKind::Plane, std::string("origin:") + words[i]}));
        EXPECT_FALSE(m.suppressed);
        EXPECT_EQ(m.alignment, MateAlignment::Aligned);
        // Every optional field must be empty, so that the mate is a plain coincidence with no
        // limit, extra side or captured reference.
        EXPECT_FALSE(m.min || m.max || m.a2 || m.b2 || m.mirror_plane || m.lock_transform || m.lock_rotation ||
                     m.gear_reference || m.rack_pinion_reference || m.screw_reference || m.hinge_reference || m.slot);
    }
    // A set drops duplicates, so six entries prove that ids are unique within a call and also
    // across two calls with identical arguments.
    std::set<MateId> ids;
    for (const MateDef& m : mates) ids.insert(m.id);
    for (const MateDef& m : mates_to_origin(bracket, "Bracket<1>")) ids.insert(m.id);
    EXPECT_EQ(ids.size(), 6u) << "a second call makes three more mates";
}

// The component id of a side decides the result, not the text of its entity reference.
TEST(HasMateToAssemblyOrigin, AnySideOfAnUnsuppressedMate) {
    const ComponentId a = fixed_id<ComponentId>(1), b = fixed_id<ComponentId>(2);
    const EntityRef top{MateEntityKind::Plane, "origin:top"};
    MateDef between = mate_of(mate_kind::Coincident{});
    between.a = {a, top};
    between.b = {b, top};
    // The suppressed mate comes from mates_to_origin, so it does have a side on the assembly
    // origin and only its flag keeps it from counting.
    MateDef on_b = between, on_mirror = between, suppressed = mates_to_origin(a, "A")[0];
    // Only the id changes here; the reference still reads "origin:top", and the mate must count
    // all the same.
    on_b.b.first = ASSEMBLY_ORIGIN_ID;
    // Both main sides stay on ordinary components, so this mate is found only if the mirror plane
    // is examined as well.
    on_mirror.mirror_plane = MateSide{ASSEMBLY_ORIGIN_ID, {MateEntityKind::Plane, "asm-origin:right"}};
    suppressed.suppressed = true;

    EXPECT_FALSE(has_mate_to_assembly_origin({}));
    EXPECT_FALSE(has_mate_to_assembly_origin(std::vector{between, suppressed}));
    EXPECT_TRUE(has_mate_to_assembly_origin(std::vector{between, on_b}));
    EXPECT_TRUE(has_mate_to_assembly_origin(std::vector{on_mirror}));
    EXPECT_TRUE(has_mate_to_assembly_origin(mates_to_origin(b, "B")));
}

}  // namespace
}  // namespace cad
