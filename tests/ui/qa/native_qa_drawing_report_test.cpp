// The `drawing` member of the state report, read from a drawing saved and opened again:
// - null outside drawing mode (and in the whole report), an object with its keys in byte order
//   in drawing mode;
// - dimensions, annotations, BOM rows and the title block exactly as the saved file holds them,
//   each dimension with its measured value (null when it cannot be measured or is not finite);
//   a BOM not yet placed; the source state;
// - views: bounds over the finite points only, every polyline point counted, the corners of a
//   rectangle once each, hidden and one-point edges left out of the vertices, the projected
//   parent and direction and nulls for other views;
// - the scale as a ratio in shortest round-trip digits; the section refusal of the view commands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "app_fixture.h"
#include "cad_core/bounded_read.h"
#include "drawing/drawing_sheets.h"
#include "file_io/drawing_file.h"
#include "support/drawing_save.h"
#include "support/special_values.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/qa/core/native_qa_drawing_report.h"
#include "ui/qa/native_qa_report.h"

namespace cad::ui {
namespace {

using json::JsonValue;

using cad::test::kNaN;

std::vector<std::string> keys_of(const JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

ViewEdge edge(std::vector<Point2> points, bool visible = true) {
    return ViewEdge{.points = std::move(points), .visible = visible};
}

// A 40 x 20 rectangle of four straight visible edges, a hidden diagonal and a one-point edge;
// a view projected to its left; a dimension along the bottom edge and one on a missing view; a
// note; a part BOM without a table position.
DrawingDocument fixture_drawing() {
    DrawingDocument d = new_drawing_document();
    DrawingSheetPage& page = d.sheets[0];
    page.pdf_options.scale = 0.5;
    page.title_block.part = "Bracket";
    page.title_block.material = "6061-T6";
    DrawingView front{.id = 7, .name = "Front", .scale = 1};
    front.edges = {edge({{10, 10}, {50, 10}}), edge({{50, 10}, {50, 30}}),        edge({{50, 30}, {10, 30}}),
                   edge({{10, 30}, {10, 10}}), edge({{10, 10}, {50, 30}}, false), edge({{30, 20}})};
    push_view(page.views, std::move(front));
    DrawingView left{.id = 8, .name = "Left", .scale = 1};
    left.edges = {edge({{-40, 10}, {-30, 10}, {-30, 30}})};
    left.projected = ProjectedViewSpec{7, ProjectionSide::Left};
    push_view(page.views, std::move(left));

    Dimension along;
    along.kind = dimension_kind::Linear{{7, 0, 0}, {7, 0, 1}};
    along.offset = -8;
    along.tolerance = dimension_tolerance::Symmetric{0.1};
    Dimension lost;
    lost.kind = dimension_kind::Linear{{99, 0, 0}, {99, 0, 1}};
    lost.offset = 5;
    page.dimensions = {along, lost};
    page.annotations.annotations.push_back(
        drawing_annotation::Note{{60, 40}, "M6 THRU", 3.5, 0, std::nullopt, std::nullopt});
    BomRow row;
    row.index = 1;
    row.component_name = "Bracket";
    row.part_file_stem = "bracket";
    row.quantity = 2;
    row.resolved_part_path = "/models/bracket.cadpart";
    page.bom = DrawingBom{.rows = {row}, .source = BomSource::Part};
    return d;
}

class QaDrawingReport : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.path() / "bracket.caddraw";
        ASSERT_TRUE(save_drawing_file(fixture_drawing(), path));
        auto text = read_file_bounded(path, 1 << 20);
        ASSERT_TRUE(text);
        file = nlohmann::json::parse(*text);
        auto loaded = load_drawing_file(path);
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        auto mode = drawing_mode_from_document(std::move(*loaded));
        ASSERT_TRUE(mode) << mode.error();
        drawing_mode_state(state.active_session()) = std::move(*mode);
        state.active_session().editor_mode = EditorMode::Drawing;
    }
    JsonValue report() { return qa_drawing_json(ConstDrawingContext{state}, live_drawing_view_commands()); }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    std::filesystem::path path;
    nlohmann::json file;
};

TEST_F(QaDrawingReport, RecordsAreWrittenAsTheDrawingFileHoldsThem) {
    const JsonValue drawing = report();
    ASSERT_TRUE(drawing.is_object());
    EXPECT_EQ(keys_of(drawing), (std::vector<std::string>{"annotations", "bom", "canvas", "dimensions", "hole_table",
                                                          "scale", "section_unavailable_reason", "source_stale",
                                                          "source_state", "title_block", "views"}));
    EXPECT_TRUE(drawing["hole_table"].is_null()) << "a sheet without one";
    const nlohmann::json& sheet = file["sheets"][0];

    ASSERT_EQ(drawing["dimensions"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        JsonValue written = drawing["dimensions"][i];
        ASSERT_TRUE(written.contains("value")) << i;
        written.erase("value");
        EXPECT_EQ(written, sheet["dimensions"][i]) << i;
    }
    EXPECT_DOUBLE_EQ(drawing["dimensions"][0]["value"].get<double>(), 40.0);
    EXPECT_TRUE(drawing["dimensions"][1]["value"].is_null()) << "its view is gone";

    EXPECT_EQ(drawing["annotations"], sheet["annotations"]);
    EXPECT_EQ(keys_of(drawing["annotations"]), (std::vector<std::string>{"annotations"}));
    EXPECT_EQ(drawing["title_block"], sheet["title_block"]);
    EXPECT_EQ(drawing["title_block"].size(), 12u);
    EXPECT_EQ(drawing["title_block"]["material"], "6061-T6");
    EXPECT_EQ(drawing["bom"]["placed"], false);
    EXPECT_EQ(drawing["bom"]["rows"], sheet["bom"]["rows"]);

    EXPECT_EQ(drawing["canvas"], (JsonValue{{"pan", {0.0, 0.0}}, {"zoom", 1.0}})) << "the whole paper";
    EXPECT_EQ(drawing["scale"], "1:2");
    EXPECT_EQ(drawing["source_stale"], false);
    EXPECT_EQ(drawing["source_state"], (JsonValue{{"has_source", false}, {"stale", false}}));
    EXPECT_EQ(drawing["section_unavailable_reason"],
              "A new section needs a live source model. This drawing has no recorded source model. Create a new "
              "drawing from the saved part or assembly to add cuts.");
}

TEST_F(QaDrawingReport, ViewsGiveTheirBoundsCountsVerticesAndProjection) {
    // A point that is not finite is counted but bounds nothing.
    drawing_mode_state(state.active_session()).working.views[0].edges.push_back(edge({{kNaN, 5}, {70, kNaN}}, false));
    const JsonValue views = report()["views"];
    ASSERT_EQ(views.size(), 2u);

    const JsonValue& front = views[0];
    EXPECT_EQ(keys_of(front),
              (std::vector<std::string>{"bounds", "edge_count", "name", "projected_direction", "projected_parent",
                                        "vertex_count", "vertices", "visible_edges"}));
    EXPECT_EQ(front["name"], "Front");
    EXPECT_EQ(front["bounds"], (JsonValue{{"max", {50.0, 30.0}}, {"min", {10.0, 10.0}}}));
    EXPECT_EQ(front["edge_count"], 7);
    EXPECT_EQ(front["vertex_count"], 4 * 2 + 2 + 1 + 2);
    EXPECT_EQ(front["visible_edges"], 5) << "the four sides and the one-point edge";
    EXPECT_EQ(front["vertices"], (JsonValue{{10.0, 10.0}, {50.0, 10.0}, {50.0, 30.0}, {10.0, 30.0}}));
    EXPECT_TRUE(front["projected_direction"].is_null());
    EXPECT_TRUE(front["projected_parent"].is_null());

    const JsonValue& left = views[1];
    EXPECT_EQ(left["projected_direction"], "Left");
    EXPECT_EQ(left["projected_parent"], "Front");
    EXPECT_EQ(left["vertices"], JsonValue::array()) << "a three-point edge is not straight";

    // A parent that is no longer on the page.
    drawing_mode_state(state.active_session()).working.views[1].projected->parent = 42;
    EXPECT_TRUE(report()["views"][1]["projected_parent"].is_null());
    EXPECT_EQ(report()["views"][1]["projected_direction"], "Left");

    // A view with no finite point has no bounds.
    DrawingView empty{.id = 9, .name = "Empty"};
    empty.edges = {edge({{kNaN, kNaN}})};
    EXPECT_TRUE(qa_drawing_view_json(empty, {})["bounds"].is_null());
}

TEST_F(QaDrawingReport, NumbersThatAreNotFiniteAreNull) {
    drawing_mode_state(state.active_session()).working.dimensions[0].offset = kNaN;
    drawing_mode_state(state.active_session()).working.views[0].edges[0].points[1].x =
        std::numeric_limits<double>::infinity();
    const JsonValue dimension = report()["dimensions"][0];
    EXPECT_TRUE(dimension["offset"].is_null());
    EXPECT_TRUE(dimension["value"].is_null()) << "an infinite length";
    EXPECT_EQ(report()["views"][0]["vertices"][1], (JsonValue{nullptr, 10.0}));
}

TEST_F(QaDrawingReport, TheScaleIsARatioInShortestDigits) {
    struct Case {
        double scale;
        const char* text;
    };
    const Case cases[] = {{0.5, "1:2"}, {2, "2:1"}, {1, "1:1"}, {0.3, "1:3.3333333333333335"}, {1.5, "1.5:1"}};
    for (const Case& c : cases) {
        drawing_mode_state(state.active_session()).working.pdf_options.scale = c.scale;
        EXPECT_EQ(report()["scale"], c.text) << c.scale;
    }
}

TEST_F(QaDrawingReport, OnlyDrawingModeHasTheMember) {
    EXPECT_TRUE(qa_state_snapshot(state, {}, std::nullopt)["drawing"].is_object());
    drawing_mode_state(state.active_session()).working.bom.reset();
    EXPECT_TRUE(report()["bom"].is_null());
    for (EditorMode mode : {EditorMode::Part, EditorMode::Sketch, EditorMode::Assembly}) {
        state.active_session().editor_mode = mode;
        EXPECT_TRUE(report().is_null());
        EXPECT_TRUE(qa_state_snapshot(state, {}, std::nullopt)["drawing"].is_null());
    }
}

}  // namespace
}  // namespace cad::ui
