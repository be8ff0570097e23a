// Views added from the live part in the real program, driven through the test mode's folder: on
// the standard drawing New Drawing made of a rebuilt block, the Projected View tool's click left
// of the first view places the view from the left beside it, projected from the part as it is.
#include <gtest/gtest.h>

#include <cstdlib>

#include "block_drawing.h"
#include "block_part.h"
#include "program_test.h"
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

}  // namespace
}  // namespace cad
