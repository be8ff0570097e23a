// File forms of the drawing records as read: what absent members read as in the object and the
// array forms, the refusals of every record family with their texts and positions (line and
// column), and the drawing version probe.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawing/drawing_ir_json.h"
#include "json/io.h"
#include "json_check.h"
#include "sample_drawing.h"

namespace cad {
namespace {

using namespace cad::test;

template <class T>
std::string outcome(std::string_view text) {
    auto v = json::parse_text<T>(text);
    return v ? std::string("ok") : v.error().to_string();
}

struct Case {
    std::function<std::string(std::string_view)> read;
    std::string text;
    std::string result;
};

void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.result) << c.text;
}

const std::string kTitle = R"({"project": "", "part": "", "author": "", "date": "", "scale": ""})";
const std::string kPageKeys =
    R"("name": "S", "format": "A3Portrait", "sheet": {"layers": []}, "views": [], "title_block": )";

TEST(DrawingRead, AbsentMembersTakeTheirDefaults) {
    DrawingSheetPage page;
    page.name = "S";
    page.format = SheetFormat::A3Portrait;
    EXPECT_EQ(read_ok<DrawingSheetPage>("{" + kPageKeys + kTitle + "}"), page);
    // The array form: seven values reach the title block, the other twelve take their defaults.
    EXPECT_EQ(read_ok<DrawingSheetPage>(R"(["S", "A3Portrait", "Legacy", {"format": null, "scale": 1}, [[]], [], )" +
                                        kTitle + "]"),
              page);
    EXPECT_EQ(
        read_ok<DrawingSheetPage>("{" + kPageKeys + kTitle + R"(, "pdf_options": {"scale": 2.0}, "future": [1])" + "}")
            .pdf_options,
        (PdfPageOptions{std::nullopt, 2.0}));

    const DrawingDocument doc = read_ok<DrawingDocument>(R"({"sheets": []})");
    EXPECT_EQ(doc.format_version, 1u);
    EXPECT_TRUE(doc.sheets.empty());
    EXPECT_EQ(doc.active_sheet, 0u);
    EXPECT_EQ(read_ok<DrawingDocument>("[3, []]").format_version, 3u);

    // Views: no definitions, not exploded; null reads like absent; four values suffice.
    const DrawingView view{4, "V", {}, 0.5, false, {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(read_ok<DrawingView>(R"({"id": 4, "name": "V", "edges": [], "scale": 0.5, "detail": null})"), view);
    EXPECT_EQ(read_ok<DrawingView>(R"([4, "V", [], 0.5])"), view);
    EXPECT_EQ(read_ok<DrawingView>(R"([4, "V", [], 0.5, false, null, null, null, null, null, null])"), view);
    EXPECT_EQ(read_ok<SectionViewSpec>(R"([{"origin": [0,0,0], "x_axis": [1,0,0], "y_axis": [0,1,0]}, 1, 0, [0, 0]])"),
              (SectionViewSpec{Plane{}, 1, 0, {}, {}, std::nullopt}));
    EXPECT_EQ(read_ok<ViewEdge>(R"([[], true])"), (ViewEdge{{}, true, std::nullopt, std::nullopt}));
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
    EXPECT_EQ(standard.frames, ViewFrames::LegacyMirrored);
    EXPECT_TRUE(standard.model_min.empty());
    EXPECT_EQ(standard.layout.cells.at(StandardViewOrientation::Front).max_width, 2);

    EXPECT_EQ(read_ok<FaceFill>(R"({"loops": [[], [[1, 2]]], "tone": "End", "depth": 1})").face, 0u);
    EXPECT_EQ(read_ok<ViewShading>(R"({"view": 3, "hlr_bounds": [[0, 0], [1, 1]]})"),
              (ViewShading{3, false, {}, {Vec2{0, 0}, Vec2{1, 1}}}));
    EXPECT_EQ(read_ok<DrawingEntity>(R"({"Polyline": {"points": [[0, 0]], "closed": false}})"),
              (DrawingEntity{drawing_entity::Polyline{{{0, 0}}, false, std::nullopt, {}}}));
    EXPECT_EQ(std::get<drawing_entity::Text>(read_ok<DrawingEntity>(R"({"Text": [[0, 0], "t", 1, 0]})")).role,
              TextRole::Auto);

    // Dimensions: no tolerance, precision 0, no whole-number display; two values suffice.
    const Dimension dim =
        read_ok<Dimension>(R"({"kind": {"Radial": {"edge": {"view": 1, "edge": 0, "point": 0}}}, "offset": 2})");
    EXPECT_EQ(dim, (Dimension{dimension_kind::Radial{{1, 0, 0}}, 2, {}, 0, false, std::nullopt, {}}));
    EXPECT_EQ(read_ok<Dimension>(R"([{"Radial": [[1, 0, 0]]}, 2])"), dim);
    EXPECT_EQ(read_ok<DimensionTolerance>(R"({"None": null})"), DimensionTolerance{});
    EXPECT_EQ(read_ok<DimensionKind>(
                  R"({"Baseline": {"origin": [1, 0, 0], "targets": [], "axis": "Aligned", "spacing": 3}})"),
              DimensionKind{(dimension_kind::Baseline{{1, 0, 0}, {}, BaselineAxis::Aligned, 3})});

    // Records an older build wrote with fewer members.
    EXPECT_EQ(read_ok<TitleBlock>(R"({"project": "p", "part": "q", "author": "", "date": "", "scale": "1:1"})"),
              title_block_from_texts("p", "q", "", "", "1:1"));
    EXPECT_EQ(read_ok<TitleBlock>(R"(["p", "q", "", "", "1:1", "D-7"])").drawing_number, "D-7");
    EXPECT_EQ(read_ok<DrawingBom>(R"({"rows": [], "component_items": {}})"), DrawingBom{});
    const std::string row =
        R"("index": 1, "component_name": "a", "part_file_stem": "a", "quantity": 2, "resolved_part_path": "a.cadpart", "custom_properties": {}, "column_values": {})";
    EXPECT_FALSE(read_ok<BomRow>("{" + row + "}").configuration);
    EXPECT_FALSE(read_ok<BomRow>("{" + row + R"(, "configuration": null})").configuration);
    EXPECT_EQ(read_ok<DrawingPartDependency>(R"(["C:\\parts\\a.cadpart", "ff"])").path, "C:\\parts\\a.cadpart");

    // Annotations: an empty object, the array form of the record, a leaderless note, an
    // unsuppressed centre mark.
    EXPECT_TRUE(read_ok<DrawingAnnotations>("{}").annotations.empty());
    const DrawingAnnotations notes = read_ok<DrawingAnnotations>(
        R"([[{"Note": {"position": [1, 2], "text": "t", "height": 2, "rotation": 0}}, {"CenterMark": [[0, 1], 2]}]])");
    ASSERT_EQ(notes.annotations.size(), 2u);
    EXPECT_FALSE(std::get<drawing_annotation::Note>(notes.annotations[0]).leader);
    EXPECT_FALSE(std::get<drawing_annotation::CenterMark>(notes.annotations[1]).suppressed);
    EXPECT_EQ(std::get<drawing_annotation::HoleCallout>(
                  read_ok<DrawingAnnotation>(R"({"HoleCallout": {"position": [0, 0], "anchor": [0, 0],
                      "feature": "f0000000-0000-0000-0000-000000000000", "callout": "M6"}})"))
                  .callout_text,
              "M6");
    EXPECT_EQ(read_ok<WeldSymbolData>(R"({"symbol": {"Spot": null}})"), WeldSymbolData{WeldSymbolType::Spot});
}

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
         "invalid length 4, expected struct DrawingSheetPage with 19 elements at line 1 column 44"},
        {outcome<DrawingSheetPage>, R"(["S", "A4Landscape"])",
         "invalid length 4, expected struct DrawingSheetPage with 19 elements at line 1 column 20"},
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

TEST(DrawingRead, ViewRefusals) {
    const std::string detail =
        R"({"parent_view": 1, "center": [0, 0], "radius": 1, "scale": 1, "placement": [0, 0], "label": )";
    const std::string model = R"({"right": [1, 0, 0], "sight": [0, 1, 0], "orientation": )";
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

TEST(DrawingRead, StandardViewAndShadingRefusals) {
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

TEST(DrawingRead, DimensionRefusals) {
    const std::string ep = R"({"view": 1, "edge": 0, "point": 0})";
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

TEST(DrawingRead, AnnotationRefusals) {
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
    const std::string text = drawing_document_text(sample_drawing()).value();
    struct Spoil {
        std::string good, bad, message;
    };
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
        std::string spoiled = text;
        spoiled.replace(at, s.good.size(), s.bad);
        const std::size_t line_start = spoiled.rfind('\n', at) + 1;
        const std::uint64_t line = 1 + std::count(spoiled.begin(), spoiled.begin() + at, '\n');
        const std::uint64_t value_from = at - line_start + s.bad.find(':') + 2;
        const std::uint64_t value_to = at - line_start + s.bad.size();

        auto read = parse_drawing_document(spoiled);
        ASSERT_FALSE(read) << s.bad;
        EXPECT_EQ(read.error().message, s.message);
        EXPECT_EQ(read.error().line, line) << s.bad;
        EXPECT_GE(read.error().column, value_from) << s.bad;
        EXPECT_LE(read.error().column, value_to) << s.bad;
    }
}

TEST(DrawingRead, VersionProbe) {
    struct ProbeCase {
        std::string text;
        std::string result;
    };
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
    doc.format_version = 3;
    EXPECT_EQ(probe(drawing_document_text(doc).value()), "3 sheets");
}

}  // namespace
}  // namespace cad
