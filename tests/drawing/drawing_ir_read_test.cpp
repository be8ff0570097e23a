// File forms of the drawing records as read: what absent members read as in the object and the
// array forms, and the refusals of the document, page, BOM, source and sheet geometry records with
// their texts and positions (line and column). The other families' refusals and the version probe
// are in drawing_ir_read_refusals_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawing/drawing_ir_json.h"
#include "json/io.h"
#include "json_check.h"
#include "read_cases.h"
#include "sample_drawing.h"

namespace cad {
namespace {

using namespace cad::test;

// Feeds short JSON texts to the drawing record readers and compares either the value read or the
// exact refusal. Accepting cases go through `read_ok` and compare records built in C++; refusing
// cases are tables of reader, input and expected message passed to `check`. Many records are tried
// in two forms, an object with named members and an array with values in member order, because
// absent values behave differently in the two. The two shared fragments below supply a page's
// required members, so changing their length moves the columns expected in cases that extend them
// on the same line.
const std::string kTitle = R"({"project": "", "part": "", "author": "", "date": "", "scale": ""})";
// Stops after the `title_block` key and has no outer braces, so the caller must append a value
// before anything else. It is 90 characters long: with a leading `{` and the value `null`, the
// value ends at column 95, which the null title block refusal expects.
const std::string kPageKeys =
    R"("name": "S", "format": "A3Portrait", "sheet": {"layers": []}, "views": [], "title_block": )";

TEST(DrawingRead, AbsentMembersTakeTheirDefaults) {
    DrawingSheetPage page;
    // Only the name and format are set. The remaining members keep their C++ initial values, so
    // the comparisons below fail if a reader default and a member initializer drift apart.
    page.name = "S";
    page.format = SheetFormat::A3Portrait;
    EXPECT_EQ(read_ok<DrawingSheetPage>("{" + kPageKeys + kTitle + "}"), page);
    // The array form: seven values reach the title block, the other twelve take their defaults.
    EXPECT_EQ(read_ok<DrawingSheetPage>(R"(["S", "A3Portrait", "Legacy", {"format": null, "scale": 1}, [[]], [], )" +
                                        kTitle + "]"),
              page);
    // A `pdf_options` object without `format` leaves that member empty, while `scale` is read. The
    // unknown member `future` is skipped, not refused. The expected value stands in parentheses
    // because the macro would otherwise split it at the comma inside the braces.
    EXPECT_EQ(
        read_ok<DrawingSheetPage>("{" + kPageKeys + kTitle + R"(, "pdf_options": {"scale": 2.0}, "future": [1])" + "}")
            .pdf_options,
        (PdfPageOptions{std::nullopt, 2.0}));

    // `sheets` is the one member a document must have. `active_sheet` reads as 0 even when there
    // are no sheets, so code using it as an index cannot assume that page exists.
    const DrawingDocument doc = read_ok<DrawingDocument>(R"({"sheets": []})");
    EXPECT_EQ(doc.format_version, 1u);
    EXPECT_TRUE(doc.sheets.empty());
    EXPECT_EQ(doc.active_sheet, 0u);
    // In the array form the version comes first and `sheets` second, so `[3, []]` is the shortest
    // form with both. `[2]` is refused in the next test because it ends before `sheets`.
    EXPECT_EQ(read_ok<DrawingDocument>("[3, []]").format_version, 3u);

    // Views: no definitions, not exploded; null reads like absent; four values suffice.
    const DrawingView view{4, "V", {}, 0.5, false, {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(read_ok<DrawingView>(R"({"id": 4, "name": "V", "edges": [], "scale": 0.5, "detail": null})"), view);
    EXPECT_EQ(read_ok<DrawingView>(R"([4, "V", [], 0.5])"), view);
    // Eleven values fill the record completely. The six trailing nulls must give the same view as
    // leaving those values out.
    EXPECT_EQ(read_ok<DrawingView>(R"([4, "V", [], 0.5, false, null, null, null, null, null, null])"), view);
    // The plane is written out in full yet equals `Plane{}`, so this also pins the default plane:
    // origin at zero, x axis (1,0,0) and y axis (0,1,0).
    EXPECT_EQ(read_ok<SectionViewSpec>(R"([{"origin": [0,0,0], "x_axis": [1,0,0], "y_axis": [0,1,0]}, 1, 0, [0, 0]])"),
              (SectionViewSpec{Plane{}, 1, 0, {}, {}, std::nullopt}));
    EXPECT_EQ(read_ok<ViewEdge>(R"([[], true])"), (ViewEdge{{}, true, std::nullopt, std::nullopt}));
    // A variant that carries data is an object with one key naming it. A variant without data,
    // such as `Front` in the next case, can be written the same way with null as its value.
    EXPECT_EQ(
        read_ok<ModelViewSpec>(R"({"orientation": {"Named": "Mine"}, "right": [1,0,0], "sight": [0,1,0]})").orientation,
        ModelViewOrientation{model_view_orientation::Named{"Mine"}});
    EXPECT_EQ(read_ok<ModelViewSpec>(R"({"orientation": {"Front": null}, "right": [1,0,0], "sight": [0,1,0]})")
                  .orientation.index(),
              0u);

    // Standard views stored before view frames existed are LegacyMirrored; a later key wins in
    // an orientation map.
    const StandardViews standard = read_ok<StandardViews>(
        R"([{"Front": 1}, {"cells": {"Front": [[0, 0], 1, 1], "Front": [[5, 5], 2, 2]}, "scale": 1}])");
    // The input array has two values, so `frames` and `model_min` come from defaults.
    EXPECT_EQ(standard.frames, ViewFrames::LegacyMirrored);
    EXPECT_TRUE(standard.model_min.empty());
    // The two `Front` cells have widths 1 and 2, and reading 2 shows that the second replaced the
    // first. Repeated record members are treated differently: a second `bom` in a page is refused.
    EXPECT_EQ(standard.layout.cells.at(StandardViewOrientation::Front).max_width, 2);

    // An empty loop is accepted beside a loop of one point; the reader sets no minimum here. The
    // absent `face` reads as 0, which cannot be told apart from a stored 0.
    EXPECT_EQ(read_ok<FaceFill>(R"({"loops": [[], [[1, 2]]], "tone": "End", "depth": 1})").face, 0u);
    EXPECT_EQ(read_ok<ViewShading>(R"({"view": 3, "hlr_bounds": [[0, 0], [1, 1]]})"),
              (ViewShading{3, false, {}, {Vec2{0, 0}, Vec2{1, 1}}}));
    EXPECT_EQ(read_ok<DrawingEntity>(R"({"Polyline": {"points": [[0, 0]], "closed": false}})"),
              (DrawingEntity{drawing_entity::Polyline{{{0, 0}}, false, std::nullopt, {}}}));
    // The four values stop before the role, which then reads as `Auto`. `std::get` throws if
    // another alternative was read, so the variant name is checked too.
    EXPECT_EQ(std::get<drawing_entity::Text>(read_ok<DrawingEntity>(R"({"Text": [[0, 0], "t", 1, 0]})")).role,
              TextRole::Auto);

    // Dimensions: no tolerance, precision 0, no whole-number display; two values suffice.
    const Dimension dim =
        read_ok<Dimension>(R"({"kind": {"Radial": {"edge": {"view": 1, "edge": 0, "point": 0}}}, "offset": 2})");
    EXPECT_EQ(dim, (Dimension{dimension_kind::Radial{{1, 0, 0}}, 2, {}, 0, false, std::nullopt, {}}));
    // The brackets nest by level: the outer pair in `[[1, 0, 0]]` lists the members of `Radial`,
    // and the inner one lists view, edge and point of its single edge reference.
    EXPECT_EQ(read_ok<Dimension>(R"([{"Radial": [[1, 0, 0]]}, 2])"), dim);
    EXPECT_EQ(read_ok<DimensionTolerance>(R"({"None": null})"), DimensionTolerance{});
    EXPECT_EQ(read_ok<DimensionKind>(
                  R"({"Baseline": {"origin": [1, 0, 0], "targets": [], "axis": "Aligned", "spacing": 3}})"),
              DimensionKind{(dimension_kind::Baseline{{1, 0, 0}, {}, BaselineAxis::Aligned, 3})});

    // Records an older build wrote with fewer members.
    EXPECT_EQ(read_ok<TitleBlock>(R"({"project": "p", "part": "q", "author": "", "date": "", "scale": "1:1"})"),
              title_block_from_texts("p", "q", "", "", "1:1"));
    // The sixth value is the drawing number, so member order is part of the file format. Moving a
    // member in the array form would put old values into the wrong fields.
    EXPECT_EQ(read_ok<TitleBlock>(R"(["p", "q", "", "", "1:1", "D-7"])").drawing_number, "D-7");
    // Two members are enough in the object form. The array form with the same two values is
    // refused in the BOM test below.
    EXPECT_EQ(read_ok<DrawingBom>(R"({"rows": [], "component_items": {}})"), DrawingBom{});
    // Holds the members without braces and without `configuration`, so the two cases below can
    // leave it out or set it to null and expect the same empty value.
    const std::string row =
        R"("index": 1, "component_name": "a", "part_file_stem": "a", "quantity": 2, "resolved_part_path": "a.cadpart", "custom_properties": {}, "column_values": {})";
    EXPECT_FALSE(read_ok<BomRow>("{" + row + "}").configuration);
    EXPECT_FALSE(read_ok<BomRow>("{" + row + R"(, "configuration": null})").configuration);
    // The raw literal holds doubled backslashes, which JSON decoding reduces to one each. The
    // ordinary C++ literal on the right also yields single backslashes, so the two paths match.
    EXPECT_EQ(read_ok<DrawingPartDependency>(R"(["C:\\parts\\a.cadpart", "ff"])").path, "C:\\parts\\a.cadpart");

    // Annotations: an empty object, the array form of the record, a leaderless note, an
    // unsuppressed centre mark.
    EXPECT_TRUE(read_ok<DrawingAnnotations>("{}").annotations.empty());
    // The outermost array is the record itself and the next one is its `annotations` list. A
    // single pair of brackets would make the first note stand where the list belongs.
    const DrawingAnnotations notes = read_ok<DrawingAnnotations>(
        R"([[{"Note": {"position": [1, 2], "text": "t", "height": 2, "rotation": 0}}, {"CenterMark": [[0, 1], 2]}]])");
    // An assertion that stops the test, since the lines below index both elements and would read
    // past the end of a shorter list.
    ASSERT_EQ(notes.annotations.size(), 2u);
    EXPECT_FALSE(std::get<drawing_annotation::Note>(notes.annotations[0]).leader);
    EXPECT_FALSE(std::get<drawing_annotation::CenterMark>(notes.annotations[1]).suppressed);
    // The input has no `callout_text`; the text given as `specification` must arrive in that
    // member instead.
    EXPECT_EQ(std::get<drawing_annotation::HoleCallout>(
                  read_ok<DrawingAnnotation>(R"({"HoleCallout": {"position": [0, 0], "anchor": [0, 0],
                      "feature": "f0000000-0000-0000-0000-000000000000", "specification": "M6"}})"))
                  .callout_text,
              "M6");
    EXPECT_EQ(read_ok<WeldSymbolData>(R"({"symbol": {"Spot": null}})"), WeldSymbolData{WeldSymbolType::Spot});
}

// Positions name the last character consumed when the reader gives up. A missing member is noticed
// at the closing brace, so `{}` fails at column 2, while a wrong number fails at its last digit.
// The length in a refused array is the index of the first required value that is absent, not the
// count given: a page array of two values reports 4, because values 2 and 3 have defaults and
// value 4, the sheet, does not.
TEST(DrawingRead, DocumentAndPageRefusals) {
    const std::string page = "{" + kPageKeys + kTitle;
    check({
        {outcome<DrawingDocument>, "{}", "missing field `sheets` at line 1 column 2"},
        {outcome<DrawingDocument>, "[2]",
         "invalid length 1, expected struct DrawingDocument with 3 elements at line 1 column 3"},
        {outcome<DrawingDocument>, "{\"sheets\": [],\n \"format_version\": -1}",
         "invalid value: integer `-1`, expected u32 at line 2 column 21"},
        {outcome<DrawingDocument>, "{\"sheets\": [], \"active_sheet\": 1.5}",
         "invalid type: floating point `1.5`, expected usize at line 1 column 34"},
        {outcome<DrawingDocument>, "{\"sheets\": []} x", "trailing characters at line 1 column 16"},
        {outcome<DrawingDocument>, "\"x\"",
         "invalid type: string \"x\", expected struct DrawingDocument at line 1 column 3"},
        {outcome<DrawingDocument>, "{\"sheets\": [\n{\"name\": \"S\"}]}", "missing field `format` at line 2 column 13"},
        {outcome<DrawingSheetPage>, "{" + kPageKeys + "null}",
         "invalid type: null, expected struct TitleBlock at line 1 column 95"},
        {outcome<DrawingSheetPage>, R"({"name": "S", "format": "A4Landscape", "sheet": {"layers": []}, "views": []})",
         "missing field `title_block` at line 1 column 76"},
        {outcome<DrawingSheetPage>, R"(["S", "A4Landscape", "Legacy", {"scale": 1}])",
         "invalid length 4, expected struct DrawingSheetPage with 20 elements at line 1 column 44"},
        {outcome<DrawingSheetPage>, R"(["S", "A4Landscape"])",
         "invalid length 4, expected struct DrawingSheetPage with 20 elements at line 1 column 20"},
        {outcome<DrawingSheetPage>, R"({"name": "S", "format": "A3"})",
         "unknown variant `A3`, expected one of `A4Landscape`, `A4Portrait`, `A3Landscape`, `A3Portrait`, "
         "`AnsiALandscape`, `AnsiAPortrait`, `AnsiBLandscape`, `AnsiBPortrait` at line 1 column 28"},
        {outcome<DrawingSheetPage>, page + ",\n\"pdf_options\": {\"format\": \"A3Landscape\"}}",
         "missing field `scale` at line 2 column 40"},
        {outcome<PdfPageOptions>, "[null]",
         "invalid length 1, expected struct PdfPageOptions with 2 elements at line 1 column 6"},
        {outcome<DrawingSheetPage>, page + ",\n\"view_origins\": {\"a\": [0, 0]}}",
         "invalid value: expected key to be a number in quotes at line 2 column 18"},
        {outcome<DrawingSheetPage>, page + ",\n\"view_origins\": {\"-1\": [0, 0]}}",
         "invalid value: integer `-1`, expected usize at line 2 column 20"},
        {outcome<DrawingSheetPage>, page + ",\n\"source_stale\": 0}",
         "invalid type: integer `0`, expected a boolean at line 2 column 17"},
        {outcome<DrawingSheetPage>, page + ",\n\"bom\": null, \"bom\": null}",
         "duplicate field `bom` at line 2 column 18"},
        {outcome<TitleBlock>, R"({"project": "", "part": "", "author": "", "date": ""})",
         "missing field `scale` at line 1 column 53"},
        {outcome<TitleBlock>, R"(["", "", "", ""])",
         "invalid length 4, expected struct TitleBlock with 12 elements at line 1 column 16"},
        {outcome<RevisionRow>, R"(["A", "b", "c"])",
         "invalid length 3, expected struct RevisionRow with 4 elements at line 1 column 15"},
    });
}

// The length rule shows again in the BOM row: five values are given but 6 is reported, since
// `configuration` at index 5 may be absent and index 6 may not. A bad UUID key carries two
// positions, the offset inside the key (0) and the place in the file where the key ends (column
// 26). A source must hold exactly one variant, so the comma after `Part` at column 20 is refused
// before `Assembly` is looked at.
TEST(DrawingRead, BomAndSourceRefusals) {
    check({
        {outcome<DrawingBom>, "[[], {}]",
         "invalid length 2, expected struct DrawingBom with 4 elements at line 1 column 8"},
        {outcome<DrawingBom>, "{\"rows\": [],\n \"component_items\": {\"xyz\": 1}}",
         "UUID parsing failed: invalid character: found `x` at 0 at line 2 column 26"},
        {outcome<DrawingBom>, R"({"rows": [], "component_items": {}, "source": "Other"})",
         "unknown variant `Other`, expected `Assembly` or `Part` at line 1 column 53"},
        {outcome<BomRow>, R"([1, "a", "a", 1, "p"])",
         "invalid length 6, expected struct BomRow with 8 elements at line 1 column 21"},
        {outcome<BomRow>, R"([-1, "a", "a", 1, "p", null, {}, {}])",
         "invalid value: integer `-1`, expected usize at line 1 column 3"},
        {outcome<DrawingSource>, R"("Part")", "invalid type: unit variant, expected struct variant at line 1 column 6"},
        {outcome<DrawingSource>, R"("Drawing")",
         "unknown variant `Drawing`, expected `Part` or `Assembly` at line 1 column 9"},
        {outcome<DrawingSource>, R"({"Assembly": ["a", "f", []]})",
         "invalid length 3, expected struct variant DrawingSource::Assembly with 4 elements at line 1 column 27"},
        {outcome<DrawingSource>, R"({"Assembly": {"path": "a", "fingerprint": "f", "parts": []}})",
         "missing field `complete` at line 1 column 59"},
        {outcome<DrawingSource>, R"({"Assembly": {"fingerprint": "f", "complete": true}})",
         "missing field `path` at line 1 column 51"},
        {outcome<DrawingSource>, R"({"Part": {"path": "a", "fingerprint": 7}})",
         "invalid type: integer `7`, expected a string at line 1 column 39"},
        {outcome<DrawingSource>, R"({"Part": ["a", "f"], "Assembly": 1})", "expected value at line 1 column 20"},
    });
}

// Errors inside nested values keep the inner record's name and position: a line start of `[1]` is
// reported as a `Point2` at column 22, where its bracket closes. An entity closes after one
// variant: following the circle, a comma fails at column 23, and text that ends there fails at
// column 22 as end of input. A bare variant name is refused because these variants carry data, and
// a number where a variant is expected fails at its first character.
TEST(DrawingRead, SheetGeometryRefusals) {
    check({
        {outcome<DrawingSheet>, "[]",
         "invalid length 0, expected struct DrawingSheet with 1 element at line 1 column 2"},
        {outcome<DrawingSheet>, "{\"layers\": [\n[\"VISIBLE\"]]}",
         "invalid length 1, expected struct Layer with 2 elements at line 2 column 11"},
        {outcome<DrawingEntity>, R"("Line")",
         "invalid type: unit variant, expected newtype variant at line 1 column 6"},
        {outcome<DrawingEntity>, R"({"Spline": {}})",
         "unknown variant `Spline`, expected one of `Line`, `Arc`, `Circle`, `Polyline`, `Text` at line 1 column 9"},
        {outcome<DrawingEntity>, R"({"Circle": [[0, 0], 1], "Line": 2})", "expected value at line 1 column 23"},
        {outcome<DrawingEntity>, R"({"Circle": [[0, 0], 1])", "EOF while parsing an object at line 1 column 22"},
        {outcome<DrawingEntity>, "7", "expected value at line 1 column 1"},
        {outcome<DrawingEntity>, R"({"Arc": {"center": [0, 0], "radius": 1, "start_angle": 0, "end_angle": 1}})",
         "missing field `clockwise` at line 1 column 73"},
        {outcome<DrawingEntity>, R"({"Line": {"start": [1], "end": [0, 0]}})",
         "invalid length 1, expected struct Point2 with 2 elements at line 1 column 22"},
        {outcome<DrawingEntity>, R"({"Polyline": {"points": [], "closed": false, "fill": "Shade"}})",
         "unknown variant `Shade`, expected one of `Top`, `Side`, `End`, `Hole` at line 1 column 60"},
        {outcome<DrawingEntity>, R"({"Polyline": {"points": [], "closed": false, "loop_starts": [1.5]}})",
         "invalid type: floating point `1.5`, expected usize at line 1 column 64"},
        {outcome<DrawingPoint>, "true",
         "invalid type: boolean `true`, expected struct DrawingPoint at line 1 column 4"},
    });
}

}  // namespace
}  // namespace cad
