// What a drawing says about itself, in the real program under test mode on the holed plate and
// its standard drawing (a Legacy sheet), driven only through the test mode's verbs:
// - the part and its drawing open side by side: the part's tab reads "plate", the drawing's
//   "plate.caddraw", and each tab switches to its own document;
// - the Legacy sheet's Title block section offers all its texts, marks those its title block
//   does not print and names where they print; a typed author reaches the PDF and the DXF; on the Engineering
//   presentation the drawing number is offered and printed;
// - the part made thicker and saved under the drawing: the sheet still exports, its status
//   saying the drawing is older than its saved part and naming Update views; Update views moves
//   the drawing beneath the part's tab and closes its own (the frame goes on with the drawing the
//   live tab holds), and the export then says nothing more;
// - from the part's tab, the hole made Ø12 under its drawing set aside: the export writes the
//   Ø10 drawing and says it is older than its part and that Open Drawing Sheet brings it back up
//   to date; it does, and the export then shows Ø12;
// - Hole Table lists the plate's twenty holes, tagged on the Top view with their positions from
//   its lower-left corner, in the file it is saved to and after that file is opened again, where
//   Remove Hole Table takes it off and Undo puts it back; on a sheet at 1:2 its columns print as
//   far apart as at 1:1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "block_drawing.h"
#include "block_part.h"
#include "drawing/hole_table.h"
#include "drawing/sheet_composer.h"
#include "file_io/drawing_file.h"
#include "plate_drawing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/export_validators.h"
#include "support/holed_plate.h"
#include "support/temp_dir.h"
#include "ui/drawing/drawing_title_block_editor.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DrawingSheetTextsProgram = test::ProgramTest;

// The status line once an export has reported.
std::string export_status(QaRun& qa) {
    return test::status_when(qa, [](const std::string& s) {
        for (std::string_view e :
             {"Exported sheet", "Exported drawing", "PDF export failed", "Drawing DXF export failed"})
            if (s.starts_with(e)) return true;
        return false;
    });
}

std::string export_pdf(QaRun& qa, const fs::path& pdf) {
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", pdf.string()}});
    ok(qa, "command", {{"name", "Export PDF"}});
    return export_status(qa);
}

std::string export_dxf(QaRun& qa, const fs::path& dxf) {
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", dxf.string()}});
    ok(qa, "command", {{"name", "Export DXF"}});
    return export_status(qa);
}

std::uint64_t active_tab(QaRun& qa) { return ok(qa, "sessions")["data"]["session_index"].get<std::uint64_t>(); }

void click_button(QaRun& qa, const std::string& name) { ok(qa, "click", {{"role", "Button"}, {"name", name}}); }

// The part opened in a 1280 x 900 window and its New Drawing made: whether the sheet is ready.
::testing::AssertionResult new_drawing_of(QaRun& qa, const fs::path& part) {
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "open", {{"path", part.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    if (status_of(made).starts_with("Drawing sheet ready at 1:")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << made.dump(2);
}

TEST_F(DrawingSheetTextsProgram, TabsTitleBlockFieldsAndAStaleSheetsExport) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    test::save_plate_thickness(plate.part, 12);
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "open", {{"path", plate.part.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const std::uint64_t part_tab = active_tab(qa);
    const Json opened = ok(qa, "open", {{"path", plate.drawing.string()}});
    ASSERT_TRUE(status_of(opened).starts_with("Opened drawing " + plate.drawing.string())) << opened.dump(2);
    const std::uint64_t drawing_tab = active_tab(qa);
    ASSERT_NE(part_tab, drawing_tab);

    // ---- The two tabs read apart, and each is its own document
    click_button(qa, "plate");
    EXPECT_EQ(active_tab(qa), part_tab);
    click_button(qa, "plate.caddraw");
    EXPECT_EQ(active_tab(qa), drawing_tab);
    EXPECT_EQ(test::settled_state(qa)["mode"], "Drawing");

    // ---- The Legacy sheet offers every text, marks those it does not print and says where they print
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Title block"}});
    // The texts are linked to the part's properties; the author is overridden and typed.
    EXPECT_TRUE(test::qa_shows(qa, "Button", "Override Part / assembly"));
    for (const char* unprinted : {"Drawing number", "Revision", "Material", "General notes"})
        EXPECT_TRUE(test::qa_shows(qa, "Label", unprinted)) << unprinted;
    EXPECT_TRUE(test::qa_shows(qa, "Label", std::string(ui::kEngineeringOnlyMark)));
    EXPECT_TRUE(test::qa_shows(qa, "Label", ui::legacy_unprinted_fields_note()));
    click_button(qa, "Override Author");
    ok(qa, "set_value", {{"name", "Author"}, {"value", "J. Doe"}});

    // ---- The part changed under the sheet: it exports as it is and says so
    const std::string older =
        ". This drawing is older than its saved part: Update views above the sheet brings it up to date.";
    const fs::path pdf = dir / "stale.pdf";
    EXPECT_EQ(export_pdf(qa, pdf), "Exported sheet " + pdf.string() + older);
    EXPECT_NE(test::checked_pdf_text(pdf).find("J. Doe"), std::string::npos) << "the typed author prints";
    const fs::path dxf = dir / "stale.dxf";
    EXPECT_EQ(export_dxf(qa, dxf), "Exported drawing " + dxf.string() + older);
    test::audited_dxf(dxf);
    EXPECT_NE(test::read_file(dxf).value_or("").find("J. Doe"), std::string::npos);

    // Updated beneath its part's tab, the one the part is open in (the drawing's own tab closes).
    click_button(qa, "Update views");
    const Json updated = test::settled_state(qa);
    EXPECT_EQ(status_of(updated), "Moved this drawing to its part's tab. Views updated to match the model");
    EXPECT_EQ(updated["data"]["drawing"]["source_stale"], false);
    EXPECT_EQ(ok(qa, "sessions")["data"]["session_count"], 2) << "the drawing's own tab closed";
    EXPECT_EQ(active_tab(qa), part_tab);
    const fs::path current = dir / "current.pdf";
    EXPECT_EQ(export_pdf(qa, current), "Exported sheet " + current.string());

    // ---- On the Engineering presentation the drawing number is offered, and printed
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Sheet presentation"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Engineering"}});
    EXPECT_FALSE(test::qa_shows(qa, "Label", ui::legacy_unprinted_fields_note()));
    EXPECT_FALSE(test::qa_shows(qa, "Label", std::string(ui::kEngineeringOnlyMark)));
    click_button(qa, "Override Drawing number");
    ok(qa, "set_value", {{"name", "Drawing number"}, {"value", "DWG-107"}});
    const fs::path engineering = dir / "engineering.pdf";
    EXPECT_EQ(export_pdf(qa, engineering), "Exported sheet " + engineering.string());
    EXPECT_NE(test::checked_pdf_text(engineering).find("DWG-107"), std::string::npos);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(DrawingSheetTextsProgram, AHoleEditedUnderItsDrawingExportsTheOldDrawingAndSaysSo) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    const fs::path part = test::saved_holed_plate(dir.path());
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ASSERT_TRUE(new_drawing_of(qa, part));

    // Saved and set aside; the hole made Ø12 in the part.
    ok(qa, "command", {{"name", "Return to model"}});
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", (dir / "plate.caddraw").string()}});
    click_button(qa, "Save drawing");
    ASSERT_EQ(test::settled_state(qa)["mode"], "Part");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    click_button(qa, "Edit feature");
    ok(qa, "set_value", {{"name", "Diameter"}, {"value", "12"}});
    click_button(qa, "Accept feature");
    ok(qa, "settle", {{"timeout_ms", 20000}});

    const fs::path stale = dir / "stale.pdf";
    EXPECT_EQ(export_pdf(qa, stale),
              "Exported sheet " + stale.string() +
                  ". This drawing is older than its part: Open Drawing Sheet brings it back up to date.");
    std::string text = test::checked_pdf_text(stale);
    EXPECT_NE(text.find("10 THRU"), std::string::npos) << "the drawing as it was:\n" << text;
    EXPECT_EQ(text.find("12 THRU"), std::string::npos) << text;

    const Json back = ok(qa, "command", {{"name", "Open Drawing Sheet"}});
    EXPECT_EQ(status_of(back), "Returned to this model's drawing; Views updated to match the model") << back.dump(2);
    const fs::path current = dir / "current.pdf";
    EXPECT_EQ(export_pdf(qa, current), "Exported sheet " + current.string());
    text = test::checked_pdf_text(current);
    EXPECT_NE(text.find("12 THRU"), std::string::npos) << text;
    EXPECT_EQ(text.find("10 THRU"), std::string::npos) << text;

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

// The texts of the HOLE_TABLE layer of the composed page, in order.
std::vector<std::string> hole_table_texts(const DrawingSheetPage& page) {
    std::vector<std::string> texts;
    auto sheet = compose_sheet(page);
    EXPECT_TRUE(sheet) << sheet.error().to_string();
    if (!sheet) return texts;
    for (const Layer& layer : sheet->layers)
        if (layer.name == "HOLE_TABLE")
            for (const DrawingEntity& entity : layer.entities)
                if (const auto* text = std::get_if<drawing_entity::Text>(&entity)) texts.push_back(text->value);
    return texts;
}

// Where the header's TAG, X, Y and SIZE stand on the composed page, in sheet units.
std::vector<double> hole_table_header_x(const DrawingSheetPage& page) {
    std::vector<double> xs;
    auto sheet = compose_sheet(page);
    if (!sheet) return xs;
    for (const Layer& layer : sheet->layers)
        if (layer.name == "HOLE_TABLE")
            for (const DrawingEntity& entity : layer.entities)
                if (const auto* text = std::get_if<drawing_entity::Text>(&entity))
                    if (xs.size() < 4 &&
                        (text->value == "TAG" || text->value == "X" || text->value == "Y" || text->value == "SIZE"))
                        xs.push_back(text->position.x);
    return xs;
}

TEST_F(DrawingSheetTextsProgram, HoleTableListsThePlatesHolesThroughASaveAndReopen) {
    const fs::path part = test::saved_holed_plate(dir.path());
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ASSERT_TRUE(new_drawing_of(qa, part));
    // At 1:2, where the table's columns must still print 16 and 20 mm apart (a Legacy sheet
    // calls its scale the PDF's).
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "PDF scale"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "1:2"}});

    const Json placed = ok(qa, "command", {{"name", "Hole Table"}});
    EXPECT_EQ(status_of(placed), "Placed a hole table of 20 holes tagged on TOP") << placed.dump(2);
    const Json table = test::settled_state(qa)["data"]["drawing"]["hole_table"];
    ASSERT_EQ(table["rows"].size(), 20u) << table.dump(2);
    // By the sketch's x, then y: the first column of four, from the plate's lower-left corner
    // (-60, -40) to the holes at x -44, y -27 ... 27; the last hole at (44, 27).
    const auto row = [&](std::size_t i) { return table["rows"][i]; };
    EXPECT_EQ(row(0)["tag"], "A1");
    EXPECT_EQ(row(0)["size"], "D10.000 THRU");
    EXPECT_EQ(row(0)["position"], Json({{"x", 16.0}, {"y", 13.0}}));
    EXPECT_EQ(row(1)["position"], Json({{"x", 16.0}, {"y", 31.0}}));
    EXPECT_EQ(row(4)["position"], Json({{"x", 38.0}, {"y", 13.0}}));
    EXPECT_EQ(row(19)["tag"], "A20");
    EXPECT_EQ(row(19)["position"], Json({{"x", 104.0}, {"y", 67.0}}));

    // Saved with the drawing and opened again: the same table, drawn as its texts.
    ok(qa, "command", {{"name", "Return to model"}});
    const fs::path saved = dir / "plate.caddraw";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", saved.string()}});
    click_button(qa, "Save drawing");
    auto on_disk = load_drawing_file(saved);
    ASSERT_TRUE(on_disk) << on_disk.error().to_string();
    const DrawingSheetPage& page = on_disk->sheets.at(0);
    ASSERT_TRUE(page.hole_table);
    EXPECT_EQ(page.hole_table->table.rows.size(), 20u);
    const std::vector<std::string> texts = hole_table_texts(page);
    ASSERT_GE(texts.size(), 25u) << "twenty tags, the title and the header";
    EXPECT_EQ(texts[0], "A1");
    EXPECT_EQ(texts[20], "HOLE TABLE");
    EXPECT_EQ((std::vector<std::string>(texts.begin() + 21, texts.begin() + 29)),
              (std::vector<std::string>{"TAG", "X", "Y", "SIZE", "A1", "16", "13", "D10.000 THRU"}));
    // The header's columns on paper: 16, 20 and 20 mm apart at the sheet's 1:2.
    EXPECT_DOUBLE_EQ(page.pdf_options.scale, 0.5);
    const std::vector<double> header = hole_table_header_x(page);
    ASSERT_EQ(header.size(), 4u);
    EXPECT_NEAR((header[1] - header[0]) * page.pdf_options.scale, 16, 1e-9);
    EXPECT_NEAR((header[2] - header[1]) * page.pdf_options.scale, 20, 1e-9);
    EXPECT_NEAR((header[3] - header[2]) * page.pdf_options.scale, 20, 1e-9);

    const Json sessions = ok(qa, "sessions");
    for (const Json& session : sessions["data"]["sessions"])
        if (session["kind"] == "Drawing") ok(qa, "close_session", {{"index", session["index"]}, {"discard", false}});
    ok(qa, "open", {{"path", saved.string()}});
    Json reopened = test::settled_state(qa)["data"]["drawing"];
    EXPECT_EQ(reopened["hole_table"], table) << reopened.dump(2);

    // Off the sheet and back with one Undo.
    click_button(qa, "Remove Hole Table");
    EXPECT_TRUE(test::settled_state(qa)["data"]["drawing"]["hole_table"].is_null());
    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_EQ(test::settled_state(qa)["data"]["drawing"]["hole_table"], table);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
