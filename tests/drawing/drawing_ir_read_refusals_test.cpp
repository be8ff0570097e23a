// File forms of the drawing records as read: the refusals of views, standard views, shading,
// dimensions and annotations with their texts and positions, errors inside a whole document, the
// drawing version probe, the shared record rules and the names of every stored enumeration.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/assembly_doc_json.h"
#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "drawing/drawing_ir_json.h"
#include "json/io.h"
#include "json_check.h"
#include "read_cases.h"
#include "sample_drawing.h"
#include "sketch/sketch_json.h"
#include "support/drawing_text.h"

namespace cad {
namespace {

using namespace cad::test;

// The expected texts pin both wording and position. A bad scalar or name is placed at its last
// character, so `-3` starting in column 8 is reported at column 9. A missing field is noticed at
// the closing brace or bracket of its record, and a repeated one at the closing quote of the
// second key, even when the first value was null. Changing the spacing of an input therefore
// changes its expected column.
TEST(DrawingRead, ViewRefusals) {
    // This prefix is 92 characters long, so the label value starts in column 93: "AB" ends at
    // column 96, while "" and 65 both end at 94. Editing the prefix moves all three expected
    // columns.
    const std::string detail =
        R"({"parent_view": 1, "center": [0, 0], "radius": 1, "scale": 1, "placement": [0, 0], "label": )";
    // The orientation is put last so that everything before it is valid and the error can only
    // come from it. The prefix takes 56 columns, so "Named" ends at column 63 and "Sideways" at
    // 66.
    const std::string model = R"({"right": [1, 0, 0], "sight": [0, 1, 0], "orientation": )";
    // Records are read from objects or from arrays in field order. A short array is refused at its
    // closing bracket with a length, but a long one at its first surplus element as trailing
    // characters, as the three- and four-number variants of `right` show. A label must be exactly
    // one character, and a number is not taken as a character code. `Named` carries a value, so
    // its bare name is refused as a unit variant, while `Top` alone passes. Names match by exact
    // case: `up` is not `Up`.
    check({
        {outcome<DrawingView>, R"([1, "V", []])",
         "invalid length 3, expected struct DrawingView with 11 elements at line 1 column 12"},
        {outcome<DrawingView>, R"({"id": 1, "name": "V", "edges": [], "scale": 1, "detail": null, "detail": null})",
         "duplicate field `detail` at line 1 column 72"},
        {outcome<DrawingView>, R"({"id": -3, "name": "V", "edges": [], "scale": 1})",
         "invalid value: integer `-3`, expected usize at line 1 column 9"},
        {outcome<DetailViewSpec>, detail + R"("AB"})",
         "invalid value: string \"AB\", expected a character at line 1 column 96"},
        {outcome<DetailViewSpec>, detail + R"(""})",
         "invalid value: string \"\", expected a character at line 1 column 94"},
        {outcome<DetailViewSpec>, detail + "65}",
         "invalid type: integer `65`, expected a character at line 1 column 94"},
        {outcome<ModelViewSpec>, model + R"("Named"})",
         "invalid type: unit variant, expected newtype variant at line 1 column 63"},
        {outcome<ModelViewSpec>, model + R"("Sideways"})",
         "unknown variant `Sideways`, expected one of `Front`, `Back`, `Left`, `Right`, `Top`, `Bottom`, `Isometric`, "
         "`Dimetric`, `Trimetric`, `Current`, `Named` at line 1 column 66"},
        {outcome<ModelViewSpec>, R"({"orientation": "Top", "right": [1, 0], "sight": [0, 1, 0]})",
         "invalid length 2, expected struct DVec3 at line 1 column 38"},
        {outcome<ModelViewSpec>, R"({"orientation": "Top", "right": [1, 0, 0, 0], "sight": [0, 1, 0]})",
         "trailing characters at line 1 column 43"},
        {outcome<ProjectedViewSpec>, R"({"parent": 1, "direction": "up"})",
         "unknown variant `up`, expected one of `Up`, `Down`, `Left`, `Right`, `Diagonal` at line 1 column 31"},
        {outcome<BrokenViewSpec>, R"({"axis": "Vertical", "breaks": [[1]], "gap": 1, "style": "Zigzag"})",
         "invalid length 1, expected a tuple of size 2 at line 1 column 35"},
        {outcome<BrokenViewSpec>, R"({"axis": "Diagonal", "breaks": [], "gap": 1, "style": "Zigzag"})",
         "unknown variant `Diagonal`, expected `Horizontal` or `Vertical` at line 1 column 19"},
        {outcome<SectionViewSpec>, R"({"plane": {"origin": [0, 0, 0], "x_axis": [1, 0, 0]}, "hatch_spacing": 1})",
         "missing field `y_axis` at line 1 column 52"},
        {outcome<SectionLineSpec>, "[1]",
         "invalid length 1, expected struct SectionLineSpec with 2 elements at line 1 column 3"},
        {outcome<FlatPatternViewSpec>, R"({"view_id": 1, "origin": [0, 0]})",
         "missing field `scale` at line 1 column 32"},
        {outcome<ViewEdge>, "[[]]", "invalid length 1, expected struct ViewEdge with 4 elements at line 1 column 4"},
        {outcome<ViewEdge>, R"({"points": [], "visible": true, "source_edge_id": 1.5})",
         "invalid type: floating point `1.5`, expected usize at line 1 column 53"},
        {outcome<ViewEdge>, R"({"points": [], "visible": true, "component": 5})",
         "invalid type: integer `5`, expected a formatted UUID string at line 1 column 46"},
    });
}

// The views are a map keyed by orientation name, so a wrong key is reported as an unknown variant,
// not skipped as an unknown field. `Left` is a valid model view orientation but not a standard
// view, which keeps the two name lists apart.
TEST(DrawingRead, StandardViewAndShadingRefusals) {
    // The length in an array error is the position of the first required element that is missing,
    // not the number supplied: for ViewShading both `[1, true, []]` and `[1]` give 3, because the
    // second and third elements may be left out but the fourth may not. A list where a map is
    // expected, or the reverse, is reported one column before its opening bracket: `[` stands in
    // column 11 of the `"views": []` case, and the error names column 10.
    check({
        {outcome<StandardViews>, R"({"views": {"Left": 1}, "layout": {"cells": {}, "scale": 1}})",
         "unknown variant `Left`, expected one of `Front`, `Top`, `Right`, `Isometric` at line 1 column 17"},
        {outcome<StandardViews>, R"({"views": {"front": 1}, "layout": {"cells": {}, "scale": 1}})",
         "unknown variant `front`, expected one of `Front`, `Top`, `Right`, `Isometric` at line 1 column 18"},
        {outcome<StandardViews>, R"({"views": [], "layout": {"cells": {}, "scale": 1}})",
         "invalid type: sequence, expected a map at line 1 column 10"},
        {outcome<StandardViews>, R"({"layout": {"cells": {}, "scale": 1}})",
         "missing field `views` at line 1 column 37"},
        {outcome<StandardViews>, R"({"views": {}, "layout": {"cells": {}, "scale": 1, "scale": 2}})",
         "duplicate field `scale` at line 1 column 57"},
        {outcome<StandardViews>, R"({"views": {}, "layout": {"cells": {}, "scale": 1}, "frames": "Mirrored"})",
         "unknown variant `Mirrored`, expected `LegacyMirrored` or `Eye` at line 1 column 71"},
        {outcome<ViewShading>, "[1, true, []]",
         "invalid length 3, expected struct ViewShading with 4 elements at line 1 column 13"},
        {outcome<ViewShading>, "[1]",
         "invalid length 3, expected struct ViewShading with 4 elements at line 1 column 3"},
        {outcome<ViewShading>, R"({"view": 1, "hlr_bounds": [[0, 0]]})",
         "invalid length 1, expected an array of length 2 at line 1 column 34"},
        {outcome<FaceFill>, R"({"loops": [[[1]]], "tone": "Top", "depth": 0})",
         "invalid length 1, expected an array of length 2 at line 1 column 15"},
        {outcome<FaceFill>, R"({"loops": {}, "tone": "Top", "depth": 0})",
         "invalid type: map, expected a sequence at line 1 column 10"},
        {outcome<FaceFill>, R"({"loops": [], "tone": "Top"})", "missing field `depth` at line 1 column 28"},
    });
}

// A dimension kind with fields may be an object or an array of its fields in order, but its bare
// name is refused because the fields would be missing. The name lookup comes first, so `Tight` is
// an unknown variant while `Fit` is a known one in the wrong form.
TEST(DrawingRead, DimensionRefusals) {
    // A valid edge point of 34 characters, spliced into three cases so that the fault lies outside
    // it. Their expected columns include its length: 29 characters before it and 30 up to the
    // precision value put that value in columns 94 to 96.
    const std::string ep = R"({"view": 1, "edge": 0, "point": 0})";
    // Whole-number fields refuse any floating form, even `2.0`. An integer outside the range of a
    // small field is an invalid value, as 256 is for u8, but 18446744073709551616 is 2^64, one
    // more than 64 bits can hold, so it is already a floating point number when the field sees it
    // and the error is about its type. In the array form of Dimension only the kind is given, so
    // the length 1 points at the second element as the first required one missing.
    check({
        {outcome<DimensionKind>, R"("Radial")",
         "invalid type: unit variant, expected struct variant at line 1 column 8"},
        {outcome<DimensionKind>, R"({"Arc": {}})",
         "unknown variant `Arc`, expected one of `Linear`, `Horizontal`, `Vertical`, `Radial`, `Diameter`, `Angular`, "
         "`Overall`, `Baseline`, `Ordinate`, `Chained` at line 1 column 6"},
        {outcome<DimensionKind>, R"({"Overall": {"view": 1, "orientation": "Front", "axis": "Depth"}})",
         "unknown variant `Depth`, expected `Width` or `Height` at line 1 column 63"},
        {outcome<DimensionKind>, R"({"Ordinate": {"origin": [1, 0, 0], "targets": [], "axis": "Z"}})",
         "unknown variant `Z`, expected `X` or `Y` at line 1 column 61"},
        {outcome<DimensionKind>, R"({"Linear": [[1, 0, 0]]})",
         "invalid length 1, expected struct variant DimensionKind::Linear with 2 elements at line 1 column 22"},
        {outcome<DimensionTolerance>, R"("Fit")",
         "invalid type: unit variant, expected struct variant at line 1 column 5"},
        {outcome<DimensionTolerance>, R"("Tight")",
         "unknown variant `Tight`, expected one of `None`, `Symmetric`, `Bilateral`, `Limit`, `Fit` at line 1 column "
         "7"},
        {outcome<DimensionTolerance>, R"({"Bilateral": {"upper": 1}})", "missing field `lower` at line 1 column 26"},
        {outcome<Dimension>, R"({"offset": 1})", "missing field `kind` at line 1 column 13"},
        {outcome<Dimension>, R"({"kind": {"Radial": {"edge": )" + ep + R"(}}, "offset": 1, "precision": 256})",
         "invalid value: integer `256`, expected u8 at line 1 column 96"},
        {outcome<Dimension>, R"({"kind": {"Radial": {"edge": )" + ep + R"(}}, "offset": 1, "precision": 2.0})",
         "invalid type: floating point `2.0`, expected u8 at line 1 column 96"},
        {outcome<Dimension>, R"([{"Radial": {"edge": )" + ep + R"(}}])",
         "invalid length 1, expected struct Dimension with 7 elements at line 1 column 58"},
        {outcome<EdgePoint>, R"({"view": 1.5, "edge": 0, "point": 0})",
         "invalid type: floating point `1.5`, expected usize at line 1 column 12"},
        {outcome<EdgePoint>, R"({"view": 1, "edge": 0, "point": 18446744073709551616})",
         "invalid type: floating point `1.8446744073709552e19`, expected usize at line 1 column 52"},
        {outcome<EdgePoint>, R"([1, 0])",
         "invalid length 2, expected struct EdgePoint with 3 elements at line 1 column 6"},
    });
}

// These cases reach errors at several depths: the annotation's name, its own fields, and the
// records nested inside it.
TEST(DrawingRead, AnnotationRefusals) {
    // The identifier "c1" is refused by the UUID parser, whose own message is passed on with the
    // position added. For the leader without a `point`, the error stands at column 115, the brace
    // that closes the leader, one past the brace of the anchor itself; a note without `text` is
    // reported at its own brace, column 57. The weld symbol in array form shows that a wrong type
    // is reported at the element, before the end of the array is checked.
    check({
        {outcome<DrawingAnnotation>, R"("WeldSymbol")",
         "invalid type: unit variant, expected struct variant at line 1 column 12"},
        {outcome<DrawingAnnotation>, R"("Weld")",
         "unknown variant `Weld`, expected one of `Note`, `Balloon`, `CenterMark`, `Centerline`, `HoleCallout`, "
         "`FeatureControlFrame`, `DatumFeature`, `SurfaceFinish`, `WeldSymbol` at line 1 column 6"},
        {outcome<DrawingAnnotation>, R"({"CenterMark": {"edge": {"view": 3.0, "edge": 0}, "size": 1}})",
         "invalid type: floating point `3.0`, expected usize at line 1 column 36"},
        {outcome<DrawingAnnotation>, R"({"Note": {"position": [0, 0], "height": 1, "rotation": 0}})",
         "missing field `text` at line 1 column 57"},
        {outcome<DrawingAnnotation>, R"({"Note": [[0, 0], "t", 1]})",
         "invalid length 3, expected struct variant DrawingAnnotation::Note with 6 elements at line 1 column 25"},
        {outcome<DrawingAnnotation>,
         R"({"FeatureControlFrame": {"position": [0, 0], "anchor": [0, 0], "segments": "A"}})",
         "invalid type: string \"A\", expected a sequence at line 1 column 78"},
        {outcome<DrawingAnnotation>, R"({"Balloon": {"position": [0, 0], "component": "c1"}})",
         "UUID parsing failed: invalid length: found 2 at line 1 column 50"},
        {outcome<DrawingAnnotation>,
         R"({"Note": {"position": [0, 0], "text": "t", "height": 1, "rotation": 0, "leader": {"anchor": {"view": 1, "edge": 2}}}})",
         "missing field `point` at line 1 column 115"},
        {outcome<SurfaceFinishRequirement>, R"({"symbol": "Rough"})",
         "unknown variant `Rough`, expected one of `Basic`, `MaterialRemovalRequired`, `MaterialRemovalProhibited` at "
         "line 1 column 18"},
        {outcome<WeldSymbolData>, R"(["Seam", 1, 2, 3, "t", "yes"])",
         "invalid type: string \"yes\", expected a boolean at line 1 column 28"},
        {outcome<DrawingAnnotations>, R"({"annotations": {}})",
         "invalid type: map, expected a sequence at line 1 column 16"},
    });
}

// One bad value deep inside a written document, in each record family: the error names the line
// and a column inside the bad value, whichever codec met it.
TEST(DrawingRead, ErrorsInsideAWholeDocumentKeepTheirPositions) {
    // The text comes from the real writer, so it has many lines and the positions below must be
    // worked out instead of written down.
    const std::string text = drawing_document_text(sample_drawing()).value();
    struct Spoil {
        std::string good, bad, message;
    };
    // Each `good` string must occur in the written sample exactly as spelled, with one space after
    // the colon, and only its first occurrence is replaced. The label case counts characters, not
    // bytes: "Ä" takes two bytes and is accepted, "ÄB" is two characters and is not. Dropping one
    // of these values from the sample drawing stops the test at the search below.
    const std::vector<Spoil> spoils = {
        {"\"clockwise\": true", "\"clockwise\": 1", "invalid type: integer `1`, expected a boolean"},
        {"\"label\": \"Ä\"", "\"label\": \"ÄB\"", "invalid value: string \"ÄB\", expected a character"},
        {"\"precision\": 255", "\"precision\": 256", "invalid value: integer `256`, expected u8"},
        {"\"datum\": \"A\"", "\"datum\": 5", "invalid type: integer `5`, expected a string"},
        {"\"quantity\": 4", "\"quantity\": -4", "invalid value: integer `-4`, expected usize"},
        {"\"frames\": \"Eye\"", "\"frames\": \"Ear\"", "unknown variant `Ear`, expected `LegacyMirrored` or `Eye`"},
        {"\"tone\": \"Side\"", "\"tone\": \"Sid\"",
         "unknown variant `Sid`, expected one of `Top`, `Side`, `End`, `Hole`"},
        {"\"source_stale\": true", "\"source_stale\": null", "invalid type: null, expected a boolean"},
    };
    for (const Spoil& s : spoils) {
        const std::size_t at = text.find(s.good);
        ASSERT_NE(at, std::string::npos) << s.good;
        // A fresh copy for each case keeps a single fault in the text, so an earlier spoil cannot
        // be the one reported.
        std::string spoiled = text;
        spoiled.replace(at, s.good.size(), s.bad);
        // On the first line rfind finds no newline and returns npos, and adding 1 wraps it to 0,
        // the right start for that line too.
        const std::size_t line_start = spoiled.rfind('\n', at) + 1;
        // Lines count from 1, so the newlines before the spoiled key are one fewer than its line
        // number.
        const std::uint64_t line = 1 + std::count(spoiled.begin(), spoiled.begin() + at, '\n');
        // Columns count from 1 while these offsets count from 0, so adding 2 to the colon's offset
        // gives the column of the space after it. With six spaces before `"quantity": -4`, the
        // colon is at offset 10 of the pair, which gives 6 + 10 + 2 = 18, and the value fills
        // columns 19 and 20. The space is included because some errors are reported just before
        // the value is consumed.
        const std::uint64_t value_from = at - line_start + s.bad.find(':') + 2;
        // The end of the replacement is also the last character of the value: in the same example
        // 6 + 14 = 20.
        const std::uint64_t value_to = at - line_start + s.bad.size();

        auto read = parse_drawing_document(spoiled);
        // A document that still parses ends the test here, because the checks below need an error
        // to read.
        ASSERT_FALSE(read) << s.bad;
        EXPECT_EQ(read.error().message, s.message);
        EXPECT_EQ(read.error().line, line) << s.bad;
        EXPECT_GE(read.error().column, value_from) << s.bad;
        EXPECT_LE(read.error().column, value_to) << s.bad;
    }
}

// The probe looks only for a version number and for whether sheets are present, so it can answer
// for texts that are not drawings, such as a part file with a `document` key.
TEST(DrawingRead, VersionProbe) {
    struct ProbeCase {
        std::string text;
        std::string result;
    };
    // Folding the version, the sheets flag and any error into one string lets a single table hold
    // successes and refusals alike.
    auto probe = [](std::string_view text) -> std::string {
        auto p = parse_drawing_version_probe(text);
        if (!p) return p.error().to_string();
        return (p->format_version ? std::to_string(*p->format_version) : std::string("none")) +
               (p->has_sheets ? " sheets" : " no sheets");
    };
    const std::vector<ProbeCase> cases = {
        {R"({"format_version": null, "sheets": null})", "none no sheets"},
        {R"({"format_version": 3, "document": {"meta": {"name": "P"}, "features": [[1], {"a": 2}]}})", "3 no sheets"},
        {R"({"sheets": [1, {"a": [2]}], "format_version": 4})", "4 sheets"},
        {R"({"format_version": 5, "sheets": []})", "5 sheets"},
        {R"({"sheets": {}})", "none sheets"},
        {"{}", "none no sheets"},
        {"[3]", "3 no sheets"},
        {"[null, []]", "none sheets"},
        {"[3, [], 0]", "trailing characters at line 1 column 9"},
        {"{\"format_version\": 5,\n \"sheets\": [{\"name\": }]}", "expected value at line 2 column 22"},
        {R"({"format_version": null, "format_version": 2})", "duplicate field `format_version` at line 1 column 41"},
        {R"({"sheets": null, "sheets": []})", "duplicate field `sheets` at line 1 column 25"},
        {R"({"format_version": "4"})", "invalid type: string \"4\", expected u32 at line 1 column 22"},
        {R"({"format_version": 4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
        {R"("drawing")", "invalid type: string \"drawing\", expected struct DrawingEnvelope at line 1 column 9"},
        {R"({"sheets": []} [])", "trailing characters at line 1 column 16"},
    };
    for (const auto& c : cases) EXPECT_EQ(probe(c.text), c.result) << c.text;

    // The probe of a written drawing gives the version it was written with.
    DrawingDocument doc = sample_drawing();
    // The number is set by hand to show that the writer stores the document's own version.
    doc.format_version = 3;
    EXPECT_EQ(probe(drawing_document_text(doc).value()), "3 sheets");
}

// Rules shared by all records are tried on two or three types only: which fields may be missing,
// what happens to unknown keys, and how the array and variant forms end.
TEST(DrawingRead, RecordRules) {
    // An unknown key holding 200 nested arrays must be skipped whole. The required `sheets` comes
    // after it, so the reading succeeds only if the skip ends exactly at the last bracket and no
    // nesting limit below 200 applies.
    std::string deep_extra = R"({"deep": )";
    for (int i = 0; i < 200; ++i) deep_extra += "[";
    for (int i = 0; i < 200; ++i) deep_extra += "]";
    deep_extra += R"(, "sheets": []})";
    // Only `sheets` is required, which is why `[]` and `[2]` both report length 1, the position of
    // that field. Unknown keys may repeat, known ones may not, and `Sheets` is simply unknown, so
    // the complaint is about the missing `sheets`. In the object form of a variant, one without
    // fields takes null and nothing else, and a second key is refused at the comma in column 15.
    // Empty text is reported at column 0, since no character was read.
    check({
        {outcome<DrawingDocument>, "{}", "missing field `sheets` at line 1 column 2"},
        {outcome<DrawingDocument>, "[]",
         "invalid length 1, expected struct DrawingDocument with 3 elements at line 1 column 2"},
        {outcome<DrawingDocument>, "[2]",
         "invalid length 1, expected struct DrawingDocument with 3 elements at line 1 column 3"},
        {outcome<DrawingDocument>, "[2, [], 0, 1]", "trailing characters at line 1 column 12"},
        {outcome<DrawingDocument>, "[2, [], 0,]", "trailing comma at line 1 column 11"},
        {outcome<DrawingDocument>, deep_extra, "ok"},
        {outcome<DrawingDocument>, R"({"x": 1, "x": 2, "sheets": []})", "ok"},
        {outcome<DrawingDocument>, R"({"Sheets": []})", "missing field `sheets` at line 1 column 14"},
        {outcome<DrawingDocument>, R"("doc")",
         "invalid type: string \"doc\", expected struct DrawingDocument at line 1 column 5"},
        {outcome<DrawingDocument>, R"({"sheets": [], "format_version": 2.0})",
         "invalid type: floating point `2.0`, expected u32 at line 1 column 36"},
        {outcome<DrawingDocument>, R"({"sheets": [], "format_version": -1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 35"},
        {outcome<DrawingDocument>, R"({"sheets": [], "active_sheet": 1.5})",
         "invalid type: floating point `1.5`, expected usize at line 1 column 34"},
        {outcome<DrawingDocument>, R"({"sheets": []} x)", "trailing characters at line 1 column 16"},
        {outcome<ExtrudeEnd>, R"({"Blind": null})", "ok"},
        {outcome<ExtrudeEnd>, R"({"Blind": 1})", "invalid type: integer `1`, expected unit at line 1 column 11"},
        {outcome<ExtrudeEnd>, R"("OffsetFromSurface")",
         "invalid type: unit variant, expected struct variant at line 1 column 19"},
        {outcome<ExtrudeEnd>, R"({"Blind": null, "MidPlane": null})", "expected value at line 1 column 15"},
        {outcome<ExtrudeEnd>, R"({"Blind": null)", "EOF while parsing an object at line 1 column 14"},
        {outcome<ExtrudeEnd>, "", "EOF while parsing a value at line 1 column 0"},
        {outcome<ExtrudeEnd>, "7", "expected value at line 1 column 1"},
        {outcome<RotationLock>, "[]",
         "invalid length 0, expected struct RotationLock with 1 element at line 1 column 2"},
    });
    // The `ok` cases only show that reading succeeds; this one checks the values filled in for
    // absent fields.
    auto doc = json::parse_text<DrawingDocument>(R"({"sheets": []})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->format_version, 1u);
    EXPECT_EQ(doc->active_sheet, 0u);
}

// Every enumeration stored in the files, with its names in declaration order: the unknown-name
// text lists them, and the string and object forms look the name up alike.
TEST(DrawingRead, EnumerationNames) {
    struct NameCase {
        // Every outcome<T> has the same signature whatever T is, so readers of different types fit
        // in one table.
        std::function<std::string(std::string_view)> read;
        std::string list;
    };
    // Each list is the tail of the error text, so its form matters as well as its names: two names
    // are joined by "or", three or more follow "one of". Order counts too, and a renamed, added or
    // moved enumerator must be changed here and in the cases above that spell out the same list.
    // The mate and component display enumerations store lower-case names with underscores, the
    // others the names as shown. Types whose variants carry data, such as FeatureDef and
    // DrawingEntity, are held to the same rule.
    const std::vector<NameCase> cases = {
        {outcome<FeatureDef>,
         "one of `BaseFlange`, `EdgeFlange`, `MiterFlange`, `Hem`, `Jog`, `SketchedJog`, `SketchedBend`, "
         "`ConvertToSheetMetal`, `InsertBends`, `Rip`, `ExtrudeBoss`, `ExtrudeCut`, `Loft`, `Revolve`, `Sweep`, "
         "`Helix`, `Weldment`, `Fillet`, `FaceFillet`, `FullRoundFillet`, `Chamfer`, `MoveFace`, `Dome`, `Draft`, "
         "`Shell`, `Hole`, `Wrap`, `LinearPattern`, `CircularPattern`, `Mirror`, `SketchPattern`, `CurvePattern`, "
         "`FillPattern`, `TablePattern`, `ImportedBody`, `EmbeddedStep`, `DerivedBody`, `Combine`, `SplitBody`, "
         "`SplitLine`, `SurfaceExtrude`, `SurfaceRevolve`, `OffsetSurface`, `TrimSurface`, `Knit`, `Thicken`, "
         "`MoveCopyBody`, `DeleteKeepBody`, `Rib`, `ReferenceAxis`, `ReferencePlane`, `ReferencePoint`, "
         "`CoordinateSystem`"},
        {outcome<HoleKind>, "one of `UpToNext`, `Through`, `Blind`, `Counterbore`, `Countersink`, `Tapped`, `Slot`"},
        {outcome<HoleRecess>, "one of `None`, `Counterbore`, `Countersink`"},
        {outcome<HoleStandard>, "one of `IsoMetric`, `AnsiInch`, `AnsiNpt`"},
        {outcome<ThreadSeries>, "`Coarse` or `Fine`"},
        {outcome<ThreadForm>, "`Straight` or `TaperedNpt`"},
        {outcome<ClearanceFit>, "one of `Close`, `Normal`, `Loose`"},
        {outcome<RevolveDirection>, "one of `OneDirection`, `MidPlane`, `TwoDirections`"},
        {outcome<ExtrudeStart>, "`SketchPlane` or `Offset`"},
        {outcome<ExtrudeEnd>,
         "one of `Blind`, `MidPlane`, `ThroughAllOneWay`, `ThroughAll`, `UpToNext`, `UpToFace`, `UpToVertex`, "
         "`OffsetFromSurface`"},
        {outcome<SplitLineMode>, "one of `Projection`, `Intersection`, `Silhouette`"},
        {outcome<WeldmentProfileKind>, "one of `SquareTube`, `Angle`, `Channel`"},
        {outcome<FillPatternLayout>, "one of `Square`, `Hex`, `Circular`"},
        {outcome<CombineOp>, "one of `Add`, `Subtract`, `Intersect`"},
        {outcome<WrapMode>, "one of `Emboss`, `Deboss`, `Scribe`"},
        {outcome<Handedness>, "`Right` or `Left`"},
        {outcome<HemType>, "one of `Closed`, `Open`, `TearDrop`, `Rolled`"},
        {outcome<HemPosition>, "`MaterialInside` or `BendOutside`"},
        {outcome<JogOffsetMeasure>, "one of `Outside`, `Inside`, `Overall`"},
        {outcome<JogPosition>, "one of `BendCenterline`, `MaterialInside`, `MaterialOutside`, `BendOutside`"},
        {outcome<JogFixedSide>, "`Left` or `Right`"},
        {outcome<Relief>, "one of `Rect`, `Obround`, `Tear`"},
        {outcome<FlangeRelief>, "`None` or `FromSheet`"},
        {outcome<FlangeDirection>, "one of `Up`, `Down`, `Mid`"},
        {outcome<EdgeFlangePosition>,
         "one of `MaterialInside`, `MaterialOutside`, `BendOutside`, `BendFromVirtualSharp`, `TangentToBend`"},
        {outcome<FlangeLengthReference>,
         "one of `OuterVirtualSharp`, `InnerVirtualSharp`, `TangentBend`, `StraightWall`"},
        {outcome<RefPlane>, "one of `XY`, `YZ`, `XZ`"},
        {outcome<PlaneRef>,
         "one of `Reference`, `Face`, `Offset`, `AtAngle`, `ThreePoint`, `MidPlane`, `ParallelAtPoint`, `Datum`"},
        {outcome<AxisSource>, "one of `TwoPoints`, `Edge`, `CylindricalFace`, `TwoPlanes`"},
        {outcome<AxisPoint>, "`SketchPoint` or `Vertex`"},
        {outcome<ModelPointRef>, "one of `SketchPoint`, `Vertex`, `ReferencePoint`"},
        {outcome<LineRef>, "`Edge` or `ReferenceAxis`"},
        {outcome<ReferencePointSource>,
         "one of `ArcCenter`, `FaceCenter`, `Intersection`, `Projection`, `AlongCurve`, `Offset`"},
        {outcome<CurvePosition>, "`Distance` or `Percent`"},
        {outcome<TopoKind>, "one of `Face`, `Edge`, `Vertex`"},
        {outcome<CurveKind>, "one of `Line`, `Circle`, `Ellipse`, `Other`"},
        {outcome<SurfaceKind>, "one of `Plane`, `Cylinder`, `Cone`, `Sphere`, `Torus`, `Other`"},
        {outcome<sketch::EntityGeo>, "one of `Text`, `Spline`, `Point`, `Line`, `Circle`, `Arc`, `Ellipse`, `Conic`"},
        {outcome<sketch::PointRole>,
         "one of `Position`, `Start`, `End`, `Center`, `MajorAxisStart`, `MajorAxisEnd`, `MinorAxisStart`, "
         "`MinorAxisEnd`, `Control`, `TextTop`"},
        {outcome<sketch::Constraint>,
         "one of `Coincident`, `Horizontal`, `Vertical`, `Parallel`, `Perpendicular`, `Tangent`, `Equal`, "
         "`Concentric`, `PointOnCircle`, `PointOnCurve`, `PointOnLine`, `Midpoint`, `Collinear`, `Symmetric`, "
         "`LineDistance`, `Distance`, `HorizontalDistance`, `VerticalDistance`, `Radius`, `Diameter`, `Angle`"},
        {outcome<sketch::Entity3d>, "`Point` or `Line`"},
        {outcome<sketch::ActivePlane>, "one of `XY`, `YZ`, `XZ`"},
        {outcome<sketch::PlaneOrigin>, "`FaceCentroid` or `ProjectedPartOrigin`"},
        {outcome<sketch::PlaneBasis>, "`Legacy` or `Canonical`"},
        {outcome<UnitSystem>, "one of `Millimeters`, `Centimeters`, `Meters`, `Inches`, `Feet`"},
        {outcome<Material>,
         "one of `Steel`, `StainlessSteel`, `Aluminum`, `Aluminum6061`, `Brass`, `Copper`, `Titanium`, `Abs`, `Pla`, "
         "`Nylon`, `Oak`, `Custom`"},
        {outcome<ParamOverride>,
         "one of `Distance`, `RevolveAngle`, `FilletRadius`, `ChamferDistance`, `ShellThickness`, `EdgeFlangeLength`"},
        {outcome<NamedViewProjection>, "`Perspective` or `Orthographic`"},
        {outcome<MateKind>,
         "one of `coincident`, `concentric`, `distance`, `angle`, `parallel`, `perpendicular`, `width`, `symmetric`, "
         "`tangent`, `lock`, `gear`, `rack_pinion`, `screw`, `hinge`, `slot`"},
        {outcome<SlotMode>, "one of `free`, `center`, `along_distance`, `percent`"},
        {outcome<MateAlignment>, "one of `closest`, `aligned`, `anti_aligned`"},
        {outcome<MateEntityKind>, "one of `plane`, `axis`, `cylinder`, `point`"},
        {outcome<ComponentDisplayMode>, "one of `shaded`, `shaded_with_edges`, `wireframe`"},
        {outcome<ComponentPatternKind>, "one of `Linear`, `Circular`, `Mirror`"},
        {outcome<SheetFormat>,
         "one of `A4Landscape`, `A4Portrait`, `A3Landscape`, `A3Portrait`, `AnsiALandscape`, `AnsiAPortrait`, "
         "`AnsiBLandscape`, `AnsiBPortrait`"},
        {outcome<SheetFormatStyle>, "`Legacy` or `Engineering`"},
        {outcome<ProjectionConvention>, "`ThirdAngle` or `FirstAngle`"},
        {outcome<DrawingSource>, "`Part` or `Assembly`"},
        {outcome<BomSource>, "`Assembly` or `Part`"},
        {outcome<ModelViewOrientation>,
         "one of `Front`, `Back`, `Left`, `Right`, `Top`, `Bottom`, `Isometric`, `Dimetric`, `Trimetric`, `Current`, "
         "`Named`"},
        {outcome<ProjectionSide>, "one of `Up`, `Down`, `Left`, `Right`, `Diagonal`"},
        {outcome<BreakAxis>, "`Horizontal` or `Vertical`"},
        {outcome<BreakStyle>, "`Straight` or `Zigzag`"},
        {outcome<StandardViewOrientation>, "one of `Front`, `Top`, `Right`, `Isometric`"},
        {outcome<ViewFrames>, "`LegacyMirrored` or `Eye`"},
        {outcome<FaceTone>, "one of `Top`, `Side`, `End`, `Hole`"},
        {outcome<DrawingEntity>, "one of `Line`, `Arc`, `Circle`, `Polyline`, `Text`"},
        {outcome<TextRole>, "one of `Auto`, `Note`, `Dimension`, `Label`"},
        {outcome<DimensionKind>,
         "one of `Linear`, `Horizontal`, `Vertical`, `Radial`, `Diameter`, `Angular`, `Overall`, `Baseline`, "
         "`Ordinate`, `Chained`"},
        {outcome<DimensionTolerance>, "one of `None`, `Symmetric`, `Bilateral`, `Limit`, `Fit`"},
        {outcome<OverallAxis>, "`Width` or `Height`"},
        {outcome<BaselineAxis>, "one of `Horizontal`, `Vertical`, `Aligned`"},
        {outcome<OrdinateAxis>, "`X` or `Y`"},
        {outcome<DrawingAnnotation>,
         "one of `Note`, `Balloon`, `CenterMark`, `Centerline`, `HoleCallout`, `FeatureControlFrame`, `DatumFeature`, "
         "`SurfaceFinish`, `WeldSymbol`"},
        {outcome<SurfaceFinishSymbol>, "one of `Basic`, `MaterialRemovalRequired`, `MaterialRemovalProhibited`"},
        {outcome<WeldSymbolType>, "one of `Fillet`, `Groove`, `Plug`, `Slot`, `Spot`, `Seam`"},
    };
    for (const auto& c : cases) {
        // The key is refused at its closing quote in column 4, before the null is looked at, so
        // the same input works for variants that would need fields.
        EXPECT_EQ(c.read(R"({"?": null})"), "unknown variant `?`, expected " + c.list + " at line 1 column 4");
        // The bare name ends one column earlier. Even for variants that need fields the unknown
        // name is reported first, not the wrong form.
        EXPECT_EQ(c.read(R"("?")"), "unknown variant `?`, expected " + c.list + " at line 1 column 3");
    }
    check({
        {outcome<NamedViewProjection>, R"({"Perspective" null})", "expected `:` at line 1 column 16"},
        {outcome<NamedViewProjection>, R"({"Perspective")", "EOF while parsing an object at line 1 column 14"},
        {outcome<NamedViewProjection>, R"({"Ortho" null})",
         "unknown variant `Ortho`, expected `Perspective` or `Orthographic` at line 1 column 8"},
        {outcome<NamedViewProjection>, R"({1: null})", "key must be a string at line 1 column 2"},
        {outcome<NamedViewProjection>, "{}", "expected value at line 1 column 2"},
        {outcome<NamedViewProjection>, "1", "expected value at line 1 column 1"},
        {outcome<ExtrudeEnd>, R"({"Bl\u0069nd": null})", "ok"},
        {outcome<RefPlane>, R"({"XY": null})", "ok"},
        {outcome<sketch::ActivePlane>, R"({"XY": null})", "ok"},
        {outcome<MateKind>, R"("coincident")", "ok"},
        {outcome<MateKind>, R"("Coincident")",
         "unknown variant `Coincident`, expected one of `coincident`, `concentric`, `distance`, `angle`, `parallel`, "
         "`perpendicular`, `width`, `symmetric`, `tangent`, `lock`, `gear`, `rack_pinion`, `screw`, `hinge`, `slot` at "
         "line 1 column 12"},
    });
}

}  // namespace
}  // namespace cad
