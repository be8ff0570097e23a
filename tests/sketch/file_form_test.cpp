// The file forms of the sketch values: texts written, read back, and refused.

#include <gtest/gtest.h>

#include "geometry/reference_json.h"
#include "json/io.h"
#include "sketch/sketch.h"
#include "sketch/sketch_json.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

// Writes a value as text and reads it back as the same type. A failed read records a test failure
// and yields a default T, so the caller's comparison still runs and the remaining values in its
// loop are still tried.
template <class T>
T round_trip(const T& value) {
    auto text = json::to_pretty_text(value);
    EXPECT_TRUE(text) << (text ? "" : text.error().message);
    auto back = json::parse_text<T>(*text);
    EXPECT_TRUE(back) << *text;
    return back ? *back : T{};
}

TEST(SketchFileForm, EveryEntityKindAndRelationRoundTrips) {
    cad::test::SeededIds ids(21);
    const SketchEntityId a = SketchEntityId::new_id(), b = SketchEntityId::new_id();
    const std::vector<Entity> entities = {
        text({1, 2}, 5, "M8"),      spline({{0, 0}, {1, 2.5}}),
        point({0.1, -3}),           line({0, 0}, {1e-7, 1e15}),
        circle({1, 1}, 2),          arc({0, 0}, {1, 0}, {0, 1}, true),
        ellipse({0, 0}, {2, 0}, 1), conic({0, 0}, {1, 1}, {2, 0}, 0.5),
    };
    // Compared with == and no tolerance, so values such as 0.1, 1e-7 and 1e15 must be written with
    // enough digits to come back as the same double.
    for (const Entity& e : entities) EXPECT_EQ(round_trip(e), e);
    const std::vector<Constraint> relations = {
        Coincident{start(a), end(b)},
        Symmetric{pos(a), {b, PointRole::control(2)}, a},
        PointOnCurve{center(a), b},
        Angle{a, b, 1.25},
        Radius{a, 3},
        HorizontalDistance{{a, PointRoleKind::TextTop}, pos(b), -2},
    };
    for (const Constraint& c : relations) EXPECT_EQ(round_trip(c), c);
}

// A role that carries a number is written as an object keyed by the role's name. A role without
// one reads either as a bare string or as an object with a null value, while Control as a bare
// string is refused because its index would be lost.
TEST(SketchFileForm, PointRefText) {
    const SketchEntityId a(cad::test::SeededIds::nth(1, 0));
    auto text = json::to_pretty_text(PointRef{a, PointRole::control(2)});
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"Control\": 2"), std::string::npos) << *text;
    auto back = json::parse_text<PointRef>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->role, PointRole::control(2));

    const std::string id = a.to_string();
    EXPECT_TRUE(json::parse_text<PointRef>("{\"entity\": \"" + id + "\", \"role\": \"End\"}"));
    EXPECT_TRUE(json::parse_text<PointRef>("{\"entity\": \"" + id + "\", \"role\": {\"End\": null}}"));
    EXPECT_FALSE(json::parse_text<PointRef>("{\"entity\": \"" + id + "\", \"role\": \"Control\"}"));
}

// A control point's index is a count: any unsigned 64-bit integer reads, and a bad one is refused
// with the count's texts at the place of the number.
TEST(SketchFileForm, ControlIndexIsACount) {
    // The expected error columns depend on the length of this text. It is 71 characters long, so
    // the number starts at column 72 and each error names its last character: 73 for -1, 74 for
    // 4.0 and 91 for the twenty digits.
    const std::string head = "{\"entity\": \"" + SketchEntityId(cad::test::SeededIds::nth(1, 0)).to_string() +
                             "\", \"role\": {\"Control\": ";
    // This is 2^64 - 1, the largest index that fits. One more no longer fits an integer and is
    // read as a floating point number, which is why that case below gets the "invalid type" text
    // and not "invalid value".
    auto big = json::parse_text<PointRef>(head + "18446744073709551615}}");
    ASSERT_TRUE(big) << big.error().to_string();
    EXPECT_EQ(big->role.control_index(), 18446744073709551615u);

    struct Case {
        std::string index, error;
    };
    for (const Case& c : std::vector<Case>{
             {"-1", "invalid value: integer `-1`, expected usize at line 1 column 73"},
             {"4.0", "invalid type: floating point `4.0`, expected usize at line 1 column 74"},
             {"18446744073709551616",
              "invalid type: floating point `1.8446744073709552e19`, expected usize at line 1 column 91"},
         }) {
        auto r = json::parse_text<PointRef>(head + c.index + "}}");
        ASSERT_FALSE(r) << c.index;
        EXPECT_EQ(r.error().to_string(), c.error) << c.index;
    }
}

// The first text lacks only "fixed", and a missing flag is an error; it is not read as false.
TEST(SketchFileForm, EntityNeedsAllThreeFields) {
    EXPECT_FALSE(json::parse_text<Entity>(R"({"geo": {"Point": {"pos": [0, 0]}}, "construction": false})"));
    auto ok = json::parse_text<Entity>(R"({"geo": {"Point": {"pos": [1, 2]}}, "construction": true, "fixed": false})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (Entity{Point{{1, 2}}, true, false}));
}

TEST(SketchFileForm, Sketch3dRoundTrips) {
    cad::test::SeededIds ids(22);
    Sketch3d s;
    s.active_plane = ActivePlane::XZ;
    s.entities.emplace(SketchEntityId::new_id(), Point3d{{1, 2, 3}});
    s.entities.emplace(SketchEntityId::new_id(), Line3d{{0, 0, 0}, {0, 0, 5}});
    EXPECT_EQ(round_trip(s), s);
}

}  // namespace
}  // namespace cad::sketch

namespace cad::sketch {
namespace {

using namespace test;

// A sketch holds the geometry layer's reference values whole, with their own file forms.
template <class S>
void sketch_round_trip_case() {
    static_assert(json::Described<GeometryRef> && json::Described<VertexRef>);
    {
        cad::test::SeededIds ids(23);
        S s = new_sketch();
        SketchEntityId l = add_entity(s, line({0, 0}, {10, 0}));
        add_constraint(s, Horizontal{start(l), end(l)});
        // Gives the solve state a value of its own, so that the comparison below can tell whether
        // it survives the file.
        s.solve_state.state = FullyConstrained{};
        auto text = json::to_pretty_text(s);
        ASSERT_TRUE(text);
        // Searches the whole text for each name, so an empty table must leave out its key too, not
        // just write an empty object.
        for (const char* member : {"projected_sources", "vertex_links", "label_offsets", "plane_basis", "plane_origin"})
            EXPECT_EQ(text->find(member), std::string::npos) << member;
        // An unset revolve axis is still written, as null, unlike the members above.
        EXPECT_NE(text->find("\"revolve_axis\": null"), std::string::npos);
        auto back = json::parse_text<S>(*text);
        ASSERT_TRUE(back);
        // The solve state is not restored from the file: the sketch read back equals the original
        // with that state reset to its default.
        S expected = s;
        expected.solve_state = {};
        EXPECT_EQ(*back, expected);

        s.plane_basis = PlaneBasis::Canonical;
        // One entry is enough to bring the table back into the text, and it must then read back
        // equal.
        s.label_offsets[s.constraints.begin()->first] = {1, 2};
        EXPECT_EQ(json::parse_text<S>(*json::to_pretty_text(s))->label_offsets, s.label_offsets);

        // Without an origin the sketch is refused, and the message must name the absent field.
        auto missing = json::parse_text<S>(R"({"entities": {}, "constraints": {}})");
        ASSERT_FALSE(missing);
        EXPECT_NE(missing.error().message.find("origin"), std::string::npos);
    }
}

TEST(SketchFileForm, SketchLeavesOutEmptySideTablesAndDefaultChoices) { sketch_round_trip_case<Sketch>(); }

}  // namespace
}  // namespace cad::sketch
