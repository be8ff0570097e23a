// A new part saved under a name of its own, as a user does it, in the real program under test
// mode on the real kernel:
// - New Part, a rectangle sketched on Top and extruded: "Extrude1 created" stays on the status
//   line after its rebuild;
// - Save As plate.cadpart: the tree's part row, the test mode's document field, the file and a
//   new drawing's title block (in its PDF) all say "plate", none the old "Part1";
// - the file as Save As writes it, opened again once the tab is closed: the same names
//   everywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "block_drawing.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/export_validators.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using NamesWorkflowProgram = test::ProgramTest;
using test::active_session;

Json pick(QaRun& qa, double x, double y, double z = 0.0) {
    return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}});
}

Json click(QaRun& qa, const std::string& role, const std::string& name) {
    return ok(qa, "click", {{"role", role}, {"name", name}});
}

// New Drawing, its PDF, and back to the model without keeping the drawing: the PDF's text.
std::string new_drawing_pdf_text(QaRun& qa, const fs::path& pdf) {
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    EXPECT_TRUE(status_of(made).starts_with("Drawing sheet ready at 1:")) << made.dump(2);
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", pdf.string()}});
    ok(qa, "command", {{"name", "Export PDF"}});
    EXPECT_EQ(test::status_when(qa,
                                [](const std::string& s) {
                                    return s.starts_with("Exported sheet") || s.starts_with("PDF export failed");
                                }),
              "Exported sheet " + pdf.string());
    ok(qa, "command", {{"name", "Return to model"}});
    click(qa, "Button", "Discard drawing changes");
    EXPECT_EQ(settled_state(qa)["mode"], "Part");
    return test::checked_pdf_text(pdf);
}

// Where the part's name shows: the test mode's document field and the tree's part row.
void expect_named(QaRun& qa, const std::string& name) {
    const Json state = settled_state(qa);
    EXPECT_EQ(state["document"], name) << state.dump(2);
    EXPECT_TRUE(test::qa_shows(qa, "TreeItem", name)) << "the tree's part row";
    EXPECT_FALSE(test::qa_shows(qa, "TreeItem", "Part1"));
}

TEST_F(NamesWorkflowProgram, SaveAsNamesThePartEverywhere) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Start"), start));
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    // ---- New Part: a rectangle on Top, extruded 10
    ok(qa, "command", {{"name", "New Part"}});
    EXPECT_EQ(ok(qa, "state")["document"], "Part1");
    click(qa, "TreeItem", "Top");
    ASSERT_EQ(ok(qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Rect"}});
    pick(qa, 0, 0);
    pick(qa, 80, 40);
    ASSERT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");
    click(qa, "TreeItem", "Sketch1");
    ok(qa, "command", {{"name", "Extrude"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "10"}});
    click(qa, "Button", "Accept feature");
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"Extrude1"}) << state.dump(2);
    ASSERT_NEAR(volume(state), 80.0 * 40 * 10, 1.0) << state.dump(2);
    EXPECT_EQ(status_of(state), "Extrude1 created");

    // ---- Save As plate.cadpart: named by its file everywhere
    fs::create_directory(dir / "saved");
    const fs::path plate = dir / "saved" / "plate.cadpart";
    ok(qa, "save_as", {{"path", plate.string()}});
    expect_named(qa, "plate");
    auto written = load_part_file(plate);
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(written->meta.name, "plate");
    std::string text = new_drawing_pdf_text(qa, dir / "before.pdf");
    EXPECT_NE(text.find("plate"), std::string::npos) << text;
    EXPECT_EQ(text.find("Part1"), std::string::npos) << text;

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(NamesWorkflowProgram, OpenKeepsTheNameTheFileGaveThePart) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Start"), start));
    // The part as Save As plate.cadpart leaves it: named by its file.
    fs::create_directory(dir / "saved");
    const fs::path plate = dir / "saved" / "plate.cadpart";
    Document part = new_part_document("plate");
    const SketchId sketch = test::add_top_sketch(part, {{0, 0}, {80, 0}, {80, 40}, {0, 40}, {0, 0}}, "Sketch1");
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 10;
    insert_feature_node(part, "Extrude1", std::move(boss));
    ASSERT_TRUE(save_part_file(part, plate));
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    // ---- Closed and opened again: still plate
    const Json closed = ok(qa, "close_session", Json::object());
    EXPECT_EQ(closed["data"]["closed"], true) << closed.dump(2);
    const Json opened = ok(qa, "open", {{"path", plate.string()}});
    const Json* reopened = active_session(opened);
    ASSERT_TRUE(reopened) << opened.dump(2);
    EXPECT_EQ((*reopened)["dirty"], false) << opened.dump(2);
    ASSERT_NEAR(volume(settled_state(qa)), 80.0 * 40 * 10, 1.0);
    expect_named(qa, "plate");
    const std::string text = new_drawing_pdf_text(qa, dir / "after.pdf");
    EXPECT_NE(text.find("plate"), std::string::npos) << text;
    EXPECT_EQ(text.find("Part1"), std::string::npos) << text;

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
