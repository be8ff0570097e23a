// Load source model in the real program, driven through the test mode's folder: a drawing made
// from a saved block part opens in a tab of its own as a snapshot beside an empty part; Load
// source model loads the unchanged part from its file beneath the drawing, which stays in
// drawing mode and is live from then on, so the command is no longer offered.
#include <gtest/gtest.h>

#include "block_drawing.h"
#include "program_test.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using DrawingSourceProgram = test::ProgramTest;

TEST_F(DrawingSourceProgram, LoadSourceModelMakesAReopenedDrawingLive) {
    const test::BlockDrawing made = test::make_block_drawing(dir.path());
    ASSERT_FALSE(HasFailure());
    START_PROGRAM(qa, dir, made.part);

    Json opened = qa.call("open", {{"path", made.drawing.string()}});
    ASSERT_EQ(opened["ok"], true) << opened.dump(2);
    EXPECT_EQ(opened["mode"], "Drawing");
    EXPECT_EQ(opened["feature_count"], 0);  // a reopened drawing comes beside an empty part

    Json loaded = qa.call("command", {{"name", "Load source model"}});
    ASSERT_EQ(loaded["ok"], true) << loaded.dump(2);
    EXPECT_EQ(loaded["mode"], "Drawing") << loaded.dump(2);
    EXPECT_EQ(loaded["feature_count"], 1);  // the block, loaded beneath the drawing
    EXPECT_EQ(loaded["session_count"], opened["session_count"]);

    Json again = qa.call("command", {{"name", "Load source model"}});
    EXPECT_EQ(again["ok"], false);
    EXPECT_EQ(again["error"], "command \"Load source model\" is disabled: This sheet's source model is already loaded")
        << again.dump(2);
}

}  // namespace
}  // namespace cad
