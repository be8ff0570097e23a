// Component patterns: the occurrence count of each kind (a stored 0 or 1 has no instances, a
// mirror always one); the instance transforms of the three kinds and of degenerate directions;
// the placements after the seed's own; the instance ids, their packed component ids and the seed
// found from one; the frame of a seed plane or axis carried to an instance, its label and
// signature; the add, edit and delete edits; the values a definition refuses, the exact
// comparison of two, and the mate entity a side of a component, an instance or the origin names.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "support/fixed_ids.h"
#include "support/pattern_instances.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;
using test::pattern_instances_by_id;

using cad::test::kNaN;

// Treats p as a point with an implied fourth coordinate of 1 and never reads the bottom row of m,
// so it holds for affine matrices and does no perspective divide.
Vec3 apply(const Matrix4& m, const Vec3& p) {
    Vec3 out{};
    for (int r = 0; r < 3; ++r) {
        // Column 3 is the translation. It is added for points; a direction pushed through this
        // helper would wrongly pick up the offset, which is why directions are tested through
        // carry_entity_frame instead.
        out[static_cast<std::size_t>(r)] = m.at(r, 0) * p[0] + m.at(r, 1) * p[1] + m.at(r, 2) * p[2] + m.at(r, 3);
    }
    return out;
}

// The checks are non-fatal and carry the axis index, so one failing call reports all three
// coordinates. The default tolerance absorbs the rounding of sines, cosines and normalised
// directions.
void expect_near(const Vec3& actual, const Vec3& expected, double tolerance = 1e-9) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Returns the variant and not the bare definition, so the three builders can be mixed in one table
// of kinds. The direction is passed on unnormalised, which lets tests feed in zero or over-long
// vectors.
ComponentPatternKind linear(Vec3 direction, double spacing, std::uint32_t count) {
    return LinearPatternDef{direction, spacing, count};
}
ComponentPatternKind circular(Vec3 origin, Vec3 axis, double total_deg, std::uint32_t count) {
    return CircularPatternDef{origin, axis, total_deg, count};
}
ComponentPatternKind mirror(Vec3 point, Vec3 normal) { return MirrorPatternDef{point, normal}; }

// The seed id belongs to no document, so this pattern suits functions that work from the pattern
// alone. Tests that need a placed seed go through add_component_pattern. The id can be overridden
// where its bytes matter.
ComponentPattern pattern_of(ComponentPatternKind kind, PatternId id = fixed_id<PatternId>(0x51)) {
    return ComponentPattern{id, "Row", fixed_id<ComponentId>(0xc1), std::move(kind)};
}

// Three functions have to agree on one count: the occurrences include the seed, while the id list
// and the placement list leave it out. A stored 4 gives 4 occurrences, 3 ids and 3 placements.
TEST(PatternCount, StoredCountWithZeroAsOneAndTwoForAMirror) {
    struct Case {
        ComponentPatternKind kind;
        std::uint32_t count;
        std::size_t instances;
    };
    // The limit is tested on both sides: 500 passes unchanged and 501 comes back as 500. The
    // largest 32-bit value checks that the cap applies before anything is sized by the count. The
    // mirror with a zero normal shows that a degenerate definition still counts its instance.
    const Case cases[] = {
        {linear({1, 0, 0}, 5, 0), 1, 0},
        {linear({1, 0, 0}, 5, 1), 1, 0},
        {linear({1, 0, 0}, 5, 4), 4, 3},
        {circular({0, 0, 0}, {0, 0, 1}, 360, 0), 1, 0},
        {circular({0, 0, 0}, {0, 0, 1}, 360, 6), 6, 5},
        {mirror({0, 0, 0}, {1, 0, 0}), 2, 1},
        {mirror({0, 0, 0}, {0, 0, 0}), 2, 1},
        // Past what the Pattern dialog makes, a stored count is held at 500 occurrences.
        {linear({1, 0, 0}, 5, 500), 500, 499},
        {linear({1, 0, 0}, 5, 501), 500, 499},
        {circular({0, 0, 0}, {0, 0, 1}, 360, 4294967295u), 500, 499},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pattern_instance_count(c.kind), c.count);
        const ComponentPattern pattern = pattern_of(c.kind);
        const std::vector<PatternInstanceId> ids = pattern_instance_indices(pattern);
        ASSERT_EQ(ids.size(), c.instances);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(ids[i].pattern, pattern.id);
            // Index 0 stands for the seed, so the list starts at 1 and runs without gaps to the
            // count minus one.
            EXPECT_EQ(ids[i].index, i + 1);
        }
        // The identity serves as the seed's placement because just the length of the result is
        // examined here.
        EXPECT_EQ(pattern_instance_placements(c.kind, Matrix4::identity()).size(), c.instances);
    }
}

TEST(PatternTransform, EachKindMovesTheSeedAsDescribed) {
    // Linear: only the direction of (0, 0, 2) counts.
    expect_near(apply(pattern_instance_transform(linear({0, 0, 2}, 10, 3), 2), {1, 1, 1}), {1, 1, 21});

    // Circular about z through (10, 0, 0), 180 degrees in 2 steps: instance 1 at 90 degrees.
    const ComponentPatternKind half_turn = circular({10, 0, 0}, {0, 0, 3}, 180, 2);
    // Relative to the axis the origin lies at (-10, 0). A quarter turn takes that to (0, -10), and
    // adding the axis point back gives (10, -10). Rotating about the world origin instead would
    // leave the point at (0, 0).
    expect_near(apply(pattern_instance_transform(half_turn, 1), {0, 0, 0}), {10, -10, 0});
    // Four occurrences over 360 degrees: the last instance at 270, never at 360.
    const ComponentPatternKind quarters = circular({0, 0, 0}, {0, 0, 1}, 360, 4);
    // The step is the total angle divided by the count, 360 / 4 = 90 degrees, so index 3 turns (1,
    // 0, 0) by 270 degrees to (0, -1, 0). Dividing by count minus one would put this last instance
    // back on the seed.
    expect_near(apply(pattern_instance_transform(quarters, 3), {1, 0, 0}), {0, -1, 0});
    // A stored count held at 500 divides by 500: the last instance one step short of 360 degrees.
    expect_near(apply(pattern_instance_transform(circular({0, 0, 0}, {0, 0, 1}, 360, 4294967295u), 499), {1, 0, 0}),
                {std::cos(2 * std::numbers::pi * 499 / 500), std::sin(2 * std::numbers::pi * 499 / 500), 0});
    // A stored count of 0 divides by 1.
    expect_near(apply(pattern_instance_transform(circular({0, 0, 0}, {0, 0, 1}, 90, 0), 1), {1, 0, 0}), {0, 1, 0});

    // Mirror in the plane x = 5 (normal of any length), the same for every index.
    const ComponentPatternKind in_x5 = mirror({5, 7, -3}, {-4, 0, 0});
    // The point lies 4 in front of the plane x = 5 and lands 4 behind it, at x = 9. The plane
    // point's y and z have no effect, since the offset is measured along the normal. Index 0
    // reflects too: this function does not treat it as the seed.
    for (std::uint32_t k : {0u, 1u, 9u}) expect_near(apply(pattern_instance_transform(in_x5, k), {1, 2, 3}), {9, 2, 3});
    // A slanted normal exercises the off-diagonal terms. With n = (1, 1, 0) / √2 the reflection p
    // - 2(p·n)n takes (1, 0, 0) to (1, 0, 0) - (1, 1, 0) = (0, -1, 0).
    const Matrix4 h = pattern_instance_transform(mirror({0, 0, 0}, {1, 1, 0}), 1);
    expect_near(apply(h, {1, 0, 0}), {0, -1, 0});
}

TEST(PatternTransform, ADegenerateDirectionLeavesEveryInstanceOnTheSeed) {
    // A direction of length 1e-11 counts as zero, so the threshold lies above that length. The
    // nonzero spacing, angle and plane point show that the direction alone decides the fallback.
    const ComponentPatternKind kinds[] = {
        linear({0, 0, 0}, 10, 3),
        linear({1e-11, 0, 0}, 10, 3),
        circular({4, 0, 0}, {0, 0, 0}, 360, 4),
        mirror({4, 0, 0}, {0, 0, 0}),
    };
    for (const ComponentPatternKind& kind : kinds) {
        for (std::uint32_t k = 1; k < pattern_instance_count(kind); ++k) {
            // Compared exactly, with no tolerance: the fallback has to be the identity itself and
            // not a matrix computed from a nearly zero direction, which could hold huge or
            // not-a-number entries.
            EXPECT_EQ(pattern_instance_transform(kind, k), Matrix4::identity()) << "instance " << k;
        }
    }
}

TEST(PatternPlacements, InstancesFollowTheSeedsOwnPlacement) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId seed = new_component_instance(doc, "Bolt", RelativePath{"bolt.cadpart"});
    Transform seat;
    // The components are ordered x, y, z, w. Each nonzero one is about 1.414, giving length 2, so
    // the placement has to normalise the rotation first; used as stored it would scale the part as
    // well as turn it.
    seat.rotation = {0, 0, 2 * std::sqrt(0.5), 2 * std::sqrt(0.5)};  // a quarter turn about z, stored at length 2
    seat.translation = {5, 0, 0};
    // The new component was appended last, so back() is the seed. Its transform is stored in the
    // document because component_pattern_placements looks the seed up there, unlike
    // pattern_instance_placements, which is handed a matrix.
    doc.components.back().transform = seat;
    const PatternId id = add_component_pattern(doc, "Row", seed, linear({0, 0, 2}, 10, 3));

    const std::vector<Matrix4> placements = component_pattern_placements(doc, id);
    // Fatal, because the next checks index the list. Three occurrences less the seed leave two
    // placements, with instance 1 at position 0.
    ASSERT_EQ(placements.size(), 2u);
    // The seed turns (1, 0, 0) to (0, 1, 0) and moves it to (5, 1, 0); the instances add 10 and 20 along z.
    expect_near(apply(placements[0], {1, 0, 0}), {5, 1, 10});
    expect_near(apply(placements[1], {1, 0, 0}), {5, 1, 20});

    EXPECT_TRUE(component_pattern_placements(doc, fixed_id<PatternId>(0x99)).empty()) << "no such pattern";
    // The pattern is still found, but its seed id now matches no component, so there is no
    // placement to start from and the result is empty rather than based on the identity.
    doc.patterns.back().seed = fixed_id<ComponentId>(0x77);
    EXPECT_TRUE(component_pattern_placements(doc, id).empty()) << "no seed component";
}

// The valid indices run from 1 to the count minus one. The packed form lets an instance travel as
// a ComponentId, so it can be used wherever a component is addressed.
TEST(PatternInstanceIds, PresentOnlyForInstanceIndicesAndPackedIntoTheLastBytes) {
    const ComponentPattern three = pattern_of(linear({1, 0, 0}, 5, 3));
    EXPECT_FALSE(pattern_instance_id(three, 0)) << "the seed is not an instance";
    EXPECT_EQ(pattern_instance_id(three, 2), (PatternInstanceId{three.id, 2}));
    EXPECT_FALSE(pattern_instance_id(three, 3)) << "k = n";
    // A mirror has two occurrences, so index 1 is its single instance and 2 is already past the
    // end.
    EXPECT_FALSE(pattern_instance_id(pattern_of(mirror({0, 0, 0}, {1, 0, 0})), 2));

    // The pattern id ends in 00 00 00 00 (fixed_id sets only the first byte).
    UuidBytes expected = three.id.bytes();
    // Byte 12 takes the low byte of the index, so the four index bytes run from least to most
    // significant. The pattern's own bytes there are zero, and the packed value therefore shows
    // the index unchanged.
    expected[12] = 0x01;
    EXPECT_EQ(pack_ref_key({three.id, 1}).bytes(), expected);
    // In the hyphenated text the first 28 characters cover bytes 0 to 11: 24 hex digits and four
    // hyphens. Those bytes stay the pattern's own, and the index touches only the last four.
    EXPECT_EQ(pack_ref_key({three.id, 1}).to_string().substr(0, 28), three.id.to_string().substr(0, 28));

    AssemblyDoc doc = new_assembly_document("Asm");
    doc.patterns.push_back(three);
    EXPECT_EQ(pattern_instances_by_id(doc, three.id).size(), 2u);
    EXPECT_TRUE(pattern_instances_by_id(doc, fixed_id<PatternId>(0x52)).empty());
}

// Packing combines the index with the pattern's byte by exclusive or, so ids of different patterns
// can coincide. The lookup has to undo that for each pattern in turn and then test the index
// against that pattern's count.
TEST(PatternSeedOfInstance, TheFirstPatternWithAMatchingInstanceGivesItsSeed) {
    // Two patterns that differ only in byte 12, so one id can address an instance of each.
    UuidBytes a{}, b{};
    a[0] = b[0] = 0x40;
    // With 3 in this byte, index 1 gives 3 xor 1 = 2, index 2 gives 3 xor 2 = 1 and index 3 gives
    // 3 xor 3 = 0. The endings therefore run backwards and overlap those of the first pattern.
    b[12] = 0x03;
    ComponentPattern first = pattern_of(linear({1, 0, 0}, 5, 3), PatternId(a));   // ids ending 01, 02
    ComponentPattern second = pattern_of(linear({1, 0, 0}, 5, 4), PatternId(b));  // ids ending 02, 01, 00
    // Distinct seeds reveal which pattern matched. They have to be set before the patterns are
    // copied into the lists below.
    first.seed = fixed_id<ComponentId>(0xa1);
    second.seed = fixed_id<ComponentId>(0xb2);
    const std::vector<ComponentPattern> patterns{first, second};
    // Builds an id equal to a except in byte 12, the byte where the two patterns differ. Despite
    // its name, the argument does not go into the final byte of the id.
    const auto ending = [&](std::uint8_t last) {
        UuidBytes id = a;
        id[12] = last;
        return ComponentId(id);
    };

    struct Case {
        std::uint8_t byte12;
        std::optional<ComponentId> seed;
        const char* why;
    };
    // Undoing the exclusive or gives the candidate index. For 0x05 that is 5 in the first pattern
    // and 5 xor 3 = 6 in the second, both too large. An index of 0 means the pattern's own id and
    // never matches, which is why 0x00 falls through to the second pattern.
    const Case cases[] = {
        {0x01, first.seed, "instance 1 of the first and 2 of the second: list order decides"},
        {0x02, first.seed, "instance 2 of the first"},
        {0x00, second.seed, "the first pattern's own id; instance 3 of the second"},
        {0x03, std::nullopt, "index 3 of the first is past its count; the second's own id"},
        {0x05, std::nullopt, "past both counts"},
    };
    for (const Case& c : cases) EXPECT_EQ(pattern_seed_of_instance(patterns, ending(c.byte12)), c.seed) << c.why;

    const std::vector<ComponentPattern> reversed{second, first};
    // The same id now gives the other seed, as instance 2 of the second pattern is met first.
    // Reordering patterns can thus change the answer when ids collide.
    EXPECT_EQ(pattern_seed_of_instance(reversed, ending(0x01)), second.seed);
    EXPECT_FALSE(pattern_seed_of_instance(patterns, first.seed)) << "an ordinary component id";
    EXPECT_FALSE(pattern_seed_of_instance({}, ending(0x01)));
    // This packed id is byte for byte the first pattern's own id. It still resolves to the second
    // pattern, because index 0 of the first is not an instance.
    EXPECT_EQ(pattern_seed_of_instance(patterns, pack_ref_key({second.id, 3})), second.seed);
}

TEST(PatternInstanceEntity, APlaneOrAxisCarriedToTheInstanceWithUnitDirection) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId seed = new_component_instance(doc, "Bolt", RelativePath{"bolt.cadpart"});
    const PatternId id = add_component_pattern(doc, "Ring", seed, circular({0, 0, 0}, {0, 0, 1}, 360, 4));
    Matrix4 seat = Matrix4::identity();
    // Storage is column by column, so element 12 is row 0 of the translation column, the value
    // that apply reads as at(0, 3).
    seat.m[12] = 10;  // the seed sits at x = 10

    // The seed's world matrix comes in as an argument and is never stored in the document, so the
    // offset of 10 in the result can only come from here.
    const auto world = pattern_instance_world(doc, id, 1, seat);
    ASSERT_TRUE(world);
    // Instance 1 is a quarter turn: the seed's point (0, 0, 0) at (10, 0, 0) goes to (0, 10, 0);
    // a normal of length 3 along x comes out as the unit y.
    const auto frame = carry_entity_frame(*world, {{0, 0, 0}, {3, 0, 0}});
    ASSERT_TRUE(frame);
    expect_near(frame->point, {0, 10, 0});
    // The direction is turned but not shifted, and its length 3 is divided out. The tighter
    // tolerance holds it to unit length, as users of a plane or axis frame rely on that.
    expect_near(frame->direction, {0, 1, 0}, 1e-12);

    EXPECT_FALSE(pattern_instance_world(doc, id, 0, seat)) << "the seed is not an instance";
    EXPECT_FALSE(pattern_instance_world(doc, id, 4, seat)) << "k = n";
    EXPECT_FALSE(pattern_instance_world(doc, fixed_id<PatternId>(0x99), 1, seat)) << "no such pattern";

    // Normalising needs a usable length. Zero has none, and the reciprocal of 1e-310 exceeds the
    // largest double and becomes infinite, so a plain test for zero would let the last of these
    // three cases through.
    EXPECT_FALSE(carry_entity_frame(*world, {{0, 0, 0}, {0, 0, 0}})) << "zero direction";
    EXPECT_FALSE(carry_entity_frame(*world, {{kNaN, 0, 0}, {1, 0, 0}})) << "point not finite";
    EXPECT_FALSE(carry_entity_frame(*world, {{0, 0, 0}, {1e-310, 0, 0}})) << "direction too short to invert";

    // The reference points into doc.patterns and stays valid because no pattern is added or
    // removed after it is taken.
    const ComponentPattern& ring = doc.patterns.back();
    EXPECT_EQ(pattern_instance_entity_label(ring, 2, "Top Face"), "Ring / Instance 2 / Top Face");
    // The label is built from the pattern's name, whereas the signature uses its id, so renaming a
    // pattern leaves the signature unchanged. The text is compared exactly; changing its layout
    // would stop signatures already stored from matching.
    EXPECT_EQ(pattern_instance_entity_signature(ring, 2, "face:7"),
              "pattern-occ-v1:pattern=" + ring.id.to_string() + ";instance=2;seed=face:7");
}

TEST(PatternEdits, AddEditAndDeleteTouchOnlyTheirPattern) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId seed = new_component_instance(doc, "Bolt", RelativePath{"bolt.cadpart"});
    const PatternId row = add_component_pattern(doc, "Row", seed, linear({1, 0, 0}, 5, 3));
    const PatternId ring = add_component_pattern(doc, "Ring", seed, circular({0, 0, 0}, {0, 0, 1}, 360, 6));
    ASSERT_EQ(doc.patterns.size(), 2u);
    EXPECT_NE(row, ring) << "each pattern gets a fresh id";
    EXPECT_EQ(doc.patterns[0].name, "Row");
    EXPECT_EQ(doc.patterns[0].seed, seed);

    // An edit replaces the definition and may change its kind, here from linear to mirror, while
    // id, name and seed stay. References to the pattern by id therefore survive the edit.
    EXPECT_TRUE(edit_component_pattern(doc, row, mirror({0, 0, 0}, {0, 1, 0})));
    EXPECT_EQ(doc.patterns[0].id, row);
    EXPECT_EQ(doc.patterns[0].name, "Row");
    EXPECT_EQ(doc.patterns[0].seed, seed);
    EXPECT_TRUE(std::holds_alternative<MirrorPatternDef>(doc.patterns[0].kind));
    EXPECT_TRUE(std::holds_alternative<CircularPatternDef>(doc.patterns[1].kind));

    // A copy of the whole document lets one comparison show that neither refused call touched
    // anything, including data outside the pattern list.
    const AssemblyDoc before = doc;
    EXPECT_FALSE(edit_component_pattern(doc, fixed_id<PatternId>(0x99), linear({1, 0, 0}, 1, 2)));
    EXPECT_FALSE(delete_component_pattern(doc, fixed_id<PatternId>(0x99)));
    EXPECT_EQ(doc, before) << "an unknown id changes nothing";

    // The list is now row, ring, row. Removing just the first match would leave a pattern behind
    // that still answers to the deleted id.
    doc.patterns.push_back(doc.patterns[0]);  // a duplicated id, as a damaged file may hold
    EXPECT_TRUE(delete_component_pattern(doc, row));
    ASSERT_EQ(doc.patterns.size(), 1u) << "every pattern with the id goes";
    EXPECT_EQ(doc.patterns[0].id, ring);
}

// The expected values are the full messages, so a change of wording has to be made here as well.
// An empty optional means the definition is accepted.
TEST(PatternRefusal, ValuesThatMakeNoPattern) {
    const std::string not_finite = "Pattern values must be finite with a non-zero direction";
    const std::string no_spacing = "A spacing of 0 mm puts every instance on the seed: enter a spacing";
    const std::string count = "A pattern needs a count of at least 2";
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        ComponentPatternKind definition;
        std::optional<std::string> refusal;
    };
    // Each refused row has a single fault, so the table does not fix which message wins when
    // several apply. A negative spacing is accepted since it just runs the row the other way, and
    // 2 is the smallest count that adds an instance.
    const Case cases[] = {
        {"linear", linear({1, 0, 0}, 10, 2), std::nullopt},
        {"linear without direction", linear({0, 0, 0}, 10, 3), not_finite},
        {"linear direction 1e-11 long", linear({1e-11, 0, 0}, 10, 3), not_finite},
        {"linear spacing not a number", linear({1, 0, 0}, kNaN, 3), not_finite},
        {"linear spacing 0", linear({1, 0, 0}, 0, 3), no_spacing},
        {"linear negative spacing", linear({1, 0, 0}, -5, 3), std::nullopt},
        {"linear count 1", linear({1, 0, 0}, 10, 1), count},
        {"circular", circular({0, 0, 0}, {0, 0, 1}, 360, 2), std::nullopt},
        {"circular angle infinite", circular({0, 0, 0}, {0, 0, 1}, inf, 3), not_finite},
        {"circular origin not a number", circular({kNaN, 0, 0}, {0, 0, 1}, 360, 3), not_finite},
        {"circular count 0", circular({0, 0, 0}, {0, 0, 1}, 360, 0), count},
        {"mirror", mirror({0, 0, 0}, {0, 1, 0}), std::nullopt},
        {"mirror without normal", mirror({0, 0, 0}, {0, 0, 0}), not_finite},
        {"mirror point not a number", mirror({0, kNaN, 0}, {0, 1, 0}), not_finite},
    };
    for (const Case& c : cases) EXPECT_EQ(component_pattern_refusal(c.definition), c.refusal) << c.what;
}

TEST(PatternDefinition, SameNumbersExactlyAndANaNIsAChange) {
    EXPECT_TRUE(same_pattern_definition(linear({1, 0, 0}, 10, 3), linear({1, 0, 0}, 10, 3)));
    EXPECT_FALSE(same_pattern_definition(linear({1, 0, 0}, 10, 3), linear({1, 0, 0}, 10, 4)));
    // Not-a-number never equals itself, so two definitions built alike still count as different.
    // Code that skips an edit when nothing changed will not skip this one.
    EXPECT_FALSE(same_pattern_definition(linear({kNaN, 0, 0}, 10, 3), linear({kNaN, 0, 0}, 10, 3)));
    // Both definitions hold the vector (1, 0, 0), the value 10 and the count 3, so the kind itself
    // has to be part of the comparison.
    EXPECT_FALSE(same_pattern_definition(linear({1, 0, 0}, 10, 3), circular({0, 0, 0}, {1, 0, 0}, 10, 3)));
    EXPECT_TRUE(same_pattern_definition(mirror({0, 0, 0}, {0, 1, 0}), mirror({0, 0, 0}, {0, 1, 0})));
    // Both points lie in the plane y = 0, so the two mirrors act alike, yet they compare as
    // different: stored numbers are compared, not the geometry they describe.
    EXPECT_FALSE(same_pattern_definition(mirror({0, 0, 0}, {0, 1, 0}), mirror({0, 0, 1}, {0, 1, 0})));
}

TEST(PatternMateReferences, ResolveOnComponentsInstancesAndTheOrigin) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId seed = new_component_instance(doc, "Bolt", RelativePath{"bolt.cadpart"});
    const ComponentId other = new_component_instance(doc, "Bolt", RelativePath{"bolt.cadpart"});
    // Moves this component away from the origin so that its placement can be told apart from the
    // default one expected for an instance.
    find_component(doc, other)->transform.translation = {0, 40, 0};
    const PatternId row = add_component_pattern(doc, "Row", seed, linear({1, 0, 0}, 30, 3));
    // Position 1 of the list is instance 2, the last of a count of 3. It is chosen because
    // lowering the count by one later removes exactly this instance.
    const ComponentId instance = pack_ref_key(pattern_instances_by_id(doc, row).at(1));
    // One geometry is shared by all cache entries, so the differences between the cases below come
    // from the side of the mate and not from the face.
    MateEntityGeometry face;
    face.kind = MateEntityKind::Plane;
    face.signature = "plane:top";
    face.plane = MatePlane{};
    const std::unordered_map<ComponentId, std::vector<MateEntityGeometry>> cache{
        {other, {face}}, {instance, {face}}, {ASSEMBLY_ORIGIN_ID, {face}}};
    // An entity is matched by kind and signature together. The Axis reference below carries the
    // same signature and still finds nothing.
    const EntityRef ref{MateEntityKind::Plane, "plane:top"};

    const auto on_component = resolve_mate_entity_ref(doc, cache, other, ref);
    ASSERT_TRUE(on_component);
    EXPECT_EQ(on_component->placement, find_component(doc, other)->transform);
    EXPECT_EQ(on_component->entity, face);
    const auto on_instance = resolve_mate_entity_ref(doc, cache, instance, ref);
    ASSERT_TRUE(on_instance);
    // The instance's geometry is taken as already carried into the assembly, so a default
    // placement leaves it in place. Applying the seed's or the instance's placement again would
    // move it twice.
    EXPECT_EQ(on_instance->placement, Transform{}) << "an instance's entities stand in the assembly's frame";
    EXPECT_TRUE(resolve_mate_entity_ref(doc, cache, ASSEMBLY_ORIGIN_ID, ref));

    EXPECT_FALSE(resolve_mate_entity_ref(doc, cache, other, EntityRef{MateEntityKind::Axis, "plane:top"}));
    EXPECT_FALSE(resolve_mate_entity_ref(doc, cache, seed, ref)) << "nothing cached for the seed";
    // Fewer instances: the reference to the one past the end resolves to nothing.
    std::get<LinearPatternDef>(find_component_pattern(doc, row)->kind).count = 2;
    // The cache still holds a face under this id, so the refusal has to come from checking the
    // document. A stale cache entry cannot keep a removed instance alive.
    EXPECT_FALSE(resolve_mate_entity_ref(doc, cache, instance, ref));
}

}  // namespace
}  // namespace cad
