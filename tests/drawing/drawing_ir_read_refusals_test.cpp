// File forms of the drawing records as read: the refusals of views, standard views, shading,
// dimensions and annotations with their texts and positions, errors inside a whole document, and
// the drawing version probe.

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
#include "support/drawing_text.h"

namespace cad {
namespace {

using namespace cad::test;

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
