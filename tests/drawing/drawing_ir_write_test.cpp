// File forms of the drawing records as written: every record family written, read back equal
// and written again to the same bytes (and the same value twin); the members a record leaves out
// or writes as null; the order of the maps keyed by orientation, view id and component id; the
// largest point index and non-ASCII labels written exactly; descriptions free of the faults no
// compiler sees.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "drawing/drawing_ir_json.h"
#include "json/io.h"
#include "json_check.h"
#include "sample_drawing.h"

namespace cad {
namespace {

using namespace cad::test;

// Written, read back equal, written again byte for byte, with the same value twin.
template <class T>
void expect_round_trip(const T& value) {
    const std::string text = pretty(value);
    auto back = json::parse_text<T>(text);
    ASSERT_TRUE(back) << back.error().to_string() << "\n" << text;
    EXPECT_TRUE(*back == value) << text;
    EXPECT_EQ(pretty(*back), text);
    EXPECT_EQ(compact(*back), compact(value));
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DrawingWrite, DescriptionsAreSound) {
    auto problems = [](auto... tag) {
        std::vector<std::string> all;
        (
            [&] {
                using T = typename decltype(tag)::type;
                for (auto& p : json::description_problems<T>()) all.push_back(p);
            }(),
            ...);
        return all;
    };
    using json::Tag;
    EXPECT_TRUE(problems(Tag<DrawingDocument>{}, Tag<DrawingSheetPage>{}, Tag<PdfPageOptions>{}, Tag<TitleBlock>{},
                         Tag<DrawingBom>{}, Tag<BomRow>{}, Tag<DrawingPartDependency>{}, Tag<DrawingSource>{},
                         Tag<DrawingSheet>{}, Tag<Layer>{}, Tag<DrawingEntity>{}, Tag<drawing_entity::Polyline>{},
                         Tag<drawing_entity::Text>{}, Tag<DrawingView>{}, Tag<ViewEdge>{}, Tag<ModelViewSpec>{},
                         Tag<ModelViewOrientation>{}, Tag<SectionViewSpec>{}, Tag<StandardViews>{}, Tag<ViewShading>{},
                         Tag<FaceFill>{}, Tag<Dimension>{}, Tag<DimensionKind>{}, Tag<DimensionTolerance>{},
                         Tag<DrawingAnnotations>{}, Tag<DrawingAnnotation>{}, Tag<SurfaceFinishRequirement>{},
                         Tag<WeldSymbolData>{}, Tag<DrawingEnvelope>{})
                    .empty());
}

TEST(DrawingWrite, EveryRecordFamilyRoundTrips) {
    const DrawingDocument doc = sample_drawing();
    const DrawingSheetPage& page = doc.sheets[0];
    expect_round_trip(page.sheet);
    expect_round_trip(page.views);
    expect_round_trip(page.dimensions);
    expect_round_trip(page.annotations);
    expect_round_trip(page.title_block);
    expect_round_trip(page.revision_table);
    expect_round_trip(*page.bom);
    expect_round_trip(*page.source);
    expect_round_trip(doc.sheets[1].source);
    expect_round_trip(*page.standard_views);
    expect_round_trip(page.view_shading);
    expect_round_trip(page.pdf_options);
    expect_round_trip(page);
    expect_round_trip(doc.sheets[1]);
    expect_round_trip(DrawingSheetPage{});
}

TEST(DrawingWrite, WholeDocumentThroughTheEntryPoints) {
    const DrawingDocument doc = sample_drawing();
    auto text = drawing_document_text(doc);
    ASSERT_TRUE(text) << text.error().message;
    auto back = parse_drawing_document(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_TRUE(*back == doc);
    EXPECT_EQ(drawing_document_text(*back).value(), *text);
    // The document's members, in order, at the top level.
    EXPECT_EQ(text->rfind("{\n  \"format_version\": 4,\n  \"sheets\": [\n", 0), 0u);
    EXPECT_TRUE(text->ends_with("\n  ],\n  \"active_sheet\": 1\n}"));
}

TEST(DrawingWrite, PathsThatAreNotTextFailTheWrite) {
    // A BOM row's path, a source's path and a dependency's path: the whole document refuses.
    const std::filesystem::path bad = std::string("/proj/\xff.cadpart");
    DrawingDocument doc = sample_drawing();
    doc.sheets[0].bom->rows[1].resolved_part_path = bad;
    DrawingDocument source = sample_drawing();
    std::get<drawing_source::Assembly>(*source.sheets[0].source).path = bad;
    DrawingDocument dependency = sample_drawing();
    std::get<drawing_source::Assembly>(*dependency.sheets[0].source).parts[1].path = bad;
    for (const DrawingDocument& d : {doc, source, dependency}) {
        auto text = drawing_document_text(d);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
    }
}

TEST(DrawingWrite, DefaultPageLeavesOutTheEmptyMembersAndWritesNulls) {
    DrawingSheetPage page;
    page.name = "Sheet1";
    const std::string empty_title = R"({
    "project": "",
    "part": "",
    "author": "",
    "date": "",
    "scale": "",
    "drawing_number": "",
    "description": "",
    "revision": "",
    "material": "",
    "finish": "",
    "tolerances": "",
    "general_notes": ""
  })";
    EXPECT_EQ(pretty(page), R"({
  "name": "Sheet1",
  "format": "A4Landscape",
  "format_style": "Legacy",
  "pdf_options": {
    "format": null,
    "scale": 1.0
  },
  "sheet": {
    "layers": []
  },
  "views": [],
  "title_block": )" + empty_title +
                                R"(,
  "revision_table": [],
  "dimensions": [],
  "annotations": {
    "annotations": []
  },
  "bom": null,
  "source_stale": false,
  "source": null,
  "projection_convention": "ThirdAngle"
})");
}

TEST(DrawingWrite, MembersLeftOutOrNull) {
    namespace an = drawing_annotation;
    namespace e = drawing_entity;
    // A view without definitions: its first five members only.
    EXPECT_EQ(pretty(DrawingView{5, "V", {}, 2, false, {}, {}, {}, {}, {}, {}}),
              "{\n  \"id\": 5,\n  \"name\": \"V\",\n  \"edges\": [],\n  \"scale\": 2.0,\n  \"exploded\": false\n}");
    // A polyline without fill and loops: points and closed only; a text's Auto role is left out.
    EXPECT_EQ(pretty(DrawingEntity{e::Polyline{{}, true, std::nullopt, {}}}),
              "{\n  \"Polyline\": {\n    \"points\": [],\n    \"closed\": true\n  }\n}");
    const std::string auto_text = pretty(DrawingEntity{e::Text{{0, 0}, "t", 1, 0, TextRole::Auto}});
    EXPECT_FALSE(has(auto_text, "role"));
    EXPECT_TRUE(has(pretty(DrawingEntity{e::Text{{0, 0}, "t", 1, 0, TextRole::Dimension}}), "\"role\": \"Dimension\""));
    // A sound dimension: kind, offset, tolerance "None" and precision.
    EXPECT_EQ(pretty(Dimension{dimension_kind::Radial{{1, 2, 3}}, 1.5, {}, 0, false, std::nullopt, {}}), R"({
  "kind": {
    "Radial": {
      "edge": {
        "view": 1,
        "edge": 2,
        "point": 3
      }
    }
  },
  "offset": 1.5,
  "tolerance": "None",
  "precision": 0
})");
    // A view edge without a source edge: null; without a component: left out.
    EXPECT_EQ(pretty(ViewEdge{{}, false, std::nullopt, std::nullopt}),
              "{\n  \"points\": [],\n  \"visible\": false,\n  \"source_edge_id\": null\n}");

    // Annotations: the note's leader always written, the balloon's extras only when present,
    // the centre mark's suppressed flag always, the callout text under its file key.
    const std::string note = pretty(DrawingAnnotation{an::Note{{0, 0}, "n", 1, 0, std::nullopt, std::nullopt}});
    EXPECT_TRUE(has(note, "\"leader\": null") && !has(note, "leader_unresolved")) << note;
    EXPECT_EQ(pretty(DrawingAnnotation{an::Balloon{{1, 2}, ComponentId{}, std::nullopt, std::nullopt}}), R"({
  "Balloon": {
    "position": {
      "x": 1.0,
      "y": 2.0
    },
    "component": "00000000-0000-0000-0000-000000000000"
  }
})");
    EXPECT_TRUE(
        has(pretty(DrawingAnnotation{an::CenterMark{{0, 0}, 1, false, std::nullopt}}), "\"suppressed\": false"));
    const std::string callout =
        pretty(DrawingAnnotation{an::HoleCallout{{0, 0}, {1, 1}, fixed_id<FeatureId>(0xf0), "Ø6 THRU"}});
    EXPECT_TRUE(has(callout, "\"callout\": \"Ø6 THRU\"") && !has(callout, "callout_text")) << callout;
    const std::string weld = pretty(WeldSymbolData{WeldSymbolType::Seam, std::nullopt, 1, std::nullopt, std::nullopt});
    EXPECT_TRUE(has(weld, "\"size\": null") && has(weld, "\"tail\": null") && has(weld, "\"all_around\": false"))
        << weld;

    // The BOM's source only when it is Part; standard-view frames only when Eye.
    EXPECT_TRUE(has(pretty(DrawingBom{{}, {}, std::nullopt, BomSource::Part}), "\"source\": \"Part\""));
    EXPECT_EQ(pretty(DrawingBom{}), "{\n  \"rows\": [],\n  \"component_items\": {},\n  \"origin\": null\n}");
    StandardViews standard;
    EXPECT_FALSE(has(pretty(standard), "frames") || has(pretty(standard), "model_min"));
    standard.frames = ViewFrames::Eye;
    EXPECT_TRUE(has(pretty(standard), "\"frames\": \"Eye\""));
}

TEST(DrawingWrite, MapsComeOutInTheirKeyOrder) {
    const DrawingSheetPage page = sample_drawing().sheets[0];
    // Orientation keys in variant order (Front before Isometric, Front before Right), view ids
    // numerically (3 before 12), component ids by their bytes (0f before a0).
    const std::string views = pretty(page.standard_views->views);
    EXPECT_EQ(views, "{\n  \"Front\": 2,\n  \"Isometric\": 7\n}");
    const std::string cells = pretty(page.standard_views->layout.cells);
    EXPECT_LT(cells.find("\"Front\""), cells.find("\"Right\""));
    const std::string origins = pretty(page.view_origins);
    EXPECT_EQ(origins.rfind("{\n  \"3\": {\n    \"x\": 10.0,\n    \"y\": 20.0\n  },\n  \"12\": {", 0), 0u) << origins;
    const std::string items = pretty(page.bom->component_items);
    EXPECT_EQ(items,
              "{\n  \"0f000000-0000-0000-0000-000000000002\": 1,\n  \"a0000000-0000-0000-0000-000000000001\": 2\n}");

    // Read in another order, they come out the same.
    auto read = json::parse_text<StandardViews>(
        R"({"views": {"Isometric": 7, "Top": 4, "Front": 2}, "layout": {"cells": {}, "scale": 1}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(pretty(read->views), "{\n  \"Front\": 2,\n  \"Top\": 4,\n  \"Isometric\": 7\n}");
    auto origins_read = json::parse_text<std::map<ViewId, Point2>>(R"({"12": {"x": 1, "y": 2}, "3": [10, 20]})");
    ASSERT_TRUE(origins_read);
    EXPECT_EQ(pretty(*origins_read), origins);
}

TEST(DrawingWrite, LargestIndexAndLabelsAreExact) {
    // The centre point index is the largest 64-bit count: written in full, read back exactly.
    const EdgePoint centre{18446744073709551615u, 18446744073709551614u, kEdgeCentre};
    const std::string text = pretty(centre);
    EXPECT_EQ(text,
              "{\n  \"view\": 18446744073709551615,\n  \"edge\": 18446744073709551614,\n  \"point\": "
              "18446744073709551615\n}");
    EXPECT_EQ(read_ok<EdgePoint>(text), centre);
    EXPECT_EQ(compact(centre),
              R"({"edge":18446744073709551614,"point":18446744073709551615,"view":18446744073709551615})");

    // A detail label is one character: its own UTF-8 bytes, or the escape of a quote.
    DetailViewSpec detail{1, {0, 0}, 1, 1, U'Ä', {0, 0}};
    EXPECT_TRUE(has(pretty(detail), "\"label\": \"Ä\""));
    detail.label = U'"';
    EXPECT_TRUE(has(pretty(detail), R"("label": "\"")"));
    expect_round_trip(detail);
    detail.label = U'😀';
    expect_round_trip(detail);
}

TEST(DrawingWrite, TitleBlockConstructors) {
    const TitleBlock exported = title_block_from_texts("Proj", "bracket", "", "", "1:1");
    EXPECT_EQ(exported, (TitleBlock{"Proj", "bracket", "", "", "1:1"}));
    // The flat-pattern sheet's block is at full scale whatever its caller draws at.
    const TitleBlock flat = title_block_full_scale("p", "q", "r", "s");
    EXPECT_EQ(flat, (TitleBlock{"p", "q", "r", "s", "1:1"}));
}

}  // namespace
}  // namespace cad
