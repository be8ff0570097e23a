/*
 * Pins what the rest of the program relies on in feature definitions: the order, names, labels and
 * traits of the kinds, the number of members in each, and the defaults of those members. Several
 * tests walk the variant by index at compile time or over one sample of each kind, so a new kind
 * has to be entered at the same position in the expected tables. The remaining tests check value
 * behaviour, that is deep copies, assignment including from itself, exact equality, and the
 * lookups between names and enum values. The tests share no state and can run in any order.
 */
#include "document/feature_def.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "fixtures.h"

namespace cad {
namespace {

// The number of members of an aggregate: the most initializers a brace initialisation takes.
// Optionals are left to their own converting constructor, which would otherwise be ambiguous.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
// Stands in for a member of whatever type the aggregate asks for. The conversion is declared
// without a body, which is enough because it is used solely inside a requires expression, where
// nothing is evaluated.
struct AnyMember {
    template <class T>
    requires(!IsOptional<T>::value) operator T() const;
};
// Tells whether T accepts as many initializers as there are indices. The values of the indices do
// not matter, just how many there are.
template <class T, std::size_t... I>
constexpr bool brace_initialisable(std::index_sequence<I...>) {
    // The comma expression drops each index and yields one AnyMember, so three indices test
    // T{AnyMember{}, AnyMember{}, AnyMember{}}. If that does not compile, the requires expression
    // is false instead of being an error.
    return requires { T{(void(I), AnyMember{})...}; };
}
// Counts upward from zero and stops at the first number of initializers T refuses. For a struct of
// two members, one and two are accepted and three is refused, so the result is 2. A nested struct
// counts as one member, since AnyMember converts to the whole of it.
template <class T, std::size_t N = 0>
constexpr std::size_t member_count() {
    // The test is for one more than the count reached so far, so N is a number already known to
    // fit when the recursion ends.
    if constexpr (brace_initialisable<T>(std::make_index_sequence<N + 1>{})) {
        return member_count<T, N + 1>();
    } else {
        return N;
    }
}

using test::id_n;
using test::ref_of;

// The sample takes kinds from the start, middle and end of the variant. A kind inserted or moved
// anywhere before the last one shifts at least one of these numbers.
TEST(FeatureDefTest, KindNumbersFollowTheTable) {
    // Positions other code relies on; a reordering would change kind numbers in messages.
    const std::pair<FeatureDef, std::size_t> cases[] = {
        {BaseFlange{}, 0},      {Rip{}, 9},           {ExtrudeBoss{}, 10},   {ExtrudeCut{}, 11},
        {Weldment{}, 16},       {Fillet{}, 17},       {Hole{}, 25},          {WrapFeature{}, 26},
        {LinearPattern{}, 27},  {TablePattern{}, 33}, {ImportedBody{}, 34},  {SplitLine{}, 39},
        {DeleteKeepBody{}, 47}, {Rib{}, 48},          {ReferenceAxis{}, 49}, {CoordinateSystem{}, 52},
    };
    for (const auto& [def, index] : cases) {
        EXPECT_EQ(def.index(), index) << feature_kind_name(def);
    }
    // The name comes from the name table and may differ from the C++ type: WrapFeature is called
    // "Wrap".
    EXPECT_EQ(feature_kind_name(WrapFeature{}), "Wrap");
    EXPECT_EQ(feature_kind_name(ExtrudeBoss{}), "ExtrudeBoss");
    EXPECT_EQ(variant_index_of<FeatureDef>("SplitLine"), 39u);
    // The lookup is case-sensitive and reports an unknown name as an empty optional, so a
    // lower-case l in "Splitline" finds nothing.
    EXPECT_EQ(variant_index_of<FeatureDef>("Splitline"), std::nullopt);
}

// The kinds of every trait of the rows, by the walks that read them: which default definitions
// bend, which seeds a pattern re-applies, which kinds start a sheet body, which add bends to one
// and which are reference geometry. A wrong row shows here as a kind in the wrong set.
TEST(FeatureDefTest, KindTraitsGiveTheWalksTheirKinds) {
    // The part stays empty, so the bend test is answered from the default definition with no other
    // features or sketches to consult.
    const Document document;
    std::vector<std::string_view> bend, reapplied, base, adds_bends, reference;
    // The lambda is called at once with the indices of all kinds. The fold over the comma operator
    // runs its body once per index from left to right, which is why the lists below can be
    // compared in the order of the variant.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                const FeatureDef def{std::in_place_index<I>};
                const std::string_view name = feature_kind_name(def);
                if (feature_creates_bends(document, def)) bend.push_back(name);
                if (patternable_kind(def)) reapplied.push_back(name);
                if (feature_kind_traits(def).sheet_base) base.push_back(name);
                if (bends_a_sheet(feature_kind_traits(def))) adds_bends.push_back(name);
                if (feature_kind_traits(def).group == FeatureGroup::Reference) reference.push_back(name);
            }(),
            ...);
    }
    (std::make_index_sequence<kFeatureKindCount>{});
    using Names = std::vector<std::string_view>;
    // The bend, base and adds_bends lists overlap without being equal. InsertBends creates bends
    // and also starts a sheet body, so it is in the first and third lists but not among the kinds
    // that add bends to an existing sheet. A default BaseFlange starts a sheet but has no bends of
    // its own.
    EXPECT_EQ(bend, (Names{"EdgeFlange", "MiterFlange", "Hem", "Jog", "SketchedJog", "SketchedBend", "InsertBends"}));
    EXPECT_EQ(reapplied, (Names{"ExtrudeBoss", "ExtrudeCut", "Revolve", "Hole"}));
    EXPECT_EQ(base, (Names{"BaseFlange", "ConvertToSheetMetal", "InsertBends"}));
    EXPECT_EQ(adds_bends, (Names{"EdgeFlange", "MiterFlange", "Hem", "Jog", "SketchedJog", "SketchedBend"}));
    EXPECT_EQ(reference, (Names{"ReferenceAxis", "ReferencePlane", "ReferencePoint", "CoordinateSystem"}));
}

// The array form of a kind and its error texts count on these numbers.
TEST(FeatureDefTest, FieldCountsOfEveryKind) {
    // The entries stand in variant order. An entry too many does not compile, while a missing one
    // at the end is filled with zero and fails the comparison. As an example, Loft is the third
    // entry of the second row with 2: its list of sketches and one flag.
    constexpr std::array<std::size_t, kFeatureKindCount> expected{3,  7,  7, 5, 4, 8,  4, 4, 3, 2,  // sheet metal
                                                                  11, 10, 2, 8, 4, 5,  2,           // solids
                                                                  4,  3,  3, 3, 2, 4,  6, 3, 3, 4,  // faces, hole, wrap
                                                                  9,  9,  5, 2, 8, 11, 4,           // patterns
                                                                  2,  2,  3, 3, 2, 3,  5, 4, 2, 3,
                                                                  2,  3,  7, 2, 4,  // bodies, surfaces, rib
                                                                  1,  1,  1, 1};    // reference geometry
    constexpr auto counts = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::size_t, kFeatureKindCount>{
            member_count<std::variant_alternative_t<I, FeatureDef::Variant>>()...};
    }
    (std::make_index_sequence<kFeatureKindCount>{});
    for (std::size_t i = 0; i < kFeatureKindCount; ++i) {
        EXPECT_EQ(counts[i], expected[i]) << TypeNames<FeatureDef>::names[i];
    }
    // The 33 saved members, the feature equations saved while there are any, the run-time set and
    // the run-time names of deleted features.
    EXPECT_EQ(member_count<Document>(), 36u);
    EXPECT_EQ(member_count<FeatureNode>(), 5u);
}

// Labels are what the user reads and need not be unique or match the kind's name: Jog and
// SketchedJog are both labelled "Jog". A label therefore cannot serve to find a kind.
TEST(FeatureDefTest, LabelsOfEveryKind) {
    const char* expected[kFeatureKindCount] = {"Base Flange",
                                               "Edge Flange",
                                               "Miter Flange",
                                               "Hem",
                                               "Jog",
                                               "Jog",
                                               "Sketched Bend",
                                               "Convert to Sheet Metal",
                                               "Insert Bends",
                                               "Rip",
                                               "Extrude",
                                               "Cut",
                                               "Loft",
                                               "Revolve",
                                               "Sweep",
                                               "Helix/Spiral",
                                               "Weldment",
                                               "Fillet",
                                               "Face Fillet",
                                               "Full Round Fillet",
                                               "Chamfer",
                                               "Move Face",
                                               "Dome",
                                               "Draft",
                                               "Shell",
                                               "Hole",
                                               "Wrap",
                                               "LinearPattern",
                                               "CircularPattern",
                                               "Mirror",
                                               "SketchPattern",
                                               "CurvePattern",
                                               "FillPattern",
                                               "TablePattern",
                                               "Import STEP",
                                               "Embedded STEP",
                                               "Derived Body",
                                               "Combine",
                                               "Split",
                                               "Split Line",
                                               "Surface Extrude",
                                               "Surface Revolve",
                                               "Offset Surface",
                                               "Trim Surface",
                                               "Knit",
                                               "Thicken",
                                               "Move/Copy Body",
                                               "Delete Body",
                                               "Rib",
                                               "Reference Axis",
                                               "Reference Plane",
                                               "Reference Point",
                                               "Coordinate System"};
    const auto kinds = test::every_kind();
    // This has to stop the test on a mismatch, because the loop below uses the position in kinds
    // to index the fixed-size expected array.
    ASSERT_EQ(kinds.size(), kFeatureKindCount);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(feature_def_label(kinds[i]), expected[i]) << feature_kind_name(kinds[i]);
    }
}

// For these two kinds the label follows a flag in the definition, so it has to be asked of the
// current value and cannot be stored once per kind.
TEST(FeatureDefTest, LabelsThatDependOnAField) {
    Revolve revolve;
    EXPECT_EQ(feature_def_label(revolve), "Revolve");
    revolve.cut = true;
    EXPECT_EQ(feature_def_label(revolve), "Revolved Cut");
    DeleteKeepBody body;
    EXPECT_EQ(feature_def_label(body), "Delete Body");
    body.keep = true;
    EXPECT_EQ(feature_def_label(body), "Keep Body");
}

// The member defaults are what a file without the member reads as.
TEST(FeatureDefTest, DefaultsAreTheValuesOfMissingMembers) {
    // Changing a default changes the geometry of files that lack the member, so each value here is
    // part of the file format. The numbers are compared exactly, which works because both sides
    // come from the same literal.
    const EdgeFlange edge;
    EXPECT_EQ(edge.angle_deg, 90);
    EXPECT_EQ(edge.position, EdgeFlangePosition::MaterialInside);
    EXPECT_EQ(edge.relief, FlangeRelief::FromSheet);
    EXPECT_EQ(edge.length_reference, FlangeLengthReference::StraightWall);
    EXPECT_TRUE(is_default(edge.options));

    const MiterFlange miter;
    // The default position differs from the edge flange's: BendOutside here, MaterialInside there.
    // The two kinds cannot share one default.
    EXPECT_EQ(miter.position, EdgeFlangePosition::BendOutside);
    EXPECT_EQ(miter.length_reference, FlangeLengthReference::StraightWall);
    EXPECT_EQ(miter.relief, FlangeRelief::FromSheet);
    EXPECT_FALSE(miter.radius_mm);

    const Hem hem;
    EXPECT_EQ(hem.gap_mm, 0.5);
    EXPECT_TRUE(std::holds_alternative<hem_type::Open>(hem.hem_type));
    EXPECT_EQ(hem.position, HemPosition::BendOutside);

    const SketchedJog jog;
    EXPECT_EQ(jog.fixed_side, JogFixedSide::Right);
    EXPECT_EQ(jog.offset_measure, JogOffsetMeasure::Outside);
    // The same enum has a different default in each of its two users: a sketched jog starts at
    // BendCenterline and a sketched bend, below, at BendOutside.
    EXPECT_EQ(jog.position, JogPosition::BendCenterline);
    EXPECT_TRUE(jog.fix_projected_length);
    EXPECT_FALSE(jog.reverse_direction);

    const SketchedBend bend;
    // Unlike the two flanges, which take their relief from the sheet, a sketched bend starts with
    // none.
    EXPECT_EQ(bend.relief, FlangeRelief::None);
    EXPECT_TRUE(is_default(bend.options));
    EXPECT_EQ(bend.options.fixed_side, JogFixedSide::Right);
    EXPECT_EQ(bend.options.position, JogPosition::BendOutside);

    EXPECT_EQ(ConvertToSheetMetal{}.rip_gap_mm, 0.1);
    EXPECT_EQ(InsertBends{}.rip_gap_mm, 0.1);
    EXPECT_EQ(Rip{}.gap_mm, 0.1);
    EXPECT_FALSE(BaseFlange{}.open_profile);

    const ExtrudeBoss boss;
    EXPECT_FALSE(boss.selected_contours);
    EXPECT_TRUE(boss.merge_result);
    EXPECT_TRUE(std::holds_alternative<extrude_start::SketchPlane>(boss.start));
    EXPECT_TRUE(std::holds_alternative<extrude_end::Blind>(boss.end));
    EXPECT_FALSE(boss.direction_2);
    // The second distance has its value even while the second direction is off, so switching the
    // direction on starts from 10 and not from zero.
    EXPECT_EQ(boss.distance_2, 10);
    EXPECT_TRUE(std::holds_alternative<extrude_end::Blind>(boss.end_2));
    EXPECT_EQ(ExtrudeCut{}.distance_2, 10);

    const Revolve revolve;
    EXPECT_TRUE(revolve.merge_result);
    EXPECT_FALSE(revolve.cut);
    EXPECT_TRUE(std::holds_alternative<revolve_direction::OneDirection>(revolve.direction));
    EXPECT_TRUE(Sweep{}.merge_result);
    EXPECT_EQ(Helix{}.handedness, Handedness::Right);

    const Dome dome;
    EXPECT_FALSE(dome.reverse);
    EXPECT_FALSE(dome.elliptical);
    EXPECT_FALSE(Shell{}.outward);
    EXPECT_FALSE(Chamfer{}.angle);
    EXPECT_TRUE(SplitLine{}.faces.empty());

    EXPECT_EQ(ThreadSpec{}.form, ThreadForm::Straight);
    EXPECT_FALSE(Hole{}.wizard);

    const CurvePattern curve;
    EXPECT_EQ(curve.spacing, 0);
    EXPECT_FALSE(curve.equal_spacing);
    EXPECT_FALSE(curve.align_tangent);
    EXPECT_EQ(FillPattern{}.stagger_angle, 0);

    EXPECT_EQ(Knit{}.tolerance_mm, 0.001);
    // Zero copies is the plain move.
    EXPECT_EQ(MoveCopyBody{}.copies, 0u);
    EXPECT_FALSE(DeleteKeepBody{}.keep);
    EXPECT_FALSE(Thicken{}.symmetric);
    EXPECT_EQ(DerivedBody{}.label, "");
    EXPECT_FALSE(DerivedBody{}.mirror);
}

// One member at a time is moved off its default and the options are reset before the next. If
// is_default overlooked a member, a change left over from an earlier step could otherwise hide it.
TEST(FeatureDefTest, OptionDefaultTestsLookAtEveryMember) {
    FlangeOptions flange;
    EXPECT_TRUE(is_default(flange));
    flange.reverse_direction = true;
    EXPECT_FALSE(is_default(flange));
    flange = {};
    flange.radius_mm = 2;
    EXPECT_FALSE(is_default(flange));
    flange = {};
    flange.relief_type = Relief::Rect;
    EXPECT_FALSE(is_default(flange));

    SketchedBendOptions bend;
    // The defaults are Right and BendOutside, so Left here and BendCenterline below are real
    // departures. Setting a member to its default value would prove nothing.
    bend.fixed_side = JogFixedSide::Left;
    EXPECT_FALSE(is_default(bend));
    bend = {};
    bend.position = JogPosition::BendCenterline;
    EXPECT_FALSE(is_default(bend));
    bend = {};
    bend.radius_mm = 1;
    EXPECT_FALSE(is_default(bend));
}

// Each block changes the copy and then reads the original: first a vector, then a plane held in a
// Box, then a string inside a variant inside the definition. Sharing at any of these depths would
// let an edit of one feature alter another.
TEST(FeatureDefTest, CopiesAreDeep) {
    Loft loft;
    loft.sketches = {id_n<SketchId>(1), id_n<SketchId>(2)};
    FeatureDef original = loft;
    FeatureDef copy = original;
    std::get<Loft>(copy).sketches.push_back(id_n<SketchId>(3));
    EXPECT_EQ(std::get<Loft>(original).sketches.size(), 2u);

    // A nested plane inside a definition is duplicated, not shared.
    ReferencePlane plane;
    // The offset plane holds its base in a Box, as a plane may contain further planes. This is the
    // member where copying a pointer instead of the pointee would make a and b share a base.
    plane.plane = plane_ref::Offset{Box<PlaneRef>(plane_ref::Datum{id_n<FeatureId>(7)}), 5.0};
    FeatureDef a = plane;
    FeatureDef b = a;
    // A reference into b, not a copy, so the two writes that follow change b itself. With a shared
    // base, a would then hold the YZ plane and fail the Datum check.
    auto& inner = std::get<plane_ref::Offset>(std::get<ReferencePlane>(b).plane);
    *inner.base = plane_ref::Reference{RefPlane::YZ};
    inner.distance = 1;
    const auto& kept = std::get<plane_ref::Offset>(std::get<ReferencePlane>(a).plane);
    EXPECT_TRUE(std::holds_alternative<plane_ref::Datum>(*kept.base));
    EXPECT_EQ(kept.distance, 5.0);
    EXPECT_NE(a, b);

    Hole hole;
    hole_kind::Tapped tapped;
    tapped.tap_drill = 4.2;
    tapped.thread.designation = "M5x0.8";
    hole.kind = tapped;
    Hole hole_copy = hole;
    std::get<hole_kind::Tapped>(hole_copy.kind).thread.designation = "M6x1";
    EXPECT_EQ(std::get<hole_kind::Tapped>(hole.kind).thread.designation, "M5x0.8");
}

TEST(FeatureDefTest, AssignmentsReplaceKindAndValue) {
    Loft loft;
    loft.sketches = {id_n<SketchId>(1), id_n<SketchId>(2)};
    // Serves as the untouched value that def is compared with after each assignment.
    const FeatureDef two_sketches = loft;

    // Copy and move assignment, to another kind and to the same kind.
    FeatureDef def = Shell{};
    // The kind changes from Shell to Loft, so the old value has to be destroyed and a new one
    // built in its place, not assigned member by member.
    def = two_sketches;
    EXPECT_EQ(def, two_sketches);
    FeatureDef other = Helix{};
    def = other;
    EXPECT_TRUE(std::holds_alternative<Helix>(def));
    // The temporary selects move assignment, here from Loft into a def that holds a Helix.
    def = FeatureDef(two_sketches);
    EXPECT_EQ(std::get<Loft>(def).sketches.size(), 2u);
    FeatureDef one_sketch = Loft{{id_n<SketchId>(3)}, false};
    // Now both sides hold a Loft, which covers the same-kind path. The moved-from definition is
    // not read again.
    def = std::move(one_sketch);
    EXPECT_EQ(std::get<Loft>(def).sketches, std::vector{id_n<SketchId>(3)});

    // A definition assigned itself, or a kind's value taken from itself, keeps that value.
    def = two_sketches;
    // A second name for the same object makes the next line a true self-assignment.
    const FeatureDef& same = def;
    def = same;
    EXPECT_EQ(def, two_sketches);
    // The source lives inside the object being assigned. An assignment that destroyed the old
    // value before reading the new one would copy from a dead Loft and lose its two sketches.
    def = std::get<Loft>(def);
    EXPECT_EQ(def, two_sketches);

    // A kind's value assigned directly.
    def = Fillet{};
    EXPECT_TRUE(std::holds_alternative<Fillet>(def));
    EXPECT_NE(def, two_sketches);
}

// Setting b back to a between the steps leaves exactly one member different each time, so every
// inequality can be traced to that member.
TEST(FeatureDefTest, GeometryRefEqualityComparesEveryHintMember) {
    GeometryRef a = ref_of(id_n<FeatureId>(1));
    GeometryRef b = a;
    EXPECT_EQ(a, b);
    b.hint.index_at_creation = 3;
    EXPECT_NE(a, b);
    b = a;
    b.hint.direction = Vec3{0, 0, 1};
    EXPECT_NE(a, b);
    b = a;
    b.kind = TopoKind::Face;
    EXPECT_NE(a, b);
    // A NaN compares unequal to itself, and the default comparison carries this through to the
    // whole reference. A reference with such a measure does not even equal its own copy, so a
    // search by equality cannot find it.
    a.hint.measure = std::nan("");
    b = a;
    EXPECT_NE(a, b) << "a NaN never matches";
}

// A valid profile has finite sizes, a positive thickness, and a width and height that both exceed
// twice the thickness. Equality is refused because it leaves no room between the walls: 20 is not
// above 2 x 10, and 4 is not above 2 x 2.
TEST(FeatureDefTest, WeldmentProfileValidity) {
    struct Case {
        WeldmentProfile profile;
        bool valid;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The third value is the thickness. The angle of 20 by 30 by 3 has the area 3 x (20 + 30 - 3)
    // = 141. A thickness of zero needs its own rule, since 40 is well above twice zero, and so
    // does infinity, which is above any finite limit.
    const Case cases[] = {
        {{WeldmentProfileKind::Angle, 20, 30, 10}, false},  // w not above 2t
        {{WeldmentProfileKind::Angle, 20, 30, 3}, true},    // area 141
        {{WeldmentProfileKind::SquareTube, 40, 40, 2}, true},
        {{WeldmentProfileKind::Channel, 30, 50, 3}, true},
        {{WeldmentProfileKind::SquareTube, 40, 40, 0}, false},
        {{WeldmentProfileKind::SquareTube, 40, 4, 2}, false},  // h equals 2t
        {{WeldmentProfileKind::Channel, inf, 50, 3}, false},
        {{WeldmentProfileKind::Channel, 30, std::nan(""), 3}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(weldment_profile_is_valid(c.profile), c.valid)
            << name_of(c.profile.kind) << " " << c.profile.width_mm << " " << c.profile.height_mm << " "
            << c.profile.thickness_mm;
    }
}

// These tables turn enum values and variant alternatives into text and back. A table whose order
// differs from its declaration would return a neighbour's name, which compiles without complaint.
TEST(FeatureDefTest, NameTablesKeepDeclarationOrder) {
    EXPECT_EQ(name_of(EdgeFlangePosition::TangentToBend), "TangentToBend");
    EXPECT_EQ(name_of(FlangeRelief::None), "None");
    EXPECT_EQ(name_of(TopoKind::Vertex), "Vertex");
    EXPECT_EQ(name_of(RefPlane::XZ), "XZ");
    EXPECT_EQ(enum_from_name<JogPosition>("MaterialOutside"), JogPosition::MaterialOutside);
    // Names must match exactly, including case; a name that does not is an empty optional and not
    // some default value.
    EXPECT_EQ(enum_from_name<JogPosition>("materialoutside"), std::nullopt);
    EXPECT_EQ(enum_from_name<HoleStandard>("AnsiNpt"), HoleStandard::AnsiNpt);
    // For a variant the name is that of the alternative it holds, whatever the values inside are.
    EXPECT_EQ(name_of(HemType(hem_type::TearDrop{30, 1})), "TearDrop");
    EXPECT_EQ(name_of(PlaneRef(plane_ref::ParallelAtPoint{})), "ParallelAtPoint");
    EXPECT_EQ(name_of(Material(material::Custom{7.8})), "Custom");
    EXPECT_EQ(name_of(ExtrudeEnd(extrude_end::OffsetFromSurface{})), "OffsetFromSurface");
    // The type's name in the table differs from the C++ name ModelPointRef, so text that uses it
    // must follow the table.
    EXPECT_EQ(TypeNames<ModelPointRef>::type_name, "PointRef");
    EXPECT_EQ(name_count<Material>(), 12u);
}

}  // namespace
}  // namespace cad
