// Views added from the live part in the real program, driven through the test mode's folder: on
// the standard drawing New Drawing made of a rebuilt block, the Projected View tool's click left
// of the first view places the view from the left beside it, projected from the part as it is.
// On the bracket's drawing, a detail circle of radius 3 at the Front's corner keeps its letter a
// paper millimetre clear of the circle, as the exported DXF shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "block_drawing.h"
#include "block_part.h"
#include "file_io/dxf_reader.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/bracket_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DrawingViewsProgram = test::ProgramTest;
using test::status_when;

double width(const Json& view) {
    return view["bounds"]["max"][0].get<double>() - view["bounds"]["min"][0].get<double>();
}
double height(const Json& view) {
    return view["bounds"]["max"][1].get<double>() - view["bounds"]["min"][1].get<double>();
}

TEST_F(DrawingViewsProgram, AProjectedViewOfTheLivePartGoesBesideItsParent) {
    const fs::path part = test::saved_block_part(dir.path());  // 120 x 80 x 40
    START_PROGRAM(qa, dir, part);
    ASSERT_EQ(qa.call("settle", {{"timeout_ms", 20000}})["ok"], true);
    ASSERT_EQ(qa.call("command", {{"name", "New Drawing"}})["ok"], true);
    ASSERT_TRUE(status_when(qa, [](const std::string& s) {
                    return s.starts_with("Drawing sheet ready");
                }).starts_with("Drawing sheet ready"));
    const Json before = qa.call("state")["data"]["drawing"]["views"];
    ASSERT_FALSE(before.empty());
    // The tool starts from the sheet's first view: the Front, 120 across and 40 high at 1:1.
    const Json& front = before[0];
    ASSERT_NEAR(width(front), 120, 1e-6) << front.dump(2);
    ASSERT_NEAR(height(front), 40, 1e-6) << front.dump(2);

    Json tool = qa.call("command", {{"name", "Projected View"}});
    ASSERT_EQ(tool["ok"], true) << tool.dump(2);
    const double left = front["bounds"]["min"][0].get<double>() - 3;  // the Front sits near the paper's edge
    const double middle = (front["bounds"]["min"][1].get<double>() + front["bounds"]["max"][1].get<double>()) / 2;
    Json click = qa.call("drawing_click", {{"x_mm", left}, {"y_mm", middle}});
    ASSERT_EQ(click["ok"], true) << click.dump(2);
    const std::string placed =
        status_when(qa, [](const std::string& s) { return s.starts_with("Placed projected view from "); });
    EXPECT_EQ(placed, "Placed projected view from " + front["name"].get<std::string>() +
                          "; click another side to place more, Esc to finish");

    const Json views = qa.call("state")["data"]["drawing"]["views"];
    ASSERT_EQ(views.size(), before.size() + 1) << views.dump(2);
    const Json& made = views[views.size() - 1];
    EXPECT_EQ(made["projected_parent"], front["name"]);
    EXPECT_EQ(made["projected_direction"], "Left");
    // Seen from the left the block is 80 deep and 40 high, and the view lies left of its parent.
    EXPECT_NEAR(width(made), 80, 1e-6) << made.dump(2);
    EXPECT_NEAR(height(made), 40, 1e-6) << made.dump(2);
    EXPECT_LT(made["bounds"]["max"][0].get<double>(), front["bounds"]["min"][0].get<double>());

    ASSERT_EQ(qa.call("quit", {{"discard", true}})["ok"], true);
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(DrawingViewsProgram, ADetailLetterStandsClearOfItsSmallCircle) {
    START_PROGRAM(qa, dir, test::saved_bracket_part(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    ASSERT_EQ(test::settled_state(qa)["rebuild_errors"], 0);
    ok(qa, "command", {{"name", "New Drawing"}});
    const Json views = test::settled_state(qa)["data"]["drawing"]["views"];
    const Json* front = nullptr;
    for (const Json& v : views)
        if (v["name"] == "front") front = &v;
    ASSERT_TRUE(front) << views.dump(2);
    const double x0 = (*front)["bounds"]["min"][0].get<double>(), y1 = (*front)["bounds"]["max"][1].get<double>();

    ok(qa, "command", {{"name", "Detail View"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Detail parent"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "front"}});
    ok(qa, "drawing_click", {{"x_mm", x0 + 2}, {"y_mm", y1 - 2}});
    ok(qa, "drawing_click", {{"x_mm", x0 + 5}, {"y_mm", y1 - 2}});
    EXPECT_EQ(test::status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Place to right"}})), "Placed DETAIL A");

    const fs::path dxf = dir.path() / "bracket.dxf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", dxf.string()}});
    ok(qa, "command", {{"name", "Export DXF"}});
    EXPECT_EQ(status_when(qa, [](const std::string& s) { return s.starts_with("Exported"); }),
              "Exported drawing " + dxf.string());
    const auto read = parse_dxf(test::read_all(dxf));
    ASSERT_TRUE(read) << read.error();
    std::optional<DxfEntity> circle, letter;
    for (const DxfEntity& e : read->entities) {
        if (e.layer != "DETAIL_CALLOUT") continue;
        if (e.kind == "CIRCLE") circle = e;
        if (e.kind == "TEXT") letter = e;
    }
    ASSERT_TRUE(circle && letter);
    EXPECT_NEAR(circle->radius, 3, 1e-4);
    // The letter's box (one character 2.5 high, 0.65 of that wide) has its lower-left corner up
    // and right of the centre: that corner is its nearest point, a millimetre beyond the radius.
    const double dx = letter->first.x - circle->first.x, dy = letter->first.y - circle->first.y;
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    EXPECT_GE(std::hypot(dx, dy), circle->radius + 1 - 1e-9) << dx << ", " << dy;
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
