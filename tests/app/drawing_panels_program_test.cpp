// The drawing panels in the real program, driven through the test mode's folder, on the block's
// drawing saved with a stale sheet and one dimension along the view's longest edge:
// - the stale sheet's banner shows above the canvas;
// - a sheet renamed in the drawing tree (Rename, typed name, OK) reports "Sheet renamed" and the
//   tree lists it under its new name;
// - the dimension selected on the sheet and H7 applied in the properties panel reports the fit
//   with its limits;
// - the sheet scale chosen as 1:2 in the properties panel reads "1:2" in the state report's
//   drawing member, which the part mode before it leaves null;
// - on the sheet, the Centerline command picks two parallel edges of the view into a centerline,
//   which Select then picks; Smart Dimension there places the length of an edge;
// - in a 1280 x 720 window, every control of the centre-marks row is reached and works on the
//   plate's drawing: Center mark 1 chosen, its size typed, Suppress ticked and applied, then
//   deleted, the sheet's centre marks one fewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>
#include <vector>

#include "block_drawing.h"
#include "block_part.h"
#include "drawing/dimension_render.h"
#include "plate_drawing.h"
#include "program_test.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DrawingPanelsProgram = test::ProgramTest;
using test::status_when;

// The index of the view's longest straight visible edge.
std::uint64_t longest_edge_index(const DrawingView& view) {
    std::uint64_t best = 0;
    double longest = 0;
    for (std::size_t i = 0; i < view.edges.size(); ++i) {
        const ViewEdge& e = view.edges[i];
        if (!e.visible || e.points.size() != 2) continue;
        const double len = std::hypot(e.points[1].x - e.points[0].x, e.points[1].y - e.points[0].y);
        if (len > longest) {
            longest = len;
            best = i;
        }
    }
    return best;
}

// Where the dimension's label text starts on the sheet, as the sheet draws it.
std::optional<Point2> label_point(const DrawingSheetPage& page, const Dimension& dimension) {
    auto rendered = render_dimension(page.views, dimension, page.pdf_options.scale);
    if (!rendered) return std::nullopt;
    for (const DrawingEntity& entity : rendered->second)
        if (const auto* text = std::get_if<drawing_entity::Text>(&entity); text && !text->value.empty())
            return Point2{text->position.x + 0.5, text->position.y + 0.5};
    return std::nullopt;
}

Json ok(QaRun& qa, const std::string& verb, Json args = Json::object()) {
    const std::string asked = args.dump();
    Json answer = qa.call(verb, std::move(args));
    EXPECT_EQ(answer["ok"], true) << verb << " " << asked << ": " << answer["error"];
    return answer;
}

TEST_F(DrawingPanelsProgram, BannerTreeFitAndScale) {
    const test::BlockDrawing made = test::make_block_drawing(dir.path(), [](DrawingSheetPage& page) {
        page.source_stale = true;
        const std::uint64_t edge = longest_edge_index(page.views.at(0));
        Dimension along;
        along.kind = dimension_kind::Linear{{1, edge, 0}, {1, edge, 1}};
        along.offset = 12;
        page.dimensions.push_back(along);
    });
    ASSERT_FALSE(HasFailure());
    const DrawingSheetPage& page = made.document.sheets[0];
    const std::optional<Point2> label = label_point(page, page.dimensions.at(0));
    ASSERT_TRUE(label);

    START_PROGRAM(qa, dir, made.part, {{"CAD_QA_REAL_INPUT", "1"}});
    EXPECT_TRUE(ok(qa, "state")["data"]["drawing"].is_null()) << "the part is open";
    Json opened = ok(qa, "open", {{"path", made.drawing.string()}});
    ASSERT_EQ(opened["mode"], "Drawing") << opened.dump(2);

    // The stale sheet's banner above the canvas, with its reason.
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Out of date: The saved model changed after this sheet was made."));

    // Rename in the tree: the row's field, then OK.
    ok(qa, "click", {{"role", "Button"}, {"name", "Rename Sheet1"}});
    ok(qa, "set_value", {{"name", "Name of Sheet1"}, {"value", "Front sheet"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "OK rename of Sheet1"}});
    EXPECT_EQ(status_when(qa, [](const std::string& s) { return s == "Sheet renamed"; }), "Sheet renamed");
    EXPECT_TRUE(test::qa_shows(qa, "ListBoxOption", "Front sheet"));

    // The dimension picked on the sheet; H7, the fit field's own text, applied to it. The 120 mm
    // side of the block takes 0 to +35 µm.
    ok(qa, "drawing_click", {{"x_mm", label->x}, {"y_mm", label->y}});
    EXPECT_EQ(status_when(qa, [](const std::string& s) { return s == "Selected dimension 1"; }),
              "Selected dimension 1");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Dimension 1 properties"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Apply fit"}});
    EXPECT_EQ(status_when(qa, [](const std::string& s) { return s.starts_with("Applied ISO"); }),
              "Applied ISO H7 to dimension 1 (120..120.035 mm)");

    // The sheet at 1:2, read back from the state report.
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Sheet scale"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "1:2"}});
    const Json drawing = ok(qa, "state")["data"]["drawing"];
    ASSERT_TRUE(drawing.is_object()) << drawing.dump(2);
    EXPECT_EQ(drawing["scale"], "1:2");
    EXPECT_EQ(drawing["source_stale"], true);
    EXPECT_EQ(drawing["source_state"], (Json{{"has_source", true}, {"stale", true}}));
    ASSERT_EQ(drawing["dimensions"].size(), 1u);
    EXPECT_EQ(drawing["dimensions"][0]["tolerance"], (Json{{"Fit", {{"designation", "H7"}}}}));
    EXPECT_NEAR(drawing["dimensions"][0]["value"].get<double>(), 120.0, 1e-6);

    ASSERT_EQ(qa.call("quit", {{"discard", true}})["ok"], true);
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(DrawingPanelsProgram, TheSketchCenterlineAndSmartDimensionActOnTheSheet) {
    const test::BlockDrawing made = test::make_block_drawing(dir.path(), [](DrawingSheetPage&) {});
    ASSERT_FALSE(HasFailure());
    START_PROGRAM(qa, dir, made.part, {{"CAD_QA_REAL_INPUT", "1"}});
    ASSERT_EQ(ok(qa, "open", {{"path", made.drawing.string()}})["mode"], "Drawing");
    // The block's top view spans x 90..210 and y 80..160: its long edges lie at y 80 and 160.
    const auto click = [&](double x, double y) {
        return ok(qa, "drawing_click", {{"x_mm", x}, {"y_mm", y}})["status"].get<std::string>();
    };
    ok(qa, "command", {{"name", "Centerline"}});
    EXPECT_EQ(click(150, 80), "Centerline: click the second parallel edge");
    EXPECT_EQ(click(150, 160), "Placed centerline");
    const Json annotations = ok(qa, "state")["data"]["drawing"]["annotations"]["annotations"];
    ASSERT_EQ(annotations.size(), 1u) << annotations.dump(2);
    EXPECT_TRUE(annotations[0].contains("Centerline")) << annotations.dump(2);

    ok(qa, "command", {{"name", "Select"}});
    EXPECT_EQ(click(150, 120), "Selected center annotation") << "the centerline runs at y 120";

    // Smart Dimension: the long edge, then the label below it on blank paper.
    ok(qa, "command", {{"name", "Smart Dimension"}});
    EXPECT_EQ(click(150, 80), "Dimension: click to place the length, or pick a second item");
    EXPECT_EQ(click(150, 60), "Placed linear dimension 120.000");

    ASSERT_EQ(qa.call("quit", {{"discard", true}})["ok"], true);
    EXPECT_EQ(qa.finish().exit_code, 0);
}

std::vector<Json> centre_marks_of(const Json& drawing) {
    std::vector<Json> out;
    for (const Json& a : drawing["annotations"]["annotations"])
        if (a.contains("CenterMark")) out.push_back(a["CenterMark"]);
    return out;
}

TEST_F(DrawingPanelsProgram, TheCentreMarksRowIsWorkedWholeInA1280By720Window) {
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "resize", {{"width", 1280}, {"height", 720}});
    ASSERT_EQ(ok(qa, "open", {{"path", plate.drawing.string()}})["mode"], "Drawing");
    const std::vector<Json> before = centre_marks_of(ok(qa, "state")["data"]["drawing"]);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(before[0]["suppressed"].get<bool>()) << before[0].dump();

    ok(qa, "click", {{"role", "ComboBox"}, {"name", "center_annotation_edit_target"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Center mark 1"}});
    ok(qa, "set_value", {{"name", "Size (mm)"}, {"value", "4.5"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Suppress from preview and export"}});
    EXPECT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Apply center annotation edit"}})["status"],
              "Center annotation updated");
    const std::vector<Json> edited = centre_marks_of(ok(qa, "state")["data"]["drawing"]);
    ASSERT_EQ(edited.size(), before.size());
    EXPECT_EQ(edited[0]["size"], 4.5) << edited[0].dump();
    EXPECT_EQ(edited[0]["suppressed"], true);

    EXPECT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Delete center annotation"}})["status"],
              "Center mark deleted");
    EXPECT_EQ(centre_marks_of(ok(qa, "state")["data"]["drawing"]).size(), before.size() - 1);
    ASSERT_EQ(qa.call("quit", {{"discard", true}})["ok"], true);
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
