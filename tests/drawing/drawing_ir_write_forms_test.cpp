// File forms of the drawing records as written: the members a record leaves out or writes as
// null, and the order of the maps keyed by orientation, view id and component id.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "drawing/drawing_ir_json.h"
#include "json/io.h"
#include "json_check.h"
#include "sample_drawing.h"

namespace cad {
namespace {

using namespace cad::test;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
    EXPECT_TRUE(has(callout, "\"specification\": \"Ø6 THRU\"") && !has(callout, "callout_text")) << callout;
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

}  // namespace
}  // namespace cad
