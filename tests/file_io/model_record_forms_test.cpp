// Refusals and defaults of the model records that the other file-form tests leave out: each row a
// text read as one record and the exact outcome with its position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/assembly_doc_json.h"
#include "document/document_json.h"
#include "document/feature_json.h"
#include "file_io/file_envelopes.h"
#include "file_io/step_manifest.h"
#include "json/io.h"

namespace cad {
namespace model_record_forms {

// One row: the JSON text to read, and either "ok" or the error expected for it.
struct Case {
    std::string text;
    std::string result;
};

// Compares the whole error string, position included, so changing even a space in a row's text can
// move the expected column. "ok" means only that the text was read; values are compared separately
// where they matter.
template <class T>
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        auto v = json::parse_text<T>(c.text);
        EXPECT_EQ(v ? std::string("ok") : v.error().to_string(), c.result) << c.text;
    }
}

// The message alone, where the position is not what the row is about.
template <class T>
void check_message(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        auto v = json::parse_text<T>(c.text);
        EXPECT_EQ(v ? std::string("ok") : v.error().message, c.result) << c.text;
    }
}

// The quotes are part of the constant, so it can be spliced into a row as a finished JSON string.
// It adds 38 characters to the columns expected after it.
const std::string kId = R"("00000000-0000-0000-0000-000000000001")";
const std::string kTransform = R"({"rotation": [0, 0, 0, 1], "translation": [1, 2, 3]})";
// One side of a mate in array form, an id and a reference. It is built from kId when the program
// starts, so kId has to stay defined above it.
const std::string kSide = "[" + kId + R"(, {"kind": "plane", "signature": "s"}])";
const std::string kQuad = "[0, 0, 0, 1]";

TEST(ModelRecordForms, SketchRecords) {
    // An absent field or a short array is reported at the closing bracket, a bad value where it
    // ends. In the second row the number stops the read at column 31, before the end of the object
    // could reveal other absent fields. "abc" consists of valid hex digits, so its length is what
    // the UUID reader objects to.
    check<sketch::Sketch>({
        {R"({"entities": {}, "constraints": {}})", "missing field `origin` at line 1 column 35"},
        {R"({"constraints": {}, "origin": 5})",
         "invalid type: integer `5`, expected a formatted UUID string at line 1 column 31"},
        {R"({"entities": {}, "constraints": {}, "origin": "abc"})",
         "UUID parsing failed: invalid length: found 3 at line 1 column 51"},
        {R"({"entities": {}, "constraints": {}, "origin": )" + kId + R"(, "revolve_axis": null, "active_plane": 1})",
         "ok"},
        {"[{}]", "invalid length 1, expected struct Sketch with 11 elements at line 1 column 4"},
        {"[]", "invalid length 0, expected struct Sketch with 11 elements at line 1 column 2"},
    });
}

// The part's small records have no default for any member but a named view's field of view, so
// their array forms need every element.
TEST(ModelRecordForms, PartMemberRecordsNeedEveryElement) {
    const std::string sketch = R"({"entities": {}, "constraints": {}, "origin": )" + kId + "}";
    // The column follows from the parts: 6 characters of opening, 85 of sketch and 21 of plane
    // make 112, and the closing bracket is the 113th.
    check<SketchNode>({
        {R"(["S", )" + sketch + R"(, {"Reference": "XY"}])",
         "invalid length 3, expected struct SketchNode with 4 elements at line 1 column 113"},
        {R"(["S", )" + sketch + R"(, {"Reference": "XY"}, true])", "ok"},
    });
    check<Sketch3dNode>({{R"(["S", {"entities": {}}])",
                          "invalid length 2, expected struct Sketch3dNode with 3 elements at line 1 column 23"}});
    check<DocumentMeta>(
        {{R"(["P"])", "invalid length 1, expected struct DocumentMeta with 2 elements at line 1 column 5"}});
    check<MeshRef>(
        {{R"(["m", "a.stl"])", "invalid length 2, expected struct MeshRef with 3 elements at line 1 column 14"}});
    check<Appearance>(
        {{"[[1, 1, 1]]", "invalid length 1, expected struct Appearance with 2 elements at line 1 column 11"}});
}

TEST(ModelRecordForms, SheetMetalOptionRecords) {
    // Only depth_mm is required, so "[12.5]" reads although the message for "[]" speaks of 2
    // elements. Unknown keys are skipped with whatever is nested in them, and a depth of -5 passes
    // because the reader checks types, not ranges.
    check<OpenProfileFlange>({
        {"{}", "missing field `depth_mm` at line 1 column 2"},
        {"[]", "invalid length 0, expected struct OpenProfileFlange with 2 elements at line 1 column 2"},
        {"[12.5]", "ok"},
        {"[12.5, true, 3]", "trailing characters at line 1 column 14"},
        {R"({"x": [{"a": [[]]}], "depth_mm": -5})", "ok"},
        {"null", "invalid type: null, expected struct OpenProfileFlange at line 1 column 4"},
    });
    // A variant may also be written as an object with one key and a null value. Names are
    // case-sensitive. Null does not stand for the default of fixed_side: it is refused at its
    // first character, just like a number.
    check<SketchedBendOptions>({
        {"{}", "ok"},
        {"[]", "ok"},
        {R"(["Left"])", "ok"},
        {R"({"position": {"MaterialInside": null}})", "ok"},
        {R"({"position": "materialInside"})",
         "unknown variant `materialInside`, expected one of `BendCenterline`, `MaterialInside`, `MaterialOutside`, "
         "`BendOutside` at line 1 column 29"},
        {R"({"fixed_side": "Up"})", "unknown variant `Up`, expected `Left` or `Right` at line 1 column 19"},
        {R"({"fixed_side": 1})", "expected value at line 1 column 16"},
        {R"({"fixed_side": null})", "expected value at line 1 column 16"},
        {R"(["Left", "BendOutside", false, null, 1])", "trailing characters at line 1 column 38"},
        {"null", "invalid type: null, expected struct SketchedBendOptions at line 1 column 4"},
    });
    // Null is accepted for relief_type, unlike for fixed_side above. The array form holds three
    // elements, and the fourth is refused at its own column, 23.
    check<FlangeOptions>({
        {"{}", "ok"},
        {"[]", "ok"},
        {R"({"relief_type": null, "radius_mm": 2})", "ok"},
        {R"([null, false, "Tear", 1])", "trailing characters at line 1 column 23"},
        {R"({"relief_type": "tear"})",
         "unknown variant `tear`, expected one of `Rect`, `Obround`, `Tear` at line 1 column 22"},
    });
    auto left = json::parse_text<SketchedBendOptions>(R"(["Left"])");
    ASSERT_TRUE(left);
    // check() cannot see which defaults were filled in, so the three elements left out of the
    // array are compared here.
    EXPECT_EQ(*left, (SketchedBendOptions{JogFixedSide::Left, JogPosition::BendOutside, false, std::nullopt}));
    auto open = json::parse_text<OpenProfileFlange>("[12.5]");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->depth_mm, 12.5);
    EXPECT_FALSE(open->reverse_thickness);
}

TEST(ModelRecordForms, AssemblyRecords) {
    // The closing brace is left off so that a row can either close the object or add another key
    // first.
    const std::string component =
        R"({"id": )" + kId + R"(, "name": "c", "part_path": "p.cadpart", "transform": )" + kTransform;
    // Column 157 is the closing quote of the second "id", so the duplicate is refused before its
    // value is read.
    check<ComponentInstance>({
        {component + "}", "ok"},
        // Refused at the second key even when both values agree.
        {component + R"(, "id": )" + kId + "}", "duplicate field `id` at line 1 column 157"},
        {"5", "invalid type: integer `5`, expected struct ComponentInstance at line 1 column 1"},
    });
    // Opens the array form of a mate up to its two sides; each row adds both sides and the last
    // element. A side must be an array of exactly two: an object is a wrong type, and a third
    // element counts as trailing characters.
    const std::string mate_head = "[" + kId + R"(, "m", "lock", )";
    check_message<MateDef>({
        {mate_head + R"({"a": 1}, )" + kSide + ", false]", "invalid type: map, expected a tuple of size 2"},
        {mate_head + "[" + kId + R"(, {"kind": "plane", "signature": "s"}, 1], )" + kSide + ", false]",
         "trailing characters"},
    });
    // All four elements are needed here, whereas the three-element record below reads with two
    // because its last one has a default.
    check<SlotDef>({
        {"[[0, 0, 0], [1, 0, 0], 2]", "invalid length 3, expected struct SlotDef with 4 elements at line 1 column 25"},
        {"[[0, 0, 0], [1, 0, 0], 2, [0, 0, 1]]", "ok"},
    });
    check<RackPinionReference>({
        {"[" + kQuad + "]",
         "invalid length 1, expected struct RackPinionReference with 3 elements at line 1 column 14"},
        {"[" + kQuad + ", [0, 0, 0]]", "ok"},
    });
    check<ScrewReference>({{"{}", "missing field `rotation_b` at line 1 column 2"}});
    // A zero quaternion is the loader's to refuse, not the reader's.
    check<Transform>({{"[[0, 0, 0, 0], [1, 2, 3]]", "ok"}});
    check<AssemblyConfiguration>({
        {"[[" + kId + ", " + kId + "]]", "ok"},
        {"[[], [], []]", "trailing characters at line 1 column 10"},
    });
    auto configuration = json::parse_text<AssemblyConfiguration>("[[" + kId + ", " + kId + "]]");
    ASSERT_TRUE(configuration);
    // The same id given twice is kept once, and the second list, left out of the text, is empty.
    EXPECT_EQ(configuration->suppressed_components.size(), 1u);
    EXPECT_TRUE(configuration->suppressed_mates.empty());
    // Eleven elements are read and the twelfth, the 1 at column 91, is refused. The nulls at the
    // ninth and eleventh places are accepted.
    check<AssemblyDoc>({
        {R"([{"name": "A", "description": ""}, {}, [], [], {"steps": []}, [], {}, {}, null, {}, null, 1])",
         "trailing characters at line 1 column 91"},
    });
    // The first row nests an array of only three elements for the assembly, so the rest take
    // defaults, and the space after the object is allowed. 4294967296 is 2^32, one more than a u32
    // holds, and is refused at its last digit.
    check<AssemblyFile>({
        {R"({"format_version": 0, "assembly": [{"name": "A", "description": ""}, {}, []]} )", "ok"},
        {R"({"format_version": 4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
        {"[2]", "invalid length 1, expected struct AssemblyFile with 2 elements at line 1 column 3"},
    });
}

TEST(ModelRecordForms, StepManifestRecords) {
    // A complete component in array form: id, two strings, a path and a transform, which is itself
    // an array of rotation and translation.
    const std::string component = "[" + kId + R"(, "c", "", "p.step", [[0, 0, 0, 1], [0, 0, 0]]])";
    // "[2, []] [" holds a complete manifest followed by more text, so the error is at column 9,
    // where the second value starts. A number with a fraction is the wrong type for the version
    // and is not rounded.
    check<StepAssemblyManifest>({
        {R"({"format_version": 1, "components": []})", "ok"},
        {R"({"format_version": 1})", "missing field `components` at line 1 column 21"},
        {"{}", "missing field `format_version` at line 1 column 2"},
        {"[1, [" + component + "]]", "ok"},
        {"[1]", "invalid length 1, expected struct StepAssemblyManifest with 2 elements at line 1 column 3"},
        {"[2, []] [", "trailing characters at line 1 column 9"},
        {"[1.5, []]", "invalid type: floating point `1.5`, expected u32 at line 1 column 4"},
    });
    // The transform has no default, so four elements are too few. In the UUID message "at 0"
    // counts from zero inside the string, while the column counts from one in the whole text.
    check<StepAssemblyManifestComponent>({
        {"[" + kId + R"(, "c", "", "p.step"])",
         "invalid length 4, expected struct StepAssemblyManifestComponent with 5 elements at line 1 column 59"},
        {R"({"id": "x"})", "UUID parsing failed: invalid character: found `x` at 0 at line 1 column 10"},
    });
}

}  // namespace model_record_forms
}  // namespace cad
