// File forms of the geometry references and of the plane, line, point, axis and reference
// point values: texts, nesting, array forms and the refusals with their exact texts.

#include <gtest/gtest.h>

#include <string>

#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "json_check.h"
#include "support/description_check.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

using namespace cad::test;

// The one-byte `first` leads the id and `last` closes it, with zeros between, so an expected text
// can be written by hand: id_of<FeatureId>(0x0a) is "0a000000-0000-0000-0000-000000000042". Two
// calls with the same bytes and the same id type give equal ids.
template <class Id>
Id id_of(std::uint8_t first, std::uint8_t last = 0x42) {
    return fixed_id<Id>(first, last);
}

// Two references from here differ in nothing but the owner byte, so equal owners compare equal.
// The hint numbers are repeated literally in the layout test below and must change together with
// it. `origin` is left unset, which is the state the test of origins starts from.
GeometryRef face_ref(std::uint8_t owner) {
    GeometryRef g;
    g.owning_feature = id_of<FeatureId>(owner);
    g.kind = TopoKind::Face;
    g.hint.point = {1, 2, 3};
    g.hint.direction = Vec3{0, 0, 1};
    g.hint.measure = 12.5;
    g.hint.index_at_creation = 4;
    return g;
}

PlaneRef xy() { return plane_ref::Reference{RefPlane::XY}; }
// Nested offsets are built from the inside out: offset(offset(xy(), -2.5), 1e-7) is XY moved by
// -2.5, and that plane moved by 1e-7. The Box lets a plane hold another plane as its base.
PlaneRef offset(PlaneRef base, double d) { return plane_ref::Offset{Box<PlaneRef>(std::move(base)), d}; }

TEST(ReferenceJson, DescriptionsAreSound) {
    // Each call checks the description of one type, and a type given a file form needs its own
    // entry here to be covered. `problems.front()` is evaluated when the expectation fails, so it
    // is not reached for an empty list.
    for (const auto& problems : {json::description_problems<TopoKind>(),
                                 json::description_problems<SurfaceKind>(),
                                 json::description_problems<CurveKind>(),
                                 json::description_problems<TopoHint>(),
                                 json::description_problems<GeometryRef>(),
                                 json::description_problems<VertexFace>(),
                                 json::description_problems<VertexEdge>(),
                                 json::description_problems<VertexRef>(),
                                 json::description_problems<Plane>(),
                                 json::description_problems<SectionStep>(),
                                 json::description_problems<ContourFingerprint>(),
                                 json::description_problems<RefPlane>(),
                                 json::description_problems<PlaneRef>(),
                                 json::description_problems<LineRef>(),
                                 json::description_problems<ModelPointRef>(),
                                 json::description_problems<AxisPoint>(),
                                 json::description_problems<AxisSource>(),
                                 json::description_problems<CurvePosition>(),
                                 json::description_problems<ReferencePointSource>(),
                                 json::description_problems<CoordinateSystemDef>()})
        EXPECT_TRUE(problems.empty()) << problems.front();
}

// Every surface and curve kind by its file name, both ways; names are exact.
TEST(ReferenceJson, KindNames) {
    // The names are indexed by the numeric value of the kind, so they must stand in the order of
    // the enumerators. The loop runs up to and including Other: a kind inserted before it needs
    // its name at the same place here, or the index runs past the array.
    const std::string_view surfaces[] = {"Plane", "Cylinder", "Cone", "Sphere", "Torus", "Other"};
    for (int k = 0; k <= static_cast<int>(SurfaceKind::Other); ++k) {
        const auto kind = static_cast<SurfaceKind>(k);
        const std::string text = "\"" + std::string(surfaces[k]) + "\"";
        EXPECT_EQ(pretty(kind), text);
        EXPECT_EQ(read_ok<SurfaceKind>(text), kind);
    }
    // The same rule holds for curves: four names for the values 0 to 3, with Other last.
    const std::string_view curves[] = {"Line", "Circle", "Ellipse", "Other"};
    for (int k = 0; k <= static_cast<int>(CurveKind::Other); ++k) {
        const auto kind = static_cast<CurveKind>(k);
        const std::string text = "\"" + std::string(curves[k]) + "\"";
        EXPECT_EQ(pretty(kind), text);
        EXPECT_EQ(read_ok<CurveKind>(text), kind);
    }
    // The lower-case spelling must fail although "Ellipse" reads. Just the failure is checked
    // here, not its wording.
    EXPECT_FALSE(read_error<CurveKind>("\"ellipse\"").empty());
}

// The pretty form keeps members in the order they are declared and indents by two spaces. A whole
// number held as a double keeps its fraction, so 10 is written as 10.0.
TEST(ReferenceJson, OffsetPlaneLayout) {
    EXPECT_EQ(pretty(offset(xy(), 10)),
              "{\n"
              "  \"Offset\": {\n"
              "    \"base\": {\n"
              "      \"Reference\": \"XY\"\n"
              "    },\n"
              "    \"distance\": 10.0\n"
              "  }\n"
              "}");
    // The value twin sorts the members of the variant body.
    PlaneRef at_angle = plane_ref::AtAngle{Box<PlaneRef>(xy()), line_ref::ReferenceAxis{id_of<FeatureId>(0x0a)}, 22.5};
    // AtAngle shows the sorting because its declared order of base, axis, angle is the reverse of
    // the alphabetical one. Offset could not show it, since base and distance already stand in
    // alphabetical order.
    EXPECT_EQ(compact(at_angle),
              "{\"AtAngle\":{\"angle_deg\":22.5,\"axis\":{\"ReferenceAxis\":\"0a000000-0000-0000-0000-000000000042\"},"
              "\"base\":{\"Reference\":\"XY\"}}}");
}

// Each value is written, read back and compared with the original, and a failure prints the
// written text. A new alternative in one of these variants is not covered until it is added to the
// matching list.
TEST(ReferenceJson, EveryReferenceShapeRoundTrips) {
    // The three point forms are built once and shared, so ThreePoint below carries one of each
    // kind, and the reference point sources and the coordinate system use them again.
    const ModelPointRef sketch_point = point_ref::SketchPoint{id_of<SketchId>(1), id_of<SketchEntityId>(2)};
    const ModelPointRef vertex = point_ref::Vertex{face_ref(3)};
    const ModelPointRef ref_point = point_ref::ReferencePoint{id_of<FeatureId>(4)};
    // The list holds each of the eight plane alternatives named in the unknown-variant message
    // further down. The double offset adds recursion, a negative distance and a very small one,
    // 1e-7, which must survive the trip through decimal text.
    const std::vector<PlaneRef> planes = {
        xy(),
        plane_ref::Reference{RefPlane::XZ},
        plane_ref::Face{face_ref(5)},
        offset(offset(xy(), -2.5), 1e-7),
        plane_ref::AtAngle{Box<PlaneRef>(plane_ref::Datum{id_of<FeatureId>(6)}), line_ref::Edge{face_ref(7)}, 45},
        plane_ref::ThreePoint{sketch_point, vertex, ref_point},
        plane_ref::MidPlane{Box<PlaneRef>(offset(xy(), 5)), Box<PlaneRef>(plane_ref::Datum{id_of<FeatureId>(8)})},
        plane_ref::ParallelAtPoint{Box<PlaneRef>(plane_ref::Face{face_ref(9)}), vertex},
        plane_ref::Datum{id_of<FeatureId>(10)},
    };
    for (const auto& p : planes) EXPECT_EQ(round_trip(p), p) << pretty(p);

    const std::vector<AxisSource> axes = {
        axis_source::TwoPoints{axis_point::SketchPoint{id_of<SketchId>(1), id_of<SketchEntityId>(2)},
                               axis_point::Vertex{face_ref(3)}},
        axis_source::Edge{face_ref(4)},
        axis_source::CylindricalFace{face_ref(5)},
        axis_source::TwoPlanes{xy(), offset(plane_ref::Reference{RefPlane::YZ}, 3)},
    };
    for (const auto& a : axes) EXPECT_EQ(round_trip(a), a) << pretty(a);

    // AlongCurve stands here twice because its position is a variant of its own, and both Percent
    // and Distance have to come back as the form they were.
    const std::vector<ReferencePointSource> points = {
        reference_point_source::ArcCenter{face_ref(1)},
        reference_point_source::FaceCenter{face_ref(2)},
        reference_point_source::Intersection{line_ref::Edge{face_ref(3)}, line_ref::ReferenceAxis{id_of<FeatureId>(4)}},
        reference_point_source::Projection{ref_point, offset(xy(), 2)},
        reference_point_source::AlongCurve{face_ref(5), curve_position::Percent{37.5}},
        reference_point_source::AlongCurve{face_ref(6), curve_position::Distance{12.5}},
        reference_point_source::Offset{sketch_point, {1, -2, 3.25}},
    };
    for (const auto& p : points) EXPECT_EQ(round_trip(p), p) << pretty(p);

    const CoordinateSystemDef cs{vertex, line_ref::Edge{face_ref(7)}, line_ref::ReferenceAxis{id_of<FeatureId>(8)}};
    EXPECT_EQ(round_trip(cs), cs);
    // The round trip cannot show the order of members, since an object reads in any order, so the
    // order of the written text is checked separately.
    EXPECT_LT(pretty(cs).find("\"origin\""), pretty(cs).find("\"x_axis\""));
}

TEST(ReferenceJson, AlternativeFormsRead) {
    const std::string xy_text = R"({"Reference": "XY"})";
    // A body in any member order, or as an array in member order.
    EXPECT_EQ(read_ok<PlaneRef>(R"({"Offset": {"distance": 5, "base": {"Reference": "XY"}}})"), offset(xy(), 5));
    // In an array the place decides the member: the first element is the base, the second the
    // distance. The result must equal the one from the object above.
    EXPECT_EQ(read_ok<PlaneRef>(R"({"Offset": [{"Reference": "XY"}, 5]})"), offset(xy(), 5));
    // A standard plane name in its one-member object form.
    EXPECT_EQ(read_ok<PlaneRef>(R"({"Reference": {"XZ": null}})"), PlaneRef(plane_ref::Reference{RefPlane::XZ}));
    // An integer percentage is a number like any other and is written back as a float.
    auto pos = read_ok<CurvePosition>(R"({"Percent": 50})");
    // The value has to be the Percent alternative holding 50.0. A Distance of the same number
    // would compare unequal.
    EXPECT_EQ(pos, CurvePosition(curve_position::Percent{50.0}));
    EXPECT_EQ(pretty(pos), "{\n  \"Percent\": 50.0\n}");
    // The coordinate system as an array of its three members.
    const std::string cs_array = R"([{"ReferencePoint": "04000000-0000-0000-0000-000000000042"},
        {"ReferenceAxis": "05000000-0000-0000-0000-000000000042"},
        {"ReferenceAxis": "06000000-0000-0000-0000-000000000042"}])";
    // The three ids start with 04, 05 and 06, so two members read in each other's place would show
    // up as a difference.
    EXPECT_EQ(read_ok<CoordinateSystemDef>(cs_array),
              (CoordinateSystemDef{point_ref::ReferencePoint{id_of<FeatureId>(4)},
                                   line_ref::ReferenceAxis{id_of<FeatureId>(5)},
                                   line_ref::ReferenceAxis{id_of<FeatureId>(6)}}));
    // Unknown members of a body are skipped, however nested.
    EXPECT_EQ(read_ok<PlaneRef>(
                  R"({"Offset": {"note": {"a": [1, {"b": null}]}, "base": {"Reference": "XY"}, "distance": 1}})"),
              offset(xy(), 1));
}

// Messages are compared whole, so a change of wording in the reader breaks these cases. The UUID
// case is the exception and checks a prefix.
TEST(ReferenceJson, RefusalTexts) {
    struct Case {
        std::string text;
        std::string message;
    };
    // A bare name is refused with a text that depends on the alternative: Face wraps a single
    // value, Offset has named members. For an empty Offset body the first missing member in
    // declared order is reported, hence `base`, and `distance` once the base is there. A null
    // distance counts as a value of the wrong type, not as a missing member. Array refusals give
    // the number of elements found, 0 or 1, against the 2 needed.
    const Case plane_cases[] = {
        {R"("Face")", "invalid type: unit variant, expected newtype variant"},
        {R"("Offset")", "invalid type: unit variant, expected struct variant"},
        {R"({"Datum": 5})", "invalid type: integer `5`, expected a formatted UUID string"},
        {R"({"Offset": {}})", "missing field `base`"},
        {R"({"Offset": {"base": {"Reference": "XY"}}})", "missing field `distance`"},
        {R"({"Offset": {"base": {"Reference": "XY"}, "distance": null}})", "invalid type: null, expected f64"},
        {R"({"Offset": [{"Reference": "XY"}]})",
         "invalid length 1, expected struct variant PlaneRef::Offset with 2 elements"},
        {R"({"Offset": []})", "invalid length 0, expected struct variant PlaneRef::Offset with 2 elements"},
        {R"({"Offset": "XY"})", "invalid type: string \"XY\", expected struct variant PlaneRef::Offset"},
        {R"({"AtAngle": {"base": {"Reference": "XY"}, "axis": {"ReferenceAxis": "05000000-0000-0000-0000-000000000042"}}})",
         "missing field `angle_deg`"},
        {R"({"Reference": "xy"})", "unknown variant `xy`, expected one of `XY`, `YZ`, `XZ`"},
        {R"({"Planar": 1})",
         "unknown variant `Planar`, expected one of `Reference`, `Face`, `Offset`, `AtAngle`, `ThreePoint`, "
         "`MidPlane`, `ParallelAtPoint`, `Datum`"},
    };
    for (const auto& c : plane_cases) EXPECT_EQ(read_error<PlaneRef>(c.text), c.message) << c.text;

    // `rfind` with position 0 can match at the start alone, so a result of 0 means the message
    // begins with this prefix. What follows the prefix is left open.
    EXPECT_EQ(read_error<PlaneRef>(R"({"Datum": "nope"})").rfind("UUID parsing failed: ", 0), 0u);
    // Member names are case-sensitive: "A" and "B" are skipped as unknown members, which leaves
    // `a` missing.
    EXPECT_EQ(read_error<AxisSource>(R"({"TwoPoints": {"A": 1, "B": 2}})"), "missing field `a`");
    // Repeating a member is refused even when both values are the same, and this is reported ahead
    // of the second member that the body lacks.
    EXPECT_EQ(
        read_error<ModelPointRef>(
            R"({"SketchPoint": {"sketch": "01000000-0000-0000-0000-000000000042", "sketch": "01000000-0000-0000-0000-000000000042"}})"),
        "duplicate field `sketch`");
    // A vector that ends early is refused with the count reached, here 2 of 3 numbers.
    EXPECT_EQ(
        read_error<ReferencePointSource>(
            R"({"Offset": {"point": {"ReferencePoint": "04000000-0000-0000-0000-000000000042"}, "offset": [1, 2]}})"),
        "invalid length 2, expected struct DVec3");
    // A vector that is too long gets a different text: three numbers are taken, the closing
    // bracket is expected, and the fourth number stands in its place.
    EXPECT_EQ(
        read_error<ReferencePointSource>(
            R"({"Offset": {"point": {"ReferencePoint": "04000000-0000-0000-0000-000000000042"}, "offset": [1, 2, 3, 4]}})"),
        "trailing characters");
    EXPECT_EQ(read_error<LineRef>(R"({"Edge": 1})"), "invalid type: integer `1`, expected struct GeometryRef");
    EXPECT_EQ(read_error<CurvePosition>(R"("Percent")"), "invalid type: unit variant, expected newtype variant");
}

// Each nested plane opens two levels, so the reader's limit bounds a chain of bases; anything
// shallower reads in full.
TEST(ReferenceJson, DeepChainsStopAtTheNestingLimit) {
    // A chain of n offsets opens 2n + 1 objects: the variant object and its body for each offset,
    // plus the innermost reference. `distance` comes before `base` so that the nested plane is the
    // last member and each level closes with a plain "}}".
    auto chain = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"Offset": {"distance": 1, "base": )";
        text += R"({"Reference": "XY"})";
        for (int i = 0; i < levels; ++i) text += "}}";
        return text;
    };
    // 62 offsets hold 2 * 62 + 1 = 125 levels open. The assertion must stop the test on failure,
    // because the next line uses the value.
    auto ok = json::parse_text<PlaneRef>(chain(62));
    ASSERT_TRUE(ok) << ok.error().to_string();
    // The depth counts the offsets and not the reference at the bottom, which by itself counts as
    // 0.
    EXPECT_EQ(plane_ref_depth(*ok), 62u);
    // 63 planes and the innermost reference hold 127 levels open at once, the most allowed.
    EXPECT_TRUE(json::parse_text<PlaneRef>(chain(63)));
    // One more offset needs 2 * 64 + 1 = 129 levels, beyond the 127 allowed, and the refusal comes
    // as an error result.
    EXPECT_EQ(read_error<PlaneRef>(chain(64)), "recursion limit exceeded");
}

TEST(ReferenceJson, GeometryRefLayoutAndForms) {
    // Members stand in declared order, arrays put one number on each line, and the integer index
    // has no fraction while the measures do. No `origin` member appears, because this reference
    // has none.
    EXPECT_EQ(pretty(face_ref(0xab)),
              "{\n"
              "  \"owning_feature\": \"ab000000-0000-0000-0000-000000000042\",\n"
              "  \"kind\": \"Face\",\n"
              "  \"hint\": {\n"
              "    \"point\": [\n"
              "      1.0,\n"
              "      2.0,\n"
              "      3.0\n"
              "    ],\n"
              "    \"direction\": [\n"
              "      0.0,\n"
              "      0.0,\n"
              "      1.0\n"
              "    ],\n"
              "    \"measure\": 12.5,\n"
              "    \"index_at_creation\": 4\n"
              "  }\n"
              "}");
    // The direction may be left out of an object, but an array must hold it (null for none).
    auto hint = read_ok<TopoHint>(R"({"point": [0, 0, 0], "measure": 1, "index_at_creation": 0})");
    EXPECT_FALSE(hint.direction);
    // The null fills the second place, so 1 is read as the measure and 0 as the index. Without it
    // the elements after it would move up by one.
    EXPECT_FALSE(read_ok<TopoHint>(R"([[0, 0, 0], null, 1, 0])").direction);

    // An empty object names the first required member. In the "Solid" case the kind comes before
    // the hint in the text, so its refusal is reported although the empty hint would fail as well.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"owning_feature": "ab000000-0000-0000-0000-000000000042", "kind": "Face"})", "missing field `hint`"},
        {"{}", "missing field `owning_feature`"},
        {R"({"owning_feature": "ab000000-0000-0000-0000-000000000042", "kind": "Solid", "hint": {}})",
         "unknown variant `Solid`, expected one of `Face`, `Edge`, `Vertex`"},
        {"[]", "invalid length 0, expected struct GeometryRef with 3 elements"},
        {"5", "invalid type: integer `5`, expected struct GeometryRef"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(read_error<GeometryRef>(text), message) << text;
    // Three elements are too few even with the null in place: the index is required and the
    // message counts what was found.
    EXPECT_EQ(read_error<TopoHint>("[[0, 0, 0], null, 1]"),
              "invalid length 3, expected struct TopoHint with 4 elements");
    // The index is an unsigned 32-bit number. A negative value, 2^32 = 4294967296 and a fraction
    // are refused, not wrapped or rounded.
    for (const char* index : {"-1", "4294967296", "1.5"})
        EXPECT_FALSE(json::parse_text<TopoHint>(
            std::string(R"({"point": [0, 0, 0], "measure": 1, "index_at_creation": )") + index + "}"))
            << index;
    // 2^32 - 1 = 4294967295 is the largest index and must read exactly.
    EXPECT_EQ(
        read_ok<TopoHint>(R"({"point": [0, 0, 0], "measure": 1, "index_at_creation": 4294967295})").index_at_creation,
        4294967295u);
}

TEST(ReferenceJson, AnOriginIsWrittenWhenKeptAndReadBackWhereAbsent) {
    GeometryRef ref = face_ref(0xab);
    EXPECT_EQ(pretty(ref).find("origin"), std::string::npos) << "a reference without one writes none";
    // The structure value 4000000000 lies above 2147483647, the largest signed 32-bit number, so
    // it would be damaged if it passed through a signed 32-bit type on the way.
    ref.origin = TopoOrigin{.feature = id_of<FeatureId>(0x12),
                            .index = 3,
                            .structure = 4000000000u,
                            .carrier = TopoCarrier{CarrierShape::Cylinder, {0, 0, 5}, {0, 0, 1}, 7.5}};
    EXPECT_EQ(round_trip(ref), ref);
    EXPECT_NE(pretty(ref).find("\"shape\": \"Cylinder\""), std::string::npos) << pretty(ref);
    // An origin may exist without a carrier. The member is then left out of the text altogether,
    // unlike the absent normal of a vertex face, which is written as null.
    ref.origin->carrier.reset();
    EXPECT_EQ(round_trip(ref), ref);
    EXPECT_EQ(pretty(ref).find("carrier"), std::string::npos);
    // `origin` as a whole is optional, but once present it must be complete: here the index and
    // structure are given and the feature is not, which refuses the entire reference.
    EXPECT_EQ(read_error<GeometryRef>(R"({"owning_feature": "ab000000-0000-0000-0000-000000000042", "kind": "Face",
        "hint": {"point": [0, 0, 0], "measure": 1, "index_at_creation": 0}, "origin": {"index": 1, "structure": 2}})"),
              "missing field `feature`");
}

TEST(ReferenceJson, VertexRefForms) {
    VertexRef v;
    v.owning_feature = id_of<FeatureId>(0x11);
    v.position = {1, 2, 3};
    v.index_at_creation = 7;
    // Empty lists are written as [] and not left out. The searched text spans the line break, so
    // it also fixes that edges directly follow faces.
    EXPECT_NE(pretty(v).find("\"faces\": [],\n  \"edges\": []"), std::string::npos) << pretty(v);
    // Each list holds one entry with a direction and one without, so both the vector and the null
    // form are written and read.
    v.faces = {VertexFace{SurfaceKind::Plane, Vec3{0, 0, 1}}, VertexFace{SurfaceKind::Cylinder, std::nullopt}};
    v.edges = {VertexEdge{CurveKind::Line, Vec3{1, 0, 0}}, VertexEdge{CurveKind::Circle, std::nullopt}};
    EXPECT_EQ(round_trip(v), v);
    EXPECT_NE(pretty(v).find("\"normal\": null"), std::string::npos);
    // Key order of the value twin: edges first, position last.
    const std::string c = compact(v);
    EXPECT_EQ(c.rfind("{\"edges\":", 0), 0u) << c;
    EXPECT_LT(c.find("\"owning_feature\""), c.find("\"position\""));
    EXPECT_NE(c.find("{\"normal\":null,\"surface\":\"Cylinder\"}"), std::string::npos) << c;

    // Reading is more lenient than writing: both lists may be missing from the object and then
    // come out empty.
    auto bare = read_ok<VertexRef>(
        R"({"owning_feature": "11000000-0000-0000-0000-000000000042", "position": [1, 2, 3], "index_at_creation": 7})");
    EXPECT_TRUE(bare.faces.empty() && bare.edges.empty());
    // Four of the five elements are enough in an array, because the missing one is the last and
    // optional: the edges. An optional member in the middle, like the direction of a hint, cannot
    // be dropped this way.
    EXPECT_EQ(
        read_ok<VertexRef>(R"(["11000000-0000-0000-0000-000000000042", [1, 2, 3], 7, [["Plane", null]]])").faces.size(),
        1u);
    EXPECT_EQ(read_error<VertexEdge>(R"(["Line"])"), "invalid length 1, expected struct VertexEdge with 2 elements");
    EXPECT_EQ(read_error<VertexFace>(R"({"surface": "Plane", "surface": "Cone"})"), "duplicate field `surface`");
    // Two elements stop short of the required index, so this is refused. The message names the
    // full count of 5, although the case above reads with 4.
    EXPECT_EQ(read_error<VertexRef>(R"(["11000000-0000-0000-0000-000000000042", [1, 2, 3]])"),
              "invalid length 2, expected struct VertexRef with 5 elements");
}

TEST(ReferenceJson, SmallGeometryRecords) {
    const Plane p{{1, 2, 3}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(round_trip(p), p);
    EXPECT_EQ(read_error<Plane>(R"({"origin": [0, 0, 0], "origin": [0, 0, 0]})"), "duplicate field `origin`");
    EXPECT_EQ(round_trip(SectionStep{2.5, -1}), (SectionStep{2.5, -1}));
    EXPECT_EQ(round_trip(ContourFingerprint{{1.5, -2}, 40}), (ContourFingerprint{{1.5, -2}, 40}));
    // Two-number points follow the rule of the three-number vectors above: too few gives a length
    // error with the count, too many gives "trailing characters".
    EXPECT_EQ(read_error<ContourFingerprint>(R"({"centroid": [1], "area": 2})"),
              "invalid length 1, expected struct DVec2");
    EXPECT_EQ(read_error<ContourFingerprint>(R"({"centroid": [1, 2, 3], "area": 2})"), "trailing characters");
}

}  // namespace
}  // namespace cad
