// From a part to its drawing and back, in the real program under test mode on the real kernel,
// on the 20-hole filleted plate built through the feature evaluator and saved:
// - opened in a tab, New Drawing makes its standard drawing: Front, Top, Right and the isometric
//   view, default dimensions that measure the plate, centre marks, and hole callouts reading
//   "Ø10 THRU"; Place BOM puts the part's one-row bill of materials where the sheet is clicked,
//   and the Dimension tool adds one dimension between the ends of an edge; Save As through the
//   scripted file dialog writes the .caddraw, and closed and opened again, the state report's
//   drawing is the one that was saved;
// - the standard drawing saved (made through the libraries): Export PDF and Export DXF write
//   files that qpdf, pdffonts (drafting font embedded), pdftotext (title block and callouts) and
//   ezdxf's auditor accept;
// - the same drawing given a dimension with the Dimension tool and saved, the part edited
//   (thicker) and saved: the drawing opens stale, and refreshing it from the saved part keeps
//   every dimension attached, the thickness now measuring the new value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "block_drawing.h"
#include "block_part.h"
#include "plate_drawing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/export_validators.h"
#include "support/holed_plate.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DrawingFromModelProgram = test::ProgramTest;

Json drawing_of(QaRun& qa) { return test::settled_state(qa)["data"]["drawing"]; }

// The kind of each of the drawing's annotations, in order.
std::vector<std::string> annotation_kinds(const Json& drawing) {
    std::vector<std::string> out;
    for (const Json& a : drawing["annotations"]["annotations"]) out.push_back(a.begin().key());
    return out;
}

std::vector<std::string> callout_texts(const Json& drawing) {
    std::vector<std::string> out;
    for (const Json& a : drawing["annotations"]["annotations"])
        if (a.contains("HoleCallout")) out.push_back(a["HoleCallout"]["specification"]);
    return out;
}

// The measured values of the dimensions, in order (NaN for one that measures nothing).
std::vector<double> dimension_values(const Json& drawing) {
    std::vector<double> out;
    for (const Json& d : drawing["dimensions"]) out.push_back(d["value"].is_number() ? d["value"].get<double>() : NAN);
    return out;
}

const Json* view_named(const Json& drawing, const std::string& name) {
    for (const Json& v : drawing["views"])
        if (v["name"] == name) return &v;
    return nullptr;
}

// The status line once it starts with one of `endings`: what the command ends with, or how it
// fails.
std::string status_ending(QaRun& qa, std::initializer_list<std::string_view> endings) {
    return test::status_when(qa, [&](const std::string& s) {
        return std::ranges::any_of(endings, [&](std::string_view e) { return s.starts_with(e); });
    });
}

// The Dimension tool between the ends of the Top view's first straight edge, the label beside its
// middle: the drawing afterwards, one dimension more.
Json add_top_edge_dimension(QaRun& qa, const Json& drawing) {
    const Json* top = view_named(drawing, "top");
    EXPECT_TRUE(top) << drawing["views"].dump(2);
    if (!top) return drawing;
    const Json& a = (*top)["vertices"][0];
    const Json& b = (*top)["vertices"][1];
    const std::size_t dims_before = drawing["dimensions"].size();
    ok(qa, "command", {{"name", "Dimension"}});
    for (const Json& p : {Json::array({a[0], a[1]}), Json::array({b[0], b[1]}),
                          Json::array({(a[0].get<double>() + b[0].get<double>()) / 2,
                                       (a[1].get<double>() + b[1].get<double>()) / 2 + 12})})
        ok(qa, "drawing_click", {{"x_mm", p[0]}, {"y_mm", p[1]}});
    EXPECT_TRUE(status_ending(qa, {"Placed", "Dimension"}).starts_with("Placed"));
    Json after = drawing_of(qa);
    EXPECT_EQ(after["dimensions"].size(), dims_before + 1) << after["dimensions"].dump(2);
    return after;
}

TEST_F(DrawingFromModelProgram, PlateToStandardDrawingWithABomAndADimensionSavedAndReopened) {
    START_PROGRAM(qa, dir, test::saved_holed_plate(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const Json rebuilt = test::settled_state(qa);
    EXPECT_EQ(rebuilt["rebuild_errors"], 0) << rebuilt.dump(2);
    EXPECT_EQ(rebuilt["data"]["body_count"], 1);
    // The test mode keeps the part under a name of its own (never over the fixture): saved there,
    // it is the file the drawing's source names.
    const Json part_saved = ok(qa, "save");
    ASSERT_TRUE(part_saved["file_path"].is_string()) << part_saved.dump(2);

    // ---- New Drawing: the standard drawing of the plate
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    const std::string ready_status = status_of(made);
    ASSERT_TRUE(ready_status.starts_with("Drawing sheet ready at 1:")) << made.dump(2);
    EXPECT_EQ(made["mode"], "Drawing");
    Json drawing = drawing_of(qa);
    ASSERT_TRUE(drawing.is_object()) << drawing.dump(2);
    EXPECT_EQ("Drawing sheet ready at " + drawing["scale"].get<std::string>(), ready_status);
    for (const char* name : {"front", "top", "right", "iso"})
        EXPECT_TRUE(view_named(drawing, name)) << name << " in " << drawing["views"].dump(2);
    // The default dimensions measure the plate: its length, width and thickness among them.
    const std::vector<double> defaults = dimension_values(drawing);
    for (double expected : {test::kPlateLength, test::kPlateWidth, test::kPlateThickness})
        EXPECT_TRUE(std::ranges::any_of(defaults, [&](double v) { return std::abs(v - expected) < 1e-6; }))
            << expected << " among " << drawing["dimensions"].dump(2);
    EXPECT_TRUE(std::ranges::none_of(defaults, [](double v) { return std::isnan(v); })) << "every one attached";
    const std::vector<std::string> callouts = callout_texts(drawing);
    EXPECT_FALSE(callouts.empty()) << drawing["annotations"].dump(2);
    for (const std::string& text : callouts) EXPECT_EQ(text, "\u00d810 THRU");
    const std::vector<std::string> kinds = annotation_kinds(drawing);
    EXPECT_GE(std::ranges::count(kinds, "CenterMark"), test::kPlateHoles) << "one per hole seen end-on";

    // ---- Place BOM, then one dimension with the Dimension tool
    ASSERT_TRUE(view_named(drawing, "top"));
    const Json top = *view_named(drawing, "top");
    const Json& bounds = top["bounds"];
    const double right = bounds["max"][0], low = bounds["min"][1];
    ok(qa, "command", {{"name", "Place BOM"}});
    ok(qa, "drawing_click", {{"x_mm", right + 20}, {"y_mm", low}});
    EXPECT_TRUE(status_ending(qa, {"BOM placed", "This sheet"}).starts_with("BOM placed"));
    drawing = drawing_of(qa);
    ASSERT_TRUE(drawing["bom"].is_object()) << drawing.dump(2);
    EXPECT_EQ(drawing["bom"]["placed"], true);
    EXPECT_EQ(drawing["bom"]["rows"].size(), 1u);

    const std::size_t dims_before = drawing["dimensions"].size();
    drawing = add_top_edge_dimension(qa, drawing);
    ASSERT_EQ(drawing["dimensions"].size(), dims_before + 1);

    // ---- Save As through the platform's dialog, closed, opened again
    const fs::path drawing_file = dir / "plate.caddraw";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", drawing_file.string()}});
    ok(qa, "command", {{"name", "Save As"}});
    EXPECT_EQ(status_ending(qa, {"Saved", "Save"}), "Saved drawing " + drawing_file.string());
    ASSERT_TRUE(fs::exists(drawing_file));
    const Json saved = drawing_of(qa);
    ok(qa, "close_session", {{"index", 0}, {"discard", false}});
    const Json opened = ok(qa, "open", {{"path", drawing_file.string()}});
    EXPECT_EQ(status_of(opened), "Opened drawing " + drawing_file.string());
    // The reopened drawing is the saved one; only the section refusal differs, since the
    // reopened drawing is a snapshot until its source model is loaded.
    Json reopened = drawing_of(qa);
    EXPECT_NE(reopened["section_unavailable_reason"].get<std::string>().find("Load source model"), std::string::npos)
        << reopened["section_unavailable_reason"];
    Json expected = saved;
    expected["section_unavailable_reason"] = reopened["section_unavailable_reason"];
    EXPECT_EQ(reopened, expected);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(DrawingFromModelProgram, TheSavedStandardDrawingExportsAPdfAndADxfThatOtherProgramsRead) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const Json opened = ok(qa, "open", {{"path", plate.drawing.string()}});
    ASSERT_EQ(status_of(opened), "Opened drawing " + plate.drawing.string()) << opened.dump(2);

    // ---- Export PDF and Export DXF, read by other programs
    const fs::path pdf = dir / "plate.pdf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", pdf.string()}});
    ok(qa, "command", {{"name", "Export PDF"}});
    const std::string pdf_status = status_ending(qa, {"Exported sheet", "PDF export failed", "Export PDF"});
    EXPECT_EQ(pdf_status, "Exported sheet " + pdf.string());
    const std::string text = test::checked_pdf_text(pdf);
    // The title block names the part as its file does.
    for (const std::string& expected : {plate.part_name, std::string("10 THRU"), std::string("SCALE")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;

    const fs::path dxf = dir / "plate.dxf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", dxf.string()}});
    ok(qa, "command", {{"name", "Export DXF"}});
    EXPECT_EQ(status_ending(qa, {"Exported drawing", "Drawing DXF export failed", "Export DXF"}),
              "Exported drawing " + dxf.string());
    const std::string entities = test::audited_dxf(dxf);
    EXPECT_GT(std::ranges::count(entities, '\n'), 1) << "the sheet has entities";

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(DrawingFromModelProgram, ThePartEditedAndSavedUnderItsOpenDrawingLeavesTheDrawingStale) {
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    const fs::path part = plate.part, drawing_file = plate.drawing;
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const Json opened = ok(qa, "open", {{"path", drawing_file.string()}});
    ASSERT_EQ(status_of(opened), "Opened drawing " + drawing_file.string()) << opened.dump(2);
    EXPECT_EQ(drawing_of(qa)["source_stale"], false);

    // ---- The part made thicker and saved while its drawing is open: the drawing opens stale
    ok(qa, "open", {{"path", part.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "12"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json part_saved = ok(qa, "save");
    EXPECT_EQ(part_saved["file_path"], part.string()) << part_saved.dump(2);

    const Json sessions = ok(qa, "sessions");
    for (const Json& session : sessions["data"]["sessions"])
        if (session["kind"] == "Drawing") ok(qa, "close_session", {{"index", session["index"]}, {"discard", false}});
    const Json stale = ok(qa, "open", {{"path", drawing_file.string()}});
    EXPECT_EQ(status_of(stale), "Opened drawing " + drawing_file.string() +
                                    " \u2014 source changed or unavailable; saved drawing geometry retained");
    EXPECT_EQ(drawing_of(qa)["source_stale"], true);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(DrawingFromModelProgram, AStaleDrawingRefreshedFromTheThickerPartKeepsEveryDimensionAttached) {
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    test::save_plate_thickness(plate.part, 12);
    const fs::path drawing_file = plate.drawing;
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const Json stale = ok(qa, "open", {{"path", drawing_file.string()}});
    EXPECT_EQ(status_of(stale), "Opened drawing " + drawing_file.string() +
                                    " \u2014 source changed or unavailable; saved drawing geometry retained");
    Json drawing = drawing_of(qa);
    EXPECT_EQ(drawing["source_stale"], true);
    // One dimension of the user's beside the default ones, on the geometry the drawing retained.
    const std::size_t dims_before = drawing["dimensions"].size();
    const Json saved = add_top_edge_dimension(qa, drawing);
    ASSERT_EQ(saved["dimensions"].size(), dims_before + 1);

    ok(qa, "click", {{"role", "Button"}, {"name", "Refresh part on this sheet"}});
    const std::string refreshed = status_ending(qa, {"Refreshed", "Same-sheet refresh", "Drawing refresh"});
    EXPECT_EQ(refreshed, "Refreshed saved part on this sheet");
    drawing = drawing_of(qa);
    EXPECT_EQ(drawing["source_stale"], false);
    // Every dimension still measures its edges: the thickness the new 12 mm, the rest as before.
    const std::vector<double> before = dimension_values(saved);
    const std::vector<double> after = dimension_values(drawing);
    ASSERT_EQ(after.size(), before.size()) << "no dimension lost: " << drawing["dimensions"].dump(2);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double expected = std::abs(before[i] - test::kPlateThickness) < 1e-6 ? 12.0 : before[i];
        EXPECT_NEAR(after[i], expected, 1e-6) << "dimension " << i << ": " << drawing["dimensions"][i].dump();
    }
    EXPECT_EQ(std::ranges::count_if(after, [](double v) { return std::abs(v - 12) < 1e-6; }), 1);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
