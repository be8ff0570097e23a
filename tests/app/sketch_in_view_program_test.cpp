// A sketch opens in view, end to end: the real program in test mode on a saved part whose
// Sketch1 on Top is a 400 x 300 frame, opened with Edit Sketch from the tree. Its four corners lie
// inside the view, clear of the task pane along its right edge, the first corner of a rectangle
// drawn at the frame's far corner is taken, and "Finish Sketch" stands whole left of the pane.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SketchInViewProgram = test::ProgramTest;

fs::path save_frame(const fs::path& path) {
    Document part = new_part_document("Frame");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {0, 0}, {400, 300});
    add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(SketchInViewProgram, EditSketchFramesTheWholeSketchClearOfThePanels) {
    START_PROGRAM(qa, dir, save_frame(dir / "frame.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    settled_state(qa);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}, {"button", "secondary"}});
    const Json opened = ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}});
    ASSERT_EQ(opened["mode"], "SketchEdit") << opened.dump(2);
    const Json state = settled_state(qa);
    const Json& view = state["data"]["viewport"]["rect"];
    const double left = view["x"], top = view["y"];
    const double right = left + view["width"].get<double>(), bottom = top + view["height"].get<double>();
    // The task pane's strip of icons lies over the view's right edge.
    const double pane = right - 50;
    test::screenshot_image(qa, "sketch-framed");
    for (const auto& [x, y] :
         {std::pair{0.0, 0.0}, std::pair{400.0, 0.0}, std::pair{0.0, 300.0}, std::pair{400.0, 300.0}}) {
        const auto at = test::window_point(qa, x, y, 0);
        EXPECT_GT(at[0], left) << x << ", " << y;
        EXPECT_LT(at[0], pane) << x << ", " << y;
        EXPECT_GT(at[1], top) << x << ", " << y;
        EXPECT_LT(at[1], bottom) << x << ", " << y;
    }
    // The frame is seen whole, not a corner of it: its width spans a good part of the view.
    const double span = test::window_point(qa, 400, 0, 0)[0] - test::window_point(qa, 0, 0, 0)[0];
    EXPECT_GT(span, 0.4 * (right - left));

    // A rectangle from near the far corner: its first click is in view and taken.
    ok(qa, "command", {{"name", "Rect"}});
    const Json first = qa.call("pick_world", {{"x", 380.0}, {"y", 280.0}, {"z", 0.0}});
    EXPECT_EQ(first["ok"], true) << first.dump(2);

    // "Finish Sketch" stands left of the task pane (its middle more than half its width clear of
    // it), and leaves the sketch.
    const Json finish = ok(qa, "click", {{"role", "Button"}, {"name", "\u2714 Finish Sketch"}});
    EXPECT_LT(finish["data"]["x"].get<double>(), pane - 50) << finish.dump(2);
    EXPECT_EQ(finish["mode"], "Part");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
