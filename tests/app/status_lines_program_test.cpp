// The status bar's mode line in the real program, driven through the test mode's verbs only: in a
// sketch the row shows what the active tool wants next and follows the tool; in a 3D sketch it
// shows how to place; in part mode it names what the pointer hovers; over the Hole Wizard's
// positions it counts the centres placed. Sketch Pattern's words, which only say how it is used,
// go with whatever tool comes next, those that say nothing of their own among them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "block_part.h"
#include "qa_part_checks.h"
#include "qa_run.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using test::Json;
using test::ok;
using test::QaRun;

// Whether a label of that name is drawn, asked without failing when it is not: the test mode
// finds a node by its accessible name and answers "was not rendered" when there is none.
bool label_drawn(QaRun& qa, const std::string& name) {
    const Json answer = qa.call("click", {{"role", "Label"}, {"name", name}});
    if (answer["ok"] == true) return true;
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    return error.starts_with("the injected click did not register as a click") ||
           error.find("is ambiguous") != std::string::npos;
}

// The block in a wide window, seen from the top and fitted.
bool block_from_above(QaRun& qa) {
    if (!qa.ready()) {
        ADD_FAILURE() << "no ready.json; log:\n" << qa.log();
        return false;
    }
    ok(qa, "resize", {{"width", 1600}, {"height", 900}});
    ok(qa, "standard_view", {{"name", "top"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    test::settled_state(qa);
    return true;
}

TEST(StatusLinesProgram, TheRowShowsTheSketchPromptAndTheHoveredItem) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    QaRun qa(dir, test::saved_block_part(dir.path()));
    ASSERT_TRUE(block_from_above(qa));

    // Part mode: the pointer over the block's top face names it after "Hover: ".
    int hovered_faces = 0;
    for (int face = 1; face <= 6; ++face) {
        ok(qa, "hover_world", {{"x", 0.0}, {"y", 0.0}, {"z", 40.0}});
        test::settled_state(qa);
        if (label_drawn(qa, "Hover: Face " + std::to_string(face) + " of Extrude1")) ++hovered_faces;
    }
    EXPECT_EQ(hovered_faces, 1) << "one face of the block is named as hovered";
    ok(qa, "hover_world", {{"x", 0.0}, {"y", 60.0}, {"z", 40.0}});
    test::settled_state(qa);
    for (int face = 1; face <= 6; ++face)
        EXPECT_FALSE(label_drawn(qa, "Hover: Face " + std::to_string(face) + " of Extrude1")) << "away from the block";

    // A sketch on Top: the tool's prompt, which moves on with the tool.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Top"}});
    ASSERT_EQ(ok(qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Circle"}});
    test::settled_state(qa);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Circle: click the center"));
    ok(qa, "command", {{"name", "Rect"}});
    test::settled_state(qa);
    EXPECT_FALSE(label_drawn(qa, "Circle: click the center")) << "the prompt follows the tool";
    ok(qa, "quit", {{"discard", true}});
}

TEST(StatusLinesProgram, TheHoleWizardsPositionsAreCounted) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    QaRun qa(dir, test::saved_block_part(dir.path()));
    ASSERT_TRUE(block_from_above(qa));

    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    ASSERT_EQ(ok(qa, "command", {{"name", "Hole Wizard"}})["mode"], "SketchEdit");
    test::settled_state(qa);
    const auto placed = [](int n) {
        return std::to_string(n) + (n == 1 ? " hole center" : " hole centers") +
               " placed \u2014 Apply in the Hole Wizard creates the holes";
    };
    EXPECT_FALSE(label_drawn(qa, placed(0))) << "nothing placed yet";
    ok(qa, "pick_world", {{"x", 20.0}, {"y", 10.0}, {"z", 40.0}});
    test::settled_state(qa);
    EXPECT_TRUE(label_drawn(qa, placed(1)));
    ok(qa, "pick_world", {{"x", -20.0}, {"y", -10.0}, {"z", 40.0}});
    test::settled_state(qa);
    EXPECT_TRUE(label_drawn(qa, placed(2)));
    ok(qa, "quit", {{"discard", true}});
}

TEST(StatusLinesProgram, SketchPatternsWordsGoWithTheNextTool) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    QaRun qa(dir, test::saved_block_part(dir.path()));
    ASSERT_TRUE(block_from_above(qa));

    const std::string prompt =
        "Sketch Pattern: select a sketch with points and a feature to repeat, then Create Sketch Pattern in properties";
    const auto after_the_prompt = [&](const Json& step) {
        EXPECT_EQ(test::status_of(ok(qa, "command", {{"name", "Sketch Pattern"}})), prompt);
        return test::status_of(ok(qa, step["verb"].get<std::string>(), step["args"]));
    };
    const Json steps = Json::array({
        {{"verb", "command"}, {"args", {{"name", "Zoom to Fit"}}}},
        {{"verb", "command"}, {"args", {{"name", "Measure"}}}},
        {{"verb", "command"}, {"args", {{"name", "Measure"}}}},
        {{"verb", "click"}, {"args", {{"role", "TreeItem"}, {"name", "Top"}}}},
        {{"verb", "command"}, {"args", {{"name", "Sketch"}}}},
        {{"verb", "command"}, {"args", {{"name", "Line"}}}},
        {{"verb", "command"}, {"args", {{"name", "Exit Sketch"}}}},
    });
    for (const Json& step : steps) {
        // Selecting a tree row is no tool: the words stay over it, for the pick they ask for.
        const bool tool = step["verb"] == "command";
        const std::string said = after_the_prompt(step);
        if (tool) EXPECT_NE(said, prompt) << step.dump();
        else EXPECT_EQ(said, prompt) << step.dump();
    }
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
