// Drawing mode in the real program, driven through the test mode's folder: a drawing made from a
// real part (a block rebuilt on the kernel, its top view projected with hidden lines) opens into
// drawing mode; the screenshot shows the sheet on the canvas; Esc cancels the tool; the Note
// tool places a trimmed note where the sheet is clicked; the Dimension tool places a linear
// dimension between the ends of an edge; Undo takes the dimension back; Save writes the drawing,
// and the drawing opened again is the drawing that was saved. New Drawing on a part the program
// rebuilt makes its standard drawing of four views at 1:1.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "block_drawing.h"
#include "block_part.h"
#include "file_io/drawing_file.h"
#include "program_test.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "x11_client.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DrawingModeProgram = test::ProgramTest;
using test::BlockDrawing;
using test::make_block_drawing;
using test::SheetEdge;
using test::status_when;
using namespace std::chrono_literals;

struct Png {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

std::optional<Png> read_png(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Png out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
    return out;
}

std::size_t notes_in(const DrawingDocument& d) {
    return std::ranges::count_if(d.sheets.at(d.active_sheet).annotations.annotations, [](const DrawingAnnotation& a) {
        return std::holds_alternative<drawing_annotation::Note>(a);
    });
}

TEST_F(DrawingModeProgram, ADrawingOfARealPartIsEditedSavedAndReopened) {
    const BlockDrawing made = make_block_drawing(dir.path());
    ASSERT_FALSE(HasFailure());
    QaRun qa(dir, made.part, {{"CAD_QA_REAL_INPUT", "1"}});
    auto ready = qa.ready();
    ASSERT_TRUE(ready) << "no ready.json; log:\n" << qa.log();

    Json opened = qa.call("open", {{"path", made.drawing.string()}});
    ASSERT_EQ(opened["ok"], true) << opened.dump(2);
    EXPECT_EQ(opened["mode"], "Drawing") << opened.dump(2);
    EXPECT_EQ(opened["status"], "Opened drawing " + made.drawing.string());
    EXPECT_EQ(opened["dirty"], false);

    // The sheet on the canvas: paper and ink in the middle of the window, where the viewport's
    // gradient would be in part mode.
    Json shot = qa.call("screenshot", {{"label", "sheet"}});
    ASSERT_EQ(shot["ok"], true) << shot.dump(2);
    auto png = read_png(qa.dir() / shot["png"].get<std::string>());
    ASSERT_TRUE(png);
    std::size_t paper = 0, ink = 0;
    for (std::uint32_t y = png->height / 4; y < png->height * 3 / 4; ++y) {
        for (std::uint32_t x = png->width / 4; x < png->width * 3 / 4; ++x) {
            const std::uint8_t* p = &png->rgba[(static_cast<std::size_t>(y) * png->width + x) * 4];
            // Paper and ink of the light theme, or of the dark one.
            const auto is = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
            };
            if (is(0xf0, 0xf3, 0xf6) || is(0x0e, 0x11, 0x16)) ++paper;
            if (is(0x11, 0x14, 0x19) || is(0xe6, 0xe9, 0xee)) ++ink;
        }
    }
    EXPECT_GT(paper, 10000u) << "the paper";
    EXPECT_GT(ink, 50u) << "the view's lines and the title block";

    // Esc ends the tool.
    Json note_tool = qa.call("command", {{"name", "Note"}});
    ASSERT_EQ(note_tool["ok"], true) << note_tool.dump(2);
    {
        test::X11Client x;
        ASSERT_TRUE(x);
        const auto window =
            x.wait_for_window((*ready)["window_title"].get<std::string>(), (*ready)["pid"].get<pid_t>(), 30s);
        ASSERT_TRUE(window);
        x.tap(*window, XK_Escape);
        EXPECT_EQ(status_when(qa, [](const std::string& s) { return s == "Drawing tool canceled"; }),
                  "Drawing tool canceled");
    }

    // The Note tool places the typed text, trimmed, where the sheet is clicked.
    ASSERT_EQ(qa.call("command", {{"name", "Note"}})["ok"], true);
    Json typed = qa.call("set_value", {{"name", "Note text"}, {"value", "  M6 THRU  "}});
    ASSERT_EQ(typed["ok"], true) << typed.dump(2);
    Json placed = qa.call("drawing_click", {{"x_mm", 60.0}, {"y_mm", 230.0}});
    ASSERT_EQ(placed["ok"], true) << placed.dump(2);
    EXPECT_EQ(status_when(qa, [](const std::string& s) { return s.starts_with("Placed note"); }),
              "Placed note: M6 THRU");

    // A linear dimension between the ends of the longest edge, its label beside it.
    const SheetEdge edge = test::longest_edge(made.document.sheets[0]);
    ASSERT_EQ(qa.call("command", {{"name", "Dimension"}})["ok"], true);
    for (Point2 p : {edge.a, edge.b, edge.label}) {
        Json click = qa.call("drawing_click", {{"x_mm", p.x}, {"y_mm", p.y}});
        ASSERT_EQ(click["ok"], true) << click.dump(2);
    }
    const std::string dimensioned = status_when(qa, [](const std::string& s) { return s.starts_with("Placed"); });
    EXPECT_TRUE(dimensioned.starts_with("Placed")) << dimensioned;

    // Undo takes the dimension back.
    Json undo = qa.call("command", {{"name", "Undo"}});
    ASSERT_EQ(undo["ok"], true) << undo.dump(2);
    EXPECT_EQ(undo["status"], "Undo drawing edit");
    EXPECT_EQ(undo["dirty"], true);

    // Save writes the note and not the dimension; the file opened again is the same drawing.
    Json saved = qa.call("save");
    ASSERT_EQ(saved["ok"], true) << saved.dump(2);
    EXPECT_EQ(saved["status"], "Saved drawing " + made.drawing.string());
    EXPECT_EQ(saved["dirty"], false);
    auto on_disk = load_drawing_file(made.drawing);
    ASSERT_TRUE(on_disk) << on_disk.error().to_string();
    EXPECT_EQ(notes_in(*on_disk), 1u);
    EXPECT_TRUE(on_disk->sheets[0].dimensions.empty());

    ASSERT_EQ(qa.call("close_session", {{"index", 1}, {"discard", false}})["ok"], true);
    Json again = qa.call("open", {{"path", made.drawing.string()}});
    ASSERT_EQ(again["ok"], true) << again.dump(2);
    EXPECT_EQ(again["dirty"], false);
    const fs::path copy = dir.path() / "copy.caddraw";
    ASSERT_EQ(qa.call("save_as", {{"path", copy.string()}})["ok"], true);
    auto copied = load_drawing_file(copy);
    ASSERT_TRUE(copied) << copied.error().to_string();
    EXPECT_TRUE(ui::same_drawing(*copied, *on_disk));

    ASSERT_EQ(qa.call("quit", {{"discard", true}})["ok"], true);
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(DrawingModeProgram, NewDrawingMakesTheStandardDrawingOfARebuiltPart) {
    const fs::path part = test::saved_block_part(dir.path());
    START_PROGRAM(qa, dir, part);
    Json settle = qa.call("settle", {{"timeout_ms", 20000}});
    ASSERT_EQ(settle["ok"], true) << settle.dump(2);
    ASSERT_EQ(qa.call("state")["data"]["body_count"], 1);

    Json made = qa.call("command", {{"name", "New Drawing"}});
    ASSERT_EQ(made["ok"], true) << made.dump(2);
    EXPECT_EQ(status_when(qa, [](const std::string& s) { return s.starts_with("Drawing sheet ready"); }),
              "Drawing sheet ready at 1:1");
    const Json state = qa.call("state");
    const Json& drawing = state["data"]["drawing"];
    ASSERT_TRUE(drawing.is_object()) << state.dump(2);
    EXPECT_EQ(drawing["views"].size(), 4u) << drawing.dump(2);
    EXPECT_EQ(drawing["scale"], "1:1");
    EXPECT_EQ(drawing["source_state"]["has_source"], true);
    EXPECT_FALSE(drawing["dimensions"].empty());

    ASSERT_EQ(qa.call("quit", {{"discard", true}})["ok"], true);
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
